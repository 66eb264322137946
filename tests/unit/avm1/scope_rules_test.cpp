// Two scope rules of the player. The arguments object is an array holding
// copies of the values passed: unlike ECMA-262 (10.1.8), writing a named
// parameter does not change arguments[i] and writing arguments[i] does not
// change the parameter, for DefineFunction and DefineFunction2 alike (whose
// parameters may live in registers, where nothing could share them).
// ActionWith stacks at most 16 with-scopes (8 in SWF 5); a With past that
// skips its block.

#include <gtest/gtest.h>

#include "script_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

constexpr std::uint16_t kPreloadArguments = 0x0004;
constexpr std::uint16_t kSuppressArguments = 0x0008;

// How the function body reaches the parameter `a` and `arguments`.
struct Access {
    int paramRegister;      // 0: a local variable
    int argumentsRegister;  // 0: the `arguments` variable
};

void pushArguments(ActionBuilder& b, const Access& access) {
    if (access.argumentsRegister) {
        b.pushRegister(access.argumentsRegister);
    } else {
        b.pushString(QStringLiteral("arguments")).op(ActionBuilder::GetVariable);
    }
}

// a = "P"; trace(arguments[0]); arguments[0] = "A"; trace(a); trace(arguments[0]);
ActionBuilder writesBothWays(const Access& access) {
    ActionBuilder b;
    if (access.paramRegister) {
        b.pushString(QStringLiteral("P"))
            .storeRegister(access.paramRegister)
            .op(ActionBuilder::Pop);
    } else {
        b.pushString(QStringLiteral("a"))
            .pushString(QStringLiteral("P"))
            .op(ActionBuilder::SetVariable);
    }
    pushArguments(b, access);
    b.pushNumber(0).op(ActionBuilder::GetMember).trace();
    pushArguments(b, access);
    b.pushNumber(0).pushString(QStringLiteral("A")).op(ActionBuilder::SetMember);
    if (access.paramRegister) {
        b.pushRegister(access.paramRegister);
    } else {
        b.getVar(QStringLiteral("a"));
    }
    b.trace();
    pushArguments(b, access);
    b.pushNumber(0).op(ActionBuilder::GetMember).trace();
    return b;
}

ActionBuilder callWithX(ActionBuilder code) {
    code.pushString(QStringLiteral("x")).pushNumber(1).pushString(QStringLiteral("f"));
    code.op(ActionBuilder::CallFunction).op(ActionBuilder::Pop);
    return code;
}

TEST(Avm1ScopeRules, ArgumentsHoldCopiesOfTheParameters) {
    struct Case {
        const char* name;
        int version;
        bool function2;
        std::uint16_t flags;
        Access access;
        const char* expected;
    };
    const Case cases[] = {
        {"DefineFunction in SWF 5", 5, false, 0, {0, 0}, "x\nP\nA\n"},
        {"DefineFunction in SWF 6", 6, false, 0, {0, 0}, "x\nP\nA\n"},
        {"DefineFunction in SWF 8", 8, false, 0, {0, 0}, "x\nP\nA\n"},
        {"DefineFunction2, parameter a local", 7, true, 0, {0, 0}, "x\nP\nA\n"},
        {"DefineFunction2, parameter in a register", 8, true, 0, {2, 0}, "x\nP\nA\n"},
        {"DefineFunction2, arguments preloaded", 8, true, kPreloadArguments, {2, 1}, "x\nP\nA\n"},
        {"DefineFunction2, arguments preloaded, parameter a local",
         7,
         true,
         kPreloadArguments,
         {0, 1},
         "x\nP\nA\n"},
        // Suppressed arguments read as undefined and take no writes.
        {"DefineFunction2, arguments suppressed",
         8,
         true,
         kSuppressArguments,
         {2, 0},
         "undefined\nP\nundefined\n"},
    };
    for (const Case& c : cases) {
        ScriptFixture f(c.version);
        ActionBuilder code;
        const ActionBuilder body = writesBothWays(c.access);
        if (c.function2) {
            code.defineFunction2(
                QStringLiteral("f"), 3, c.flags,
                {{static_cast<std::uint8_t>(c.access.paramRegister), QStringLiteral("a")}}, body);
        } else {
            code.defineFunction(QStringLiteral("f"), {QStringLiteral("a")}, body);
        }
        EXPECT_EQ(f.run(callWithX(code)), QString::fromUtf8(c.expected)) << c.name;
    }
}

// `levels` nested with blocks on the same object, each tracing its level on
// the way in.
ActionBuilder nestedWiths(int levels, int level = 1) {
    ActionBuilder body;
    body.pushNumber(level).trace();
    if (level < levels) {
        body.getVar(QStringLiteral("o"));
        body.with(nestedWiths(levels, level + 1));
    }
    return body;
}

QString levelsUpTo(int n) {
    QString s;
    for (int i = 1; i <= n; ++i) s += QString::number(i) + u'\n';
    return s;
}

TEST(Avm1ScopeRules, WithBlocksNestUpToThePlayersDepth) {
    struct Case {
        int version;
        int levels;
        int reached;
    };
    const Case cases[] = {
        {5, 8, 8}, {5, 9, 8}, {5, 20, 8}, {6, 16, 16}, {6, 17, 16}, {8, 30, 16}, {8, 3, 3},
    };
    for (const Case& c : cases) {
        ScriptFixture f(c.version);
        ActionBuilder code;
        code.pushString(QStringLiteral("o")).pushNumber(0).pushString(QStringLiteral("Object"));
        code.op(ActionBuilder::NewObject).op(ActionBuilder::SetVariable);
        // The outermost level runs outside any with: `levels` withs in all.
        code.getVar(QStringLiteral("o")).with(nestedWiths(c.levels));
        // The script goes on after a skipped block.
        code.pushString(QStringLiteral("after")).trace();
        const QString expected = levelsUpTo(c.reached) + QStringLiteral("after\n");
        EXPECT_EQ(f.run(code), expected) << "SWF " << c.version << ", " << c.levels << " levels";
    }
}

}  // namespace
