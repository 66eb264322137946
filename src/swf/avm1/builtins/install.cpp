#include "builtins.h"

namespace swf::avm1::builtins {

std::uint16_t versionFlags(int minVersion) {
    switch (minVersion) {
    case 6: return OnlySwf6Up;
    case 7: return OnlySwf7Up;
    case 8: return OnlySwf8Up;
    case 9: return OnlySwf9Up;
    case 10: return OnlySwf10Up;
    default: return 0;
    }
}

void defineGlobal(Vm& vm, const QString& name, const Value& v, int minVersion) {
    vm.global()->define(vm, name, v, DontEnum | versionFlags(minVersion));
}

void installAll(Vm& vm) {
    installObject(vm);
    installFunction(vm);
    installArray(vm);
    installString(vm);
    installNumber(vm);
    installBoolean(vm);
    installMath(vm);
    installDate(vm);
    installError(vm);
    installGlobalFunctions(vm);
    installAsBroadcaster(vm);
    installSystem(vm);
    installMovieClip(vm);
    installButton(vm);
    installTextField(vm);
    installTextFormat(vm);
    installKey(vm);
    installMouse(vm);
    installStage(vm);
    installSound(vm);
    installColor(vm);
    installMisc(vm);
    installGeom(vm);
}

}  // namespace swf::avm1::builtins
