// Gradient colour tables as Flash builds them, read back from a 256 px wide
// horizontal gradient where pixel i shows table entry i.

#include <gtest/gtest.h>

#include <QImage>

#include "fixtures.h"
#include "swf/player/player.h"

namespace swf {
namespace {

using swfw::Rgba;

// A 256x10 px low-quality movie filled with `g` along x; returns row 5.
std::vector<QRgb> gradientRow(const swfw::Gradient& g) {
    swfw::MovieHeader h;
    h.stage = swfw::Rect::ofSize(256 * 20, 10 * 20);
    swfw::Movie m(h);
    m.add(swfw::setBackgroundColor(Rgba::rgb(0xffffff)));
    swfw::Shape s;
    uint32_t f = s.addFill(swfw::FillStyle::linear(g, swfw::Matrix::gradientBox(256 * 20, 200, 0, 0, 0)));
    s.rect(0, 0, 256 * 20, 200, f);
    m.add(swfw::defineShape(4, 1, s));
    m.add(swfw::placeObject2(swfw::Place::add(1, 1)));
    m.add(swfw::showFrame());
    Player p;
    EXPECT_TRUE(p.loadBytes(m.serialize()));
    RenderOptions o;
    o.quality = Quality::Low;
    p.setRenderOptions(o);
    p.runFrame();
    QImage img = p.renderImage(QSize(256, 10));
    std::vector<QRgb> row;
    for (int x = 0; x < 256; ++x) row.push_back(img.pixel(x, 5) & 0xffffff);
    return row;
}

swfw::GradientStop stop(uint8_t ratio, uint32_t rgb) { return {ratio, Rgba::rgb(rgb)}; }

TEST(Gradients, LinearRgbKeepsStopColoursInEightLinearBits) {
    // sRGB 20 is 1.78/255 in linear light; Flash keeps 1/255, which shows as 13.
    swfw::Gradient g;
    g.stops = {stop(0, 0x141414), stop(255, 0x141414)};
    g.interpolation = swfw::InterpolationMode::Linear;
    std::vector<QRgb> row = gradientRow(g);
    for (int x : {0, 128, 255}) EXPECT_EQ(row[size_t(x)], 0x0d0d0du) << x;
    g.interpolation = swfw::InterpolationMode::Normal;
    row = gradientRow(g);
    EXPECT_EQ(row[128], 0x141414u);
}

TEST(Gradients, EqualRatiosBandOneEntryEachThenMixFromTheStoredRatio) {
    // Stops at 100, 100, 100 take entries 100, 101, 102; the segment to 200
    // then starts at entry 103 already 3/100 of the way from black to white.
    swfw::Gradient g;
    g.stops = {stop(0, 0x000000), stop(100, 0xff0000), stop(100, 0x00ff00), stop(100, 0x000000),
               stop(200, 0xffffff)};
    std::vector<QRgb> row = gradientRow(g);
    EXPECT_EQ(row[100], 0xff0000u);
    EXPECT_EQ(row[101], 0x00ff00u);
    EXPECT_NEAR(qRed(row[103]), 3 * 255 / 100, 2);
    EXPECT_NEAR(qRed(row[150]), 255 / 2, 2);
    EXPECT_EQ(row[220], 0xffffffu);
}

}  // namespace
}  // namespace swf
