// The characters of a button's states as the mouse moves it from state to
// state: a record shown in both the old and the new state is one object that
// stays and plays on, as a character kept at its depth on a timeline; a
// record of the new state alone is created anew each time, and one of the
// old state alone goes away. A symbol kept at its depth takes the placement
// of the new state's record.

#include <gtest/gtest.h>

#include <string>

#include "button_fixture.h"
#include "played_trace.h"
#include "swf/timeline/button_object.h"
#include "swfw/swfw.h"

namespace swf {
namespace {

using testing::square;

// A sprite (id `id`) of two frames that traces "<name> made" on its first
// frame and "<name> plays" on its second, then stops.
swfw::Tag countingSprite(uint16_t id, const std::string& name) {
    return swfw::defineSprite(
        id, {swfw::doScript("trace('" + name + " made');"), swfw::showFrame(),
             swfw::doScript("trace('" + name + " plays'); stop();"), swfw::showFrame()});
}

swfw::ButtonRecord record(uint16_t character, uint16_t depth, bool up, bool over, bool down) {
    swfw::ButtonRecord r;
    r.character = character;
    r.depth = depth;
    r.up = up;
    r.over = over;
    r.down = down;
    r.hitTest = false;
    return r;
}

struct StateMovie {
    StateMovie() {
        swfw::ButtonRecord hit;
        hit.character = 1;
        hit.depth = 10;
        hit.up = hit.over = hit.down = false;
        swfw::Place p = swfw::Place::add(1, 2, swfw::Matrix::translate(2000, 2000));
        p.name = std::string("b");
        // `all` is in every state, `upOver` in up and over, `over` in over only,
        // `down` in down only.
        player = testing::startPlayer(
            {square(1), countingSprite(3, "all"), countingSprite(4, "upOver"),
             countingSprite(5, "over"), countingSprite(6, "down"),
             swfw::defineButton2(
                 2, false,
                 {hit, record(3, 1, true, true, true), record(4, 2, true, true, false),
                  record(5, 3, false, true, false), record(6, 4, false, false, true)},
                 {}),
             swfw::placeObject2(p), swfw::doScript("stop();"), swfw::showFrame()},
            8, &log);
    }
    std::string log;
    std::unique_ptr<Player> player;
};

constexpr double kOn = 110 * 20, kOff = 2 * 20;  // twips

TEST(ButtonStateChildren, SharedRecordsStayAndTheOthersAreMadeAnew) {
    StateMovie m;
    ASSERT_TRUE(m.player);
    Stage& stage = *m.player->stage();
    const struct Step {
        const char* what;
        std::function<void()> act;
        const char* traced;  // by the act and the frame after it, newest clip first
    } steps[] = {
        {"first frame", [] {}, "all made\nupOver made\n"},
        {"a frame in the up state", [] {}, "upOver plays\nall plays\n"},
        {"roll over", [&] { stage.mouseMove(kOn, kOn); }, "over made\nover plays\n"},
        {"press", [&] { stage.mouseDown(kOn, kOn); }, "down made\ndown plays\n"},
        {"release", [&] { stage.mouseUp(kOn, kOn); },
         "upOver made\nover made\nover plays\nupOver plays\n"},
        {"roll out", [&] { stage.mouseMove(kOff, kOff); }, ""},
        {"roll over again", [&] { stage.mouseMove(kOn, kOn); }, "over made\nover plays\n"},
    };
    for (const Step& s : steps) {
        s.act();
        m.player->runFrame();
        EXPECT_EQ(m.log, s.traced) << s.what;
        m.log.clear();
    }
}

// The same symbol at the same depth in two states, placed differently (the
// authoring tool's grow-on-rollover): one object that plays on and takes the
// new state's matrix.
TEST(ButtonStateChildren, AKeptSymbolTakesTheNewStatesPlacement) {
    swfw::ButtonRecord hit = record(1, 10, false, false, false);
    hit.hitTest = true;
    swfw::ButtonRecord up = record(3, 1, true, false, false);
    swfw::ButtonRecord over = record(3, 1, false, true, true);
    over.matrix = swfw::Matrix::scaleAt(2, 2, 0, 0);
    swfw::Place p = swfw::Place::add(1, 2, swfw::Matrix::translate(2000, 2000));
    p.name = std::string("b");
    std::string log;
    auto player = testing::startPlayer(
        {square(1), countingSprite(3, "grow"), swfw::defineButton2(2, false, {hit, up, over}, {}),
         swfw::placeObject2(p), swfw::doScript("stop();"), swfw::showFrame()},
        8, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    player->runFrame();
    EXPECT_EQ(log, "grow made\ngrow plays\n");
    log.clear();
    auto& button = *static_cast<ButtonObject*>(player->stage()->root().children().at(1));
    const DisplayObject* before = button.children().at(1);
    player->stage()->mouseMove(kOn, kOn);
    player->runFrame();
    EXPECT_EQ(log, "");
    EXPECT_EQ(button.children().at(1), before);
    EXPECT_DOUBLE_EQ(button.children().at(1)->matrix().a, 2.0);
    player->stage()->mouseMove(kOff, kOff);
    player->runFrame();
    EXPECT_EQ(button.children().at(1), before);
    EXPECT_DOUBLE_EQ(button.children().at(1)->matrix().a, 1.0);
}

}  // namespace
}  // namespace swf
