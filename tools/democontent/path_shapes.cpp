#include "path_shapes.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace democontent {

swfw::Rgba toRgba(const QColor& c) {
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue()), static_cast<std::uint8_t>(c.alpha())};
}

namespace {

std::int32_t q(double v) { return static_cast<std::int32_t>(std::lround(v)); }

// Flash has only quadratic curves. A cubic that is a raised quadratic (as
// TrueType outlines are) maps exactly; others are split until one quadratic
// is within `tol` of both ends' tangents.
void cubicToQuads(swfw::Shape& s, QPointF p0, QPointF c1, QPointF c2, QPointF p3, double scale, double tol,
                  int depth = 0) {
    const QPointF q1 = (3 * c1 - p0) / 2, q2 = (3 * c2 - p3) / 2;
    const QPointF d = q1 - q2;
    if (depth >= 6 || std::hypot(d.x(), d.y()) * scale <= tol) {
        const QPointF c = (q1 + q2) / 2;
        s.curveTo(q(c.x() * scale), q(c.y() * scale), q(p3.x() * scale), q(p3.y() * scale));
        return;
    }
    const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2;
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, m = (ab + bc) / 2;
    cubicToQuads(s, p0, a, ab, m, scale, tol, depth + 1);
    cubicToQuads(s, m, bc, c, p3, scale, tol, depth + 1);
}

std::vector<QPainterPath> subpaths(const QPainterPath& path) {
    std::vector<QPainterPath> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.isMoveTo()) {
            out.emplace_back(QPointF(e.x, e.y));
        } else if (out.empty()) {
            continue;
        } else if (e.isLineTo()) {
            out.back().lineTo(e.x, e.y);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            out.back().cubicTo(QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y));
            i += 2;
        }
    }
    return out;
}

double signedArea(const QPolygonF& poly) {
    double a = 0;
    for (int i = 0; i < poly.size(); ++i) {
        const QPointF& p = poly[i];
        const QPointF& n = poly[(i + 1) % poly.size()];
        a += p.x() * n.y() - n.x() * p.y();
    }
    return a / 2;
}

void emit(swfw::Shape& s, const QPainterPath& sub, double scale) {
    const double tol = 2.0;  // output units
    QPointF pen;
    std::int32_t sx = 0, sy = 0;
    for (int i = 0; i < sub.elementCount(); ++i) {
        const auto e = sub.elementAt(i);
        if (e.isMoveTo()) {
            pen = QPointF(e.x, e.y);
            sx = q(e.x * scale);
            sy = q(e.y * scale);
            s.moveTo(sx, sy);
        } else if (e.isLineTo()) {
            pen = QPointF(e.x, e.y);
            s.lineTo(q(e.x * scale), q(e.y * scale));
        } else if (e.isCurveTo()) {
            const auto c2 = sub.elementAt(i + 1), end = sub.elementAt(i + 2);
            cubicToQuads(s, pen, QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y), scale, tol);
            pen = QPointF(end.x, end.y);
            i += 2;
        }
    }
    if (s.pen() != std::make_pair(sx, sy)) s.lineTo(sx, sy);
}

}  // namespace

void appendFilledPath(swfw::Shape& shape, const QPainterPath& path, double scale, int fillSide,
                      std::uint32_t fillIndex) {
    const auto subs = subpaths(path);
    std::vector<QPolygonF> polys;
    for (const auto& sp : subs) polys.push_back(sp.toFillPolygon());
    bool first = true;
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (polys[i].size() < 3 || std::abs(signedArea(polys[i])) * scale * scale < 4.0) continue;
        // Nesting depth by even-odd containment decides outline or hole.
        int depth = 0;
        const QPointF probe = polys[i].first();
        for (std::size_t j = 0; j < subs.size(); ++j)
            if (j != i && polys[j].size() >= 3 && polys[j].containsPoint(probe, Qt::OddEvenFill)) ++depth;
        // On screen (y down) a positive area runs clockwise: the inside is on
        // the right of every edge.
        const bool insideRight = signedArea(polys[i]) > 0;
        const bool wantInsideRight = (fillSide == 1) == (depth % 2 == 0);
        const QPainterPath oriented = insideRight == wantInsideRight ? subs[i] : subs[i].toReversed();
        if (first) {
            if (fillSide == 1)
                shape.fill0(0).fill1(fillIndex).line(0);
            else
                shape.fill0(fillIndex);
            first = false;
        }
        emit(shape, oriented, scale);
    }
}

void appendStrokedPath(swfw::Shape& shape, const QPainterPath& path, double scale, std::uint32_t lineIndex) {
    shape.fill0(0).fill1(0).line(lineIndex);
    const double tol = 2.0;
    for (const auto& sub : subpaths(path)) {
        QPointF pen;
        for (int i = 0; i < sub.elementCount(); ++i) {
            const auto e = sub.elementAt(i);
            if (e.isMoveTo()) {
                pen = QPointF(e.x, e.y);
                shape.moveTo(q(e.x * scale), q(e.y * scale));
            } else if (e.isLineTo()) {
                pen = QPointF(e.x, e.y);
                shape.lineTo(q(e.x * scale), q(e.y * scale));
            } else if (e.isCurveTo()) {
                const auto c2 = sub.elementAt(i + 1), end = sub.elementAt(i + 2);
                cubicToQuads(shape, pen, QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y), scale, tol);
                pen = QPointF(end.x, end.y);
                i += 2;
            }
        }
    }
}

namespace {

swfw::Gradient gradientOf(const std::vector<std::pair<double, QColor>>& stops) {
    swfw::Gradient g;
    for (const auto& [at, color] : stops)
        g.stops.push_back({static_cast<std::uint8_t>(std::lround(std::clamp(at, 0.0, 1.0) * 255)), toRgba(color)});
    return g;
}

}  // namespace

swfw::FillStyle linearFill(QPointF from, QPointF to, std::vector<std::pair<double, QColor>> stops) {
    // The gradient square runs -16384..16384 twips along x; map it onto the
    // segment from..to (pixels, so times 20).
    const QPointF d = (to - from) * 20.0, mid = (from + to) / 2 * 20.0;
    const double len = std::hypot(d.x(), d.y()) / 32768.0, angle = std::atan2(d.y(), d.x());
    swfw::Matrix m = swfw::Matrix::rotateAt(angle, len, q(mid.x()), q(mid.y()));
    return swfw::FillStyle::linear(gradientOf(stops), m);
}

swfw::FillStyle radialFill(QPointF centre, double radius, std::vector<std::pair<double, QColor>> stops,
                           std::optional<double> focal) {
    const double s = radius * 20.0 / 16384.0;
    swfw::Matrix m = swfw::Matrix::scaleAt(s, s, q(centre.x() * 20), q(centre.y() * 20));
    swfw::Gradient g = gradientOf(stops);
    if (focal) {
        g.focalPoint = *focal;
        return swfw::FillStyle::focal(std::move(g), m);
    }
    return swfw::FillStyle::radial(std::move(g), m);
}

void Drawing::fill(const QPainterPath& path, const swfw::FillStyle& style) {
    QPainterPath p = path;
    p.setFillRule(Qt::WindingFill);
    for (Item& it : items_)
        if (!it.line) it.path = it.path.subtracted(p);
    items_.push_back({p.simplified(), style, std::nullopt});
}

void Drawing::stroke(const QPainterPath& path, double widthPx, const QColor& color) {
    items_.push_back({path, {}, swfw::LineStyle::of(static_cast<std::uint16_t>(std::lround(widthPx * 20)), toRgba(color))});
}

swfw::Shape Drawing::shape() const {
    swfw::Shape s;
    for (const Item& it : items_) {
        if (it.line) {
            appendStrokedPath(s, it.path, 20.0, s.addLine(*it.line));
        } else if (!it.path.isEmpty()) {
            appendFilledPath(s, it.path, 20.0, 1, s.addFill(it.fill));
        }
    }
    return s;
}

}  // namespace democontent
