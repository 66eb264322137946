// Movie clip and sound getters as the reference player answers them: scale
// kept as a percentage, duplicateMovieClip's result per version, a Sound's
// duration before anything is attached, _droptarget with nothing dropped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_clip_fixture.h"

namespace swf {
namespace {

using Case = testing::VersionedCase;

void runCases(const std::vector<Case>& cases) { testing::runVersionedCases(cases); }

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

// "x y x y" of getBounds(space) then of getRect(space).
constexpr const char* kBoth =
    "var b = mc.getBounds(SPACE); var r = mc.getRect(SPACE);"
    "trace(b.xMin + ' ' + b.yMin + ' ' + b.xMax + ' ' + b.yMax);"
    "trace(r.xMin + ' ' + r.yMin + ' ' + r.xMax + ' ' + r.yMax);";

std::string both(const char* space) {
    std::string s = kBoth;
    for (std::size_t at; (at = s.find("SPACE")) != std::string::npos;) s.replace(at, 5, space);
    return s;
}

TEST(Avm1MeasuredProps, OnlyEdgesGiveADrawingBounds) {
    const std::string none = "6710886.35 6710886.35 6710886.35 6710886.35\n";
    const std::string noneOutside = "6710886.4 6710886.4 6710886.4 6710886.4\n";
    runCases({
        {"a pen move alone", 8, "mc.moveTo(50, 50);" + both("mc"), none + none},
        {"pen moves and styles alone", 8, "mc.lineStyle(4, 0); mc.beginFill(0); mc.moveTo(5, 5); mc.moveTo(9, 1);" + both("mc"),
         none + none},
        {"a closed empty fill", 8, "mc.beginFill(0); mc.moveTo(5, 5); mc.endFill();" + both("mc"), none + none},
        {"seen from the parent", 8, "mc.moveTo(50, 50);" + both("_root"), noneOutside + noneOutside},
        {"no size", 6, "mc.lineStyle(2, 0); mc.moveTo(50, 50); trace(mc._width + ' ' + mc._height);", "0 0\n"},
        {"no hit", 6, "mc.moveTo(50, 50); trace(mc.hitTest(0, 0, false)); trace(mc.hitTest(50, 50, false));",
         "false\nfalse\n"},
        {"the move's point counts once an edge leaves it", 8,
         "mc.lineStyle(0, 0); mc.moveTo(50, 50); mc.lineTo(60, 50);" + both("mc"), "50 50 60 50\n50 50 60 50\n"},
        {"a thick line widens getBounds only", 8, "mc.lineStyle(10, 0); mc.moveTo(50, 50); mc.lineTo(60, 50);" + both("mc"),
         "45 45 65 55\n50 50 60 50\n"},
        {"a later move adds nothing", 8,
         "mc.beginFill(0); mc.moveTo(10, 10); mc.lineTo(20, 10); mc.lineTo(20, 30); mc.endFill(); mc.moveTo(90, 90);" +
             both("mc"),
         "10 10 20 30\n10 10 20 30\n"},
        {"cleared", 8, "mc.lineStyle(0, 0); mc.lineTo(60, 50); mc.clear();" + both("mc"), none + none},
    });
}

TEST(Avm1MeasuredProps, DrawingsTravelWithDuplicates) {
    const std::string tri = "mc.beginFill(0); mc.moveTo(10, 10); mc.lineTo(20, 10); mc.lineTo(20, 30);";
    runCases({
        {"a closed fill", 6, tri + "mc.endFill(); mc.duplicateMovieClip('m2', 8); trace(m2._width);", "10\n"},
        {"an open fill shows and catches closed", 6,
         tri + "mc.duplicateMovieClip('m2', 8); trace(m2._width); trace(m2.hitTest(19, 12, true));", "10\ntrue\n"},
        {"the original's open fill catches too", 6, tri + "trace(mc.hitTest(19, 12, true));", "true\n"},
    });
}

TEST(Avm1MeasuredProps, TellTargetGoesByTheClipsPath) {
    // SetTarget2 turns a clip into its path and follows that, so of two
    // siblings sharing a name both reach the one the name finds.
    const std::string same = "tellTarget(q) { trace(_x == _root.a._x); } tellTarget(p) { trace(_x == _root.a._x); }";
    runCases({
        {"later clip deeper", 6,
         "var p = createEmptyMovieClip('a', 10); p._x = 1; var q = createEmptyMovieClip('a', 11); q._x = 2;" + same,
         "true\ntrue\n"},
        {"later clip shallower", 6,
         "var p = createEmptyMovieClip('a', 11); p._x = 1; var q = createEmptyMovieClip('a', 10); q._x = 2;" + same,
         "true\ntrue\n"},
        {"a lone clip", 6, "var p = createEmptyMovieClip('a', 10); p._x = 7; tellTarget(p) { trace(_x); }", "7\n"},
        {"a path string", 6, "box._x = 3; tellTarget('box') { trace(_x); } trace(_x);", "3\n0\n"},
    });
}

// Runs `script` in a movie exporting an 8-bit mono PCM sound of `samples`
// samples at 11025 Hz as "tone".
std::string tracedWithSound(std::uint8_t version, std::uint32_t samples, const std::string& script) {
    swfw::SoundFormat f;
    f.coding = swfw::SoundCoding::PcmLittleEndian;
    f.rate = swfw::SoundRate::Hz11025;
    f.sixteenBit = false;
    const swfw::TagList tags = {swfw::defineSound(3, f, samples, swfw::Bytes(samples, 128)),
                                swfw::exportAssets({{3, "tone"}}), swfw::doScript(script), swfw::showFrame()};
    std::string log;
    auto player = testing::startPlayer(tags, version, &log);
    if (!player) return "not loaded";
    player->runFrame();
    return log;
}

TEST(Avm1MeasuredProps, AttachedSoundDurationRoundsToTheNearestMillisecond) {
    struct SoundCase {
        std::uint8_t version;
        std::uint32_t samples;
        const char* expected;
    };
    const std::string script = "var s = new Sound(); s.attachSound('tone'); trace(s.duration); trace(s.position);";
    for (const SoundCase& c : {SoundCase{6, 11907, "1080\n0\n"}, SoundCase{6, 11031, "1001\n0\n"},
                               SoundCase{6, 11030, "1000\n0\n"}, SoundCase{5, 11907, "1080\n0\n"},
                               SoundCase{7, 5513, "500\n0\n"}})
        EXPECT_EQ(tracedWithSound(c.version, c.samples, script), c.expected)
            << c.samples << " samples, SWF " << int(c.version);
}

TEST(Avm1MeasuredProps, GeomObjectsKeepWhatAScriptWrote) {
    runCases({
        {"a ColorTransform keeps a huge multiplier whole", 8,
         "var ct = new flash.geom.ColorTransform(); ct.redMultiplier = 8589934592; trace(ct.redMultiplier); trace(ct);",
         "8589934592\n(redMultiplier=8589934592, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, "
         "greenOffset=0, blueOffset=0, alphaOffset=0)\n"},
        {"a Transform without a clip is undefined", 8, "var t = new flash.geom.Transform(); trace(t); trace(typeof t);",
         "undefined\nundefined\n"},
        {"a Transform of a clip is an object", 8, "var t = new flash.geom.Transform(mc); trace(typeof t);", "object\n"},
    });
}

}  // namespace
}  // namespace swf
