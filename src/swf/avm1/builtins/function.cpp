// Function: call and apply.

#include "../array_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

Value functionCtor(NativeCall& c) {
    // Function(x) hands x back; without an argument it makes a bare object
    // with no prototype at all.
    if (c.argc() > 0) return c.arg(0);
    return Value(c.vm.heap().make<Object>(nullptr));
}

Value thisForCall(NativeCall& c) {
    // A missing or primitive receiver becomes _global, as the player does.
    const Value& t = c.arg(0);
    if (t.isObject()) return t;
    if (t.isNullish()) return Value(c.vm.global());
    return Value(c.vm.toObject(t));
}

Value functionCall(NativeCall& c) {
    Object* f = c.thisObject();
    if (!f || !f->asFunction()) return Value();
    std::vector<Value> args;
    for (std::size_t i = 1; i < c.argc(); ++i) args.push_back(c.args[i]);
    return c.vm.callFunction(f->asFunction(), thisForCall(c), args);
}

Value functionApply(NativeCall& c) {
    Object* f = c.thisObject();
    if (!f || !f->asFunction()) return Value();
    std::vector<Value> args;
    if (Object* list = objectArg(c, 1)) {
        const double n = c.vm.toNumber(list->get(c.vm, QStringLiteral("length")));
        const int count = n > 0 ? static_cast<int>(std::min(n, c.vm.limits().maxArrayScan)) : 0;
        // A huge length runs for as long as the player lets scripts run.
        for (int i = 0; i < count; ++i) {
            c.vm.checkBudget();
            args.push_back(list->get(c.vm, QString::number(i)));
        }
    }
    return c.vm.callFunction(f->asFunction(), thisForCall(c), args);
}

}  // namespace

void installFunction(Vm& vm) {
    Object* proto = vm.protos().function;
    FunctionObject* ctor = vm.newClass(functionCtor, proto);
    vm.defineMethod(proto, QStringLiteral("call"), functionCall, kBuiltin | OnlySwf6Up);
    vm.defineMethod(proto, QStringLiteral("apply"), functionApply, kBuiltin | OnlySwf6Up);
    defineGlobal(vm, QStringLiteral("Function"), Value(ctor), 6);
}

}  // namespace swf::avm1::builtins
