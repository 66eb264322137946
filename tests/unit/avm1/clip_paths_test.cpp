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
std::string evalOnStage(const std::vector<PathCase>& cases) {
    swfw::Actions main;
    main.pushString("a:v").pushString("V").setVariable();
    for (const PathCase& c : cases) main.pushString(c.path).getVariable().trace();
    swfw::Place inner = swfw::Place::add(1, 1);
    inner.name = "b";
    swfw::Place outer = swfw::Place::add(1, 2);
    outer.name = "a";
    const swfw::TagList tags = {swfw::defineSprite(1, {swfw::showFrame()}),
                                swfw::defineSprite(2, {swfw::placeObject2(inner), swfw::showFrame()}),
                                swfw::placeObject2(outer), swfw::doAction(main), swfw::showFrame()};
    return testing::playedTrace(tags, 1);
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
    };
    std::string expected;
    for (const PathCase& c : cases) expected += c.expected + "\n";
    EXPECT_EQ(evalOnStage(cases), expected);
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
