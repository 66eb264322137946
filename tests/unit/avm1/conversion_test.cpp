// Conversions between values, as the player does them per SWF version.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "action_text.h"
#include "script_fixture.h"
#include "swf/avm1/number_conv.h"
#include "swf/avm1/vm.h"

using namespace swf::avm1;
using swf::avm1::testing::ActionBuilder;
using swf::avm1::testing::ScriptFixture;

namespace {

struct ToStringCase {
    int version;
    Value value;
    const char* expected;
};

TEST(Avm1Conversion, PrimitiveToStringPerVersion) {
    const ToStringCase cases[] = {
        {6, Value(), ""},                  // undefined is empty text before SWF 7
        {7, Value(), "undefined"},
        {6, Value::null(), "null"},
        {4, Value(true), "1"},             // SWF 4 prints booleans as numbers
        {5, Value(true), "true"},
        {7, Value(false), "false"},
        {7, Value(std::nan("")), "NaN"},
        {7, Value(-0.0), "0"},
        {7, Value(1e15), "1e+15"},
        {7, Value(123456789012345.0), "123456789012345"},
        {7, Value(0.1 + 0.2), "0.3"},
        {7, Value(0.00001), "0.00001"},
        {7, Value(0.0000054), "5.4e-6"},
        {7, Value(-1.5707963267948966), "-1.5707963267949"},
        {7, Value(std::numeric_limits<double>::infinity()), "Infinity"},
    };
    for (const ToStringCase& c : cases) {
        Vm vm(c.version);
        EXPECT_EQ(vm.primitiveToString(c.value), QString::fromUtf8(c.expected)) << "version " << c.version;
    }
}

// The player's own 15-digit rounding differs from correct rounding in the last
// digit for some values; scripts compare against its exact text.
TEST(Avm1Conversion, NumberDigitsAsThePlayerRoundsThem) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {1.7976931348623157e308, "1.79769313486231e+308"},  // correctly rounded: ...232
        {1.234567891234565e-308, "1.23456789123457e-308"},  // subnormal, rounds up
        {1.234567891234565e+308, "1.23456789123456e+308"},
        {-1.234567891234565e-6, "-1.23456789123457e-6"},
        {-0.001244567891234565, "-0.00124456789123456"},
        {0.001234567891234565, "0.00123456789123457"},
        {2.123456789123455, "2.12345678912346"},
        {0.99999999999999938, "0.999999999999999"},
        {9.9999999999999999e22, "1e+23"},
        {5e-324, "4.94065645841247e-324"},  // smallest subnormal: no overflow to Infinity
        {2.2250738585072014e-308, "2.2250738585072e-308"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberToString(c.value), QString::fromUtf8(c.expected)) << c.expected;
    }
}

struct ToNumberCase {
    int version;
    Value value;
    double expected;  // NaN means NaN
};

TEST(Avm1Conversion, ToNumberPerVersion) {
    const ToNumberCase cases[] = {
        {6, Value(), 0},
        {7, Value(), std::nan("")},
        {6, Value::null(), 0},
        {7, Value::null(), std::nan("")},
        {7, Value(QStringLiteral("")), std::nan("")},
        {7, Value(QStringLiteral(" 12")), 12},
        {7, Value(QStringLiteral("12 ")), std::nan("")},
        {7, Value(QStringLiteral("0x1F")), 31},
        {5, Value(QStringLiteral("0x1F")), std::nan("")},  // hexadecimal from SWF 6 on
        {7, Value(QStringLiteral("0xFFFFFFFF")), -1},       // a 32-bit pattern
        {7, Value(QStringLiteral("010")), 8},               // octal from SWF 6 on
        {5, Value(QStringLiteral("010")), 10},
        {7, Value(QStringLiteral(" 010")), 10},             // not after spaces
        {7, Value(QStringLiteral("-1.5e3")), -1500},
        {7, Value(QStringLiteral("1e")), 1},  // an exponent without digits counts as none
        {7, Value(QStringLiteral("-56e-")), -56},
        {7, Value(QStringLiteral("-56eu")), std::nan("")},
        {7, Value(QStringLiteral("Infinity")), std::nan("")},
        {4, Value(QStringLiteral("150a")), 150},            // SWF 4 reads text as parseFloat,
        {4, Value(QStringLiteral("abc")), 0},               // and no number is 0
        {4, Value(QStringLiteral("12.34A")), 12.34},
        {4, Value(QStringLiteral("A12.34")), 0},
        {4, Value(QStringLiteral("   12.34      ")), 12.34},
        {4, Value(QStringLiteral("12.3 4")), 12.3},
        {4, Value(QStringLiteral("12C34")), 12},
        {4, Value(QStringLiteral("")), 0},
        {4, Value(QStringLiteral("+.")), 0},
        {4, Value(QStringLiteral("1.2.5")), 1.25},          // extra points skipped as parseFloat does
        {4, Value(QStringLiteral("-5e-1x")), -0.5},
        {7, Value(true), 1},
    };
    for (const ToNumberCase& c : cases) {
        Vm vm(c.version);
        const double got = vm.primitiveToNumber(c.value);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << "version " << c.version << " got " << got;
        } else {
            EXPECT_EQ(got, c.expected) << "version " << c.version << " " << vm.primitiveToString(c.value).toStdString();
        }
    }
}

TEST(Avm1Conversion, StringTruthDependsOnVersion) {
    // SWF 7 makes every non-empty string true; older movies convert to a
    // number: SWF 5 and 6 the whole text, SWF 4 its leading number.
    const struct {
        int version;
        const char* text;
        bool expected;
    } cases[] = {
        {4, "1abc", true}, {4, "abc", false}, {4, " 2", true}, {4, "0", false}, {4, "", false},
        {5, "1abc", false}, {5, "2", true}, {5, "true", false}, {5, "", false},
        {6, "abc", false}, {6, "2", true}, {6, "0x10", true}, {6, "0", false},
        {7, "abc", true}, {7, "0", true}, {7, "false", true}, {7, "", false},
    };
    for (const auto& c : cases) {
        Vm vm(c.version);
        EXPECT_EQ(vm.toBoolean(Value(QString::fromUtf8(c.text))), c.expected)
            << "version " << c.version << " \"" << c.text << "\"";
    }
}

struct EqualsCase {
    int version;
    Value a, b;
    bool expected;
};

TEST(Avm1Conversion, AbstractEqualsTable) {
    const EqualsCase cases[] = {
        {7, Value(), Value::null(), true},
        {7, Value(), Value(0), false},
        // A NaN equals the copies of itself only: two NaNs made apart differ.
        {7, Value(std::nan("")), Value(std::nan("")), false},
        {7, Value::sharedNaN(), Value::sharedNaN(), true},
        {7, Value(QStringLiteral("NaN")), Value(std::nan("")), false},
        {7, Value(QStringLiteral("1")), Value(1), true},
        {7, Value(true), Value(QStringLiteral("1")), true},
        {7, Value(false), Value(QStringLiteral("false")), false},
        {6, Value(QStringLiteral("abc")), Value(QStringLiteral("abc")), true},
    };
    for (const EqualsCase& c : cases) {
        Vm vm(c.version);
        EXPECT_EQ(vm.abstractEquals(c.a, c.b), c.expected)
            << vm.primitiveToString(c.a).toStdString() << " == " << vm.primitiveToString(c.b).toStdString();
    }
}

TEST(Avm1Conversion, IntegerWrapping) {
    EXPECT_EQ(toInt32(4294967297.0), 1);
    EXPECT_EQ(toInt32(2147483648.0), -2147483647 - 1);
    EXPECT_EQ(toInt32(-1.9), -1);
    EXPECT_EQ(toInt32(std::nan("")), 0);
    EXPECT_EQ(toInt32(std::numeric_limits<double>::infinity()), 0);
}

TEST(Avm1Conversion, SubstringArgumentsAreToInt32Integers) {
    // substring(s, index, count): 1-based index, a negative count runs to the
    // end; both become integers by ToInt32 (NaN and infinities 0, past 2^31
    // wrapped), and their sum never overflows.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double index, count;
        const char* expected;
    } cases[] = {
        {2, 3, "ell"},          {std::nan(""), 2, "he"}, {inf, 2, "he"},
        {-inf, 2, "he"},        {2, std::nan(""), ""},   {2, -1, "ello"},
        {2, 1e10, "ello"},      {2, 2147483647, "ello"}, {1e10, 2, ""},
        {-1e300, 3, "hel"},     {4294967298.0, 2, "el"}, {2147483648.0, 2, "he"},
    };
    for (const auto& c : cases) {
        ScriptFixture f(7);
        ActionBuilder code;
        code.pushString(QStringLiteral("hello")).pushNumber(c.index).pushNumber(c.count).op(
            static_cast<ActionBuilder::Op>(0x15));
        code.trace();
        EXPECT_EQ(f.run(code), QString::fromUtf8(c.expected) + u'\n') << c.index << ", " << c.count;
    }
}

TEST(Avm1Conversion, ParseIntAndParseFloat) {
    EXPECT_EQ(parseIntString(QStringLiteral("0x1F"), 0, false), 31);
    EXPECT_EQ(parseIntString(QStringLiteral("077"), 0, false), 63);
    EXPECT_EQ(parseIntString(QStringLiteral("  077"), 0, false), 77);
    EXPECT_EQ(parseIntString(QStringLiteral("12px"), 0, false), 12);
    EXPECT_TRUE(std::isnan(parseIntString(QStringLiteral("100"), 1, true)));
    EXPECT_EQ(parseFloatString(QStringLiteral("1.5e2xyz")), 150);
    EXPECT_EQ(parseFloatString(QStringLiteral("1.2345.678")), 1.2345678);  // extra dots skipped
    EXPECT_TRUE(std::isnan(parseFloatString(QStringLiteral("Infinity"))));
}

// Movie text writes numbers with a point whatever the user's locale: under a
// locale whose decimal separator is a comma the conversions read the same.
TEST(Avm1Conversion, NumbersReadTheSameUnderACommaLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    bool switched = false;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name)) {
            switched = true;
            break;
        }
    }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
    const double fromString = stringToNumber(QStringLiteral("1.5e1"), 7);
    const double fraction = stringToNumber(QStringLiteral("-0.25"), 7);
    const double leading = leadingNumber(QStringLiteral("2.5abc"));
    const double parsed = parseFloatString(QStringLiteral("3.75"));
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(fromString, 15);
    EXPECT_EQ(fraction, -0.25);
    EXPECT_EQ(leading, 2.5);
    EXPECT_EQ(parsed, 3.75);
}

// SWF 5 movies have no Function.prototype, so a function inherits neither
// valueOf nor toString there: it converts as undefined does (0 and "").
TEST(Avm1Conversion, FunctionsInheritNothingInSwfFive) {
    const struct {
        int version;
        const char* code;
        const char* expected;
    } cases[] = {
        {5, "'fn' getvariable 123 add2", "123"},
        {5, "'fn' getvariable tonumber", "0"},
        {5, "'fn' getvariable '' add2", ""},
        {5, "'fn' getvariable 'toString' getmember typeof", "undefined"},
        {5, "'fn' getvariable", "[type Function]"},
        {6, "'fn' getvariable 123 add2", "NaN"},
        {6, "'fn' getvariable '' add2", "[type Function]"},
        {6, "'fn' getvariable 'toString' getmember typeof", "function"},
        {7, "'fn' getvariable tonumber", "NaN"},
    };
    for (const auto& c : cases) {
        ScriptFixture f(c.version);
        ActionBuilder code;
        code.defineFunction(QStringLiteral("fn"), {}, ActionBuilder());
        code.append(swf::avm1::testing::actions(QString::fromUtf8(c.code))).trace();
        EXPECT_EQ(f.run(code), QString::fromUtf8(c.expected) + u'\n') << "SWF " << c.version << ": " << c.code;
    }
}

}  // namespace
