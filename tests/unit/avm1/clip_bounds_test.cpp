// getBounds and getRect: the space named by a clip, by a target path or by
// nothing, and which of them count the strokes' widths (getBounds) or the
// edges alone (getRect), for drawn lines and curves and for DefineShape lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"

namespace swf {
namespace {

using Case = testing::ScriptCase;

// An empty clip `mc` at depth 5 and, on the timeline, `box` (a 200 x 100 px
// rectangle at 0, 0) and `ring` (a 100 x 100 px square outlined by a 10 px
// line, in a DefineShape of `shapeVersion`, at 200, 0), then `script` on frame 1.
std::string traced(const Case& c, int shapeVersion = 3) {
    swfw::Shape rect;
    rect.rect(0, 0, 4000, 2000, rect.addFill(swfw::FillStyle::solid({0, 0, 255, 255})));
    swfw::Shape outline;
    outline.rect(0, 0, 2000, 2000, 0, outline.addLine(swfw::LineStyle::of(200, {255, 0, 0, 255})));
    swfw::Place box = swfw::Place::add(1, 2);
    box.name = "box";
    swfw::Place ring = swfw::Place::add(2, 4, swfw::Matrix::translate(4000, 0));
    ring.name = "ring";
    const swfw::TagList tags = {swfw::defineShape(1, 1, rect),
                                swfw::defineSprite(2, {swfw::placeObject2(swfw::Place::add(1, 1)), swfw::showFrame()}),
                                swfw::defineShape(shapeVersion, 3, outline),
                                swfw::defineSprite(4, {swfw::placeObject2(swfw::Place::add(1, 3)), swfw::showFrame()}),
                                swfw::placeObject2(box),
                                swfw::placeObject2(ring),
                                swfw::doScript("createEmptyMovieClip('mc', 5);"
                                               "function show(b) { trace(b == undefined ? 'undefined' : "
                                               "b.xMin + ' ' + b.xMax + ' ' + b.yMin + ' ' + b.yMax); }" +
                                               c.script),
                                swfw::showFrame()};
    return testing::tracedFrames(tags, 8, 1);
}

TEST(Avm1ClipBounds, TargetSpaces) {
    const std::vector<Case> cases = {
        {"none is the clip's own space", "box._x = 10; show(box.getBounds());", "0 200 0 100\n"},
        {"_root", "box._x = 10; show(box.getBounds(_root));", "10 210 0 100\n"},
        {"a sibling", "mc._x = 50; mc._yscale = 50; show(box.getBounds(mc));", "-50 150 0 200\n"},
        {"a path from the clip", "mc._x = 50; show(box.getBounds('_parent.mc'));", "-50 150 0 100\n"},
        {"an absolute path", "box._y = 5; show(box.getBounds('_root'));", "0 200 5 105\n"},
        {"a slash path", "box._y = 5; show(box.getBounds('/'));", "0 200 5 105\n"},
        {"getRect takes paths too", "mc._x = 50; show(box.getRect('_level0.mc'));", "-50 150 0 100\n"},
        {"a path to nothing", "show(box.getBounds('nothing'));", "undefined\n"},
        {"an empty path", "show(box.getBounds(''));", "undefined\n"},
        {"an object that is no clip", "show(box.getBounds({}));", "undefined\n"},
        {"a number", "show(box.getBounds(5));", "undefined\n"},
        {"undefined", "show(box.getBounds(undefined));", "undefined\n"},
        {"null", "show(box.getBounds(null));", "undefined\n"},
        {"on a non-clip", "show(MovieClip.prototype.getBounds.call({}));", "undefined\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(traced(c), c.expected) << c.what;
}

TEST(Avm1ClipBounds, DrawnStrokesCountInGetBoundsOnly) {
    const std::vector<Case> cases = {
        {"a line's half width all round", "mc.lineStyle(10, 0); mc.lineTo(100, 0); show(mc.getBounds());",
         "-5 105 -5 5\n"},
        {"getRect keeps the edges", "mc.lineStyle(10, 0); mc.lineTo(100, 0); show(mc.getRect());", "0 100 0 0\n"},
        {"a fill without a line", "mc.beginFill(0); mc.moveTo(10, 10); mc.lineTo(50, 10); mc.lineTo(50, 30);"
                                  "mc.endFill(); show(mc.getBounds());",
         "10 50 10 30\n"},
        {"a hairline adds nothing", "mc.lineStyle(0, 0); mc.lineTo(20, 30); show(mc.getBounds());", "0 20 0 30\n"},
        {"each edge with its own line", "mc.lineStyle(4, 0); mc.lineTo(10, 0); mc.lineStyle(20, 0); "
                                        "mc.moveTo(50, 50); mc.lineTo(60, 50); show(mc.getBounds());",
         "-2 70 -2 60\n"},
        {"no line after lineStyle()", "mc.lineStyle(10, 0); mc.lineStyle(); mc.lineTo(100, 0); "
                                      "show(mc.getBounds());",
         "0 100 0 0\n"},
        {"the reference's square with a 4 px line",
         "mc._x = 10; mc._y = 10; mc.beginFill(0xFF0000); mc.lineStyle(4, 0xFF00FF, 100, true, 'none', 'round',"
         "'miter', 1); mc.moveTo(0, 0); mc.lineTo(100, 0); mc.lineTo(100, 100); mc.lineTo(0, 100); mc.lineTo(0, 0);"
         "mc.endFill(); show(mc.getBounds(this)); show(mc.getRect(this));",
         "8 112 8 112\n10 110 10 110\n"},
        {"a curve to where it turns, not its control point",
         "mc.moveTo(0, 0); mc.curveTo(100, 100, 200, 0); show(mc.getBounds()); show(mc.getRect());",
         "0 200 0 50\n0 200 0 50\n"},
        {"curves ending where they turn", "mc.moveTo(0, 0); mc.curveTo(100, 0, 100, 100); mc.curveTo(100, 200, 0, 200);"
                                         "show(mc.getBounds());",
         "0 100 0 200\n"},
        {"a curve that does not turn", "mc.moveTo(0, 0); mc.curveTo(50, 10, 100, 100); show(mc.getBounds());",
         "0 100 0 100\n"},
        {"a stroked curve", "mc.lineStyle(10, 0); mc.moveTo(0, 0); mc.curveTo(100, 100, 200, 0);"
                            "show(mc.getBounds());",
         "-5 205 -5 55\n"},
        {"a circle of eight curves is as wide as across",
         "var i = 0; var r = 100 / Math.cos(Math.PI / 8); mc.beginFill(0); mc.moveTo(100, 0);"
         "while (i < 8) { var m = (i + 0.5) * Math.PI / 4; var e = (i + 1) * Math.PI / 4;"
         "mc.curveTo(r * Math.cos(m), r * Math.sin(m), 100 * Math.cos(e), 100 * Math.sin(e)); i = i + 1; }"
         "mc.endFill(); trace(mc._width + ' ' + mc._height);",
         "200 200\n"},
        {"the width counts in _width", "mc.lineStyle(10, 0); mc.lineTo(100, 0); trace(mc._width);", "110\n"},
        {"clear forgets the strokes", "mc.lineStyle(10, 0); mc.lineTo(100, 0); mc.clear(); mc.lineTo(5, 5);"
                                      "show(mc.getBounds());",
         "0 5 0 5\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(traced(c), c.expected) << c.what;
}

// hitTest with the shape flag finds drawn content on its outline and its
// strokes; without it, anywhere in its box, strokes included.
TEST(Avm1ClipBounds, DrawnContentIsHitOnItsOutline) {
    const std::string triangle = "mc._x = 100; mc._y = 100; mc.beginFill(0xFF0000); mc.moveTo(0, 0);"
                                 "mc.lineTo(100, 0); mc.lineTo(0, 100); mc.endFill();";
    const std::string line = "mc._x = 100; mc._y = 100; mc.lineStyle(10, 0); mc.moveTo(0, 0); mc.lineTo(100, 0);";
    const std::vector<Case> cases = {
        {"inside the fill", triangle + "trace(mc.hitTest(110, 110, true));", "true\n"},
        {"in the box outside the fill", triangle + "trace(mc.hitTest(190, 190, true));", "false\n"},
        {"the box without the flag", triangle + "trace(mc.hitTest(190, 190, false));", "true\n"},
        {"on the stroke", line + "trace(mc.hitTest(150, 103, true));", "true\n"},
        {"beside the stroke", line + "trace(mc.hitTest(150, 110, true));", "false\n"},
        {"the stroke's box without the flag", line + "trace(mc.hitTest(150, 104, false));", "true\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(traced(c), c.expected) << c.what;
}

// DefineShape4 stores the edges' rectangle apart; older shapes have one
// rectangle, the lines' widths included, for both.
TEST(Avm1ClipBounds, ShapeLinesCountInGetBoundsOnly) {
    struct ShapeCase {
        int version;
        const char* script;
        const char* expected;
    };
    const ShapeCase cases[] = {
        {4, "show(ring.getBounds());", "-5 105 -5 105\n"},
        {4, "show(ring.getRect());", "0 100 0 100\n"},
        {4, "show(ring.getRect(_root));", "200 300 0 100\n"},
        {3, "show(ring.getBounds());", "-5 105 -5 105\n"},
        {3, "show(ring.getRect());", "-5 105 -5 105\n"},
        {1, "show(ring.getRect());", "-5 105 -5 105\n"},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(traced({c.script, c.script, c.expected}, c.version), c.expected) << c.script << " DefineShape" << c.version;
}

}  // namespace
}  // namespace swf
