// startDrag: the grab point or the registration point follows the pointer,
// held inside the bounds given in the parent's coordinates; stopDrag lets go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"
#include "swfw/script.h"

namespace swf {
namespace {

TEST(Avm1ClipDrag, TheClipFollowsThePointerWithinItsBounds) {
    struct Case {
        const char* drag;  // run with the pointer at (100, 100) px; it then moves to (130, 110)
        std::vector<swfw::PushValue> dragAction;  // an ActionStartDrag's operands, when set
        std::string expected;
    };
    const std::vector<Case> cases = {
        // A locked drag puts the registration point on the pointer at once.
        {"c.startDrag();", {}, "80 70"},
        {"c.startDrag(true);", {}, "130 110"},
        {"c.startDrag(1, 0, 0, 100, 100);", {}, "100 100"},
        {"c.startDrag(false, 0, 0, 60, 200);", {}, "60 70"},
        {"c.startDrag(true, 100, 100, 0, 0);", {}, "100 100"},
        {"c.startDrag(true, 140, 0, 200, 105);", {}, "140 105"},
        {"c.startDrag(true); c.stopDrag();", {}, "100 100"},
        {"c.startDrag(true); stopDrag();", {}, "100 100"},
        {"c.startDrag(true); d.startDrag(true);", {}, "100 100"},
        {"", {false, true, std::string("c")}, "130 110"},
        {"", {0.0, 0.0, 75.0, 65.0, true, false, std::string("c")}, "75 65"},
        {"p._xscale = p._yscale = 200; p.c.startDrag(true); c = p.c;", {}, "65 55"},
    };
    for (const Case& c : cases) {
        swfw::Actions frame1 = swfw::compileScript(
            "createEmptyMovieClip('c', 1); c._x = 50; c._y = 60; createEmptyMovieClip('d', 2);"
            "createEmptyMovieClip('p', 3); p.createEmptyMovieClip('c', 1); p.c._x = 50; p.c._y = 60;" +
            std::string(c.drag));
        if (!c.dragAction.empty()) frame1.push(c.dragAction).op(0x27);
        const swfw::TagList tags = {
            swfw::doAction(frame1),
            swfw::showFrame(),
            swfw::doScript("trace(c._x + ' ' + c._y); stop();"),
            swfw::showFrame()};
        std::string log;
        auto player = testing::startPlayer(tags, 6, &log);
        ASSERT_TRUE(player);
        player->stage()->mouseMove(100 * 20, 100 * 20);
        player->runFrame();
        player->stage()->mouseMove(130 * 20, 110 * 20);
        player->runFrame();
        EXPECT_EQ(log, c.expected + "\n") << c.drag;
    }
}

// _droptarget: the slash path of the deepest clip whose shapes are under the
// pointer, the dragged clip aside; it keeps its last value once dropped.
TEST(Avm1ClipDrag, DropTargetIsTheClipUnderThePointer) {
    // dr: a triangle drawn by script over 0..200 px on both axes, its long side
    // from (200, 0) to (0, 200).
#define DRAWN \
    " createEmptyMovieClip('dr', 6); dr.beginFill(0); dr.moveTo(0, 0); dr.lineTo(200, 0); dr.lineTo(0, 200);" \
    " dr.endFill();"
    struct Case {
        const char* script;
        double pointerX;  // px; the square of `t` covers 100..120 on both axes
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"c.startDrag(true);", 110, "/t"},
        {"c.startDrag(true);", 150, ""},
        {"t.startDrag(true);", 110, ""},
        {"c.startDrag(true); t.swapDepths(5); attachMovie('Sq', 'u', 4); u._x = 95;", 110, "/t"},
        {"c.startDrag(true); t._visible = false;", 110, ""},
        {"c.startDrag(true); t.attachMovie('Sq', 'in', 1); t.in._x = 5;", 110, "/t/in"},
        // A script drawing is the clip's shape: its outline, not its box.
        {"c.startDrag(true);" DRAWN, 50, "/dr"},
        {"c.startDrag(true);" DRAWN, 150, ""},
        {"c.startDrag(true); _root.onEnterFrame = function () { c.stopDrag(); delete this.onEnterFrame; };",
         110, "/t"},
    };
    for (const Case& c : cases) {
        swfw::Shape box;
        box.rect(0, 0, 400, 400, box.addFill(swfw::FillStyle::solid({0, 0, 255, 255})));
        const swfw::TagList tags = {
            swfw::defineShape(1, 1, box),
            swfw::defineSprite(2, {swfw::placeObject2(swfw::Place::add(1, 1)), swfw::showFrame()}),
            swfw::exportAssets({{2, "Sq"}}),
            swfw::doScript("attachMovie('Sq', 't', 2); t._x = 100; t._y = 100; createEmptyMovieClip('c', 3);" +
                           std::string(c.script)),
            swfw::showFrame(),
            swfw::doScript("trace(c._droptarget + '|' + t._droptarget); stop();"),
            swfw::showFrame()};
        std::string log;
        auto player = testing::startPlayer(tags, 6, &log);
        ASSERT_TRUE(player);
        player->stage()->mouseMove(c.pointerX * 20, 110 * 20);
        player->runFrame();
        player->runFrame();
        EXPECT_EQ(log, c.expected + "|\n") << c.script << " " << c.pointerX;
    }
#undef DRAWN
}

}  // namespace
}  // namespace swf
