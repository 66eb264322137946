// The interpreter on hand-written action lists: operators across versions,
// names, functions, exceptions.

#include <gtest/gtest.h>

#include "script_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

struct TraceCase {
    const char* name;
    int version;
    ActionBuilder code;
    const char* expected;
};

class Avm1Operators : public ::testing::TestWithParam<int> {};

std::vector<TraceCase> operatorCases() {
    std::vector<TraceCase> c;
    // undefined in text: "" before SWF 7, "undefined" from 7 on.
    c.push_back({"undefined+x v6", 6, ActionBuilder().pushUndefined().pushString(QStringLiteral("x")).op(ActionBuilder::Add2).trace(), "x\n"});
    c.push_back({"undefined+x v7", 7, ActionBuilder().pushUndefined().pushString(QStringLiteral("x")).op(ActionBuilder::Add2).trace(), "undefinedx\n"});
    // trace() itself names undefined in every version.
    c.push_back({"trace undefined v6", 6, ActionBuilder().pushUndefined().trace(), "undefined\n"});
    // Arithmetic on undefined: 0 before SWF 7, NaN after.
    c.push_back({"undefined+1 v6", 6, ActionBuilder().pushUndefined().pushNumber(1).op(ActionBuilder::Add2).trace(), "1\n"});
    c.push_back({"undefined+1 v7", 7, ActionBuilder().pushUndefined().pushNumber(1).op(ActionBuilder::Add2).trace(), "NaN\n"});
    // SWF 4 Add is numeric and reads the leading number of text.
    c.push_back({"swf4 add", 4, ActionBuilder().pushString(QStringLiteral("300")).pushString(QStringLiteral("150a")).op(ActionBuilder::Add).trace(), "450\n"});
    // Division by zero: "#ERROR#" in SWF 4, Infinity later.
    c.push_back({"swf4 divide", 4, ActionBuilder().pushNumber(1).pushNumber(0).op(ActionBuilder::Divide).trace(), "#ERROR#\n"});
    c.push_back({"swf5 divide", 5, ActionBuilder().pushNumber(1).pushNumber(0).op(ActionBuilder::Divide).trace(), "Infinity\n"});
    // Less2 with NaN is undefined.
    c.push_back({"NaN < 1", 7, ActionBuilder().pushNumber(std::nan("")).pushNumber(1).op(ActionBuilder::Less2).trace(), "undefined\n"});
    c.push_back({"\"10\" < \"9\"", 7, ActionBuilder().pushString(QStringLiteral("10")).pushString(QStringLiteral("9")).op(ActionBuilder::Less2).trace(), "true\n"});
    // Names ignore case before SWF 7.
    c.push_back({"case v6", 6, ActionBuilder().setVar(QStringLiteral("Foo"), 1).getVar(QStringLiteral("foo")).trace(), "1\n"});
    c.push_back({"case v7", 7, ActionBuilder().setVar(QStringLiteral("Foo"), 1).getVar(QStringLiteral("foo")).trace(), "undefined\n"});
    c.push_back({"typeof null", 7, ActionBuilder().pushNull().op(ActionBuilder::TypeOf).trace(), "null\n"});
    return c;
}

TEST(Avm1Interpreter, OperatorTable) {
    for (const TraceCase& c : operatorCases()) {
        ScriptFixture f(c.version);
        EXPECT_EQ(f.run(c.code), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(Avm1Interpreter, FunctionsSeeTheirArgumentsAndReturn) {
    ScriptFixture f(7);
    ActionBuilder body;
    body.getVar(QStringLiteral("a")).getVar(QStringLiteral("b")).op(ActionBuilder::Add2).op(ActionBuilder::Return);
    ActionBuilder code;
    code.defineFunction(QStringLiteral("sum"), {QStringLiteral("a"), QStringLiteral("b")}, body);
    code.pushNumber(2).pushNumber(40).pushNumber(2).pushString(QStringLiteral("sum"));
    code.op(ActionBuilder::CallFunction).trace();
    EXPECT_EQ(f.run(code), QStringLiteral("42\n"));
}

TEST(Avm1Interpreter, TryCatchHandsTheThrownValueToTheHandler) {
    ScriptFixture f(7);
    ActionBuilder body;
    body.pushString(QStringLiteral("boom")).op(ActionBuilder::Throw);
    ActionBuilder handler;
    handler.getVar(QStringLiteral("e")).trace();
    ActionBuilder code;
    code.tryCatch(body, QStringLiteral("e"), handler).pushString(QStringLiteral("after")).trace();
    EXPECT_EQ(f.run(code), QStringLiteral("boom\nafter\n"));
}

TEST(Avm1Interpreter, UncaughtExceptionEndsTheListWithAWarning) {
    ScriptFixture f(7);
    ActionBuilder code;
    code.pushString(QStringLiteral("Oh no!")).op(ActionBuilder::Throw).pushString(QStringLiteral("never")).trace();
    EXPECT_EQ(f.run(code), QStringLiteral("Warning: Uncaught exception, Oh no!\n"));
}

TEST(Avm1Interpreter, TruncatedActionEndsTheListCleanly) {
    ScriptFixture f(7);
    ActionBuilder code;
    code.pushString(QStringLiteral("ok")).trace();
    std::vector<std::uint8_t> bytes = code.bytes();
    bytes.pop_back();
    // A Push claiming more bytes than the list holds.
    bytes.insert(bytes.end(), {0x96, 0xFF, 0x7F, 0x00, 'x'});
    f.log.clear();
    f.vm.runActions(makeActionCode(bytes, 7), f.root);
    EXPECT_EQ(f.log, QStringLiteral("ok\n"));
}

// One operand stack serves everything that runs: a function's leftovers stay
// for its caller, and a list's leftovers for the next list of the same frame.
TEST(Avm1Interpreter, LeftoverOperandsAreSharedUntilTheFrameEnds) {
    ScriptFixture f(6);
    ActionBuilder body;
    body.pushString(QStringLiteral("left by f"));
    ActionBuilder code;
    code.defineFunction(QStringLiteral("f"), {}, body).call(QStringLiteral("f")).trace();
    EXPECT_EQ(f.run(code), QStringLiteral("left by f\n"));

    ActionBuilder leaves;
    leaves.pushString(QStringLiteral("carried"));
    ActionBuilder takes;
    takes.trace();
    f.log.clear();
    f.vm.runActions(makeActionCode(leaves.bytes(), 6), f.root);
    f.vm.runActions(makeActionCode(takes.bytes(), 6), f.root);
    EXPECT_EQ(f.log, QStringLiteral("carried\n"));

    f.vm.runActions(makeActionCode(leaves.bytes(), 6), f.root);
    f.vm.beginFrame();
    EXPECT_EQ(f.run(takes), QStringLiteral("undefined\n"));
}

// A getter reading its own property runs 65 times nested; the innermost read
// then sees the plain value stored under the property.
TEST(Avm1Interpreter, GetterRecursionStopsPerPropertyAfter65Calls) {
    ScriptFixture f(7);
    ActionBuilder getter;
    getter.pushString(QStringLiteral("g")).trace();
    getter.pushString(QStringLiteral("this")).op(ActionBuilder::GetVariable);
    getter.pushString(QStringLiteral("p")).op(ActionBuilder::GetMember).op(ActionBuilder::Return);
    ActionBuilder code;
    code.pushString(QStringLiteral("o")).pushNumber(0).op(ActionBuilder::InitObject).op(ActionBuilder::SetVariable);
    code.pushNull().defineFunction(QString(), {}, getter).pushString(QStringLiteral("p")).pushNumber(3);
    code.getVar(QStringLiteral("o")).pushString(QStringLiteral("addProperty")).op(ActionBuilder::CallMethod).op(ActionBuilder::Pop);
    code.getVar(QStringLiteral("o")).pushString(QStringLiteral("p")).op(ActionBuilder::GetMember).trace();
    QString expected;
    for (int i = 0; i < 65; ++i) expected += QStringLiteral("g\n");
    expected += QStringLiteral("undefined\n");
    EXPECT_EQ(f.run(code), expected);
}

// Built-in behaviours a rewrite could quietly lose, each with its odd case.
TEST(Avm1Interpreter, BuiltinOddCases) {
    auto callMethod = [](const QString& text, const char* method) {
        ActionBuilder b;
        b.pushNumber(0).pushString(text).pushString(QString::fromUtf8(method));
        b.op(ActionBuilder::CallMethod).trace();
        return b;
    };
    const struct {
        const char* name;
        int version;
        ActionBuilder code;
        const char* expected;
    } cases[] = {
        // No argument reads as NaN; an explicit undefined is 0 before SWF 7.
        {"isNaN()", 6, ActionBuilder().pushNumber(0).pushString(QStringLiteral("isNaN")).op(ActionBuilder::CallFunction).trace(), "true\n"},
        {"isFinite()", 6, ActionBuilder().pushNumber(0).pushString(QStringLiteral("isFinite")).op(ActionBuilder::CallFunction).trace(), "false\n"},
        {"isNaN(undefined) v6", 6, ActionBuilder().pushUndefined().pushNumber(1).pushString(QStringLiteral("isNaN")).op(ActionBuilder::CallFunction).trace(), "false\n"},
        // Case maps one unit at a time, never to two letters.
        {"upper", 7, callMethod(QString::fromUtf8("\u00df\u1f80a\u03c2"), "toUpperCase"), "\u00df\u1f88A\u03a2\n"},
        {"lower", 7, callMethod(QString::fromUtf8("\u0130\u10a0B"), "toLowerCase"), "i\u10d0b\n"},
        // A negative splice count changes nothing and returns nothing.
        {"splice(1, -1)", 7,
         ActionBuilder().pushNumber(-1).pushNumber(1).pushNumber(2).pushNumber(3).pushNumber(2).pushNumber(1).pushNumber(3)
             .op(ActionBuilder::InitArray).pushString(QStringLiteral("splice")).op(ActionBuilder::CallMethod).trace(),
         "undefined\n"},
        // Any run of digits is an element index read in a wrapping 32-bit
        // counter: this one is element 2^31 - 1, so the length wraps to -2^31.
        {"long index", 7,
         ActionBuilder().pushString(QStringLiteral("a")).pushNumber(0).op(ActionBuilder::InitArray).op(ActionBuilder::SetVariable)
             .getVar(QStringLiteral("a")).pushString(QStringLiteral("302231454903659441160191")).pushString(QStringLiteral("x"))
             .op(ActionBuilder::SetMember).getVar(QStringLiteral("a")).pushString(QStringLiteral("length"))
             .op(ActionBuilder::GetMember).trace(),
         "-2147483648\n"},
    };
    for (const auto& c : cases) {
        ScriptFixture f(c.version);
        EXPECT_EQ(f.run(c.code), QString::fromUtf8(c.expected)) << c.name;
    }
}

}  // namespace
