// Depths a script sees and sets: swapDepths by number, by clip and by target
// path, the range scripts may use, getInstanceAtDepth, getNextHighestDepth and
// the depths attachMovie and duplicateMovieClip accept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"

namespace swf {
namespace {

using Case = testing::ScriptCase;

// Empty clips `a` at depth 10 and `b` at depth 20, `a.inner` at depth 3 and,
// from the timeline, `box` (timeline depth 1, script depth -16383), exported
// as "Box"; then `script` on frame 1 of a SWF 8 movie.
std::string traced(const Case& c) {
    swfw::Place box = swfw::Place::add(1, 2);
    box.name = "box";
    swfw::TagList tags = testing::boxSymbol(1, 2, 4000, 2000);
    tags.push_back(swfw::placeObject2(box));
    tags.push_back(swfw::doScript("createEmptyMovieClip('a', 10); createEmptyMovieClip('b', 20);"
                                  "a.createEmptyMovieClip('inner', 3);" +
                                  c.script));
    tags.push_back(swfw::showFrame());
    return testing::tracedFrames(tags, 8, 1);
}

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(traced(c), c.expected) << c.what;
}

const std::string kDepths = "trace(a.getDepth() + ' ' + b.getDepth());";

TEST(Avm1ClipDepths, SwapDepthsTarget) {
    runCases({
        {"a clip", "a.swapDepths(b);" + kDepths, "20 10\n"},
        {"a sibling's name", "a.swapDepths('b');" + kDepths, "20 10\n"},
        {"a path", "a.swapDepths('_root.b');" + kDepths, "20 10\n"},
        {"a path from the clip", "a.swapDepths('_parent.b');" + kDepths, "20 10\n"},
        {"a name of no clip is a depth", "a.swapDepths('30');" + kDepths, "30 20\n"},
        {"a name of nothing", "a.swapDepths('zz');" + kDepths, "10 20\n"},
        {"a clip of another parent", "a.inner.swapDepths(b); trace(a.inner.getDepth());" + kDepths, "3\n10 20\n"},
        {"itself", "a.swapDepths(a);" + kDepths, "10 20\n"},
        {"an object", "a.swapDepths({});" + kDepths, "10 20\n"},
        {"nothing", "a.swapDepths();" + kDepths, "10 20\n"},
        {"the root has no parent", "_root.swapDepths(5); trace(_root.getDepth());", "-16384\n"},
    });
}

TEST(Avm1ClipDepths, SwapDepthsNumber) {
    runCases({
        {"a free depth", "a.swapDepths(15);" + kDepths, "15 20\n"},
        {"an occupied depth", "a.swapDepths(20);" + kDepths, "20 10\n"},
        {"a fraction is cut", "a.swapDepths(15.9);" + kDepths, "15 20\n"},
        {"a negative fraction is cut", "a.swapDepths(-15.9);" + kDepths, "-15 20\n"},
        {"NaN", "a.swapDepths(NaN);" + kDepths, "10 20\n"},
        {"Infinity", "a.swapDepths(Infinity);" + kDepths, "10 20\n"},
        {"true is 1", "a.swapDepths(true);" + kDepths, "1 20\n"},
        {"the lowest", "a.swapDepths(-16384);" + kDepths, "-16384 20\n"},
        {"below the lowest", "a.swapDepths(-16385);" + kDepths, "10 20\n"},
        {"the highest", "a.swapDepths(2130690044);" + kDepths, "2130690044 20\n"},
        {"above the highest", "a.swapDepths(2130690045);" + kDepths, "10 20\n"},
        {"into a timeline depth", "a.swapDepths(-16383); trace(a.getDepth() + ' ' + box.getDepth());",
         "-16383 10\n"},
    });
}

TEST(Avm1ClipDepths, InstancesAtDepths) {
    runCases({
        {"a script depth", "trace(getInstanceAtDepth(20) == b);", "true\n"},
        {"a timeline depth", "trace(getInstanceAtDepth(-16383) == box);", "true\n"},
        {"a fraction is cut", "trace(getInstanceAtDepth(20.5) == b);", "true\n"},
        {"a free depth", "trace(getInstanceAtDepth(21));", "undefined\n"},
        {"NaN", "trace(getInstanceAtDepth(NaN));", "undefined\n"},
        {"nothing", "trace(getInstanceAtDepth());", "undefined\n"},
        {"next highest above the highest", "trace(getNextHighestDepth() + ' ' + a.getNextHighestDepth());",
         "21 4\n"},
        {"next highest of an empty clip", "trace(a.inner.getNextHighestDepth());", "0\n"},
        {"a huge depth wraps as ToInt32", "attachMovie('Box', 'n', 1e20); trace(getInstanceAtDepth(1e20) == n);"
                                          "trace(n.getDepth());",
         "true\n1661992960\n"},
        {"next highest stays at the deepest depth", "createEmptyMovieClip('top', 2147483647);"
                                                  "trace(getNextHighestDepth() == top.getDepth());",
         "true\n"},
        {"timeline depths do not count", "b.removeMovieClip(); a.removeMovieClip(); trace(getNextHighestDepth());",
         "0\n"},
    });
}

TEST(Avm1ClipDepths, RemoveMovieClipRange) {
    runCases({
        {"a script depth", "a.removeMovieClip(); trace(typeof a);", "undefined\n"},
        {"a negative depth stays", "a.swapDepths(-5); a.removeMovieClip(); trace(typeof a);", "movieclip\n"},
        {"a timeline clip stays", "box.removeMovieClip(); trace(typeof box);", "movieclip\n"},
        {"a timeline clip moved up goes", "box.swapDepths(50); box.removeMovieClip(); trace(typeof box);",
         "undefined\n"},
    });
}

TEST(Avm1ClipDepths, AttachAndDuplicateRange) {
    runCases({
        {"attach at the lowest", "trace(attachMovie('Box', 'n', -16384).getDepth());", "-16384\n"},
        {"attach below the lowest", "trace(attachMovie('Box', 'n', -16385));", "undefined\n"},
        {"attach at the highest", "trace(attachMovie('Box', 'n', 2130690044).getDepth());", "2130690044\n"},
        {"attach above the highest", "trace(attachMovie('Box', 'n', 2130690045));", "undefined\n"},
        {"attach at a fraction", "trace(attachMovie('Box', 'n', 7.8).getDepth());", "7\n"},
        {"attach replaces", "attachMovie('Box', 'n', 10); trace(typeof a + ' ' + n.getDepth());",
         "undefined 10\n"},
        {"duplicate below the lowest", "trace(a.duplicateMovieClip('d', -16385));", "undefined\n"},
        {"duplicate above the highest", "trace(a.duplicateMovieClip('d', 2130690045));", "undefined\n"},
        {"duplicate at the highest", "trace(a.duplicateMovieClip('d', 2130690044).getDepth());", "2130690044\n"},
    });
}

}  // namespace
}  // namespace swf
