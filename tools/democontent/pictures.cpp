/*
 * Renders raster pictures with QPainter: five still scenes and a four-frame night scene on
 * 1024x768 white canvases, a 798x568 title picture and a transparent 256x256 icon. Small helpers
 * each paint one motif (sky, sun, cloud, hills, flower, house, balloon, star, bird) at a position
 * and scale on the caller's painter, and the scene functions call them back to front so later
 * motifs cover earlier ones. Positions, sizes and phases that look random come from noise(), a
 * fixed function of an integer, so every run draws identical pixels. drawBackground picks a scene
 * by number, and the writers save files through save(), which throws on any failed write.
 */
#include "pictures.h"

#include "gif_writer.h"

#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace democontent {

namespace {

constexpr double kPi = std::numbers::pi;
// Size of every background canvas; hills() and the scene code also use them as the right and
// bottom edges of the areas they fill.
constexpr int W = 1024, H = 768;

// Returns a repeatable value in [0, 1): the fractional part of a large multiple of a sine, so the
// same i always gives the same number. Callers shift i (i, i + 50, i + 9) to draw different values
// for the x, y and size of one item.
double noise(int i) {
    const double v = std::sin(i * 91.3458 + 12.9898) * 43758.5453;
    return v - std::floor(v);
}

// Vertical gradient from `top` at r's top edge to `bottom` at its bottom edge, filled over r only.
void skyGradient(QPainter& p, QRectF r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// Works in a frame translated to c, wrapped in save/restore, so the caller's pen, brush and
// transform come back unchanged. Layers from back to front: a 2r glow fading to transparent,
// twelve rays, the disc with a highlight above and left of centre, two eyes and the smile arc.
void sun(QPainter& p, QPointF c, double r) {
    p.save();
    p.translate(c);
    p.setPen(Qt::NoPen);
    QRadialGradient glow(QPointF(0, 0), r * 2);
    glow.setColorAt(0.4, QColor(255, 240, 150, 150));
    glow.setColorAt(1, QColor(255, 240, 150, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(0, 0), r * 2, r * 2);
    p.setBrush(QColor(255, 200, 40));
    // Each ray is built along +x, between 1.15r and 1.65r, then rotated by i * 30 degrees; the
    // inner save/restore undoes each rotation so the angles do not add up from one ray to the
    // next.
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.rotate(i * 30);
        p.drawPolygon(QPolygonF({QPointF(r * 1.15, -r * 0.12), QPointF(r * 1.65, 0), QPointF(r * 1.15, r * 0.12)}));
        p.restore();
    }
    QRadialGradient disc(QPointF(-r * 0.3, -r * 0.3), r * 1.3);
    disc.setColorAt(0, QColor(255, 250, 200));
    disc.setColorAt(1, QColor(255, 180, 0));
    p.setBrush(disc);
    p.drawEllipse(QPointF(0, 0), r, r);
    p.setBrush(QColor(130, 70, 0));
    p.drawEllipse(QPointF(-r * 0.33, -r * 0.15), r * 0.09, r * 0.13);
    p.drawEllipse(QPointF(r * 0.33, -r * 0.15), r * 0.09, r * 0.13);
    p.setPen(QPen(QColor(200, 80, 30), r * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in 1/16 degree, counter-clockwise from three o'clock: start 200 and span
    // 140 degrees run round the bottom of the ellipse, from 200 to 340, which gives a smile.
    p.drawArc(QRectF(-r * 0.45, -r * 0.2, r * 0.9, r * 0.7), 200 * 16, 140 * 16);
    p.restore();
}

// Unions four ellipses into one outline. The default odd-even rule would leave their overlaps as
// holes, so the winding rule is set before simplified() merges them, and the translucent white
// (alpha 235) is painted once everywhere. Leaves the pen and brush changed on the caller's
// painter.
void cloud(QPainter& p, QPointF c, double s) {
    QPainterPath path;
    path.addEllipse(c, 70 * s, 28 * s);
    path.addEllipse(c + QPointF(-30 * s, -16 * s), 32 * s, 26 * s);
    path.addEllipse(c + QPointF(15 * s, -26 * s), 38 * s, 32 * s);
    path.addEllipse(c + QPointF(48 * s, -6 * s), 24 * s, 20 * s);
    path.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(path.simplified());
}

// Two filled areas from the bottom edge up to a curved ridge: the back ridge runs around horizon -
// 120 to horizon + 10, and the front one sits lower and is painted second, so it covers the back
// hill's base. Each gradient is lighter at the top, by 15 and 20 percent.
void hills(QPainter& p, double horizon, QColor back, QColor front) {
    p.setPen(Qt::NoPen);
    QPainterPath b;
    b.moveTo(0, H);
    b.lineTo(0, horizon);
    b.cubicTo(200, horizon - 120, 420, horizon - 10, 560, horizon + 10);
    b.cubicTo(720, horizon - 120, 900, horizon - 60, W, horizon - 20);
    b.lineTo(W, H);
    QLinearGradient gb(0, horizon - 100, 0, H);
    gb.setColorAt(0, back.lighter(115));
    gb.setColorAt(1, back);
    p.setBrush(gb);
    p.drawPath(b);
    QPainterPath f;
    f.moveTo(0, H);
    f.lineTo(0, horizon + 90);
    f.cubicTo(300, horizon + 10, 600, horizon + 140, W, horizon + 60);
    f.lineTo(W, H);
    QLinearGradient gf(0, horizon, 0, H);
    gf.setColorAt(0, front.lighter(120));
    gf.setColorAt(1, front);
    p.setBrush(gf);
    p.drawPath(f);
}

// The stem runs 40 * s down from c and is drawn first, so the petals (five circles 72 degrees
// apart, 9 * s from c) and then the yellow centre cover its top end.
void flower(QPainter& p, QPointF c, double s, QColor petal) {
    p.setPen(QPen(QColor(60, 150, 60), 3 * s));
    p.drawLine(c, c + QPointF(0, 40 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(petal);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * kPi / 5;
        p.drawEllipse(c + QPointF(std::cos(a) * 9 * s, std::sin(a) * 9 * s), 7 * s, 7 * s);
    }
    p.setBrush(QColor(255, 210, 40));
    p.drawEllipse(c, 6 * s, 6 * s);
}

// `base` is the bottom centre of the wall. In local units the wall spans x -50..50 and y -70..0,
// and the roof apex is at y -120, all scaled by s. `lit` chooses warm yellow windows, which the
// night scene uses.
void house(QPainter& p, QPointF base, double s, QColor wall, QColor roof, bool lit = false) {
    p.save();
    p.translate(base);
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    p.drawRect(QRectF(-50, -70, 100, 70));
    p.setBrush(roof);
    p.drawPolygon(QPolygonF({QPointF(-62, -68), QPointF(62, -68), QPointF(0, -120)}));
    p.setBrush(QColor(150, 90, 50));
    p.drawRoundedRect(QRectF(-14, -42, 26, 42), 6, 6);
    p.setBrush(lit ? QColor(255, 230, 120) : QColor(170, 220, 255));
    p.drawRect(QRectF(20, -52, 22, 20));
    p.drawRect(QRectF(-42, -52, 20, 18));
    p.restore();
}

// Draws the string first so the body covers its top end; the gradient's centre sits above and left
// of the middle as a highlight, and the small triangle under the body is the knot.
void balloon(QPainter& p, QPointF c, double s, QColor color) {
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.drawLine(c + QPointF(0, 40 * s), c + QPointF(6 * s, 110 * s));
    QRadialGradient g(c + QPointF(-10 * s, -14 * s), 50 * s);
    g.setColorAt(0, color.lighter(160));
    g.setColorAt(0.6, color);
    g.setColorAt(1, color.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, 32 * s, 40 * s);
    p.drawPolygon(QPolygonF({c + QPointF(-5 * s, 44 * s), c + QPointF(5 * s, 44 * s), c + QPointF(0, 36 * s)}));
}

// Ten vertices 36 degrees apart, alternating radius r and 0.45r, starting at -pi/2, which is
// straight up because y grows downward.
void star(QPainter& p, QPointF c, double r, QColor color) {
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * 0.45 : r;
        poly << c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(poly);
}

// Two quadratic arcs meeting at c, each bowing 10 * s upward, stroked with round caps and no fill.
void bird(QPainter& p, QPointF c, double s) {
    p.setPen(QPen(QColor(60, 60, 80), 3 * s, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(c + QPointF(-16 * s, 0));
    path.quadTo(c + QPointF(-8 * s, -10 * s), c);
    path.quadTo(c + QPointF(8 * s, -10 * s), c + QPointF(16 * s, 0));
    p.drawPath(path);
}

// RGB32 has no alpha channel, so the white fill is the base that every scene paints over.
QImage canvas(int w = W, int h = H) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Back to front: sky, sun, two clouds, hills, a sand road, then flowers over the near grass.
QImage meadow() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    skyGradient(p, QRectF(0, 0, W, H), QColor(80, 170, 255), QColor(210, 240, 255));
    sun(p, QPointF(820, 150), 80);
    cloud(p, QPointF(200, 130), 1.3);
    cloud(p, QPointF(520, 90), 0.9);
    hills(p, 470, QColor(120, 200, 90), QColor(70, 170, 60));
    QPainterPath road;
    // The road has no closeSubpath; drawPath closes it from (620, H) back to (430, H) when it
    // fills.
    road.moveTo(430, H);
    road.cubicTo(470, 650, 600, 620, 560, 540);
    road.lineTo(590, 540);
    road.cubicTo(660, 620, 560, 680, 620, H);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 220, 160));
    p.drawPath(road);
    const QColor petals[] = {QColor(255, 100, 140), QColor(255, 220, 60), QColor(180, 120, 255), QColor(255, 150, 60)};
    // 26 flowers with x in 30..990, y in 600..740 and scale 0.9..1.4, the colour cycling through
    // the four petals.
    for (int i = 0; i < 26; ++i) flower(p, QPointF(30 + noise(i) * 960, 600 + noise(i + 50) * 140), 0.9 + noise(i + 9) * 0.5, petals[i % 4]);
    return img;
}

// Band radii start at 420 and step down by 26, the pen width, so the seven bands touch without
// gaps: 420, 394, ... 264. The arcs are centred on (512, 600) and cover 0 to 180 degrees, the
// upper half; FlatCap ends each band square at the centre line, and the clouds and hills painted
// afterwards hide its feet.
QImage rainbow() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    skyGradient(p, QRectF(0, 0, W, H), QColor(130, 200, 255), QColor(255, 245, 230));
    const QColor bands[] = {QColor(240, 60, 60), QColor(255, 150, 40), QColor(255, 225, 50), QColor(90, 200, 80),
                            QColor(60, 160, 240), QColor(80, 90, 200), QColor(160, 90, 210)};
    for (int i = 0; i < 7; ++i) {
        p.setPen(QPen(bands[i], 26, Qt::SolidLine, Qt::FlatCap));
        const double r = 420 - i * 26;
        p.drawArc(QRectF(512 - r, 600 - r, 2 * r, 2 * r), 0, 180 * 16);
    }
    cloud(p, QPointF(140, 560), 1.6);
    cloud(p, QPointF(890, 560), 1.6);
    for (int i = 0; i < 5; ++i) bird(p, QPointF(160 + i * 150, 110 + noise(i) * 80), 1.0 + noise(i + 3) * 0.6);
    hills(p, 600, QColor(130, 210, 100), QColor(90, 180, 70));
    return img;
}

// The 16 balloons are painted before the grass strip and houses, so those low in the range (y up
// to 500 plus the string) are partly covered by the ground.
QImage balloons() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    skyGradient(p, QRectF(0, 0, W, H), QColor(255, 190, 210), QColor(255, 245, 200));
    cloud(p, QPointF(180, 170), 1.1);
    cloud(p, QPointF(760, 120), 1.3);
    const QColor colors[] = {QColor(240, 70, 80), QColor(60, 150, 240), QColor(250, 200, 40), QColor(120, 200, 90),
                             QColor(200, 100, 220), QColor(255, 140, 50)};
    for (int i = 0; i < 16; ++i)
        balloon(p, QPointF(50 + noise(i + 20) * 920, 80 + noise(i + 40) * 420), 0.8 + noise(i + 60) * 0.7, colors[i % 6]);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 200, 100));
    p.drawRect(QRectF(0, 660, W, 108));
    const QColor walls[] = {QColor(255, 240, 200), QColor(220, 240, 255), QColor(255, 220, 230), QColor(230, 255, 220)};
    const QColor roofs[] = {QColor(220, 70, 60), QColor(70, 120, 210), QColor(240, 150, 40), QColor(150, 90, 200)};
    for (int i = 0; i < 7; ++i) house(p, QPointF(80 + i * 145, 700), 0.9 + 0.3 * noise(i + 70), walls[i % 4], roofs[i % 4]);
    return img;
}

// The sky covers only the top 420 px; the wave bands, beach, boat and shells paint everything
// below it.
QImage seaside() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    skyGradient(p, QRectF(0, 0, W, 420), QColor(90, 180, 255), QColor(220, 240, 255));
    sun(p, QPointF(180, 140), 70);
    cloud(p, QPointF(620, 110), 1.2);
    for (int i = 0; i < 3; ++i) bird(p, QPointF(700 + i * 70, 220 - i * 25), 1.2);
    // Five bands 55 px apart starting at y 400; each later band is painted over the lower part of
    // the one before and takes a slightly different blue.
    for (int band = 0; band < 5; ++band) {
        QPainterPath wave;
        const double y = 400 + band * 55;
        wave.moveTo(0, H);
        wave.lineTo(0, y);
        // One crest every 80 px, with its control point 16 px above the base line. The last
        // segment starts at x 960 and ends at 1040, past the right edge, before the path drops to
        // (W, H).
        for (int x = 0; x < W; x += 80) wave.quadTo(x + 40, y - 16, x + 80, y);
        wave.lineTo(W, H);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40 + band * 10, 140 + band * 12, 220 - band * 10));
        p.drawPath(wave);
    }
    QPainterPath beach;
    beach.moveTo(0, H);
    beach.lineTo(0, 650);
    beach.cubicTo(300, 610, 600, 700, W, 640);
    beach.lineTo(W, H);
    p.setBrush(QColor(250, 225, 160));
    p.drawPath(beach);
    // A sailing boat.
    p.setBrush(QColor(220, 80, 60));
    p.drawPolygon(QPolygonF({QPointF(560, 470), QPointF(760, 470), QPointF(730, 510), QPointF(590, 510)}));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(665, 460), QPointF(665, 290), QPointF(750, 455)}));
    p.setBrush(QColor(255, 210, 80));
    p.drawPolygon(QPolygonF({QPointF(655, 460), QPointF(655, 320), QPointF(590, 455)}));
    star(p, QPointF(200, 700), 30, QColor(255, 130, 80));
    star(p, QPointF(860, 710), 24, QColor(255, 190, 60));
    p.setBrush(QColor(255, 200, 220));
    p.drawPie(QRectF(440, 690, 60, 50), 0, 180 * 16);
    return img;
}

// Back to front: sky, sun, clouds, hills, a road band from y 640 to 690 with white dashes every 90
// px, five houses, six trees in front of them, and a white fence painted last.
QImage village() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    skyGradient(p, QRectF(0, 0, W, H), QColor(110, 190, 255), QColor(230, 250, 255));
    sun(p, QPointF(120, 120), 60);
    cloud(p, QPointF(480, 120), 1.0);
    cloud(p, QPointF(820, 170), 1.3);
    hills(p, 430, QColor(140, 210, 110), QColor(100, 185, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 190, 180));
    p.drawRect(QRectF(0, 640, W, 50));
    p.setBrush(Qt::white);
    for (int x = 20; x < W; x += 90) p.drawRect(QRectF(x, 662, 40, 6));
    const QColor walls[] = {QColor(255, 235, 190), QColor(255, 215, 225), QColor(220, 240, 255), QColor(235, 255, 215)};
    const QColor roofs[] = {QColor(220, 70, 60), QColor(240, 140, 40), QColor(80, 120, 210), QColor(150, 90, 200)};
    for (int i = 0; i < 5; ++i) house(p, QPointF(110 + i * 200, 630), 1.3, walls[i % 4], roofs[i % 4]);
    for (int i = 0; i < 6; ++i) {
        const QPointF c(20 + i * 200, 560);
        p.setBrush(QColor(130, 80, 45));
        p.drawRect(QRectF(c.x() - 8, c.y(), 16, 70));
        p.setBrush(QColor(60, 160, 70));
        p.drawEllipse(c, 40, 50);
    }
    p.setPen(QPen(QColor(255, 255, 255), 6));
    for (int x = 0; x < W; x += 30) p.drawLine(QPointF(x, 700), QPointF(x, 740));
    p.drawLine(QPointF(0, 712), QPointF(W, 712));
    return img;
}

// Each of the four frames is painted from scratch; only the star sizes change between frames. The
// moon is a circle with an offset circle subtracted, which leaves a crescent.
std::vector<QImage> starryNight() {
    std::vector<QImage> frames;
    for (int f = 0; f < 4; ++f) {
        QImage img = canvas();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        skyGradient(p, QRectF(0, 0, W, H), QColor(15, 20, 70), QColor(80, 60, 140));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 210, 70));
        p.drawEllipse(QPointF(820, 150), 110, 110);
        QPainterPath moon;
        moon.addEllipse(QPointF(820, 150), 70, 70);
        QPainterPath bite;
        bite.addEllipse(QPointF(850, 130), 60, 60);
        p.setBrush(QColor(255, 245, 190));
        p.drawPath(moon.subtracted(bite));
        for (int i = 0; i < 40; ++i) {
            // Each star glows in its own phase of the four frames.
            const double phase = std::fmod(noise(i + 5) * 4 + f, 4.0) / 4.0;
            const double r = (6 + noise(i + 9) * 9) * (0.6 + 0.4 * std::sin(phase * 2 * kPi));
            star(p, QPointF(noise(i) * W, noise(i + 100) * 460), r, QColor(255, 235, 120));
        }
        hills(p, 520, QColor(40, 60, 110), QColor(30, 80, 90));
        house(p, QPointF(250, 690), 1.2, QColor(250, 220, 180), QColor(170, 60, 60), true);
        house(p, QPointF(700, 700), 1.0, QColor(220, 230, 255), QColor(80, 90, 170), true);
        // Ends painting on img before it is stored in the vector.
        p.end();
        frames.push_back(img);
    }
    return frames;
}

// Quality -1 asks Qt for the format's default; any failed write becomes a runtime_error naming the
// path.
void save(const QImage& img, const QString& path, const char* format, int quality = -1) {
    if (!img.save(path, format, quality)) throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

// Scenes 1 to 5 come back as one-image vectors and 6 as its four frames; any other number throws
// invalid_argument.
std::vector<QImage> drawBackground(int n) {
    switch (n) {
        case 1: return {meadow()};
        case 2: return {rainbow()};
        case 3: return {balloons()};
        case 4: return {seaside()};
        case 5: return {village()};
        case 6: return starryNight();
        default: throw std::invalid_argument("backgrounds are numbered 1 to 6");
    }
}

void writeBackgrounds(const QString& folder) {
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create " + folder.toStdString());
    // Only the first image of each still scene is written, as JPEG at quality 88.
    for (int n = 1; n <= 5; ++n) save(drawBackground(n).front(), folder + QStringLiteral("/beijing%1.jpg").arg(n), "JPEG", 88);
    writeGif(folder + QStringLiteral("/beijing6.gif"), drawBackground(6), 60);
}

// Creates no folder, so `folder` must already exist, or the first save throws.
void writeDesignPictures(const QString& folder) {
    {
        QImage img = canvas(798, 568);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        skyGradient(p, QRectF(0, 0, 798, 568), QColor(20, 150, 150), QColor(150, 225, 210));
        for (int i = 0; i < 14; ++i) star(p, QPointF(noise(i) * 798, noise(i + 30) * 250), 6 + noise(i + 60) * 10, QColor(255, 240, 150, 220));
        cloud(p, QPointF(140, 120), 0.9);
        cloud(p, QPointF(660, 90), 0.8);
        QPainterPath hill;
        hill.moveTo(0, 568);
        hill.lineTo(0, 430);
        hill.cubicTo(200, 360, 420, 470, 798, 400);
        hill.lineTo(798, 568);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 190, 120));
        p.drawPath(hill);
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPixelSize(64);
        f.setBold(true);
        p.setFont(f);
        const QString title = QStringLiteral("Kelvora 儿歌乐园");
        // The title is drawn twice: a translucent dark copy shifted by (4, 6) as a shadow, then
        // white text on top.
        p.setPen(QColor(0, 80, 80, 140));
        p.drawText(QRectF(4, 206, 798, 100), Qt::AlignCenter, title);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRectF(0, 200, 798, 100), Qt::AlignCenter, title);
        f.setPixelSize(26);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(255, 250, 200));
        p.drawText(QRectF(0, 300, 798, 40), Qt::AlignCenter, QStringLiteral("唱儿歌 · 听童谣 · 快乐成长"));
        // Bouncing notes along the hill.
        const QColor nc[] = {QColor(255, 120, 150), QColor(255, 210, 60), QColor(120, 170, 255)};
        for (int i = 0; i < 6; ++i) {
            // y = 440 - 20 sin(i) with i in radians, so the six note heads bob irregularly; each
            // head gets a stem rising 48 px from its right side and a short flag.
            const QPointF c(120 + i * 110, 440 - 20 * std::sin(i));
            p.setBrush(nc[i % 3]);
            p.setPen(Qt::NoPen);
            p.drawEllipse(c, 14, 10);
            p.setPen(QPen(nc[i % 3], 4));
            p.drawLine(c + QPointF(12, -2), c + QPointF(12, -50));
            p.drawLine(c + QPointF(12, -50), c + QPointF(28, -38));
        }
        p.end();
        save(img, folder + QStringLiteral("/design_background.jpg"), "JPEG", 90);
    }
    {
        // ARGB32 filled transparent, so the corners outside the rounded square stay see-through in
        // the PNG.
        QImage icon(256, 256, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 256);
        g.setColorAt(0, QColor(40, 190, 180));
        g.setColorAt(1, QColor(10, 120, 120));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);
        star(p, QPointF(180, 80), 44, QColor(255, 215, 60));
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPointF(92, 180), 34, 26);
        p.setPen(QPen(QColor(255, 255, 255), 14, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(120, 176), QPointF(120, 60));
        p.drawLine(QPointF(120, 60), QPointF(160, 92));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 100, 100));
        // Two small dark dots on the white note head, drawn last so they sit on top of it.
        p.drawEllipse(QPointF(80, 176), 4, 5);
        p.drawEllipse(QPointF(102, 176), 4, 5);
        p.end();
        save(icon, folder + QStringLiteral("/kelvora.png"), "PNG");
    }
}

}  // namespace democontent
