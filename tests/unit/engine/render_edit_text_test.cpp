// Text field boxes: the border is a crisp one-pixel ring whose right and
// bottom sides sit on the pixels just past the box; the background and both
// colours can be changed by scripts apart from the Border flag.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>

#include "fixtures.h"
#include "swf/player/player.h"
#include "swf/render/text_render.h"
#include "swf/timeline/display_object.h"
#include "swf/timeline/movie_clip.h"
#include "swf/timeline/stage.h"
#include "text_builder.h"

namespace swf {
namespace {

using swfw::Rgba;

const QRgb kStage = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

int px(int v) { return v * 20; }

// A 100x100 px low-quality blue stage with an empty field 10..40 x 20..35 px.
struct FieldScene {
    explicit FieldScene(bool border, const swfw::Matrix& place = {}) {
        swfw::MovieHeader h;
        h.stage = swfw::Rect::ofSize(px(100), px(100));
        h.version = 8;
        swfw::Movie m(h);
        m.add(swfw::setBackgroundColor(Rgba::rgb(0x0000ff)));
        swfw::EditText e;
        e.id = 1;
        e.bounds = {px(10), px(40), px(20), px(35)};
        e.border = border;
        m.add(swfw::defineEditText(e));
        m.add(swfw::placeObject2(swfw::Place::add(1, 1, place)));
        m.add(swfw::showFrame());
        EXPECT_TRUE(player.loadBytes(m.serialize()));
        RenderOptions o;
        o.quality = Quality::Low;
        player.setRenderOptions(o);
        player.runFrame();
    }
    EditTextObject* field() {
        return dynamic_cast<EditTextObject*>(player.stage()->root().children().at(1));
    }
    QImage image() { return player.renderImage(QSize(100, 100)); }
    Player player;
};

TEST(EditTextBox, BorderIsACrispRingOnTheBoxEdges) {
    FieldScene scene(true);
    const QImage img = scene.image();
    struct Probe {
        int x, y;
        QRgb want;
    } probes[] = {
        {10, 20, kBlack}, {25, 20, kBlack}, {40, 20, kBlack},  // top row, right corner past the box
        {10, 27, kBlack}, {40, 27, kBlack},                    // left and right sides
        {25, 35, kBlack}, {40, 35, kBlack},                    // bottom row
        {11, 21, kWhite}, {25, 27, kWhite}, {39, 34, kWhite},  // the Border flag's white background
        {9, 27, kStage},  {41, 27, kStage}, {25, 19, kStage}, {25, 36, kStage},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(img.pixel(p.x, p.y), p.want) << "pixel " << p.x << "," << p.y;
}

// A device-font field cannot turn: under a rotation or a skew Flash draws its
// box square to the screen over the rectangle the transform maps it to, with
// the same crisp ring.
TEST(EditTextBox, DeviceFontFieldsStaySquareUnderRotationAndSkew) {
    struct Case {
        const char* name;
        swfw::Matrix place;
        int left, top, right, bottom;  // the ring's pixels
    } cases[] = {
        // 2 degrees about the origin: the corners go to x 8.77..39.28, y 20.34..36.37.
        {"rotated", swfw::Matrix::rotateAt(2 * M_PI / 180, 1.0, 0, 0), 9, 20, 39, 36},
        // x += y / 20: x 11..41.75 at rows 20..35.
        {"skewed",
         [] {
             swfw::Matrix m;
             m.scaleX = 1.0;
             m.scaleY = 1.0;
             m.rotate0 = 0.0;
             m.rotate1 = 0.05;
             return m;
         }(),
         11, 20, 42, 35},
    };
    for (const Case& c : cases) {
        FieldScene scene(true, c.place);
        const QImage img = scene.image();
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        struct Probe {
            int x, y;
            QRgb want;
        } probes[] = {
            {midX, c.top, kBlack},       {midX, c.bottom, kBlack},  {c.left, midY, kBlack},
            {c.right, midY, kBlack},     {midX, midY, kWhite},      {c.left - 1, midY, kStage},
            {c.right + 1, midY, kStage}, {midX, c.top - 1, kStage}, {midX, c.bottom + 1, kStage},
        };
        for (const Probe& p : probes)
            EXPECT_EQ(img.pixel(p.x, p.y), p.want) << c.name << " pixel " << p.x << "," << p.y;
    }
}

// The text shows only inside the field's 2-pixel gutter: letters taller than
// the box are cut 2 px above its bottom edge, for either font version.
TEST(EditTextBox, TextIsCutAtTheGutter) {
    for (int fontVersion : {2, 3}) {
        swfw::MovieHeader h;
        h.stage = swfw::Rect::ofSize(px(100), px(100));
        h.version = 8;
        swfw::Movie m(h);
        m.add(swfw::setBackgroundColor(Rgba::rgb(0xffffff)));
        democontent::GlyphSet glyphs(democontent::loadSongFont(), fontVersion);
        glyphs.addText(QStringLiteral("MMM"));
        m.add(glyphs.defineFont(1));
        swfw::EditText e;
        e.id = 2;
        e.bounds = {px(10), px(90), px(10), px(30)};
        e.initialText = "MMM";
        e.fontId = 1;
        e.fontHeight = uint16_t(px(40));
        e.useOutlines = true;
        e.color = Rgba::rgb(0x000000);
        m.add(swfw::defineEditText(e));
        m.add(swfw::placeObject2(swfw::Place::add(1, 2)));
        m.add(swfw::showFrame());
        Player player;
        ASSERT_TRUE(player.loadBytes(m.serialize()));
        RenderOptions o;
        o.quality = Quality::Low;
        player.setRenderOptions(o);
        player.runFrame();
        const QImage img = player.renderImage(QSize(100, 100));
        auto inkIn = [&](int y) {
            for (int x = 0; x < 100; ++x)
                if (qRed(img.pixel(x, y)) < 128) return true;
            return false;
        };
        EXPECT_TRUE(inkIn(27)) << fontVersion;
        EXPECT_FALSE(inkIn(28)) << fontVersion;
        EXPECT_FALSE(inkIn(29)) << fontVersion;
        EXPECT_FALSE(inkIn(31)) << fontVersion;
    }
}

TEST(EditTextBox, ScriptColoursAndBackgroundApartFromTheBorder) {
    {
        FieldScene scene(true);
        EditTextObject* f = scene.field();
        ASSERT_NE(f, nullptr);
        f->borderColor = swf::Rgba{255, 0, 0, 255};
        f->backgroundColor = swf::Rgba{0, 255, 0, 255};
        f->propsChanged();
        const QImage img = scene.image();
        EXPECT_EQ(img.pixel(25, 20), qRgb(255, 0, 0));
        EXPECT_EQ(img.pixel(25, 27), qRgb(0, 255, 0));
    }
    {
        // A border without a background: the stage shows through the box.
        FieldScene scene(true);
        scene.field()->background = false;
        scene.field()->propsChanged();
        const QImage img = scene.image();
        EXPECT_EQ(img.pixel(10, 20), kBlack);
        EXPECT_EQ(img.pixel(25, 27), kStage);
    }
    {
        // A background without a border: filled, no ring.
        FieldScene scene(false);
        EXPECT_EQ(scene.image().pixel(25, 27), kStage);
        scene.field()->background = true;
        scene.field()->propsChanged();
        const QImage img = scene.image();
        EXPECT_EQ(img.pixel(25, 27), kWhite);
        EXPECT_EQ(img.pixel(10, 20), kWhite);
    }
}

}  // namespace
}  // namespace swf

// main() is render_shapes_test.cpp's (a QGuiApplication for the whole binary).

namespace swf {
namespace {

// The lines the drawing reads from markup: only a closing </p> ends a
// paragraph, an opening one formats it; <br> and a new list item break.
TEST(FieldMarkup, ParagraphsEndAtClosingTags) {
    struct Case {
        const char* in;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a<p>b</p>", {"ab"}},
        {"<p>a</p><p>b</p>", {"a", "b"}},
        {"a<br>b", {"a", "b"}},
        {"a<li>b</li>", {"a", "b"}},
        {"<P ALIGN=\"LEFT\"><FONT FACE=\"x\">a</FONT></P>", {"a"}},
    };
    for (const Case& c : cases) {
        const auto paras = parseFieldText(QString::fromUtf8(c.in), true, TextFormat{}, 0);
        std::vector<std::string> lines;
        for (const TextParagraph& p : paras) {
            QString line;
            for (const TextRun& r : p.runs) line += r.text;
            lines.push_back(line.toStdString());
        }
        EXPECT_EQ(lines, c.lines) << c.in;
    }
    EXPECT_EQ(parseFieldText(QStringLiteral("<p align='center'>a</p>"), true, TextFormat{}, 0)
                  .front()
                  .align,
              2);
}

// Device fonts: the player's names and aliases find families whose advance
// widths are the Windows core fonts' (Times New Roman, Arial, Courier New), so
// a device-text line measures as in the player; a name we lack falls back.
TEST(DeviceFont, NamesFindMetricCompatibleFamilies) {
    const struct {
        const char* name;
        const char* family;
    } cases[] = {{"Times New Roman", "Liberation Serif"},
                 {"times new roman", "Liberation Serif"},
                 {"_serif", "Liberation Serif"},
                 {"Times", "Liberation Serif"},
                 {"_sans", "Liberation Sans"},
                 {"Arial", "Liberation Sans"},
                 {"Helvetica", "Liberation Sans"},
                 {"", "Liberation Sans"},
                 {"_typewriter", "Liberation Mono"},
                 {"Courier New", "Liberation Mono"},
                 {"No Such Font At All", "DejaVu Sans"}};
    for (const auto& c : cases) {
        const QFont f = deviceFont(QString::fromLatin1(c.name), 12, false, false);
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.family)) << c.name;
    }
    // Times New Roman sets "a" 5.33 px wide at 12 px and four spaces 12 px.
    const QFontMetricsF times(deviceFont(QStringLiteral("Times New Roman"), 12, false, false));
    EXPECT_NEAR(times.horizontalAdvance(QStringLiteral("a")), 5.33, 0.05);
    EXPECT_NEAR(times.horizontalAdvance(QStringLiteral("    ")), 12.0, 0.05);
}

}  // namespace
}  // namespace swf
