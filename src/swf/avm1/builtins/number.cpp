// Number and Boolean: constructors that convert when called and box when
// used with new, plus Number's constants and radix toString.

#include <cmath>
#include <limits>

#include "../boxed.h"
#include "../number_conv.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

Value boxedThis(NativeCall& c, ValueType type) {
    if (Object* o = c.thisObject()) {
        if (auto* b = o->nativeAs<BoxedValue>(); b && b->value.type() == type) return b->value;
        return Value();
    }
    if (c.thisv.type() == type) return c.thisv;
    return Value();
}

Value numberCtor(NativeCall& c) {
    const double n = c.argc() > 0 ? numberArg(c, 0) : 0.0;
    if (c.constructing && c.thisObject()) {
        c.thisObject()->setNative(std::make_unique<BoxedValue>(Value(n)));
        return c.thisv;
    }
    return Value(n);
}

Value numberToString(NativeCall& c) {
    const Value v = boxedThis(c, ValueType::Number);
    if (!v.isNumber()) return Value();
    int radix = 10;
    if (c.argc() > 0 && !c.arg(0).isUndefined()) radix = c.vm.toInt32(c.arg(0));
    if (radix < 2 || radix > 36) radix = 10;
    return Value(numberToRadixString(v.asNumber(), radix));
}

Value numberValueOf(NativeCall& c) { return boxedThis(c, ValueType::Number); }

Value booleanCtor(NativeCall& c) {
    // Boolean() converts nothing: unlike Number(), it answers undefined.
    if (!c.constructing && c.argc() == 0) return Value();
    const bool b = c.argc() > 0 && c.vm.toBoolean(c.arg(0));
    if (c.constructing && c.thisObject()) {
        c.thisObject()->setNative(std::make_unique<BoxedValue>(Value(b)));
        return c.thisv;
    }
    return Value(b);
}

Value booleanToString(NativeCall& c) {
    const Value v = boxedThis(c, ValueType::Boolean);
    if (!v.isBool()) return Value();
    return Value(v.asBool() ? QStringLiteral("true") : QStringLiteral("false"));
}

Value booleanValueOf(NativeCall& c) { return boxedThis(c, ValueType::Boolean); }

}  // namespace

void installNumber(Vm& vm) {
    // Number.prototype is a plain object holding no number: its own valueOf
    // answers undefined, so "" + Number.prototype is "undefined" and it
    // traces as [type Object].
    Object* proto = vm.heap().make<Object>(vm.protos().object);
    vm.protos().number = proto;
    FunctionObject* ctor = vm.newClass(numberCtor, proto);
    vm.defineMethod(proto, QStringLiteral("toString"), numberToString, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("valueOf"), numberValueOf, kBuiltin);
    const std::uint16_t constant = DontEnum | DontDelete | ReadOnly;
    ctor->define(vm, QStringLiteral("MAX_VALUE"), Value(std::numeric_limits<double>::max()), constant);
    ctor->define(vm, QStringLiteral("MIN_VALUE"), Value(std::numeric_limits<double>::denorm_min()), constant);
    ctor->define(vm, QStringLiteral("NaN"), Value::sharedNaN(), constant);
    ctor->define(vm, QStringLiteral("NEGATIVE_INFINITY"), Value(-std::numeric_limits<double>::infinity()), constant);
    ctor->define(vm, QStringLiteral("POSITIVE_INFINITY"), Value(std::numeric_limits<double>::infinity()), constant);
    defineGlobal(vm, QStringLiteral("Number"), Value(ctor));
}

void installBoolean(Vm& vm) {
    Object* proto = vm.heap().make<Object>(vm.protos().object);
    proto->setNative(std::make_unique<BoxedValue>(Value(false)));
    vm.protos().boolean = proto;
    FunctionObject* ctor = vm.newClass(booleanCtor, proto);
    vm.defineMethod(proto, QStringLiteral("toString"), booleanToString, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("valueOf"), booleanValueOf, kBuiltin);
    defineGlobal(vm, QStringLiteral("Boolean"), Value(ctor));
}

}  // namespace swf::avm1::builtins
