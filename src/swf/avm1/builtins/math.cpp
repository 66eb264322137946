// Math.

#include <cmath>
#include <limits>
#include <numbers>

#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

// The one-argument functions still convert a second argument (its valueOf
// runs), as the player passes two to every Math method.
double arg0(NativeCall& c) {
    const double v = c.argc() > 0 ? numberArg(c, 0) : std::nan("");
    if (c.argc() > 1) numberArg(c, 1);
    return v;
}

Value mathAbs(NativeCall& c) { return Value(std::fabs(arg0(c))); }
Value mathAcos(NativeCall& c) { return Value(std::acos(arg0(c))); }
Value mathAsin(NativeCall& c) { return Value(std::asin(arg0(c))); }
Value mathAtan(NativeCall& c) { return Value(std::atan(arg0(c))); }
Value mathAtan2(NativeCall& c) {
    if (c.argc() < 2) return Value(std::nan(""));
    const double y = numberArg(c, 0);
    const double x = numberArg(c, 1);
    return Value(std::atan2(y, x));
}
Value mathCeil(NativeCall& c) { return Value(std::ceil(arg0(c))); }
Value mathCos(NativeCall& c) { return Value(std::cos(arg0(c))); }
Value mathExp(NativeCall& c) { return Value(std::exp(arg0(c))); }
Value mathFloor(NativeCall& c) { return Value(std::floor(arg0(c))); }
Value mathLog(NativeCall& c) { return Value(std::log(arg0(c))); }
Value mathSin(NativeCall& c) { return Value(std::sin(arg0(c))); }
Value mathSqrt(NativeCall& c) { return Value(std::sqrt(arg0(c))); }
Value mathTan(NativeCall& c) { return Value(std::tan(arg0(c))); }

Value mathPow(NativeCall& c) {
    // A missing exponent is NaN, and pow(1, NaN) is still 1.
    const double b = c.argc() > 0 ? numberArg(c, 0) : std::nan("");
    const double e = c.argc() > 1 ? numberArg(c, 1) : std::nan("");
    return Value(std::pow(b, e));
}

Value mathRound(NativeCall& c) {
    // Halves round up, towards positive infinity: round(-2.5) is -2.
    return Value(std::floor(arg0(c) + 0.5));
}

// min and max compare exactly two arguments: a missing one is NaN.
Value mathMax(NativeCall& c) {
    if (c.argc() == 0) return Value(-std::numeric_limits<double>::infinity());
    const double a = numberArg(c, 0);
    const double b = c.argc() > 1 ? numberArg(c, 1) : std::nan("");
    if (std::isnan(a) || std::isnan(b)) return Value(std::nan(""));
    return Value(a > b ? a : b);
}

Value mathMin(NativeCall& c) {
    if (c.argc() == 0) return Value(std::numeric_limits<double>::infinity());
    const double a = numberArg(c, 0);
    const double b = c.argc() > 1 ? numberArg(c, 1) : std::nan("");
    if (std::isnan(a) || std::isnan(b)) return Value(std::nan(""));
    return Value(a < b ? a : b);
}

Value mathRandom(NativeCall& c) {
    arg0(c);  // the arguments are converted, then ignored
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    return Value(dist(c.vm.random()));
}

}  // namespace

void installMath(Vm& vm) {
    Object* math = vm.newObject();
    struct {
        const char16_t* name;
        NativeFn fn;
    } const methods[] = {
        {u"abs", mathAbs},   {u"acos", mathAcos},   {u"asin", mathAsin},   {u"atan", mathAtan},
        {u"atan2", mathAtan2}, {u"ceil", mathCeil}, {u"cos", mathCos},     {u"exp", mathExp},
        {u"floor", mathFloor}, {u"log", mathLog},   {u"max", mathMax},     {u"min", mathMin},
        {u"pow", mathPow},   {u"random", mathRandom}, {u"round", mathRound}, {u"sin", mathSin},
        {u"sqrt", mathSqrt}, {u"tan", mathTan},
    };
    for (const auto& m : methods) vm.defineMethod(math, QString::fromUtf16(m.name), m.fn, kBuiltin);
    const std::uint16_t constant = DontEnum | DontDelete | ReadOnly;
    math->define(vm, QStringLiteral("E"), Value(std::numbers::e), constant);
    math->define(vm, QStringLiteral("LN10"), Value(std::numbers::ln10), constant);
    math->define(vm, QStringLiteral("LN2"), Value(std::numbers::ln2), constant);
    math->define(vm, QStringLiteral("LOG10E"), Value(std::numbers::log10e), constant);
    math->define(vm, QStringLiteral("LOG2E"), Value(std::numbers::log2e), constant);
    math->define(vm, QStringLiteral("PI"), Value(std::numbers::pi), constant);
    math->define(vm, QStringLiteral("SQRT1_2"), Value(std::sqrt(0.5)), constant);
    math->define(vm, QStringLiteral("SQRT2"), Value(std::numbers::sqrt2), constant);
    defineGlobal(vm, QStringLiteral("Math"), Value(math));
}

}  // namespace swf::avm1::builtins
