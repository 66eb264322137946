// MovieClip.hitTest in its three forms: (x, y) and (x, y, false) test the
// point, in stage coordinates, against the clip's bounding box on the stage;
// (x, y, true) against its shapes themselves, through scaling and rotation:
// static text by its glyphs, script drawings by their fills and strokes, not
// their box; (target) tests whether the two bounding boxes overlap, the target
// given as a clip or as its target path. Odd arguments convert as ToNumber and
// ToBoolean do, and a point that is not a number hits nothing. Buttons and
// drawn clips acting as buttons catch the mouse on the same outlines.

#include <gtest/gtest.h>

#include <string>

#include "button_fixture.h"
#include "played_trace.h"
#include "swfw/swfw.h"

namespace swf {
namespace {

using testing::square;

// tri: a filled right triangle drawn by script, its legs 100 px along the
// axes from (100, 100). ln: a 4 px line drawn from (300, 0) to (400, 100).
// box: a drawn 100 px square at (150, 150). sq: the 20 px square shape of
// sprite 3, at (100, 300), scaled 200% and turned 45 degrees. hl: a 10 px
// line drawn from (300, 200) to (400, 200).
const char* const kSetup =
    "createEmptyMovieClip('tri', 1); tri.beginFill(0xff0000); tri.moveTo(0, 0); tri.lineTo(100, 0);"
    "tri.lineTo(0, 100); tri.endFill(); tri._x = 100; tri._y = 100;"
    "createEmptyMovieClip('ln', 2); ln.lineStyle(4, 0); ln.moveTo(0, 0); ln.lineTo(100, 100); "
    "ln._x = 300;"
    "createEmptyMovieClip('box', 3); box.beginFill(0xff); box.moveTo(0, 0); box.lineTo(100, 0);"
    "box.lineTo(100, 100); box.lineTo(0, 100); box.endFill(); box._x = 150; box._y = 150;"
    "sq._x = 100; sq._y = 300; sq._xscale = sq._yscale = 200; sq._rotation = 45;"
    "createEmptyMovieClip('hl', 4); hl.lineStyle(10, 0); hl.moveTo(0, 0); hl.lineTo(100, 0); hl._x = 300;"
    "hl._y = 200;";

std::string played(const std::string& expression) {
    swfw::Place p = swfw::Place::add(10, 3);
    p.name = std::string("sq");
    std::string log;
    auto player = testing::startPlayer(
        {square(1),
         swfw::defineSprite(3, {swfw::placeObject2(swfw::Place::add(1, 1)), swfw::showFrame()}),
         swfw::placeObject2(p), swfw::doScript(std::string(kSetup) + "trace(" + expression + ");"),
         swfw::showFrame()},
        8, &log);
    if (!player) return "not loaded";
    player->runFrame();
    return log;
}

TEST(ClipHitTest, FollowsTheFormAndTheShapes) {
    const struct {
        const char* expression;
        const char* traced;
    } cases[] = {
        // A drawn fill: its outline with the shape flag, its box without.
        {"tri.hitTest(110, 110, true)", "true\n"},
        {"tri.hitTest(190, 190, true)", "false\n"},
        {"tri.hitTest(190, 190, false)", "true\n"},
        {"tri.hitTest(190, 190)", "true\n"},
        {"tri.hitTest(250, 250, false)", "false\n"},
        // A drawn line: its stroke, not the box it spans.
        {"ln.hitTest(350, 50, true)", "true\n"},
        {"ln.hitTest(390, 10, true)", "false\n"},
        {"ln.hitTest(390, 10, false)", "true\n"},
        // A stroke reaches half its width past the points drawn.
        {"hl.hitTest(350, 203, true)", "true\n"},
        {"hl.hitTest(350, 207, true)", "false\n"},
        // A scaled and turned shape: the point is taken into its space; the box
        // is the stage box around the turned square.
        {"sq.hitTest(100, 328, true)", "true\n"},
        {"sq.hitTest(125, 305, true)", "false\n"},
        {"sq.hitTest(125, 305, false)", "true\n"},
        {"sq.hitTest(140, 328, false)", "false\n"},
        // The target form compares bounding boxes, whatever the shapes.
        {"tri.hitTest(box)", "true\n"},
        {"tri.hitTest(ln)", "false\n"},
        {"sq.hitTest(tri)", "false\n"},
        // A string is the target's path, from the calling timeline.
        {"tri.hitTest('box')", "true\n"},
        {"tri.hitTest('_root.box')", "true\n"},
        {"tri.hitTest('/box')", "true\n"},
        {"tri.hitTest('ln')", "false\n"},
        {"tri.hitTest('nothing')", "false\n"},
        // Odd arguments.
        {"tri.hitTest()", "false\n"},
        {"tri.hitTest(110)", "false\n"},
        {"tri.hitTest('110', '110', true)", "true\n"},
        {"tri.hitTest(NaN, 110, true)", "false\n"},
        {"tri.hitTest(190, 190, 'yes')", "false\n"},
        {"tri.hitTest(190, 190, 0)", "true\n"},
        {"tri.hitTest(undefined)", "false\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(played(c.expression), c.traced) << c.expression;
}

// Static text is occupied where its glyphs are: "AA" of two 20 px square
// glyphs, 40 px apart, leaves a gap between them that the shape flag and a
// button whose hit state is the text do not catch; its box covers the gap.
TEST(ClipHitTest, StaticTextIsItsGlyphs) {
    namespace C = swfw::ButtonCondition;
    swfw::Font font;
    font.id = 1;
    font.name = "F";
    swfw::Glyph glyph;
    glyph.code = 'A';
    glyph.advance = 1024;
    swfw::Shape g;
    g.moveTo(0, -1024).fill0(1).lineTo(1024, -1024).lineTo(1024, 0).lineTo(0, 0).lineTo(0, -1024);
    glyph.outline = g.records;
    font.glyphs = {glyph};
    swfw::TextRecord rec;
    rec.fontId = 1;
    rec.height = 400;
    rec.color = swfw::Rgba::rgb(0);
    rec.x = 0;
    rec.y = 400;
    rec.glyphs = {swfw::TextGlyph{0, 800}, swfw::TextGlyph{0, 400}};
    swfw::ButtonRecord hit;
    hit.character = 2;
    swfw::Place w = swfw::Place::add(1, 3, swfw::Matrix::translate(2000, 2000));
    w.name = std::string("w");
    swfw::Place b = swfw::Place::add(2, 4, swfw::Matrix::translate(2000, 4000));
    b.name = std::string("b");
    const struct {
        const char* expression;
        const char* traced;
    } cases[] = {
        {"w.hitTest(110, 110, true)", "true\n"},
        {"w.hitTest(130, 110, true)", "false\n"},
        {"w.hitTest(130, 110, false)", "true\n"},
        {"w.hitTest(150, 110, true)", "true\n"},
    };
    for (const auto& c : cases) {
        std::string log;
        auto player = testing::startPlayer(
            {swfw::defineFont2(font), swfw::defineText(2, 2, swfw::Rect{0, 1200, 0, 400}, swfw::Matrix{}, {rec}),
             swfw::defineSprite(3, {swfw::placeObject2(swfw::Place::add(1, 2)), swfw::showFrame()}),
             swfw::defineButton2(4, false, {hit}, {testing::traces(C::IdleToOverUp, "over")}), swfw::placeObject2(w),
             swfw::placeObject2(b), swfw::doScript(std::string("stop(); trace(") + c.expression + ");"),
             swfw::showFrame()},
            8, &log);
        ASSERT_TRUE(player);
        player->runFrame();
        EXPECT_EQ(log, c.traced) << c.expression;
        if (std::string(c.expression) != cases[0].expression) continue;
        // The button below answers over a letter only.
        log.clear();
        player->stage()->mouseMove(130 * 20, 210 * 20);
        player->runFrame();
        EXPECT_EQ(log, "") << "between the letters";
        player->stage()->mouseMove(150 * 20, 210 * 20);
        player->runFrame();
        EXPECT_EQ(log, "over\n") << "over a letter";
    }
}

TEST(ClipHitTest, ADrawnButtonCatchesTheMouseOnItsOutlineOnly) {
    std::string log;
    auto player = testing::startPlayer(
        {swfw::doScript(std::string(kSetup) + "tri.onRollOver = function () { trace('over'); };"),
         swfw::showFrame()},
        8, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    const struct {
        double x, y;  // px
        const char* traced;
    } moves[] = {{190, 190, ""}, {110, 110, "over\n"}};
    for (const auto& m : moves) {
        player->stage()->mouseMove(m.x * 20, m.y * 20);
        player->runFrame();
        EXPECT_EQ(log, m.traced) << m.x << ", " << m.y;
        log.clear();
    }
}

}  // namespace
}  // namespace swf
