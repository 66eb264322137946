// Classes registered for a library symbol (Object.registerClass): when their
// constructor runs against the clip's first frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"

namespace swf {
namespace {

using testing::playedTrace;

// One symbol under one linkage name.
swfw::Tag exportSymbol(std::uint16_t id, const std::string& name) { return swfw::exportAssets({{id, name}}); }

// A 40x30 px box (1), a clip of it (2), and the 2-frame symbol "Sym" (3)
// whose frame 1 holds that clip as `child`.
swfw::TagList symbolWithChild() {
    swfw::Shape box;
    box.rect(0, 0, 800, 600, box.addFill(swfw::FillStyle::solid({0, 0, 255, 255})));
    swfw::Place child = swfw::Place::add(1, 2);
    child.name = "child";
    return {swfw::defineShape(1, 1, box),
            swfw::defineSprite(2, {swfw::placeObject2(swfw::Place::add(1, 1)), swfw::showFrame()}),
            swfw::defineSprite(3, {swfw::placeObject2(child), swfw::showFrame(), swfw::showFrame()}),
            exportSymbol(3, "Sym"),
            swfw::doInitScript(3, "function Cls() { trace(typeof this.child + ' ' + this.v); this.stop(); }"
                                  "Cls.prototype = new MovieClip();"
                                  "Object.registerClass('Sym', Cls);")};
}

// However the clip comes on stage, its constructor finds frame 1's child
// (and an init object's properties; SWF 6 shows a missing one as ""), and
// its stop() there keeps that frame on show: the clip has the child's size
// and stays on frame 1.
TEST(Avm1ClipClass, ConstructorRunsOnTheBuiltFirstFrame) {
    swfw::Place timeline = swfw::Place::add(5, 3);
    timeline.name = "s1";
    swfw::Place original = swfw::Place::add(5, 3);
    original.name = "t";
    struct Case {
        const char* how;
        std::vector<swfw::Tag> placed;  // timeline tags before the script
        std::string script;
        std::string constructed;  // what the constructors traced
    };
    const std::vector<Case> cases = {
        {"attachMovie", {}, "_root.attachMovie('Sym', 's1', 1, {v: 7});", "movieclip 7\n"},
        {"timeline", {swfw::placeObject2(timeline)}, "", "movieclip \n"},
        {"duplicateMovieClip", {swfw::placeObject2(original)}, "t.duplicateMovieClip('s1', 1, {v: 8});",
         "movieclip \nmovieclip 8\n"},
    };
    for (const Case& c : cases) {
        swfw::TagList tags = symbolWithChild();
        tags.insert(tags.end(), c.placed.begin(), c.placed.end());
        tags.push_back(swfw::doScript(c.script + "trace(s1._width); trace(s1._currentframe);"));
        tags.push_back(swfw::showFrame());
        tags.push_back(swfw::doScript("trace(s1._currentframe + ' ' + typeof s1.child); stop();"));
        tags.push_back(swfw::showFrame());
        EXPECT_EQ(playedTrace(tags, 3), c.constructed + "40\n1\n1 movieclip\n") << c.how;
    }
}

// An init object's _width and _height scale the clip against frame 1's
// bounds (40x30 px), already in place when the constructor runs.
TEST(Avm1ClipClass, InitObjectSizesApplyToTheBuiltFirstFrame) {
    struct Case {
        std::string init;
        std::string expected;  // _xscale _yscale _width _height
    };
    const std::vector<Case> cases = {
        {"{_height: 15}", "100 50 40 15"},
        {"{_width: 80, _height: 60}", "200 200 80 60"},
        {"{_xscale: 50, _height: 45}", "50 150 20 45"},
    };
    for (const Case& c : cases) {
        swfw::TagList tags = symbolWithChild();
        tags.push_back(swfw::doScript("var s = _root.attachMovie('Sym', 's1', 1, " + c.init + ");"
                                      "trace(s._xscale + ' ' + s._yscale + ' ' + s._width + ' ' + s._height);"));
        tags.push_back(swfw::showFrame());
        EXPECT_EQ(playedTrace(tags, 1), "movieclip \n" + c.expected + "\n") << c.init;
    }
}

}  // namespace
}  // namespace swf
