// The order of what one mouse action sets off: the Mouse listeners first,
// then the clips' onMouseMove / onMouseDown / onMouseUp, then the button the
// pointer is on: its on() condition actions, then its onRollOver / onPress /
// onRelease. A move, a press and a release all keep this order. The clips
// inside a button's state hear the clip events as all clips do.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "button_fixture.h"
#include "played_trace.h"
#include "swfw/swfw.h"

namespace swf {
namespace {

using testing::square;
using testing::traces;

constexpr double kOn = 110 * 20, kOff = 2 * 20;  // twips

TEST(MouseEventOrder, ListenersThenClipsThenTheButton) {
    namespace C = swfw::ButtonCondition;
    swfw::ButtonRecord rec;
    rec.character = 1;
    swfw::Place p = swfw::Place::add(1, 2, swfw::Matrix::translate(2000, 2000));
    p.name = std::string("b");
    std::string log;
    auto player = testing::startPlayer(
        {square(1),
         swfw::defineButton2(
             2, false, {rec},
             {traces(C::IdleToOverUp, "on rollOver"), traces(C::OverUpToIdle, "on rollOut"),
              traces(C::OverUpToOverDown, "on press"), traces(C::OverDownToOverUp, "on release")}),
         swfw::placeObject2(p),
         swfw::doScript(
             "stop();"
             "b.onRollOver = function () { trace('b.onRollOver'); };"
             "b.onRollOut = function () { trace('b.onRollOut'); };"
             "b.onPress = function () { trace('b.onPress'); };"
             "b.onRelease = function () { trace('b.onRelease'); };"
             "createEmptyMovieClip('c', 5);"
             "c.onMouseMove = function () { trace('c.onMouseMove'); };"
             "c.onMouseDown = function () { trace('c.onMouseDown'); };"
             "c.onMouseUp = function () { trace('c.onMouseUp'); };"
             "l = {}; l.onMouseMove = function () { trace('l.onMouseMove'); };"
             "l.onMouseDown = function () { trace('l.onMouseDown'); };"
             "l.onMouseUp = function () { trace('l.onMouseUp'); }; Mouse.addListener(l);"),
         swfw::showFrame()},
        8, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    log.clear();
    Stage& stage = *player->stage();
    const struct {
        const char* what;
        std::function<void()> act;
        const char* traced;
    } steps[] = {
        {"move onto the button", [&] { stage.mouseMove(kOn, kOn); },
         "l.onMouseMove\nc.onMouseMove\non rollOver\nb.onRollOver\n"},
        {"press", [&] { stage.mouseDown(kOn, kOn); },
         "l.onMouseDown\nc.onMouseDown\non press\nb.onPress\n"},
        {"release", [&] { stage.mouseUp(kOn, kOn); },
         "l.onMouseUp\nc.onMouseUp\non release\nb.onRelease\n"},
        {"move off", [&] { stage.mouseMove(kOff, kOff); },
         "l.onMouseMove\nc.onMouseMove\non rollOut\nb.onRollOut\n"},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(log, s.traced) << s.what;
        log.clear();
    }
}

// The clips of a button's state are on stage like any other: they hear the
// mouse's clip events, in the order of depths, before the button's own press.
TEST(MouseEventOrder, ClipsInsideAButtonsStateHearTheMouseToo) {
    namespace C = swfw::ButtonCondition;
    swfw::ButtonRecord rec;
    rec.character = 3;
    swfw::Place p = swfw::Place::add(1, 2, swfw::Matrix::translate(2000, 2000));
    p.name = std::string("b");
    std::string log;
    auto player = testing::startPlayer(
        {square(1),
         swfw::defineSprite(
             3, {swfw::placeObject2(swfw::Place::add(1, 1)),
                 swfw::doScript(
                     "stop(); this.onMouseDown = function () { trace('inner.onMouseDown'); };"),
                 swfw::showFrame()}),
         swfw::defineButton2(2, false, {rec}, {traces(C::OverUpToOverDown, "on press")}),
         swfw::placeObject2(p),
         swfw::doScript("stop(); createEmptyMovieClip('c', 5);"
                        "c.onMouseDown = function () { trace('c.onMouseDown'); };"),
         swfw::showFrame()},
        8, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    player->stage()->mouseMove(kOn, kOn);
    log.clear();
    player->stage()->mouseDown(kOn, kOn);
    EXPECT_EQ(log, "c.onMouseDown\ninner.onMouseDown\non press\n");
}

}  // namespace
}  // namespace swf
