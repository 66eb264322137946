// try / catch / finally as ECMA-262 3rd edition 12.14 describes them and the
// player runs ActionTry: the finally block runs on every way out of the try
// and catch blocks (falling through, return, a jump out, a throw), and a
// return or throw out of the finally block replaces whatever was pending,
// swallowing an exception. What nobody catches ends the script with the
// player's warning line. A trace whose value's toString throws prints the
// type name and lets the throw go on.

#include <gtest/gtest.h>

#include "action_text.h"
#include "script_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

ActionBuilder say(const char* text) { return ActionBuilder().pushString(QString::fromUtf8(text)).trace(); }
ActionBuilder raise(const char* text) {
    return ActionBuilder().pushString(QString::fromUtf8(text)).op(ActionBuilder::Throw);
}
ActionBuilder give(const char* text) {
    return ActionBuilder().pushString(QString::fromUtf8(text)).op(ActionBuilder::Return);
}
ActionBuilder join(ActionBuilder a, const ActionBuilder& b) { return a.append(b); }
// trace("caught " + e)
ActionBuilder caught() {
    return ActionBuilder().pushString(QStringLiteral("caught ")).getVar(QStringLiteral("e")).op(ActionBuilder::Add2).trace();
}
const ActionBuilder kNone;

ActionBuilder tryCatchFinally(const ActionBuilder& body, const ActionBuilder& handler, const ActionBuilder& final) {
    return ActionBuilder().tryBlock(body, true, QStringLiteral("e"), handler, final);
}
ActionBuilder tryFinally(const ActionBuilder& body, const ActionBuilder& final) {
    return ActionBuilder().tryBlock(body, false, QString(), kNone, final);
}

struct FinallyCase {
    const char* name;
    ActionBuilder body;  // of function f, run as trace(f())
    const char* expected;
};

TEST(Avm1TryFinally, EveryWayOutRunsTheFinallyBlock) {
    const FinallyCase cases[] = {
        {"return in try", tryFinally(give("t"), say("fin")), "fin\nt\n"},
        {"return in finally wins", tryFinally(give("t"), give("f")), "f\n"},
        {"return in finally swallows a throw", tryFinally(raise("x"), give("f")), "f\n"},
        {"return in catch", tryCatchFinally(raise("x"), join(caught(), give("c")), say("fin")),
         "caught x\nfin\nc\n"},
        {"throw in catch, finally still runs",
         tryCatchFinally(tryCatchFinally(raise("a"), raise("b"), say("fin")), join(caught(), give("outer")), kNone),
         "fin\ncaught b\nouter\n"},
        {"inner finally before outer catch",
         tryCatchFinally(tryFinally(raise("in"), say("f1")), caught(), say("f2")), "f1\ncaught in\nf2\nundefined\n"},
        {"throw in finally replaces the pending value",
         tryCatchFinally(tryFinally(raise("first"), raise("second")), caught(), kNone), "caught second\nundefined\n"},
        {"throw from a nested call", tryCatchFinally(join(ActionBuilder().call(QStringLiteral("g")), say("never")),
                                                     caught(), say("fin")),
         "caught from g\nfin\nundefined\n"},
        {"non-error values", tryCatchFinally(ActionBuilder().pushNumber(12).op(ActionBuilder::Throw), caught(), kNone),
         "caught 12\nundefined\n"},
    };
    for (const FinallyCase& c : cases) {
        ScriptFixture f(7);
        ActionBuilder code;
        code.defineFunction(QStringLiteral("g"), {}, raise("from g"));
        code.defineFunction(QStringLiteral("f"), {}, c.body);
        code.pushNumber(0).pushString(QStringLiteral("f")).op(ActionBuilder::CallFunction).trace();
        EXPECT_EQ(f.run(code), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(Avm1TryFinally, AJumpOutOfTheTryBlockRunsTheFinallyBlock) {
    // while (true) { try { break; } finally { trace("fin"); } } trace("after")
    ScriptFixture f(7);
    const ActionBuilder final = say("fin");
    // The break jumps from the end of the try body past the finally block and
    // the loop's closing jump (5 bytes).
    const auto breakOffset = static_cast<std::int16_t>(final.size() + 5);
    ActionBuilder patched;
    patched.jump(breakOffset);
    ActionBuilder code;
    code.tryBlock(patched, false, QString(), kNone, final);
    code.jump(static_cast<std::int16_t>(-static_cast<int>(code.size()) - 5));
    code.append(say("after"));
    EXPECT_EQ(f.run(code), QStringLiteral("fin\nafter\n"));
}

TEST(Avm1TryFinally, AThrowDropsWhatTheTryBlockLeftOnTheStack) {
    // "before" stays below the try; 1 and 2 pushed in the try block go with
    // the throw, so the two traces after it find "before" and then nothing.
    ScriptFixture f(7);
    ActionBuilder body;
    body.pushNumber(1).pushNumber(2).append(raise("x"));
    ActionBuilder code;
    code.pushString(QStringLiteral("before"));
    code.append(tryCatchFinally(body, caught(), kNone));
    code.trace().trace();
    EXPECT_EQ(f.run(code), QStringLiteral("caught x\nbefore\nundefined\n"));
}

TEST(Avm1TryFinally, UncaughtValuesEndTheScriptWithAWarning) {
    const struct {
        int version;
        ActionBuilder thrown;
        const char* expected;
    } cases[] = {
        {7, ActionBuilder().pushString(QStringLiteral("Oh no!")), "Oh no!"},
        {7, ActionBuilder().pushNumber(1.5), "1.5"},
        {7, ActionBuilder().pushUndefined(), "undefined"},
        {6, ActionBuilder().pushUndefined(), ""},
        {7, ActionBuilder().pushString(QStringLiteral("bad")).pushNumber(1).pushString(QStringLiteral("Error")).op(
                ActionBuilder::NewObject),
         "bad"},
    };
    for (const auto& c : cases) {
        ScriptFixture f(c.version);
        ActionBuilder code = tryFinally(join(c.thrown, ActionBuilder().op(ActionBuilder::Throw)), say("fin"));
        code.append(say("never"));
        EXPECT_EQ(f.run(code), QStringLiteral("fin\nWarning: Uncaught exception, ") + QString::fromUtf8(c.expected) + u'\n');
    }
}

TEST(Avm1TryFinally, ATraceWhoseToStringThrowsPrintsTheTypeFirst) {
    ActionBuilder thrower;
    thrower.append(actions(QStringLiteral("'boom' throw")));
    ActionBuilder handler;
    handler.append(actions(QStringLiteral("'caught ' 'e' getvariable add2 trace")));
    const struct {
        const char* make;  // leaves the value to trace in r1, its toString set to the thrower
        const char* expected;
    } cases[] = {
        {"0 'Object' newobject store1", "[type Object]\ncaught boom\n"},
        {"0 0 'Array' newobject store1", "[type Object]\ncaught boom\n"},
        {"'f' getvariable store1", "[type Function]\ncaught boom\n"},
    };
    for (int version : {6, 7, 8}) {
        for (const auto& c : cases) {
            ScriptFixture f(version);
            ActionBuilder code;
            code.defineFunction(QStringLiteral("f"), {}, thrower);
            const QString setToString = QStringLiteral(" pop r1 'toString' 'f' getvariable setmember");
            code.append(actions(QString::fromUtf8(c.make) + setToString));
            ActionBuilder body;
            body.append(actions(QStringLiteral("r1 trace 'not reached' trace")));
            code.tryCatch(body, QStringLiteral("e"), handler);
            EXPECT_EQ(f.run(code), QString::fromUtf8(c.expected)) << version << " " << c.make;
        }
    }
}

}  // namespace
