// String and Array methods with the odd positions and counts scripts pass
// them: negative, NaN, undefined, huge and missing arguments, read the
// player's way (positions are 32-bit integers, slice counts from the end,
// substring swaps and clamps, substr ends at start + length, from the end when
// that is negative).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lib_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Shows a result the way a trace of it reads, arrays as [a,b] with their length.
QString show(LibFixture& f, const Value& v) {
    if (Object* o = v.asObject(); o && o->asArray()) {
        ArrayObject* a = o->asArray();
        QString s = QStringLiteral("[");
        for (int i = 0; i < a->length(); ++i) {
            if (i) s += u',';
            s += f.text(a->get(f.vm, QString::number(i)));
        }
        return s + QStringLiteral("]");
    }
    if (v.isUndefined()) return QStringLiteral("undefined");
    return f.text(v);
}

struct MethodCase {
    const char* method;
    std::vector<Value> args;
    const char* expected;
};

TEST(Avm1StringMethods, PositionsReadThePlayersWay) {
    LibFixture f(8);
    const MethodCase cases[] = {
        // charAt / charCodeAt: out of range is "" and NaN; NaN and undefined read as 0.
        {"charAt", {Value(-1)}, ""},
        {"charAt", {Value(1.7)}, "e"},
        {"charAt", {Value(4294967297.0)}, "e"},  // wraps to 1
        {"charAt", {}, "h"},
        {"charCodeAt", {Value(10)}, "NaN"},
        {"charCodeAt", {Value(kNaN)}, "104"},
        {"charCodeAt", {Value(-0.5)}, "104"},
        // slice counts negative positions from the end; nothing when end <= start.
        {"slice", {Value(-3)}, "llo"},
        {"slice", {Value(1), Value(-1)}, "ell"},
        {"slice", {Value(-1), Value(-2)}, ""},
        {"slice", {Value(1), Value(kNaN)}, ""},
        {"slice", {}, "undefined"},
        // substring clamps to [0, length] and swaps a reversed pair.
        {"substring", {Value(3), Value(1)}, "el"},
        {"substring", {Value(-1), Value(2)}, "he"},
        {"substring", {Value(kNaN), Value(2)}, "he"},
        {"substring", {Value(1), Value()}, "ello"},
        {"substring", {}, "undefined"},
        // substr: a negative start counts from the end; start + length is
        // the end, which counts from the end of the string when below 0.
        {"substr", {Value(-3), Value(2)}, "ll"},
        {"substr", {Value(1), Value(-1)}, ""},      // the end is 0
        {"substr", {Value(1), Value(-2)}, "ell"},   // the end is -1, so 4
        {"substr", {Value(0), Value(-4)}, "h"},
        {"substr", {Value(-2), Value(-1)}, ""},     // start 3, end 2
        {"substr", {Value(2), Value(-10)}, ""},
        {"substr", {Value(1), Value(100)}, "ello"},
        {"substr", {Value(1), Value(kNaN)}, ""},
        {"substr", {Value(-10), Value(2)}, "he"},
        {"substr", {Value(9)}, ""},
        {"substr", {}, "undefined"},
        // indexOf / lastIndexOf with their start positions.
        {"indexOf", {str("l"), Value(-5)}, "2"},
        {"indexOf", {str(""), Value(10)}, "-1"},
        {"indexOf", {str("")}, "0"},
        {"indexOf", {}, "undefined"},
        {"lastIndexOf", {str("l"), Value(2)}, "2"},
        {"lastIndexOf", {str("l"), Value(-1)}, "-1"},
        {"lastIndexOf", {str("")}, "5"},
        // concat converts every argument.
        {"concat", {Value(), Value::null(), Value(1)}, "helloundefinednull1"},
        {"concat", {}, "hello"},
    };
    for (const MethodCase& c : cases) {
        const std::vector<Value> args = c.args;
        const Value r = f.vm.callMethod(str("hello"), QString::fromUtf8(c.method), args);
        EXPECT_EQ(show(f, r), QString::fromUtf8(c.expected)) << c.method << " with " << c.args.size() << " args";
    }
}

TEST(Avm1StringMethods, ThePrototypeHoldsNoString) {
    // The reference prints both "" + String.prototype and String.prototype as
    // [type Object]: it holds no string, and toString and valueOf answer an
    // object holding none with the object itself. Strings keep their text.
    for (int version : {5, 6, 7, 8}) {
        LibFixture f(version);
        Object* stringClass = f.global(QStringLiteral("String")).asObject();
        const Value proto = stringClass->get(f.vm, QStringLiteral("prototype"));
        for (const char* method : {"toString", "valueOf"}) {
            const Value r = f.call(proto, QString::fromLatin1(method));
            EXPECT_EQ(r.asObject(), proto.asObject()) << version << " " << method;
        }
        EXPECT_EQ(f.text(proto), QStringLiteral("[type Object]")) << version;
        const Value primitive = f.vm.toPrimitive(proto, PrimitiveHint::Default);
        EXPECT_EQ(f.text(primitive), QStringLiteral("[type Object]")) << version;
        EXPECT_TRUE(proto.asObject()->get(f.vm, QStringLiteral("length")).isUndefined()) << version;
        const struct {
            Value target;
            const char* method;
            const char* expected;
        } cases[] = {
            {f.construct(QStringLiteral("String"), {str("boxed")}), "toString", "boxed"},
            {f.construct(QStringLiteral("String"), {str("boxed")}), "valueOf", "boxed"},
            {f.construct(QStringLiteral("String")), "valueOf", ""},
            {str("plain"), "toString", "plain"},
            {Value(12), "toString", "12"},
        };
        for (const auto& c : cases) {
            const Value r = f.call(c.target, QString::fromLatin1(c.method));
            EXPECT_TRUE(r.isString()) << version << " " << c.method;
            EXPECT_EQ(f.text(r), QString::fromUtf8(c.expected)) << version << " " << c.method;
        }
    }
}

TEST(Avm1StringMethods, CharCodeAtPastTheEndPerVersion) {
    // SWF 5 answers 0 past the end of the string, later versions NaN; a
    // position before the start is NaN in every version.
    const struct {
        int version;
        double at;
        const char* expected;
    } cases[] = {
        {5, 5, "0"}, {5, 100, "0"}, {5, -1, "NaN"}, {5, 1, "101"},
        {6, 5, "NaN"}, {8, 100, "NaN"}, {6, -1, "NaN"},
    };
    for (const auto& c : cases) {
        LibFixture f(c.version);
        const Value r = f.call(str("hello"), QStringLiteral("charCodeAt"), {Value(c.at)});
        EXPECT_EQ(f.text(r), QString::fromUtf8(c.expected)) << "SWF " << c.version << " at " << c.at;
    }
}

TEST(Avm1StringMethods, SubstrEndsAtStartPlusLength) {
    // Measured in the player on "hello world": the end is start + length, and
    // only an end below 0 counts back from the end of the string.
    LibFixture f(6);
    const struct {
        double start, length;
        const char* expected;
    } cases[] = {
        {3, -3, ""}, {3, -4, "lo worl"}, {3, -5, "lo wor"}, {0, -4, "hello w"},
        {-5, -8, "wor"}, {-5, 2, "wo"}, {3, 0, ""}, {3, -20, ""},
    };
    for (const auto& c : cases) {
        const Value r = f.call(str("hello world"), QStringLiteral("substr"), {Value(c.start), Value(c.length)});
        EXPECT_EQ(f.text(r), QString::fromUtf8(c.expected)) << c.start << ", " << c.length;
    }
}

TEST(Avm1StringMethods, SplitSeparatorsAndLimits) {
    struct Case {
        int version;
        const char* text;
        std::vector<Value> args;
        const char* expected;
    };
    const Case cases[] = {
        {8, "a,b,c", {str(","), Value(2)}, "[a,b]"},
        {8, "a,b,c", {}, "[a,b,c]"},               // no separator: the whole string
        {8, "a,b,c", {Value(), Value(1)}, "[a,b,c]"},
        {8, "abc", {str("")}, "[a,b,c]"},          // SWF 7+: one element per character
        {6, "abc", {str("")}, "[a,b,c]"},
        {5, "abc", {str("")}, "[abc]"},            // SWF 5 keeps it whole
        // SWF 5 splits at commas when no separator is given.
        {5, "a,b c", {}, "[a,b c]"},
        {5, "a,b,c", {Value(), Value(2)}, "[a,b]"},
        {6, "a,b c", {}, "[a,b c]"},
        {5, "a;b", {str(";")}, "[a,b]"},
        {8, "", {str(",")}, "[]"},                 // one empty element
        {8, "a b", {str(" "), Value(0)}, "[]"},
        {8, "a b", {str(" "), Value(-1)}, "[]"},   // a negative limit is 0
        {8, "a b", {str(" "), Value::null()}, "[]"},
        {8, "a1b", {Value(1)}, "[a,b]"},           // the separator is converted
        {8, "anullb", {Value::null()}, "[a,b]"},
    };
    for (const Case& c : cases) {
        LibFixture f(c.version);
        const std::vector<Value> args = c.args;
        const Value r = f.vm.callMethod(str(c.text), QStringLiteral("split"), args);
        EXPECT_EQ(show(f, r), QString::fromUtf8(c.expected)) << c.text << " SWF " << c.version;
    }
    // An empty string splits into one empty element: its length tells.
    LibFixture f(8);
    const Value args[] = {str(",")};
    const Value r = f.vm.callMethod(str(""), QStringLiteral("split"), args);
    EXPECT_EQ(r.asObject()->asArray()->length(), 1);
}

TEST(Avm1StringMethods, FromCharCodeTakesSixteenBitsAndStopsAtNul) {
    LibFixture f(8);
    const MethodCase cases[] = {
        {"", {Value(72), Value(105)}, "Hi"},
        {"", {Value(65616)}, "P"},     // 65616 & 0xFFFF is 80
        {"", {Value(-65456)}, "P"},
        {"", {Value(65.7), str("66")}, "AB"},
        {"", {Value(80), Value(0), Value(82)}, "P"},
        {"", {str("BAD")}, ""},
        {"", {}, ""},
    };
    for (const MethodCase& c : cases) {
        const std::vector<Value> args = c.args;
        const Value r = f.vm.callMethod(f.global(QStringLiteral("String")), QStringLiteral("fromCharCode"), args);
        EXPECT_EQ(f.text(r), QString::fromUtf8(c.expected)) << c.args.size();
    }
}

TEST(Avm1ArrayMethods, OddPositionsAndCounts) {
    LibFixture f(8);
    struct Case {
        const char* method;
        std::vector<Value> args;
        const char* result;  // what the call returns
        const char* after;   // the array [1,2,3] afterwards
    };
    const Case cases[] = {
        {"slice", {Value(-2)}, "[2,3]", "[1,2,3]"},
        {"slice", {Value(1), Value(-1)}, "[2]", "[1,2,3]"},
        {"slice", {Value(), Value(2)}, "[1,2]", "[1,2,3]"},
        {"slice", {Value(1), Value::null()}, "[]", "[1,2,3]"},
        {"slice", {Value(2), Value(1)}, "[]", "[1,2,3]"},
        {"slice", {}, "[1,2,3]", "[1,2,3]"},
        {"splice", {Value(1)}, "[2,3]", "[1]"},
        {"splice", {Value(1), Value(0)}, "[]", "[1,2,3]"},
        {"splice", {Value(-1), Value(0), str("x")}, "[]", "[1,2,x,3]"},
        {"splice", {Value(1), Value(1e10)}, "[2,3]", "[1]"},
        {"splice", {Value(1), str("1")}, "[2]", "[1,3]"},
        {"splice", {Value(kNaN)}, "[1,2,3]", "[]"},
        {"splice", {str("1")}, "[2,3]", "[1]"},
        // No start, an undefined count or a negative one: nothing happens.
        {"splice", {}, "undefined", "[1,2,3]"},
        {"splice", {Value(1), Value()}, "undefined", "[1,2,3]"},
        {"splice", {Value(1), Value(-1)}, "undefined", "[1,2,3]"},
        {"join", {Value(0)}, "10203", "[1,2,3]"},
        {"join", {Value::null()}, "1null2null3", "[1,2,3]"},
        {"join", {Value()}, "1,2,3", "[1,2,3]"},
        {"push", {}, "3", "[1,2,3]"},
        {"unshift", {}, "3", "[1,2,3]"},
        {"unshift", {Value(0)}, "4", "[0,1,2,3]"},
        {"shift", {}, "1", "[2,3]"},
        {"pop", {}, "3", "[1,2]"},
        {"reverse", {}, "[3,2,1]", "[3,2,1]"},
        {"concat", {Value(4), f.array({Value(5), f.array({Value(6)})})}, "[1,2,3,4,5,6]", "[1,2,3]"},
    };
    for (const Case& c : cases) {
        const Value a = f.array({Value(1), Value(2), Value(3)});
        const std::vector<Value> args = c.args;
        const Value r = f.vm.callMethod(a, QString::fromUtf8(c.method), args);
        EXPECT_EQ(show(f, r), QString::fromUtf8(c.result)) << c.method << " with " << c.args.size() << " args";
        EXPECT_EQ(show(f, a), QString::fromUtf8(c.after)) << c.method << " with " << c.args.size() << " args";
    }
    // pop and shift of an empty array answer undefined.
    for (const char* m : {"pop", "shift"}) {
        const Value empty = f.array({});
        EXPECT_TRUE(f.vm.callMethod(empty, QString::fromUtf8(m), {}).isUndefined()) << m;
    }
}

TEST(Avm1ArrayMethods, HolesReadAsUndefinedAndShiftFillsThem) {
    LibFixture f(8);
    const Value three[] = {Value(3)};
    const Value a = f.vm.construct(f.global(QStringLiteral("Array")), three);
    EXPECT_EQ(f.text(a), QStringLiteral("undefined,undefined,undefined"));
    a.asObject()->set(f.vm, QStringLiteral("2"), Value(7));
    std::vector<QString> keys;
    a.asObject()->enumerableKeys(f.vm, keys);
    EXPECT_EQ(keys, std::vector<QString>{QStringLiteral("2")});
    // unshift writes every element again: the holes become real undefined ones.
    const Value zero[] = {Value(0)};
    f.vm.callMethod(a, QStringLiteral("unshift"), zero);
    keys.clear();
    a.asObject()->enumerableKeys(f.vm, keys);
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(f.text(a), QStringLiteral("0,undefined,undefined,7"));
}

TEST(Avm1ArrayMethods, ASingleNumberIsTheLengthCutTheX86Way) {
    // new Array(NaN) has length -2147483648 in the reference player: the
    // number is cut to 32 bits as x86 does, everything unrepresentable
    // becoming the integer minimum, and a fraction dropped toward zero.
    const double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double n;
        double length;
    } cases[] = {
        {3, 3},
        {2.9, 2},
        {-2.9, -2},
        {0, 0},
        {-1, -1},
        {2147483647, 2147483647},
        {-2147483648.0, -2147483648.0},
        {2147483648.0, -2147483648.0},
        {4294967297.0, -2147483648.0},
        {-2147483649.0, -2147483648.0},
        {kNaN, -2147483648.0},
        {kInf, -2147483648.0},
        {-kInf, -2147483648.0},
    };
    for (int version : {5, 6, 7, 8}) {
        LibFixture f(version);
        for (const auto& c : cases) {
            const Value a = f.construct(QStringLiteral("Array"), {Value(c.n)});
            const Value length = a.asObject()->get(f.vm, QStringLiteral("length"));
            EXPECT_EQ(length.asNumber(), c.length) << version << " " << c.n;
        }
        // Other single arguments are the one element.
        const Value a = f.construct(QStringLiteral("Array"), {str("3")});
        EXPECT_EQ(a.asObject()->get(f.vm, QStringLiteral("length")).asNumber(), 1) << version;
    }
}

}  // namespace
