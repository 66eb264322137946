// Flash 8 display features through the whole pipeline at low quality, pixel by
// pixel: cacheAsBitmap snapping, scrollRect, masks that ignore lines, the
// drawing API showing an open fill closed, and drawings' cached outlines.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "fixtures.h"
#include "swf/player/player.h"
#include "swf/render/render_cache.h"
#include "swf/timeline/movie_clip.h"
#include "swf/timeline/stage.h"

namespace swf {
namespace {

using swfw::Rgba;

const QRgb kBg = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);

int px(int v) { return v * 20; }

// A 100x100 px low-quality movie of `tags` (frame 1 already run).
struct Scene {
    explicit Scene(const swfw::TagList& tags) {
        swfw::MovieHeader h;
        h.stage = swfw::Rect::ofSize(px(100), px(100));
        h.version = 8;
        swfw::Movie m(h);
        m.add(swfw::fileAttributes());
        m.add(swfw::setBackgroundColor(Rgba::rgb(0xffffff)));
        for (const auto& t : tags) m.add(t);
        m.add(swfw::showFrame());
        EXPECT_TRUE(player.loadBytes(m.serialize()));
        RenderOptions o;
        o.quality = Quality::Low;
        player.setRenderOptions(o);
        player.runFrame();
    }
    DisplayObject* at(int depth) { return player.stage()->root().children().at(depth); }
    QImage image() { return player.renderImage(QSize(100, 100)); }
    Player player;
};

// Sprite 3: a red square 0..40 px beside a blue one 40..80 px.
swfw::TagList twoSquares() {
    swfw::Shape s;
    uint32_t red = s.addFill(swfw::FillStyle::solid(Rgba::rgb(0xff0000)));
    uint32_t blue = s.addFill(swfw::FillStyle::solid(Rgba::rgb(0x0000ff)));
    s.rect(0, 0, px(40), px(40), red);
    s.rect(px(40), 0, px(40), px(40), blue);
    return {swfw::defineShape(1, 1, s),
            swfw::defineSprite(3, {swfw::placeObject2(swfw::Place::add(1, 1)), swfw::showFrame()})};
}

TEST(CacheAsBitmap, CachedClipSitsOnWholePixels) {
    // At x = 12.5 px an edge falls on a pixel centre. Drawn directly the square
    // covers pixels 12..91; cached, its bitmap's corner is its bounds' corner and
    // lands on the nearest whole pixel, 13..92.
    struct Case {
        bool cached;
        int first, last;
    };
    for (const Case& c : {Case{false, 12, 91}, Case{true, 13, 92}}) {
        SCOPED_TRACE(c.cached ? "cached" : "direct");
        swfw::TagList tags = twoSquares();
        swfw::Place place = swfw::Place::add(1, 3, swfw::Matrix::translate(250, 250));
        place.cacheAsBitmap = c.cached;
        tags.push_back(swfw::placeObject3(place));
        Scene scene(tags);
        QImage img = scene.image();
        EXPECT_EQ(img.pixel(c.first - 1, 30), kBg);
        EXPECT_EQ(img.pixel(c.first, 30), kRed);
        EXPECT_EQ(img.pixel(c.last, 30), kBlue);
        EXPECT_EQ(img.pixel(c.last + 1, 30), kBg);
        EXPECT_EQ(img.pixel(30, c.first - 1), kBg);
        EXPECT_EQ(img.pixel(30, c.first), kRed);
    }
}

TEST(ScrollRect, ShowsTheWindowMovedToTheOrigin) {
    swfw::TagList tags = twoSquares();
    tags.push_back(swfw::placeObject2(
        swfw::Place::add(1, 3, swfw::Matrix::translate(px(10), px(10)))));
    Scene scene(tags);
    DisplayObject* clip = scene.at(1);
    // The window 30..60 px x 0..20 px: the red square's last 10 px, then blue.
    clip->setScrollRect(Rect{px(30), px(60), 0, px(20)});
    QImage img = scene.image();
    EXPECT_EQ(img.pixel(9, 15), kBg);
    EXPECT_EQ(img.pixel(10, 15), kRed);
    EXPECT_EQ(img.pixel(19, 15), kRed);
    EXPECT_EQ(img.pixel(20, 15), kBlue);
    EXPECT_EQ(img.pixel(39, 15), kBlue);
    EXPECT_EQ(img.pixel(40, 15), kBg);  // clipped to the window's width
    EXPECT_EQ(img.pixel(15, 29), kRed);
    EXPECT_EQ(img.pixel(15, 30), kBg);  // and height
    // The window is the clip's whole extent.
    Rect b = scene.player.stage()->localBounds(*clip);
    EXPECT_EQ(b, (Rect{0, px(30), 0, px(20)}));
    clip->setScrollRect(std::nullopt);
    img = scene.image();
    EXPECT_EQ(img.pixel(15, 45), kRed);
    EXPECT_EQ(img.pixel(85, 15), kBlue);
}

TEST(Masks, MaskClipsWithItsFillsNotItsLines) {
    swfw::Shape mask;
    uint32_t f = mask.addFill(swfw::FillStyle::solid(Rgba::rgb(0x00ff00)));
    uint32_t l = mask.addLine(swfw::LineStyle::of(px(10), Rgba::rgb(0x00ff00)));
    mask.rect(px(20), px(20), px(40), px(40), f, l);
    swfw::Place m = swfw::Place::add(1, 2);
    m.clipDepth = 2;
    Scene scene({test::squareShape(1, Rgba::rgb(0xff0000), px(100)), swfw::defineShape(4, 2, mask),
                 swfw::placeObject2(m), swfw::placeObject2(swfw::Place::add(2, 1))});
    QImage img = scene.image();
    EXPECT_EQ(img.pixel(40, 40), kRed);
    EXPECT_EQ(img.pixel(20, 40), kRed);
    EXPECT_EQ(img.pixel(17, 40), kBg);  // under the mask's 10 px line
    EXPECT_EQ(img.pixel(62, 40), kBg);
}

TEST(DrawingApi, OpenFillShowsClosedWithTheCurrentLine) {
    Scene scene({});
    Drawing& d = scene.player.stage()->root().drawing();
    LineStyle line;
    line.width = 20;
    line.color = {0, 0, 0, 255};
    FillStyle fill;
    fill.type = FillType::Solid;
    fill.color = {0, 0, 255, 255};
    d.lineStyle(line);
    d.beginFill(fill);
    d.moveTo(px(10), px(10));
    d.lineTo(px(90), px(10));
    d.lineTo(px(90), px(90));
    d.lineTo(px(10), px(90));
    // No endFill: the edge back to (10, 10) is drawn with the line style.
    QImage img = scene.image();
    EXPECT_EQ(img.pixel(50, 50), kBlue);
    EXPECT_EQ(img.pixel(9, 50), kBlack);
    // Going on moves the closing edge: now from (50, 50) back to (10, 10).
    d.lineTo(px(50), px(50));
    img = scene.image();
    EXPECT_EQ(img.pixel(9, 50), kBg);
    EXPECT_EQ(img.pixel(60, 60), kBlue);
    EXPECT_EQ(img.pixel(20, 50), kBg);  // the notch left of the new edges
}

// The outline cache knows a drawing by its owner's address and version: two
// drawings of as many steps (a clip made where a removed one was) never share
// a version, so the second is never tested against the first one's outline.
TEST(DrawingApi, DrawingsOfEqualStepsNeverShareAnOutline) {
    auto square = [](Drawing& d, int side) {
        FillStyle fill;
        fill.type = FillType::Solid;
        fill.color = {0, 0, 0, 255};
        d.beginFill(fill);
        d.moveTo(0, 0);
        d.lineTo(px(side), 0);
        d.lineTo(px(side), px(side));
        d.lineTo(0, px(side));
        d.endFill();
    };
    Drawing big, small;
    square(big, 100);
    square(small, 10);
    EXPECT_NE(big.version(), small.version());
    RenderCache cache;
    const int owner = 0;  // the address both clips had
    EXPECT_TRUE(cache.containsDrawing(&owner, big.shape(), big.version(), px(90), px(90)));
    EXPECT_FALSE(cache.containsDrawing(&owner, small.shape(), small.version(), px(90), px(90)));
    EXPECT_TRUE(cache.containsDrawing(&owner, small.shape(), small.version(), px(5), px(5)));
}

}  // namespace
}  // namespace swf

// main() is render_shapes_test.cpp's (a QGuiApplication for the whole binary).
