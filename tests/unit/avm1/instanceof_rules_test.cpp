// InstanceOf and CastOp with operands that are not plain objects: what gets
// converted (observable when a script replaced String), and in which order.

#include <gtest/gtest.h>

#include "action_text.h"
#include "script_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

int g_stringCalls = 0;
Value countingString(NativeCall& call) {
    ++g_stringCalls;
    return call.thisv;
}

struct Case {
    const char* rule;
    const char* code;  // leaves one value to trace
    const char* expected;
    int stringCalls;
};

TEST(Avm1InstanceOfRules, PrimitiveOperandsAreConvertedByTheGlobalString) {
    const Case cases[] = {
        {"a primitive value is no instance; its class is not even looked at",
         "'left' 'right' instanceof", "false", 0},
        {"a primitive class is made an object", "0 initobject 'right' instanceof", "false", 1},
        {"a primitive prototype is made an object",
         "0 initobject 'prototype' 'p' 1 initobject instanceof", "false", 1},
        {"a null prototype matches nothing", "0 initobject 'prototype' null 1 initobject instanceof",
         "false", 0},
        {"a plain prototype on the chain matches",
         "'Object' getvariable 0 initobject stackswap instanceof", "true", 0},
        {"CastOp converts a primitive value and refuses it", "'Object' getvariable 'left' castop",
         "null", 1},
        {"CastOp of undefined converts nothing", "'Object' getvariable undefined castop", "null", 0},
        {"CastOp passes an instance through",
         "'Object' getvariable 0 initobject castop typeof", "object", 0},
        {"CastOp with a primitive class converts it", "'right' 0 initobject castop", "null", 1},
    };
    for (const Case& c : cases) {
        ScriptFixture f(8);
        f.vm.global()->define(f.vm, QStringLiteral("String"), Value(f.vm.newNative(countingString)));
        g_stringCalls = 0;
        EXPECT_EQ(f.run(actions(QString::fromUtf8(c.code) + QStringLiteral(" trace"))),
                  QString::fromUtf8(c.expected) + u'\n')
            << c.rule;
        EXPECT_EQ(g_stringCalls, c.stringCalls) << c.rule;
    }
}

}  // namespace
