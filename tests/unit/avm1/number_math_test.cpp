// Number and Math as the player computes them: toString(radix) falls back to
// decimal outside 2..36 and prints the integer part of 32-bit numbers; Math
// converts its arguments per SWF version (null and undefined are 0 before
// SWF 7), min and max compare exactly two values, round takes halves up.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lib_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Avm1Number, ToStringWithARadix) {
    LibFixture f(8);
    struct Case {
        double n;
        Value radix;
        const char* expected;
    };
    const Case cases[] = {
        {10, Value(2), "1010"},
        {6, Value(3), "20"},
        {6, Value(5), "11"},
        {-5, Value(2), "-101"},
        {-11, Value(16), "-b"},
        {255, Value(36), "73"},
        {6, Value(-2), "6"},   // outside 2..36: decimal
        {6, Value(0), "6"},
        {6, Value(37), "6"},
        {6, Value(), "6"},
        {2.5, Value(10), "2.5"},
        {6, Value(QStringLiteral("2")), "110"},
        {-5.9, Value(2), "-101"},  // the integer part only
        {2147483647, Value(16), "7fffffff"},
        // NaN, the infinities and numbers outside 32 bits are the integer
        // minimum, whose negation stays negative: its digits step below '0'.
        {kNaN, Value(16), "-(0000000"},
        {kNaN, Value(2), "-/0000000000000000000000000000000"},
        {kInf, Value(8), "-.0000000000"},
        {-kInf, Value(16), "-(0000000"},
        {4294967295.0, Value(16), "-(0000000"},
        {-2147483648.0, Value(16), "-(0000000"},
        {kNaN, Value(10), "NaN"},
    };
    for (const Case& c : cases) {
        const std::vector<Value> args = c.radix.isUndefined() ? std::vector<Value>{} : std::vector<Value>{c.radix};
        const Value r = f.vm.callMethod(Value(c.n), QStringLiteral("toString"), args);
        EXPECT_EQ(f.text(r), QString::fromUtf8(c.expected)) << c.n << " radix " << f.text(c.radix).toStdString();
    }
}

TEST(Avm1Number, ThePrototypeHoldsNoNumber) {
    // The reference prints "" + Number.prototype as "undefined" and traces
    // Number.prototype as [type Object]; numbers made by Number keep theirs.
    // A missing number reads as undefined does: "" and 0 before SWF 7.
    for (int version : {5, 6, 7, 8}) {
        LibFixture f(version);
        Object* number = f.global(QStringLiteral("Number")).asObject();
        const Value proto = number->get(f.vm, QStringLiteral("prototype"));
        const Value none{};
        const struct {
            Value target;
            const char* method;
            Value expected;
        } cases[] = {
            {proto, "valueOf", none},
            {proto, "toString", none},
            {f.construct(QStringLiteral("Number"), {Value(5)}), "valueOf", Value(5)},
            {f.construct(QStringLiteral("Number"), {Value(255)}), "toString", str("255")},
            {f.construct(QStringLiteral("Number")), "valueOf", Value(0)},
            {Value(7), "toString", str("7")},
        };
        for (const auto& c : cases) {
            const Value r = f.call(c.target, QString::fromLatin1(c.method));
            EXPECT_EQ(r.type(), c.expected.type()) << version << " " << c.method;
            EXPECT_EQ(f.text(r), f.text(c.expected)) << version << " " << c.method;
        }
        EXPECT_EQ(f.text(proto), QStringLiteral("[type Object]")) << version;
        const Value primitive = f.vm.toPrimitive(proto, PrimitiveHint::Default);
        EXPECT_TRUE(primitive.isUndefined()) << version;
        const QString printed = version >= 7 ? QStringLiteral("undefined") : QString();
        EXPECT_EQ(f.text(primitive), printed) << version;
        EXPECT_EQ(std::isnan(f.vm.toNumber(proto)), version >= 7) << version;
    }
}

TEST(Avm1Math, ArgumentsAndOddValues) {
    struct Case {
        int version;
        const char* fn;
        std::vector<Value> args;
        const char* expected;
    };
    const Case cases[] = {
        {8, "min", {Value(1)}, "NaN"},  // the missing second value is NaN
        {8, "min", {}, "Infinity"},
        {8, "max", {}, "-Infinity"},
        {8, "max", {Value(1), Value(2), Value(3)}, "2"},  // only two are compared
        {8, "min", {str("10"), str("2")}, "2"},
        {8, "max", {str("1"), str("a")}, "NaN"},
        {8, "min", {Value(kNaN), Value(1)}, "NaN"},
        {6, "abs", {Value::null()}, "0"},
        {6, "abs", {Value()}, "0"},
        {7, "abs", {Value()}, "NaN"},
        {8, "abs", {Value(true)}, "1"},
        {8, "abs", {}, "NaN"},
        {8, "round", {Value(12.5)}, "13"},
        {8, "round", {Value(-12.5)}, "-12"},  // halves go up
        {8, "round", {Value(-23.7)}, "-24"},
        {8, "round", {Value(kInf)}, "Infinity"},
        {8, "pow", {Value(2)}, "NaN"},
        {8, "pow", {Value(kNaN), Value(0)}, "1"},
        {8, "atan2", {Value(1)}, "NaN"},
        {8, "sqrt", {Value(-1)}, "NaN"},
        {8, "floor", {str("3.7")}, "3"},
        {8, "ceil", {Value(-0.5)}, "0"},
    };
    for (const Case& c : cases) {
        LibFixture f(c.version);
        const std::vector<Value> args = c.args;
        const Value r = f.vm.callMethod(f.global(QStringLiteral("Math")), QString::fromUtf8(c.fn), args);
        EXPECT_EQ(f.text(r), QString::fromUtf8(c.expected)) << c.fn << " SWF " << c.version;
    }
}

TEST(Avm1Math, RandomStaysInTheUnitInterval) {
    LibFixture f(8);
    for (int i = 0; i < 1000; ++i) {
        const double r = f.vm.toNumber(f.callStatic(QStringLiteral("Math"), QStringLiteral("random")));
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

}  // namespace
