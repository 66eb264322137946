#include "swf/render/aliased_coverage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace swf {

namespace {

struct Edge {
    double x0, y0, x1, y1;
    int dir;  // +1 downwards, -1 upwards
};

// Quadratic curves (every curve a shape stores) are cut the way Flash's
// tessellator cuts them, measured on its pictures: into chords of equal error
// along the parabola (R. Levien, "Flattening quadratic Béziers", 2019), as few
// as keep within the tolerance. The two functions approximate the integral
// that spaces the cuts and its inverse.
double approxIntegral(double x) {
    const double d = 0.67;
    return x / (1 - d + std::sqrt(std::sqrt(d * d * d * d + 0.25 * x * x)));
}
double approxInverseIntegral(double x) {
    const double b = 0.39;
    return x * (1 - b + std::sqrt(b * b + 0.25 * x * x));
}

template <typename Sink>
void flattenQuad(QPointF p0, QPointF p1, QPointF p2, double tol, Sink& sink) {
    const double ddx = 2 * p1.x() - p0.x() - p2.x(), ddy = 2 * p1.y() - p0.y() - p2.y();
    const double u0 = (p1.x() - p0.x()) * ddx + (p1.y() - p0.y()) * ddy;
    const double u2 = (p2.x() - p1.x()) * ddx + (p2.y() - p1.y()) * ddy;
    const double cross = (p2.x() - p0.x()) * ddy - (p2.y() - p0.y()) * ddx;
    const double x0 = u0 / cross, x2 = u2 / cross;
    const double scale = std::abs(cross) / (std::hypot(ddx, ddy) * std::abs(x2 - x0));
    const double a0 = approxIntegral(x0), a2 = approxIntegral(x2);
    const double count = 0.5 * std::abs(a2 - a0) * std::sqrt(scale / tol);
    if (!std::isfinite(count) || !std::isfinite(x0) || !std::isfinite(x2) || cross == 0) return;
    const int n = int(std::clamp(std::ceil(count), 1.0, 256.0));
    for (int i = 1; i < n; ++i) {
        const double u = approxInverseIntegral(a0 + (a2 - a0) * i / n);
        const double t = (u - x0) / (x2 - x0), v = 1 - t;
        sink.lineTo(v * v * p0 + 2 * v * t * p1 + t * t * p2);
    }
}

// Other cubics (a line's round joins and caps): n equal steps, whose chords
// stray at most 3/4 |second difference| / n².
template <typename Sink>
void flattenCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tol, Sink& sink) {
    QPointF d1 = p0 - 2 * c1 + c2, d2 = c1 - 2 * c2 + p3;
    double dd = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    double steps = std::ceil(std::sqrt(0.75 * dd / tol));
    int n = std::isfinite(steps) ? int(std::clamp(steps, 1.0, 256.0)) : 1;
    for (int k = 1; k < n; ++k) {
        double u = double(k) / n, v = 1 - u;
        sink.lineTo(v * v * v * p0 + 3 * v * v * u * c1 + 3 * v * u * u * c2 + u * u * u * p3);
    }
}

// Walks a path's outline as straight pieces, curves cut into equal steps.
template <typename Sink>
void walkFlattened(const QPainterPath& path, const QTransform& t, double tolerance, Sink& sink) {
    tolerance = std::max(tolerance, 1e-3);
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const QPointF p = t.map(QPointF(e));
        if (e.type == QPainterPath::MoveToElement) {
            sink.moveTo(p);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const QPointF c1 = p, c2 = t.map(QPointF(path.elementAt(i + 1)));
            const QPointF end = t.map(QPointF(path.elementAt(i + 2)));
            i += 2;
            // QPainterPath keeps a quadratic as a cubic: recover its control point.
            const QPointF q = (3 * c1 - last) / 2;
            const QPointF q2 = (3 * c2 - end) / 2;
            const double slack = 1e-6 * (1 + std::abs(q.x()) + std::abs(q.y()));
            if (std::hypot(q.x() - q2.x(), q.y() - q2.y()) < slack)
                flattenQuad(last, q, end, tolerance, sink);
            else
                flattenCubic(last, c1, c2, end, tolerance, sink);
            sink.lineTo(end);
            last = end;
            continue;
        } else {
            sink.lineTo(p);
        }
        last = p;
    }
}

// Flash's rasteriser holds corner points in 1/256 pixel: a point a hair's
// breadth from a pixel centre moves onto the grid first.
constexpr double kSubpixels = 256;
QPointF snapped(QPointF p) {
    return QPointF(std::round(p.x() * kSubpixels) / kSubpixels,
                   std::round(p.y() * kSubpixels) / kSubpixels);
}

class EdgeList {
  public:
    void moveTo(QPointF p) {
        p = snapped(p);
        close();
        start_ = last_ = p;
    }
    void lineTo(QPointF p) {
        p = snapped(p);
        if (p.y() != last_.y())
            edges_.push_back({last_.x(), last_.y(), p.x(), p.y(), p.y() > last_.y() ? 1 : -1});
        last_ = p;
    }
    void close() {
        if (last_ != start_) lineTo(start_);
    }
    std::vector<Edge>& edges() { return edges_; }

  private:
    std::vector<Edge> edges_;
    QPointF start_, last_;
};

// The first pixel row whose centre is at or below y.
int rowAtOrBelow(double y) { return int(std::ceil(y - 0.5)); }

}  // namespace

AliasedCoverage aliasedCoverage(const QPainterPath& path, const QRect& limit, double tolerance,
                                size_t maxCrossings) {
    AliasedCoverage out;
    if (limit.isEmpty() || path.isEmpty()) return out;
    EdgeList list;
    walkFlattened(path, QTransform(), tolerance, list);
    list.close();
    const int top = limit.top(), rows = limit.height();
    // Each edge crosses the rows whose centres lie in [min y, max y): the top end
    // counts, the bottom end does not, so a vertex shared by two edges counts once.
    std::vector<std::vector<std::pair<double, int>>> crossings(static_cast<size_t>(rows));
    size_t total = 0;
    for (const Edge& e : list.edges()) {
        if (!std::isfinite(e.x0) || !std::isfinite(e.y0) || !std::isfinite(e.x1) ||
            !std::isfinite(e.y1))
            continue;
        double ya = std::min(e.y0, e.y1), yb = std::max(e.y0, e.y1);
        int r0 = std::max(rowAtOrBelow(ya), top);
        int r1 = std::min(rowAtOrBelow(yb), top + rows);
        if (r1 <= r0) continue;
        total += size_t(r1 - r0);
        if (total > maxCrossings) {
            out.ok = false;
            return out;
        }
        const double slope = (e.x1 - e.x0) / (e.y1 - e.y0);
        for (int r = r0; r < r1; ++r) {
            double x = e.x0 + (r + 0.5 - e.y0) * slope;
            crossings[size_t(r - top)].push_back({x, e.dir});
        }
    }
    const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    const int left = limit.left(), right = limit.left() + limit.width();  // exclusive
    std::vector<QRect> rects;
    for (int r = 0; r < rows; ++r) {
        auto& row = crossings[size_t(r)];
        if (row.empty()) continue;
        std::sort(row.begin(), row.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        int winding = 0;
        const size_t firstRect = rects.size();
        for (size_t k = 0; k + 1 < row.size(); ++k) {
            winding += row[k].second;
            bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
            if (!inside) continue;
            // Pixels whose centre is in [xa, xb): a centre on the left end is in.
            double xa = std::clamp(row[k].first, double(left) - 1, double(right) + 1);
            double xb = std::clamp(row[k + 1].first, double(left) - 1, double(right) + 1);
            int a = std::max(int(std::ceil(xa - 0.5)), left);
            int b = std::min(int(std::ceil(xb - 0.5)), right);
            if (b <= a) continue;
            if (rects.size() > firstRect && rects.back().right() + 1 >= a) {
                rects.back().setRight(std::max(rects.back().right(), b - 1));
            } else {
                rects.emplace_back(a, top + r, b - a, 1);
            }
        }
    }
    if (!rects.empty()) out.region.setRects(rects.data(), int(rects.size()));
    return out;
}

QPainterPath flattenPath(const QPainterPath& path, const QTransform& t, double tolerance) {
    struct Sink {
        QPainterPath out;
        void moveTo(QPointF p) { out.moveTo(p); }
        void lineTo(QPointF p) { out.lineTo(p); }
    } sink;
    sink.out.setFillRule(path.fillRule());
    walkFlattened(path, t, tolerance, sink);
    return sink.out;
}

}  // namespace swf
