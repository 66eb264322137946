#include "swf/render/morph.h"

#include <algorithm>
#include <cmath>

#include "swf/timeline/geometry.h"

namespace swf {

namespace {

int32_t mix(int32_t a, int32_t b, double t) {
    return int32_t(std::lround(a + (double(b) - a) * t));
}

// A straight edge as a quadratic with its control point in the middle, so it can
// morph into a curve.
void asCurve(const ShapeRecord& r, int32_t& cx, int32_t& cy, int32_t& ax, int32_t& ay) {
    if (r.kind == ShapeRecord::Kind::CurvedEdge) {
        cx = r.dx;
        cy = r.dy;
        ax = r.adx;
        ay = r.ady;
    } else {
        cx = r.dx / 2;
        cy = r.dy / 2;
        ax = r.dx - cx;
        ay = r.dy - cy;
    }
}

// Morph colours are cut towards zero, not rounded, as Flash's pictures show:
// red to blue at ratio 43691 is (84, 0, 170).
Rgba mixColor(const Rgba& a, const Rgba& b, double t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        return uint8_t(std::clamp(x + (double(y) - x) * t, 0.0, 255.0));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace

FillStyle lerpFill(const FillStyle& a, const FillStyle& b, double t) {
    FillStyle f = a;
    f.color = mixColor(a.color, b.color, t);
    f.matrix = lerp(a.matrix, b.matrix, t);
    f.gradient.focalPoint =
        a.gradient.focalPoint + (b.gradient.focalPoint - a.gradient.focalPoint) * t;
    for (size_t i = 0; i < f.gradient.records.size() && i < b.gradient.records.size(); ++i) {
        f.gradient.records[i].ratio = uint8_t(
            std::lround(a.gradient.records[i].ratio +
                        (double(b.gradient.records[i].ratio) - a.gradient.records[i].ratio) * t));
        f.gradient.records[i].color =
            mixColor(a.gradient.records[i].color, b.gradient.records[i].color, t);
    }
    return f;
}

Shape interpolateMorph(const DefineMorphShape& m, double t) {
    Shape s;
    StyleTable table;
    for (size_t i = 0; i < m.startFills.size(); ++i)
        table.fills.push_back(i < m.endFills.size() ? lerpFill(m.startFills[i], m.endFills[i], t)
                                                    : m.startFills[i]);
    for (size_t i = 0; i < m.startLines.size(); ++i) {
        LineStyle l = m.startLines[i];
        if (i < m.endLines.size()) {
            const LineStyle& e = m.endLines[i];
            l.width = uint16_t(std::lround(l.width + (double(e.width) - l.width) * t));
            l.color = mixColor(l.color, e.color, t);
            if (l.fill && e.fill) l.fill = lerpFill(*l.fill, *e.fill, t);
        }
        table.lines.push_back(l);
    }
    s.styleTables.push_back(std::move(table));

    const auto& a = m.startEdges.records;
    const auto& b = m.endEdges.records;
    size_t j = 0;
    for (const ShapeRecord& r : a) {
        if (r.kind == ShapeRecord::Kind::StyleChange) {
            ShapeRecord out = r;
            out.hasNewStyles = false;
            // The end shape repeats the moves (only the moves) of the start shape.
            if (j < b.size() && b[j].kind == ShapeRecord::Kind::StyleChange) {
                const ShapeRecord& e = b[j++];
                if (r.hasMove && e.hasMove) {
                    out.moveX = mix(r.moveX, e.moveX, t);
                    out.moveY = mix(r.moveY, e.moveY, t);
                } else if (e.hasMove) {
                    out.hasMove = true;
                    out.moveX = mix(0, e.moveX, t);
                    out.moveY = mix(0, e.moveY, t);
                }
            }
            s.records.push_back(out);
            continue;
        }
        while (j < b.size() && b[j].kind == ShapeRecord::Kind::StyleChange) ++j;
        if (j >= b.size()) {
            s.records.push_back(r);
            continue;
        }
        const ShapeRecord& e = b[j++];
        ShapeRecord out;
        if (r.kind == ShapeRecord::Kind::StraightEdge &&
            e.kind == ShapeRecord::Kind::StraightEdge) {
            out.kind = ShapeRecord::Kind::StraightEdge;
            out.dx = mix(r.dx, e.dx, t);
            out.dy = mix(r.dy, e.dy, t);
        } else {
            int32_t c1x, c1y, a1x, a1y, c2x, c2y, a2x, a2y;
            asCurve(r, c1x, c1y, a1x, a1y);
            asCurve(e, c2x, c2y, a2x, a2y);
            out.kind = ShapeRecord::Kind::CurvedEdge;
            out.dx = mix(c1x, c2x, t);
            out.dy = mix(c1y, c2y, t);
            out.adx = mix(a1x, a2x, t);
            out.ady = mix(a1y, a2y, t);
        }
        s.records.push_back(out);
    }
    return s;
}

}  // namespace swf
