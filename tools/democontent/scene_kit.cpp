/*
 * Builds SWF definition and placement tags for animated scenes. SceneKit hands out consecutive
 * character ids while appending DefineShape, DefineMorphShape and DefineSprite tags to defs_;
 * frame() turns each actor's time functions into PlaceObject2 tags, fully placing every actor on
 * frame 0 and afterwards sending only what changed. The art namespace builds vector pictures as
 * Drawing objects in stage pixels, which Drawing::shape converts to twips, while at() builds
 * placement matrices from the same pixel units. butterflyWings instead writes a Shape in twips
 * directly, with the same edge count for every pose, so two of its results can serve as a morph's
 * start and end.
 */
#include "scene_kit.h"

#include "swfw/bit_writer.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace democontent {

namespace {

constexpr double kPi = std::numbers::pi;

// Pixels to twips at 20 per pixel, rounded to the nearest: 12.34 px gives 246.8, stored as 247.
std::int32_t tw(double px) { return static_cast<std::int32_t>(std::lround(px * 20)); }

QPainterPath ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

QPainterPath rect(double x, double y, double w, double h) {
    QPainterPath p;
    p.addRect(x, y, w, h);
    return p;
}

// The closeSubpath makes the last point join the first, so every polygon is a closed figure that
// can be filled.
QPainterPath polygon(std::initializer_list<QPointF> pts) {
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(pts)));
    p.closeSubpath();
    return p;
}

// 2 * points vertices alternating radius r and r * inner, centred on the origin, with the first
// one straight up.
QPainterPath starPath(double r, double inner, int points) {
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -kPi / 2 + i * kPi / points;
        const double rr = i % 2 ? r * inner : r;
        poly << QPointF(rr * std::cos(a), rr * std::sin(a));
    }
    QPainterPath p;
    p.addPolygon(poly);
    p.closeSubpath();
    return p;
}

}  // namespace

// Position is given in pixels and converted to twips. With no rotation and unit scale the plain
// translation is returned. Otherwise scaleX = cos * sx, scaleY = cos * sy, rotate0 = sin * sx and
// rotate1 = -sin * sy; at 90 degrees and unit scale that gives scales of about 0 and rotations of
// 1 and -1. The rotate fields are written only when degrees is non-zero and otherwise keep the
// values Matrix::translate gave them.
swfw::Matrix at(double x, double y, double degrees, double sx, double sy) {
    swfw::Matrix m = swfw::Matrix::translate(tw(x), tw(y));
    if (degrees == 0 && sx == 1 && sy == 1) return m;
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    m.scaleX = c * sx;
    m.scaleY = c * sy;
    if (degrees != 0) {
        m.rotate0 = s * sx;
        m.rotate1 = -s * sy;
    }
    return m;
}

// A shape with any Focal fill, such as sunDisc, is written as DefineShape version 4; every other
// shape goes out as version 3.
std::uint16_t SceneKit::define(const Drawing& d) {
    const swfw::Shape s = d.shape();
    bool focal = false;
    for (const auto& f : s.styles.fills) focal = focal || f.type == swfw::FillType::Focal;
    return define(s, focal ? 4 : 3);
}

std::uint16_t SceneKit::define(const swfw::Shape& s, int version) {
    // Post-increment: the id is handed out and the next call gets the following one. The tag is
    // appended to defs_ straight away, so it comes before any placement that uses the returned id.
    const std::uint16_t id = nextId_++;
    defs_.push_back(swfw::defineShape(version, id, s));
    return id;
}

std::uint16_t SceneKit::defineMorph(const std::vector<swfw::MorphFillStyle>& fills, const swfw::Shape& start,
                                    const swfw::Shape& end) {
    const std::uint16_t id = nextId_++;
    // The empty list means no line styles, so a morph carries fills only; start and end must have
    // matching edges, as butterflyWings provides.
    defs_.push_back(swfw::defineMorphShape(id, fills, {}, start, end));
    return id;
}

// Each inner list is one sprite frame, and its item at position i goes to depth i + 1. A depth
// used in an earlier frame gets a move that sets only its matrix, so a different character id
// given later at that position is not used. New depths get the character. No remove tags are
// written, so depths beyond a shorter frame's list keep their last placement. Example: frames of 2
// and 3 items place depths 1 and 2, then move 1 and 2 and place 3.
std::uint16_t SceneKit::defineSprite(
    const std::vector<std::vector<std::pair<std::uint16_t, swfw::Matrix>>>& frames) {
    swfw::TagList tags;
    std::size_t placed = 0;
    for (const auto& f : frames) {
        for (std::size_t i = 0; i < f.size(); ++i) {
            swfw::Place p;
            p.depth = static_cast<std::uint16_t>(i + 1);
            p.matrix = f[i].second;
            if (i < placed) {
                p.move = true;
            } else {
                p.character = f[i].first;
            }
            tags.push_back(swfw::placeObject2(p));
        }
        placed = std::max(placed, f.size());
        tags.push_back(swfw::showFrame());
    }
    const std::uint16_t id = nextId_++;
    defs_.push_back(swfw::defineSprite(id, tags));
    return id;
}

// On index 0 each actor is placed in full: character, matrix, optional colour transform, ratio and
// name. On any other index, an actor gets a move tag holding only the fields that differ from its
// last emitted state, or no tag at all. Changes are found by comparing the encoded bytes of the
// matrix and colour transform, so a change too small to alter the encoding is not sent. Only index
// 0 is special, so frames must be requested in order from 0 for last_ to describe the previous
// frame.
swfw::TagList SceneKit::frame(int index, double t) {
    swfw::TagList out;
    // Sized to the actor list so that actors added between calls get an entry.
    last_.resize(actors_.size());
    for (std::size_t i = 0; i < actors_.size(); ++i) {
        const Actor& a = actors_[i];
        swfw::BitWriter mw, cw;
        const swfw::Matrix m = a.matrix(t);
        mw.matrix(m);
        swfw::Bytes mb = mw.take(), cb;
        std::optional<swfw::CxForm> cx;
        if (a.color) {
            cx = a.color(t);
            cw.cxformWithAlpha(*cx);
            cb = cw.take();
        }
        // An actor without a ratio function counts as ratio 0, and its ratio is never written.
        const std::uint16_t ratio = a.ratio ? a.ratio(t) : 0;
        swfw::Place p;
        p.depth = a.depth;
        if (index == 0) {
            p.character = a.character;
            p.matrix = m;
            if (cx) p.cxform = cx;
            if (a.ratio) p.ratio = ratio;
            if (!a.name.empty()) p.name = a.name;
        } else {
            p.move = true;
            if (mb != last_[i].matrix) p.matrix = m;
            if (cx && cb != last_[i].color) p.cxform = cx;
            if (a.ratio && ratio != last_[i].ratio) p.ratio = ratio;
            if (!p.matrix && !p.cxform && !p.ratio) continue;
        }
        // Recorded only when a tag is emitted; a skipped actor has already been found equal to
        // this state.
        last_[i] = {std::move(mb), std::move(cb), ratio};
        out.push_back(swfw::placeObject2(p));
    }
    return out;
}

namespace art {

// A stage-sized rectangle with a vertical gradient from `top` at y 0 to `bottom` at the stage's
// bottom edge.
Drawing sky(const QColor& top, const QColor& bottom) {
    Drawing d;
    d.fill(rect(0, 0, kStageW, kStageH), linearFill({0, 0}, {0, kStageH}, {{0, top}, {1, bottom}}));
    return d;
}

// Both ridges start 10 px left of the stage and run below its bottom edge, so those edges show no
// seam. The front hill is filled second, and Drawing cuts it out of the back hill.
Drawing hills(const QColor& back, const QColor& front, double horizon) {
    Drawing d;
    QPainterPath b;
    b.moveTo(-10, kStageH + 10);
    b.lineTo(-10, horizon + 20);
    b.quadTo(120, horizon - 60, 260, horizon + 10);
    b.quadTo(420, horizon - 70, 560, horizon);
    b.lineTo(560, kStageH + 10);
    b.closeSubpath();
    d.fill(b, linearFill({0, horizon - 50}, {0, kStageH}, {{0, back.lighter(115)}, {1, back}}));
    QPainterPath f;
    f.moveTo(-10, kStageH + 10);
    f.lineTo(-10, horizon + 60);
    f.quadTo(200, horizon + 10, 330, horizon + 55);
    f.quadTo(460, horizon + 20, 560, horizon + 50);
    f.lineTo(560, kStageH + 10);
    f.closeSubpath();
    d.fill(f, linearFill({0, horizon}, {0, kStageH}, {{0, front.lighter(120)}, {1, front}}));
    return d;
}

Drawing sunDisc(double r) {
    Drawing d;
    // The glow ring is transparent inside 0.55 of its radius before fading; the disc is filled
    // second, so Drawing cuts it out of the glow.
    d.fill(ellipse(0, 0, r * 1.6, r * 1.6),
           radialFill({0, 0}, r * 1.6, {{0.55, QColor(255, 236, 120, 160)}, {1, QColor(255, 236, 120, 0)}}));
    // The focal value -0.4 makes this a Focal fill, so SceneKit::define writes the sun as
    // DefineShape version 4.
    d.fill(ellipse(0, 0, r, r),
           radialFill({0, 0}, r, {{0, QColor(255, 252, 200)}, {0.7, QColor(255, 214, 40)}, {1, QColor(255, 170, 0)}},
                      -0.4));
    // A friendly face.
    d.fill(ellipse(-r * 0.33, -r * 0.15, r * 0.09, r * 0.13), QColor(120, 70, 0));
    d.fill(ellipse(r * 0.33, -r * 0.15, r * 0.09, r * 0.13), QColor(120, 70, 0));
    // Two quadratic curves between the same endpoints, with control points 0.65r and 0.45r below
    // them, enclose a filled crescent mouth.
    QPainterPath smile;
    smile.moveTo(-r * 0.4, r * 0.2);
    smile.quadTo(0, r * 0.65, r * 0.4, r * 0.2);
    smile.quadTo(0, r * 0.45, -r * 0.4, r * 0.2);
    d.fill(smile, QColor(200, 80, 30));
    return d;
}

Drawing sunRays(double r, const QColor& c) {
    Drawing d;
    for (int i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart; each base spans 6 degrees either side of its centre line
        // at 1.15r, and its tip is at 1.75r.
        const double a = i * kPi / 6, w = kPi / 30;
        d.fill(polygon({QPointF(std::cos(a - w) * r * 1.15, std::sin(a - w) * r * 1.15),
                        QPointF(std::cos(a) * r * 1.75, std::sin(a) * r * 1.75),
                        QPointF(std::cos(a + w) * r * 1.15, std::sin(a + w) * r * 1.15)}),
               c);
    }
    return d;
}

// The four ellipses are united into one outline, so the whole cloud takes one gradient fill.
Drawing cloud(double w, double h) {
    QPainterPath p = ellipse(0, 0, w * 0.5, h * 0.32);
    p = p.united(ellipse(-w * 0.22, -h * 0.18, w * 0.22, h * 0.3));
    p = p.united(ellipse(w * 0.12, -h * 0.28, w * 0.25, h * 0.36));
    p = p.united(ellipse(w * 0.33, -h * 0.05, w * 0.16, h * 0.24));
    Drawing d;
    d.fill(p, linearFill({0, -h * 0.6}, {0, h * 0.35}, {{0, QColor(255, 255, 255)}, {1, QColor(225, 235, 248)}}));
    return d;
}

Drawing star(double r, const QColor& c) {
    Drawing d;
    d.fill(starPath(r, 0.45, 5), radialFill({0, 0}, r, {{0, c.lighter(140)}, {1, c}}));
    return d;
}

// The crescent is a circle minus a larger circle shifted right and up, filled over the faint glow,
// which Drawing cuts where they overlap.
Drawing moon(double r) {
    Drawing d;
    d.fill(ellipse(0, 0, r * 1.8, r * 1.8),
           radialFill({0, 0}, r * 1.8, {{0.5, QColor(255, 250, 210, 90)}, {1, QColor(255, 250, 210, 0)}}));
    const QPainterPath crescent = ellipse(0, 0, r, r).subtracted(ellipse(r * 0.45, -r * 0.25, r * 0.85, r * 0.85));
    d.fill(crescent, QColor(255, 246, 190));
    return d;
}

// Back to front: the string as a stroke, the knot triangle, the body with a highlight above and
// left of centre, and a translucent white shine.
Drawing balloon(const QColor& c) {
    Drawing d;
    d.stroke([] {
        QPainterPath s;
        s.moveTo(0, 34);
        s.quadTo(-8, 55, 4, 75);
        return s;
    }(), 1.2, QColor(90, 90, 90));
    d.fill(polygon({QPointF(-4, 36), QPointF(4, 36), QPointF(0, 29)}), c.darker(130));
    d.fill(ellipse(0, 0, 24, 30), radialFill({-8, -10}, 34, {{0, c.lighter(160)}, {0.5, c}, {1, c.darker(125)}}));
    d.fill(ellipse(-9, -12, 4, 7), QColor(255, 255, 255, 150));
    return d;
}

Drawing note(const QColor& c) {
    Drawing d;
    QPainterPath head = ellipse(0, 0, 9, 6.5);
    // The QTransform turns the head 20 degrees about the origin, the head's own centre.
    head = QTransform().rotate(-20).map(head);
    d.fill(head, c);
    QPainterPath stem;
    stem.moveTo(8, -2);
    stem.lineTo(8, -34);
    stem.quadTo(14, -26, 22, -22);
    d.stroke(stem, 2.5, c);
    return d;
}

// Units scale with s, with the ground at the trunk's bottom, y = 0.35s. The crown, three united
// ellipses, is filled after the trunk and cuts the trunk's top away.
Drawing tree(double s) {
    Drawing d;
    d.fill(rect(-s * 0.08, -s * 0.2, s * 0.16, s * 0.55), QColor(130, 82, 45));
    QPainterPath crown = ellipse(0, -s * 0.45, s * 0.38, s * 0.32);
    crown = crown.united(ellipse(-s * 0.25, -s * 0.25, s * 0.25, s * 0.2));
    crown = crown.united(ellipse(s * 0.25, -s * 0.25, s * 0.25, s * 0.2));
    d.fill(crown, radialFill({-s * 0.1, -s * 0.55}, s * 0.6, {{0, QColor(120, 210, 90)}, {1, QColor(40, 140, 50)}}));
    d.fill(ellipse(-s * 0.12, -s * 0.5, s * 0.04, s * 0.04), QColor(230, 60, 60));
    d.fill(ellipse(s * 0.15, -s * 0.35, s * 0.04, s * 0.04), QColor(230, 60, 60));
    return d;
}

Drawing pine(double s, bool snowy) {
    Drawing d;
    d.fill(rect(-s * 0.06, -s * 0.1, s * 0.12, s * 0.25), QColor(110, 70, 40));
    for (int i = 0; i < 3; ++i) {
        // Each tier sits 0.25s higher than the one below, and its half-width shrinks from 0.42s to
        // 0.32s to 0.22s. The snow cap shares the tier's apex and covers roughly its top third.
        const double y = -s * 0.1 - i * s * 0.25, w = s * (0.42 - i * 0.1);
        d.fill(polygon({QPointF(-w, y), QPointF(w, y), QPointF(0, y - s * 0.38)}), QColor(30, 120 + 15 * i, 70));
        if (snowy) d.fill(polygon({QPointF(-w * 0.35, y - s * 0.25), QPointF(w * 0.35, y - s * 0.25), QPointF(0, y - s * 0.38)}),
                          QColor(250, 252, 255));
    }
    return d;
}

// Ground is y 0; the roof's base at y -43 overlaps the wall top by 2 px, and the later roof fill
// cuts that strip from the wall.
Drawing house(const QColor& wall, const QColor& roof) {
    Drawing d;
    d.fill(rect(-40, -45, 80, 45), wall);
    d.fill(polygon({QPointF(-50, -43), QPointF(50, -43), QPointF(0, -85)}), roof);
    d.fill(rect(-12, -28, 18, 28), QColor(150, 90, 50));
    d.fill(rect(14, -34, 16, 14), QColor(255, 240, 150));
    d.fill(rect(-32, -34, 14, 12), QColor(255, 240, 150));
    return d;
}

Drawing flower(const QColor& petals, double s) {
    QPainterPath p;
    for (int i = 0; i < 5; ++i) {
        const QPainterPath petal = ellipse(0, -s * 0.45, s * 0.28, s * 0.42);
        // Five copies of one petal rotated 72 degrees apart about the centre, united into one
        // outline.
        p = p.united(QTransform().rotate(i * 72).map(petal));
    }
    Drawing d;
    // A leaf: an ellipse turned -30 degrees and moved to the stem's right.
    d.fill(QTransform().translate(s * 0.55, s * 1.2).rotate(-30).map(ellipse(0, 0, s * 0.45, s * 0.18)), QColor(80, 170, 70));
    d.fill(p, radialFill({0, 0}, s * 0.9, {{0, petals.lighter(150)}, {1, petals}}));
    d.fill(ellipse(0, 0, s * 0.25, s * 0.25), QColor(255, 200, 40));
    // Lines draw above every fill of a shape, so the stem starts at the
    // petals' edge rather than under them.
    QPainterPath stem;
    stem.moveTo(0, s * 0.75);
    stem.quadTo(s * 0.2, s * 1.3, 0, s * 2.0);
    d.stroke(stem, 3, QColor(60, 150, 60));
    return d;
}

Drawing waves(const QColor& top, const QColor& bottom, double amp, double wl) {
    // Twice the stage wide plus a wavelength, so sliding by one wavelength loops.
    QPainterPath p;
    p.moveTo(-wl, 0);
    // n counts whole wavelengths in 2 * kStageW + 2 * wl; after truncation the right end, -wl + n
    // * wl, still reaches at least 2 * kStageW.
    const int n = static_cast<int>((kStageW * 2 + wl * 2) / wl);
    for (int i = 0; i < n; ++i) {
        const double x0 = -wl + i * wl;
        // Each wavelength is a crest and a trough, with control points at -amp and +amp, so the
        // curve peaks at half of amp.
        p.quadTo(x0 + wl * 0.25, -amp, x0 + wl * 0.5, 0);
        p.quadTo(x0 + wl * 0.75, amp, x0 + wl, 0);
    }
    // The wave band is closed with a flat bottom at y 140, which the gradient also ends on.
    p.lineTo(-wl + n * wl, 140);
    p.lineTo(-wl, 140);
    p.closeSubpath();
    Drawing d;
    d.fill(p, linearFill({0, -amp}, {0, 140}, {{0, top}, {1, bottom}}));
    return d;
}

// Ground is y 0 at the hull top; the mast is a stroke, so it shows above the sails, which are
// fills.
Drawing boat() {
    Drawing d;
    d.fill(polygon({QPointF(-60, 0), QPointF(60, 0), QPointF(42, 24), QPointF(-42, 24)}),
           linearFill({0, 0}, {0, 24}, {{0, QColor(220, 90, 60)}, {1, QColor(150, 50, 40)}}));
    d.fill(rect(-45, 6, 90, 4), QColor(255, 230, 120));
    d.fill(polygon({QPointF(4, -6), QPointF(4, -92), QPointF(56, -10)}), QColor(255, 255, 250));
    d.fill(polygon({QPointF(-4, -10), QPointF(-4, -76), QPointF(-42, -12)}), QColor(255, 210, 90));
    QPainterPath mast;
    mast.moveTo(0, 0);
    mast.lineTo(0, -98);
    d.stroke(mast, 3, QColor(110, 70, 40));
    return d;
}

Drawing bridge() {
    Drawing d;
    QPainterPath deck;
    deck.moveTo(-20, 0);
    deck.lineTo(570, 0);
    deck.lineTo(570, 70);
    double x = 570;
    // Four arches from right to left, each 110 px wide, with 20 px piers between: 550..440,
    // 420..310, 290..180 and 160..50. The control point at y -8 puts each arch top at y 16.
    for (int i = 0; i < 4; ++i) {
        const double right = x - 20, left = right - 110;
        deck.lineTo(right, 70);
        deck.lineTo(right, 40);
        deck.quadTo((left + right) / 2, -8, left, 40);
        deck.lineTo(left, 70);
        x = left;
    }
    deck.lineTo(-20, 70);
    deck.closeSubpath();
    d.fill(deck, linearFill({0, 0}, {0, 70}, {{0, QColor(190, 140, 100)}, {1, QColor(140, 95, 70)}}));
    // Two towers centred at x 150 and 400, each with a roof and a lit window.
    for (int i = 0; i < 2; ++i) {
        const double cx = 150 + i * 250;
        d.fill(rect(cx - 22, -90, 44, 92), QColor(120, 110, 140));
        d.fill(polygon({QPointF(cx - 28, -88), QPointF(cx + 28, -88), QPointF(cx, -120)}), QColor(80, 70, 150));
        d.fill(rect(cx - 8, -72, 16, 24), QColor(255, 235, 140));
    }
    // The parapet strip is filled last, along the top edge of the deck.
    d.fill(rect(-20, -8, 590, 8), QColor(230, 200, 150));
    return d;
}

Drawing snowflake(double r) {
    Drawing d;
    QPainterPath p;
    // Six arms 60 degrees apart. At 0.55r each arm gets two twigs of length 0.3r, 0.7 rad either
    // side, each drawn as its own open subpath and stroked, never filled.
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        const QPointF tip(std::cos(a) * r, std::sin(a) * r), mid(std::cos(a) * r * 0.55, std::sin(a) * r * 0.55);
        p.moveTo(0, 0);
        p.lineTo(tip);
        p.moveTo(mid);
        p.lineTo(mid + QPointF(std::cos(a + 0.7) * r * 0.3, std::sin(a + 0.7) * r * 0.3));
        p.moveTo(mid);
        p.lineTo(mid + QPointF(std::cos(a - 0.7) * r * 0.3, std::sin(a - 0.7) * r * 0.3));
    }
    d.stroke(p, 1.6, QColor(255, 255, 255));
    return d;
}

// Ground is y 0. Back to front: the body ball, head, hat brim and crown, eyes, nose, scarf and
// three buttons 15 px apart.
Drawing snowman() {
    Drawing d;
    d.fill(ellipse(0, -35, 38, 36), radialFill({-10, -45}, 50, {{0, QColor(255, 255, 255)}, {1, QColor(205, 220, 240)}}));
    d.fill(ellipse(0, -100, 27, 26), radialFill({-8, -108}, 36, {{0, QColor(255, 255, 255)}, {1, QColor(205, 220, 240)}}));
    d.fill(rect(-22, -132, 44, 8), QColor(40, 40, 60));
    d.fill(rect(-15, -160, 30, 30), QColor(40, 40, 60));
    d.fill(ellipse(-9, -106, 3, 3), QColor(30, 30, 30));
    d.fill(ellipse(9, -106, 3, 3), QColor(30, 30, 30));
    d.fill(polygon({QPointF(0, -99), QPointF(0, -93), QPointF(22, -95)}), QColor(255, 130, 30));
    d.fill(rect(-26, -78, 52, 8), QColor(220, 40, 50));
    for (int i = 0; i < 3; ++i) d.fill(ellipse(0, -55 + i * 15, 3.5, 3.5), QColor(40, 40, 60));
    return d;
}

Drawing cake() {
    Drawing d;
    d.fill(ellipse(0, 0, 95, 14), QColor(235, 235, 245));
    d.fill(rect(-80, -60, 160, 58), linearFill({0, -60}, {0, 0}, {{0, QColor(255, 190, 210)}, {1, QColor(240, 130, 170)}}));
    d.fill(rect(-60, -100, 120, 42), linearFill({0, -100}, {0, -58}, {{0, QColor(255, 245, 200)}, {1, QColor(250, 210, 140)}}));
    // Eight icing dots every 20 px along the joint of the two tiers at y -58.
    for (int i = 0; i < 8; ++i) d.fill(ellipse(-70 + i * 20, -58, 7, 6), QColor(255, 255, 255));
    const QColor candles[] = {QColor(90, 160, 255), QColor(255, 120, 120), QColor(120, 220, 120)};
    for (int i = 0; i < 3; ++i) d.fill(rect(-34 + i * 30, -128, 8, 28), candles[i]);
    d.fill(ellipse(-40, -30, 6, 6), QColor(255, 80, 80));
    d.fill(ellipse(0, -34, 6, 6), QColor(255, 220, 60));
    d.fill(ellipse(40, -30, 6, 6), QColor(120, 200, 255));
    return d;
}

// A teardrop with its base at the origin, rising 18 px; it is a separate drawing from cake().
Drawing flame() {
    Drawing d;
    QPainterPath p;
    p.moveTo(0, 0);
    p.quadTo(-7, -6, 0, -18);
    p.quadTo(7, -6, 0, 0);
    d.fill(p, radialFill({0, -5}, 12, {{0, QColor(255, 255, 200)}, {1, QColor(255, 140, 0)}}));
    return d;
}

// The tail is filled first, so the body cuts the part of the tail it covers.
Drawing fish(const QColor& c) {
    Drawing d;
    d.fill(polygon({QPointF(-22, 0), QPointF(-40, -14), QPointF(-40, 14)}), c.darker(120));
    d.fill(ellipse(0, 0, 26, 15), radialFill({-4, -5}, 30, {{0, c.lighter(150)}, {1, c}}));
    d.fill(ellipse(13, -4, 4, 4), QColor(255, 255, 255));
    d.fill(ellipse(14, -4, 2, 2), QColor(20, 20, 20));
    return d;
}

Drawing bubble(double r) {
    Drawing d;
    d.fill(ellipse(0, 0, r, r), radialFill({-r * 0.3, -r * 0.3}, r, {{0, QColor(255, 255, 255, 200)}, {1, QColor(180, 220, 255, 70)}}));
    return d;
}

// Fixed stage coordinates; the same rounded rectangle is filled and then stroked as its outline.
Drawing lyricPanel() {
    Drawing d;
    QPainterPath p;
    p.addRoundedRect(QRectF(25, 332, 500, 52), 20, 20);
    d.fill(p, QColor(255, 252, 235, 190));
    d.stroke(p, 2.5, QColor(120, 180, 210, 200));
    return d;
}

Drawing lambBody() {
    Drawing d;
    QPainterPath wool = ellipse(0, 0, 34, 22);
    // Seven wool puffs 9.5 px apart, alternating 4 px up and down, united with the body ellipse
    // into one outline.
    for (int i = 0; i < 7; ++i) wool = wool.united(ellipse(-28 + i * 9.5, -16 + (i % 2) * 4, 10, 10));
    d.fill(wool, radialFill({-8, -10}, 44, {{0, QColor(255, 255, 255)}, {1, QColor(225, 225, 230)}}));
    d.fill(ellipse(34, -14, 13, 10), QColor(90, 80, 85));
    d.fill(ellipse(30, -24, 7, 4), QColor(70, 60, 65));
    d.fill(ellipse(38, -17, 3, 3), QColor(255, 255, 255));
    d.fill(ellipse(38.5, -17, 1.5, 1.5), QColor(0, 0, 0));
    d.fill(ellipse(-34, -6, 6, 5), QColor(250, 250, 250));
    return d;
}

Drawing lambLeg() {
    Drawing d;
    d.fill(rect(-3, 0, 6, 22), QColor(80, 70, 75));
    return d;
}

Drawing tigerBody() {
    Drawing d;
    QPainterPath tail;
    tail.moveTo(-44, -8);
    tail.quadTo(-70, -30, -62, -48);
    d.stroke(tail, 5, QColor(240, 140, 30));
    d.fill(ellipse(0, 0, 46, 24), linearFill({0, -24}, {0, 24}, {{0, QColor(255, 170, 50)}, {1, QColor(235, 120, 20)}}));
    d.fill(ellipse(0, 10, 30, 11), QColor(255, 235, 200));
    // Four dark stripe triangles 14 px apart, hanging from the top of the back.
    for (int i = 0; i < 4; ++i) d.fill(polygon({QPointF(-25 + i * 14, -23), QPointF(-17 + i * 14, -23), QPointF(-21 + i * 14, -5)}), QColor(60, 40, 30));
    // Head.
    d.fill(ellipse(38, -34, 9, 9), QColor(240, 130, 30));
    d.fill(ellipse(64, -34, 9, 9), QColor(240, 130, 30));
    d.fill(ellipse(51, -18, 24, 21), radialFill({45, -25}, 30, {{0, QColor(255, 190, 80)}, {1, QColor(240, 130, 30)}}));
    d.fill(ellipse(51, -8, 13, 9), QColor(255, 240, 215));
    d.fill(ellipse(43, -22, 4, 5), QColor(30, 30, 30));
    d.fill(ellipse(60, -22, 4, 5), QColor(30, 30, 30));
    d.fill(ellipse(51, -12, 4, 3), QColor(200, 70, 70));
    d.fill(polygon({QPointF(46, -38), QPointF(56, -38), QPointF(51, -30)}), QColor(60, 40, 30));
    return d;
}

Drawing tigerLeg() {
    Drawing d;
    QPainterPath p;
    p.addRoundedRect(QRectF(-5, -4, 10, 24), 4, 4);
    d.fill(p, QColor(235, 125, 25));
    return d;
}

Drawing bee() {
    Drawing d;
    d.fill(ellipse(-4, -10, 7, 9), QColor(230, 245, 255, 200));
    d.fill(ellipse(5, -10, 7, 9), QColor(230, 245, 255, 200));
    d.fill(ellipse(0, 0, 13, 9), QColor(255, 210, 30));
    // Each stripe is a rectangle clipped to the body ellipse, so it never pokes out past the
    // body's edge.
    d.fill(rect(-4, -9, 4, 18).intersected(ellipse(0, 0, 13, 9)), QColor(40, 30, 20));
    d.fill(rect(5, -9, 3, 18).intersected(ellipse(0, 0, 13, 9)), QColor(40, 30, 20));
    d.fill(ellipse(10, -2, 2, 2), QColor(0, 0, 0));
    return d;
}

swfw::Shape butterflyWings(double open) {
    // Two wings of 10 curve segments each; `open` 0..1 squeezes them
    // horizontally, so both ends share every edge.
    swfw::Shape s;
    s.addFill(swfw::FillStyle::solid({255, 120, 180, 255}));
    s.addFill(swfw::FillStyle::solid({120, 170, 255, 255}));
    for (int side = -1; side <= 1; side += 2) {
        s.fill0(0).fill1(side < 0 ? 1 : 2).line(0);
        // The half-width runs from 4.5 px when `open` is 0 to 30 px when it is 1; at 0.5 it is
        // 17.25 px.
        const double w = (0.15 + 0.85 * open) * 30;
        std::vector<QPointF> pts;
        // Eleven points from the top (0, -26) to the bottom (0, 26), where r returns to 1; between
        // them r swells by up to 35 percent.
        for (int i = 0; i <= 10; ++i) {
            const double a = i * kPi / 10;
            const double r = 1.0 + 0.35 * std::sin(a * 2);
            pts.emplace_back(side * std::sin(a) * w * r, -std::cos(a) * 26 * r);
        }
        s.moveTo(tw(pts[0].x()), tw(pts[0].y()));
        for (std::size_t i = 1; i < pts.size(); ++i) {
            // The control point is the midpoint of two neighbours pushed 4 percent away from the
            // origin, so each segment bows outward.
            const QPointF c = (pts[i - 1] + pts[i]) / 2 * 1.04;
            s.curveTo(tw(c.x()), tw(c.y()), tw(pts[i].x()), tw(pts[i].y()));
        }
        // The closing straight line back to the top point makes 11 edges per wing for any `open`,
        // which keeps a morph's start and end matched.
        s.lineTo(tw(pts[0].x()), tw(pts[0].y()));
    }
    return s;
}

// A thin body ellipse plus two antennae, each started with its own moveTo and stroked.
Drawing butterflyBody() {
    Drawing d;
    d.fill(ellipse(0, 0, 3.5, 20), QColor(70, 50, 60));
    QPainterPath a;
    a.moveTo(-1, -18);
    a.quadTo(-6, -30, -10, -32);
    a.moveTo(1, -18);
    a.quadTo(6, -30, 10, -32);
    d.stroke(a, 1.2, QColor(70, 50, 60));
    return d;
}

}  // namespace art

}  // namespace democontent
