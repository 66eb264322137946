// The init object of attachMovie and duplicateMovieClip: what it copies onto
// the new clip (its enumerable members, inherited ones too, getters read
// once), and when, before the registered class's constructor and long before
// onLoad; and a new clip at an occupied depth taking the place of the old one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"

namespace swf {
namespace {

using Case = testing::ScriptCase;

// `box`, a clip of the exported symbol "Box", on the timeline and `script` on
// frame 1 of a SWF 8 movie played for two frames.
std::string traced(const Case& c) {
    swfw::Place box = swfw::Place::add(1, 2);
    box.name = "box";
    swfw::TagList tags = testing::boxSymbol(1, 2, 2000, 2000);
    for (swfw::Tag t : {swfw::placeObject2(box), swfw::doScript(c.script), swfw::showFrame(), swfw::doScript("stop();"),
                        swfw::showFrame()})
        tags.push_back(std::move(t));
    return testing::tracedFrames(tags, 8, 2);
}

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(traced(c), c.expected) << c.what;
}

TEST(Avm1ClipInitObject, WhatIsCopied) {
    runCases({
        {"own members", "var r = attachMovie('Box', 'n', 5, {a: 1, b: 'two'}); trace(r.a + ' ' + r.b);", "1 two\n"},
        {"display properties through their setters",
         "var r = attachMovie('Box', 'n', 5, {_x: 30, _alpha: 'x', _name: 'm'}); trace(r._x + ' ' + r._alpha + ' ' + m);",
         "30 100 _level0.m\n"},
        {"inherited members", "function P() { this.own = 1; } P.prototype.inh = 2;"
                              "var r = attachMovie('Box', 'n', 5, new P()); trace(r.own + ' ' + r.inh);",
         "1 2\n"},
        {"not hidden members", "var h = {a: 1, b: 2}; ASSetPropFlags(h, 'b', 1);"
                               "var r = attachMovie('Box', 'n', 5, h); trace(r.a + ' ' + r.b);",
         "1 undefined\n"},
        {"a getter's value, read once",
         "var g = {}; g.addProperty('p', function () { trace('read'); return 7; }, null);"
         "var r = attachMovie('Box', 'n', 5, g); trace(r.p + ' ' + r.p);",
         "read\n7 7\n"},
        {"a number copies nothing", "var r = attachMovie('Box', 'n', 5, 5); trace(typeof r + ' ' + r.a);",
         "movieclip undefined\n"},
        {"a string copies nothing", "var r = attachMovie('Box', 'n', 5, 'ab'); trace(r.length);", "undefined\n"},
        {"null copies nothing", "var r = attachMovie('Box', 'n', 5, null); trace(typeof r);", "movieclip\n"},
        {"duplicateMovieClip's", "box.v = 1; var r = box.duplicateMovieClip('d', 5, {a: 'dup'});"
                                 "trace(r.a + ' ' + r.v);",
         "dup undefined\n"},
    });
}

TEST(Avm1ClipInitObject, OrderAgainstConstructorAndOnLoad) {
    const std::string cls =
        "function C() { trace('ctor a=' + this.a); this.b = 'ctor'; }"
        "C.prototype = new MovieClip();"
        "C.prototype.onLoad = function () { trace('onLoad ' + this._name + ' b=' + this.b); };"
        "Object.registerClass('Box', C);";
    runCases({
        {"init object, then constructor",
         cls + "var r = attachMovie('Box', 'n', 5, {a: 1, b: 'init'}); trace('back b=' + r.b);",
         "ctor a=1\nback b=ctor\nonLoad n b=ctor\n"},
        {"duplicate runs the constructor after its init object too",
         cls + "var r = attachMovie('Box', 'n', 5); r.duplicateMovieClip('d', 6, {a: 2}); trace('done');",
         "ctor a=undefined\nctor a=2\ndone\nonLoad n b=ctor\nonLoad d b=ctor\n"},
    });
}

TEST(Avm1ClipInitObject, AnOccupiedDepthChangesHands) {
    runCases({
        {"attachMovie", "attachMovie('Box', 'a', 5); var r = attachMovie('Box', 'b', 5);"
                        "trace(r + ' ' + typeof a + ' ' + getInstanceAtDepth(5));",
         "_level0.b undefined _level0.b\n"},
        {"createEmptyMovieClip", "attachMovie('Box', 'a', 5); var r = createEmptyMovieClip('b', 5);"
                                 "trace(r + ' ' + typeof a);",
         "_level0.b undefined\n"},
        {"duplicateMovieClip", "createEmptyMovieClip('a', 5); var r = box.duplicateMovieClip('b', 5);"
                               "trace(r + ' ' + typeof a);",
         "_level0.b undefined\n"},
        {"the old clip's onUnload", "createEmptyMovieClip('a', 5); a.onUnload = function () { trace('unload'); };"
                                    "createEmptyMovieClip('b', 5); trace('made');",
         "made\nunload\n"},
    });
}

}  // namespace
}  // namespace swf
