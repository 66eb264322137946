// Movie clip and sound getters as the reference player answers them: scale
// kept as a percentage, duplicateMovieClip's result per version, a Sound's
// duration before anything is attached, _droptarget with nothing dropped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"

namespace swf {
namespace {

struct Case {
    const char* what;
    std::uint8_t version;
    std::string script;
    std::string expected;
};

// Runs `script` on the first frame of a movie with an empty clip `mc` and a
// clip `box` holding a 200 x 100 px rectangle at (0, 0), exported as "Box".
std::string traced(const Case& c) {
    swfw::Shape rect;
    rect.rect(0, 0, 4000, 2000, rect.addFill(swfw::FillStyle::solid({0, 0, 255, 255})));
    swfw::Place box = swfw::Place::add(2, 2);
    box.name = "box";
    const swfw::TagList tags = {swfw::defineShape(1, 1, rect),
                                swfw::defineSprite(2, {swfw::placeObject2(swfw::Place::add(1, 1)), swfw::showFrame()}),
                                swfw::exportAssets({{2, "Box"}}),
                                swfw::placeObject2(box),
                                swfw::doScript("createEmptyMovieClip('mc', 5);" + c.script),
                                swfw::showFrame()};
    std::string log;
    auto player = testing::startPlayer(tags, c.version, &log);
    if (!player) return "not loaded";
    player->runFrame();
    return log;
}

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(traced(c), c.expected) << c.what << " (SWF " << int(c.version) << ")";
}

TEST(Avm1MeasuredProps, ScaleAndRotationAccumulateInTheirOwnUnits) {
    // Kept as the percentage and degrees a script wrote, so += steps add up
    // exactly instead of drifting through the matrix.
    runCases({
        {"scale steps", 6, "box._xscale = 12; box._xscale += 2; trace(box._xscale);", "14\n"},
        {"many small scale steps", 6, "var i = 0; while (i < 10) { box._yscale += 0.5; i = i + 1; } trace(box._yscale);",
         "105\n"},
        {"rotation steps", 6, "box._rotation = 10; box._rotation += 5; trace(box._rotation);", "15\n"},
        {"rotation folds into -180..180", 6, "box._rotation = 190; trace(box._rotation);", "-170\n"},
    });
}

TEST(Avm1MeasuredProps, DuplicateMovieClipHandsBackTheCopyFromSwf6) {
    runCases({
        {"SWF 5 copies but answers undefined", 5, "trace(box.duplicateMovieClip('b2', 7)); trace(typeof b2);",
         "undefined\nmovieclip\n"},
        {"SWF 5 takes the init object", 5, "box.duplicateMovieClip('b2', 7, {k: 3}); trace(b2.k);", "3\n"},
        {"SWF 6 answers the copy", 6, "trace(box.duplicateMovieClip('b2', 7));", "_level0.b2\n"},
        {"SWF 7 answers the copy", 7, "var d = box.duplicateMovieClip('b2', 7); trace(d == b2);", "true\n"},
        {"too few arguments copy nothing", 6, "trace(box.duplicateMovieClip('b2')); trace(typeof b2);",
         "undefined\nundefined\n"},
    });
}

TEST(Avm1MeasuredProps, DropTargetOfNothing) {
    runCases({
        {"SWF 5 has none", 5, "trace(typeof box._droptarget);", "undefined\n"},
        {"SWF 5 a new clip neither", 5, "trace(typeof mc._droptarget);", "undefined\n"},
        {"SWF 6 is an empty path", 6, "trace(typeof box._droptarget); trace(box._droptarget.length);",
         "string\n0\n"},
        {"SWF 8 is an empty path", 8, "trace(typeof mc._droptarget);", "string\n"},
    });
}

TEST(Avm1MeasuredProps, SoundGettersWithNothingAttached) {
    runCases({
        {"duration and position", 6, "var s = new Sound(); trace(s.duration); trace(s.position);",
         "undefined\nundefined\n"},
        {"on a clip", 6, "var s = new Sound(mc); trace(s.duration);", "undefined\n"},
    });
}

}  // namespace
}  // namespace swf
