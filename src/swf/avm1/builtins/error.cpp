// Error: message and name live on the prototype until an instance sets them.

#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

Value errorCtor(NativeCall& c) {
    Object* o = c.constructing ? c.thisObject() : nullptr;
    if (!o) {
        o = c.vm.createInstanceOf(c.callee);
    }
    if (c.argc() > 0 && !c.arg(0).isUndefined()) o->set(c.vm, QStringLiteral("message"), c.arg(0));
    return Value(o);
}

// The message as it is stored, not converted: a number stays a number.
Value errorToString(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value(QString());
    return o->get(c.vm, QStringLiteral("message"));
}

}  // namespace

void installError(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().error = proto;
    FunctionObject* ctor = vm.newClass(errorCtor, proto);
    proto->define(vm, QStringLiteral("message"), Value(QStringLiteral("Error")), DontEnum);
    proto->define(vm, QStringLiteral("name"), Value(QStringLiteral("Error")), DontEnum);
    vm.defineMethod(proto, QStringLiteral("toString"), errorToString, kBuiltin);
    defineGlobal(vm, QStringLiteral("Error"), Value(ctor));
}

}  // namespace swf::avm1::builtins
