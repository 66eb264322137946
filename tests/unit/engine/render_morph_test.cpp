// Morph colours between the start and end styles are cut towards zero.

#include <gtest/gtest.h>

#include "swf/render/morph.h"

namespace swf {
namespace {

FillStyle solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    FillStyle f;
    f.color = Rgba{r, g, b, a};
    return f;
}

TEST(MorphColour, MixesEachChannelAndCutsTowardsZero) {
    struct Case {
        uint16_t ratio;
        Rgba want;
    } cases[] = {
        {0, {255, 0, 0, 255}},       {65535, {0, 0, 255, 255}},
        {43691, {84, 0, 170, 255}},   // just past two thirds
        {32768, {127, 0, 127, 255}},  // a half, both channels cut down
        {1, {254, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        Rgba got = lerpFill(solid(255, 0, 0), solid(0, 0, 255), c.ratio / 65535.0).color;
        EXPECT_EQ(got, c.want) << c.ratio << ": " << int(got.r) << "," << int(got.g) << ","
                               << int(got.b);
    }
    // Alpha morphs the same way.
    EXPECT_EQ(lerpFill(solid(0, 0, 0, 0), solid(0, 0, 0, 255), 0.5).color.a, 127);
}

}  // namespace
}  // namespace swf
