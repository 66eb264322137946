// Shared display-object properties: the player-wide _quality family, per-clip
// _focusrect and _lockroot, sizes and rotation as read back, getBounds of an
// empty clip, and flash.geom.Transform on a clip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_clip_fixture.h"

namespace swf {
namespace {

using Case = testing::VersionedCase;

void runCases(const std::vector<Case>& cases) { testing::runVersionedCases(cases); }

TEST(Avm1DisplayProps, QualityIsOneSettingBehindBothNames) {
    runCases({
        {"default", 6, "trace(_quality); trace(_highquality);", "HIGH\n1\n"},
        {"_highquality 0 is LOW", 6, "_highquality = 0; trace(_quality);", "LOW\n"},
        {"_highquality 2 and up is BEST", 6, "_highquality = 7; trace(_quality);", "BEST\n"},
        {"_highquality below 0 is HIGH", 6, "_highquality = -5; trace(_quality);", "HIGH\n"},
        {"_highquality NaN leaves it", 6, "_highquality = 0; _highquality = 'x'; trace(_quality);", "LOW\n"},
        {"_quality names any case", 6, "_quality = 'best'; trace(_quality); trace(_highquality);", "BEST\n2\n"},
        {"_quality MEDIUM reads as 1", 6, "_quality = 'MEDIUM'; trace(_highquality);", "1\n"},
        {"_quality unknown leaves it", 6, "_quality = 'LOW'; _quality = 'fast'; trace(_quality);", "LOW\n"},
        {"_quality number leaves it", 6, "_quality = 'LOW'; _quality = 2; trace(_quality);", "LOW\n"},
    });
}

TEST(Avm1DisplayProps, FocusRectPerVersionAndClip) {
    runCases({
        {"SWF 5 reads a number", 5, "_focusrect = true; trace(_focusrect); _focusrect = 0; trace(_focusrect);",
         "1\n0\n"},
        {"SWF 6 reads a boolean", 6, "_focusrect = 3; trace(_focusrect);", "true\n"},
        {"an object is false", 6, "_focusrect = {}; trace(_focusrect);", "false\n"},
        {"undefined leaves it", 6, "_focusrect = false; _focusrect = undefined; trace(_focusrect);", "false\n"},
        {"a clip's own is null until set", 6, "trace(mc._focusrect);", "null\n"},
        {"a clip's own is its own", 6, "mc._focusrect = 0; trace(mc._focusrect); trace(_focusrect);",
         "false\ntrue\n"},
    });
}

TEST(Avm1DisplayProps, LockRootMakesTheClipItsContentsRoot) {
    runCases({
        {"default", 7, "trace(mc._lockroot);", "false\n"},
        {"coerced to a boolean", 7, "mc._lockroot = 1; trace(mc._lockroot);", "true\n"},
        {"_root below a locked clip", 7,
         "mc.createEmptyMovieClip('inner', 1); mc._lockroot = true; trace(mc.inner._root == mc); "
         "trace(mc._root == mc); trace(box._root == _level0);",
         "true\ntrue\ntrue\n"},
        {"unlocked again", 7,
         "mc.createEmptyMovieClip('inner', 1); mc._lockroot = true; mc._lockroot = false; "
         "trace(mc.inner._root == _level0);",
         "true\n"},
    });
}

TEST(Avm1DisplayProps, RotationAndSizeReadBack) {
    runCases({
        {"rotation steps stay whole", 6,
         "box._rotation = 170; var i = 0; while (i < 10) { box._rotation = box._rotation + 2; i = i + 1; } "
         "trace(box._rotation);",
         "-170\n"},
        {"rotation wraps", 6, "box._rotation = 540; trace(box._rotation); box._rotation = -190; trace(box._rotation);",
         "180\n170\n"},
        {"width of an unrotated clip", 6, "box._width = 100; trace(box._xscale); trace(box._width);", "50\n100\n"},
        {"width of a clip turned 90 degrees goes into _xscale", 6,
         "box._rotation = 90; box._width = 50; trace(box._xscale); trace(box._yscale); trace(box._width);",
         "50\n100\n100\n"},
        {"negative width flips", 6, "box._width = -100; trace(box._xscale);", "-50\n"},
        {"a mirrored clip keeps its flip", 6, "box._xscale = -100; box._height = 50; trace(box._xscale);",
         "-100\n"},
        {"an empty clip has no size to set", 6, "mc._width = 10; trace(mc._xscale);", "100\n"},
        // Sized while empty, a clip shows what it gets later at no size; its
        // children still measure in its space, and a scale set again restores it.
        {"what a clip sized while empty holds has no size", 6,
         "mc._height = 10; mc.attachMovie('Box', 'b', 1); trace(mc._width + ' ' + mc._height + ' ' + mc.b._width);",
         "0 0 200\n"},
        {"by _width too, at any rotation", 6,
         "mc._rotation = 30; mc._width = 0; mc.attachMovie('Box', 'b', 1); trace(mc._width + ' ' + mc._rotation);",
         "0 30\n"},
        {"a NaN size leaves it", 6, "mc._width = NaN; mc.attachMovie('Box', 'b', 1); trace(mc._width);", "200\n"},
        {"a scale set again restores it", 6,
         "mc._width = 10; mc.attachMovie('Box', 'b', 1); mc._xscale = 50; trace(mc._width + ' ' + mc._height);",
         "100 100\n"},
    });
}

TEST(Avm1DisplayProps, NamesOfScriptMadeClips) {
    runCases({
        {"an empty name stays empty", 6,
         "var d = mc.duplicateMovieClip('', 9); trace(d._name === '');", "true\n"},
        {"null and undefined names are text", 7,
         "trace(mc.duplicateMovieClip(null, 9)._name === 'null'); "
         "trace(mc.duplicateMovieClip(undefined, 10)._name === 'undefined');",
         "true\ntrue\n"},
        {"SWF 7 names a NaN 0", 7, "var m = mc; m._name = 0 / 0; trace(m._name);", "0\n"},
        {"SWF 6 names a NaN NaN", 6, "var m = mc; m._name = 0 / 0; trace(m._name);", "NaN\n"},
    });
}

TEST(Avm1DisplayProps, EmptyBoundsPerSpace) {
    runCases({
        {"own space", 8, "var b = mc.getBounds(); trace(b.xMin + ' ' + b.yMax);", "6710886.35 6710886.35\n"},
        {"itself named", 8, "var b = mc.getBounds(mc); trace(b.xMax);", "6710886.35\n"},
        {"another space", 8, "var b = mc.getBounds(_root); trace(b.xMin + ' ' + b.yMax);", "6710886.4 6710886.4\n"},
        {"a box of something", 8, "var b = box.getBounds(_root); trace(b.xMin + ' ' + b.xMax + ' ' + b.yMax);",
         "0 200 100\n"},
    });
}

TEST(Avm1DisplayProps, TransformOfAClip) {
    runCases({
        {"matrix takes only a Matrix", 8,
         "var t = box.transform; t.matrix = new flash.geom.Matrix(1, 0, 0, 1, 10, 20); t.matrix = {a: 5}; "
         "trace(box._x + ' ' + box._y + ' ' + box._xscale);",
         "10 20 100\n"},
        {"a Transform assigned copies it", 8,
         "mc._x = 30; box.transform = mc.transform; trace(box._x); box.transform = {}; trace(box._x);", "30\n30\n"},
        {"a Transform needs a clip", 8,
         "trace(new flash.geom.Transform()); trace(typeof new flash.geom.Transform({}));"
         "trace(new flash.geom.Transform(mc).matrix.tx);",
         "undefined\nundefined\n0\n"},
        {"pixelBounds of nothing", 8, "var r = mc.transform.pixelBounds; trace(r.x + ' ' + r.width);", "0 0\n"},
        {"pixelBounds on the stage", 8, "_root._x = 10; var r = box.transform.pixelBounds; trace(r.x + ' ' + r.width);",
         "10 200\n"},
        // Offsets are 16-bit: 127.5 * -523 wraps round to -1147.
        {"concatenated colour wraps in 16 bits", 8,
         "mc.createEmptyMovieClip('inner', 1);"
         "mc.inner.transform.colorTransform = new flash.geom.ColorTransform(1, 1, 1, 1, 0, 0, -523, 0);"
         "mc.transform.colorTransform = new flash.geom.ColorTransform(1, 1, 127.5, 1, 0, 0, 0, 0);"
         "var c = mc.inner.transform.concatenatedColorTransform; trace(c.blueMultiplier + ' ' + c.blueOffset);",
         "127.5 -1147\n"},
    });
}

}  // namespace
}  // namespace swf
