// WaitForFrame and WaitForFrame2 on a movie that is all in memory: frames up
// to the format's limit count as loaded, those past it skip the actions that
// wait for them.

#include <gtest/gtest.h>

#include "action_text.h"
#include "script_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

// Waits for a frame, then skips one action (a trace of "loaded") if it is
// missing; the trace of "after" always runs.
ActionBuilder waitThenTrace(const ActionBuilder& frameCheck) {
    ActionBuilder b = frameCheck;
    b.pushString(QStringLiteral("loaded"));  // the one action skipped
    b.trace().pushString(QStringLiteral("after")).trace();
    return b;
}

TEST(Avm1WaitForFrame, FramesPastTheLimitNeverLoad) {
    struct Case {
        int frame;  // 0-based, as WaitForFrame stores it
        const char* expected;
    };
    // Skipping the push leaves the trace without its text: it takes the
    // value below, here nothing, so it prints "undefined".
    const Case cases[] = {{0, "loaded\nafter\n"}, {2, "loaded\nafter\n"}, {16000, "loaded\nafter\n"},
                          {16001, "undefined\nafter\n"}, {65535, "undefined\nafter\n"}};
    for (const Case& c : cases) {
        ScriptFixture f(7);
        ActionBuilder check;
        check.action(0x8A, {static_cast<std::uint8_t>(c.frame & 0xFF), static_cast<std::uint8_t>(c.frame >> 8), 1});
        EXPECT_EQ(f.run(waitThenTrace(check)), QString::fromUtf8(c.expected)) << c.frame;
    }
}

TEST(Avm1WaitForFrame, Frame2TakesAOneBasedNumberAndCountsOthersAsLoaded) {
    struct Case {
        const char* frame;  // pushed as in action_text.h
        bool loaded;
    };
    const Case cases[] = {
        {"1", true},          {"16001", true},   {"16002", false},   {"'16002'", false},
        {"16002.5", true},    {"2147483647", false}, {"2147483648", false}, {"2147483649", true},
        {"-43", true},        {"NaN", true},
        {"Infinity", true},   {"'abc'", true},   {"undefined", true}, {"null", true},
    };
    for (const Case& c : cases) {
        ScriptFixture f(7);
        ActionBuilder check = actions(QString::fromUtf8(c.frame));
        check.action(0x8D, {1});
        EXPECT_EQ(f.run(waitThenTrace(check)), QString::fromUtf8(c.loaded ? "loaded\nafter\n" : "undefined\nafter\n"))
            << c.frame;
    }
}

TEST(Avm1WaitForFrame, ASkipCountPastTheEndStopsAtEnd) {
    ScriptFixture f(7);
    ActionBuilder code;
    code.action(0x8A, {0x81, 0x3E, 200}).pushString(QStringLiteral("skipped")).trace();
    EXPECT_EQ(f.run(code), QString());
}

}  // namespace
