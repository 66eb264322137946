// Target paths as scripts write them ("a/b:v", "_root.a.b", "../:v") resolved
// against the display list, and paths that lead nowhere, however long.

#include <gtest/gtest.h>

#include <string>

#include "played_trace.h"

namespace swf {
namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct PathCase {
    std::string path;
    std::string expected;  // what trace(eval(path)) prints
};

// The root holds clip "a" (variable v = "V"), which holds clip "b".
swfw::TagList stageWith(const swfw::Actions& main) {
    swfw::Place inner = swfw::Place::add(1, 1);
    inner.name = "b";
    swfw::Place outer = swfw::Place::add(1, 2);
    outer.name = "a";
    const swfw::TagList tags = {swfw::defineSprite(1, {swfw::showFrame()}),
                                swfw::defineSprite(2, {swfw::placeObject2(inner), swfw::showFrame()}),
                                swfw::placeObject2(outer), swfw::doAction(main), swfw::showFrame()};
    return tags;
}

std::string evalOnStage(const std::vector<PathCase>& cases) {
    swfw::Actions main;
    main.pushString("a:v").pushString("V").setVariable();
    for (const PathCase& c : cases) main.pushString(c.path).getVariable().trace();
    return testing::playedTrace(stageWith(main), 1);
}

TEST(Avm1ClipPaths, PathsResolveAsThePlayerReadsThem) {
    const std::vector<PathCase> cases = {
        {"a", "_level0.a"},
        {"a.b", "_level0.a.b"},
        {"a:b", "_level0.a.b"},
        {"/a/b", "_level0.a.b"},
        {"_root.a.b", "_level0.a.b"},
        {"this.a", "_level0.a"},
        {"/a:v", "V"},
        {"a/b/..:v", "V"},
        {"a/b/../:v", "V"},
        {"a/b:_parent.v", "V"},  // the right-most '.' or ':' starts the variable
        {"::a:v", "V"},
        // ".." from the root leads nowhere, and "..." is no parent step.
        {"..:v", "undefined"},
        {"...a", "undefined"},
        {"/missing/b", "undefined"},
        // A level name ends with its digits: "_level0" + undefined is level 0.
        {"_level0undefined", "_level0"},
        {"_level0undefined.a", "_level0.a"},
        {"_level", "undefined"},
    };
    std::string expected;
    for (const PathCase& c : cases) expected += c.expected + "\n";
    EXPECT_EQ(evalOnStage(cases), expected);
}

// SWF 4 code: a target is a slash path of clip names (':' and '.' belong to
// names), "_levelN" or "_flashN" starts one at a level and skips what follows
// up to a slash, and a variable never holds a clip.
TEST(Avm1ClipPaths, Swf4CodeReadsSlashPathsOnly) {
    struct Case {
        std::string path;
        std::string target;  // GetProperty(path, _target); "" for no clip
        std::string typeOfEval;
    };
    const std::vector<Case> cases = {
        {"/", "/", "undefined"},
        {"a", "/a", "undefined"},
        {"/a/b", "/a/b", "undefined"},
        {"a/b/../", "/a", "undefined"},
        {"a/", "/a", "undefined"},
        {"//", "", "undefined"},
        {"a:b", "", "undefined"},
        {"a.b", "", "undefined"},
        {"a/..:", "", "undefined"},
        {"../a", "", "undefined"},
        {"_level0", "/", "undefined"},
        {"_level0:a/b", "", "undefined"},
        {"_level0:a:b", "/", "undefined"},
        {"_flash0/a", "/a", "undefined"},
        {"_level0.a/b", "", "undefined"},
        {"/_level0", "", "undefined"},
        {"_root", "", "undefined"},
        {"this", "", "undefined"},
        {"a:v", "", "string"},
        {"/a/:v", "", "string"},
        {"a.v", "", "undefined"},
        {":rv", "", "undefined"},
        {"rv", "", "number"},
        {"_level0:rv", "/", "number"},
    };
    swfw::Actions main;
    main.pushString("a:v").pushString("V").setVariable();
    main.pushString("rv").pushNumber(5).setVariable();
    std::string expected;
    for (const Case& c : cases) {
        // StringAdd makes a missing clip's undefined _target "".
        main.pushString("").pushString(c.path).pushNumber(11).op(0x22).op(0x21).trace();
        main.pushString(c.path).getVariable().op(0x44).trace();
        expected += c.target + "\n" + c.typeOfEval + "\n";
    }
    std::string log;
    auto player = testing::startPlayer(stageWith(main), 4, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    EXPECT_EQ(log, expected);
}

// clip.gotoAndStop("path:frame") goes to that frame of the clip at the
// path, as the GotoFrame2 action does; a path that leads nowhere goes nowhere.
TEST(Avm1ClipPaths, GotoMethodsFollowAPathBeforeTheFrame) {
    struct Case {
        std::string frame;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/:3", "3\n"},         // the root's frame 3, asked of clip a
        {"/nowhere:3", "2\n"},  // nothing happens; the root plays on
        {"3", "2\n"},           // a's own frame 3 (a has one frame)
    };
    for (const Case& c : cases) {
        swfw::Actions first;
        first.pushString(c.frame).pushNumber(1).pushString("a").getVariable().pushString("gotoAndStop");
        first.op(0x52).pop();
        swfw::Actions second, third;
        second.pushString("2").trace().stop();
        third.pushString("3").trace().stop();
        swfw::Place outer = swfw::Place::add(1, 1);
        outer.name = "a";
        const swfw::TagList tags = {swfw::defineSprite(1, {swfw::showFrame()}), swfw::placeObject2(outer),
                                    swfw::doAction(first), swfw::showFrame(), swfw::doAction(second),
                                    swfw::showFrame(), swfw::doAction(third), swfw::showFrame()};
        EXPECT_EQ(testing::playedTrace(tags, 3), c.expected) << c.frame;
    }
}

// Each step of the walk consumes part of the path, so a path of thousands of
// separators, parent steps or empty names ends at once instead of hanging.
TEST(Avm1ClipPaths, HostilePathsEndWithinTheirLength) {
    const std::vector<PathCase> cases = {
        {repeat("../", 20000) + "a", "undefined"},
        {repeat(":", 20000) + "a:v", "V"},
        {"a" + repeat("/", 20000) + "b", "undefined"},
        {repeat("..:", 10000) + "v", "undefined"},
        {"a/" + repeat("b/../", 5000) + ":v", "V"},
        {repeat(".", 30000), "undefined"},
    };
    std::string expected;
    for (const PathCase& c : cases) expected += c.expected + "\n";
    EXPECT_EQ(evalOnStage(cases), expected);
}

}  // namespace
}  // namespace swf
