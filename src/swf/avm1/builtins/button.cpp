// Button: the script object of a DefineButton instance.

#include "../clip_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

Value buttonGetDepth(NativeCall& c) {
    Object* o = c.thisObject();
    ClipObject* clip = o ? o->asClip() : nullptr;
    return clip && clip->hasDisplay() ? Value(clip->depth()) : Value();
}

Value buttonCtor(NativeCall& c) { return c.thisv; }

}  // namespace

void installButton(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().button = proto;
    FunctionObject* ctor = vm.newClass(buttonCtor, proto);
    vm.defineMethod(proto, QStringLiteral("getDepth"), buttonGetDepth, kBuiltin | OnlySwf6Up);
    defineGlobal(vm, QStringLiteral("Button"), Value(ctor));
}

}  // namespace swf::avm1::builtins
