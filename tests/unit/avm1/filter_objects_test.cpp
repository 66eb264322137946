// flash.filters objects: defaults, what a property takes (ranges, types),
// arrays read back as copies, clone(), and a clip's filters array.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"

namespace swf {
namespace {

std::string traced8(const std::string& script) {
    const swfw::TagList tags = {swfw::doScript("var F = flash.filters; createEmptyMovieClip('mc', 1);" + script),
                                swfw::showFrame()};
    std::string log;
    auto player = testing::startPlayer(tags, 8, &log);
    if (!player) return "not loaded";
    player->runFrame();
    return log;
}

TEST(Avm1FilterObjects, PropertiesTakeTheirDocumentedRanges) {
    struct Case {
        const char* what;
        std::string script;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"blur defaults", "var f = new F.BlurFilter(); trace(f.blurX + ' ' + f.blurY + ' ' + f.quality);", "4 4 1\n"},
        {"blur clamps to 0..255", "var f = new F.BlurFilter(300, -2); trace(f.blurX + ' ' + f.blurY);", "255 0\n"},
        {"quality is whole, 0..15", "var f = new F.BlurFilter(1, 1, 3.7); trace(f.quality); f.quality = 99; trace(f.quality);",
         "3\n15\n"},
        {"NaN lands on 0", "var f = new F.BlurFilter(); f.blurX = 'x'; trace(f.blurX);", "0\n"},
        {"alpha clamps to 0..1", "var f = new F.GlowFilter(0, 5); trace(f.alpha); f.alpha = -1; trace(f.alpha);",
         "1\n0\n"},
        {"strength clamps", "var f = new F.GlowFilter(); f.strength = 1000; trace(f.strength);", "255\n"},
        {"color keeps 24 bits", "var f = new F.GlowFilter(0x12345678); trace(f.color == 0x345678);", "true\n"},
        {"flags are booleans", "var f = new F.DropShadowFilter(); f.inner = 1; trace(f.inner); trace(f.knockout);",
         "true\nfalse\n"},
        {"type takes only its names", "var f = new F.BevelFilter(); f.type = 'full'; f.type = 'bogus'; trace(f.type);",
         "full\n"},
        {"gradient arrays are coerced", "var f = new F.GradientGlowFilter(0, 0, [1], [2, -1], [300, 7.5]); "
                                        "trace(f.alphas + ' ' + f.ratios);",
         "1,0 255,7\n"},
        {"colour matrix pads to 20", "var f = new F.ColorMatrixFilter([2]); trace(f.matrix.length + ' ' + f.matrix[0]);",
         "20 2\n"},
        {"convolution matrix has X * Y entries",
         "var f = new F.ConvolutionFilter(2, 2, [1, 2, 3]); trace(f.matrix); f.matrixX = 1; trace(f.matrix);",
         "1,2,3,0\n1,2\n"},
        {"convolution alpha", "trace(new F.ConvolutionFilter(1, 1, [1], 1, 0, true, true, 5).alpha);"
                              "trace(new F.ConvolutionFilter(1, 1, [1]).alpha);",
         "1\n0\n"},
        {"displacement mode", "var f = new F.DisplacementMapFilter(); trace(f.mode); f.mode = 'clamp'; "
                              "f.mode = 'x'; trace(f.mode);",
         "wrap\nclamp\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(traced8(c.script), c.expected) << c.what;
}

TEST(Avm1FilterObjects, ArraysAndFiltersReadBackAsCopies) {
    EXPECT_EQ(traced8("var f = new F.GradientBevelFilter(4, 45, [1, 2], [1, 1], [0, 255]); f.colors[0] = 9; "
                      "trace(f.colors); var g = f.clone(); trace(g.colors + ' ' + (g == f));"),
              "1,2\n1,2 false\n");
    EXPECT_EQ(traced8("mc.filters = [new F.BlurFilter(2, 3), {}, new F.DisplacementMapFilter(null, "
                      "new flash.geom.Point(1, 2), 1, 1, 2, 2, 'clamp')];"
                      "var a = mc.filters; trace(a.length + ' ' + a[0].blurY + ' ' + a[1].mode + ' ' + a[1].mapPoint.y);"
                      "a[0].blurY = 9; trace(mc.filters[0].blurY + ' ' + (mc.filters[1] == mc.filters[1]));"),
              "2 3 clamp 2\n3 false\n");
    // Read back from the records, a colour matrix has no blur of its own.
    EXPECT_EQ(traced8("mc.filters = [new F.ColorMatrixFilter()]; var f = mc.filters[0]; "
                      "trace(f.hasOwnProperty('blurX') + ' ' + f.matrix.length);"),
              "false 20\n");
}

}  // namespace
}  // namespace swf
