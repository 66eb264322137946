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
    installVideo(vm);
    installTextFormat(vm);
    installStyleSheet(vm);
    installKey(vm);
    installMouse(vm);
    installStage(vm);
    installSound(vm);
    installColor(vm);
    installMisc(vm);
    installMovieClipLoader(vm);
    installXmlNode(vm);
    installXml(vm);
    installLoadVars(vm);
    installGeom(vm);
    installAsNative(vm);
    // The player's own classes carry a `constructor` of their own, naming
    // Function (Number.hasOwnProperty("constructor") is true).
    const Value function = vm.global()->get(vm, QStringLiteral("Function"));
    vm.global()->properties().forEach([&](const QString&, Property& p) {
        Object* o = p.value.asObject();
        FunctionObject* f = o ? o->asFunction() : nullptr;
        if (!f || !f->native() || !f->properties().find(QStringLiteral("prototype"), true)) return;
        if (!f->properties().find(QStringLiteral("constructor"), true)) {
            f->define(vm, QStringLiteral("constructor"), function, DontEnum);
        }
    });
}

}  // namespace swf::avm1::builtins
