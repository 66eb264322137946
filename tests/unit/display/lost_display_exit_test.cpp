// The broken-X-connection warning ends the process with status 1 and runs no
// exit handler; every other message goes on to the handler before.

#include <QtGlobal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "lost_display_exit.h"

namespace {

// An exit handler that changes the status: seeing 1, not 3, proves none ran.
void exitHandlerRan() { _exit(3); }

TEST(LostDisplayExit, RecognisesOnlyQtsBrokenConnectionWarning) {
    using kelvora::platform::isLostDisplayMessage;
    struct Case {
        const char* text;
        bool lost;
    } cases[] = {
        {"The X11 connection broke (error 1). Did the X11 server die?", true},
        {"The X11 connection broke (error 4). Did the X11 server die?", true},
        {"The X11 connection broke", true},
        {"the x11 connection broke (error 1)", false},
        {"QXcbConnection: XCB error: 3 (BadWindow)", false},
        {" The X11 connection broke", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLostDisplayMessage(c.text), c.lost) << (c.text ? c.text : "(null)");
}

TEST(LostDisplayExitDeathTest, EndsWithStatusOneWithoutExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(exitHandlerRan);
            kelvora::platform::installLostDisplayExit();
            qWarning("The X11 connection broke (error 1). Did the X11 server die?");
            std::exit(2);  // not reached
        },
        testing::ExitedWithCode(1), "The X11 connection broke");
}

TEST(LostDisplayExitDeathTest, OtherWarningsOnlyPassThrough) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kelvora::platform::installLostDisplayExit();
            qWarning("QXcbConnection: XCB error: 3 (BadWindow)");
            std::_Exit(5);
        },
        testing::ExitedWithCode(5), "XCB error: 3");
}

}  // namespace
