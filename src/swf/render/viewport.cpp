#include "swf/render/viewport.h"

#include <algorithm>
#include <cmath>

namespace swf {

QRectF showAllRect(const Rect& s, const QRectF& area) {
    double w = s.width() / 20.0, h = s.height() / 20.0;
    if (w <= 0 || h <= 0 || area.isEmpty()) return area;
    double scale = std::min(area.width() / w, area.height() / h);
    // Whole device pixels: the back buffer is blitted without resampling.
    double dw = std::round(w * scale), dh = std::round(h * scale);
    return QRectF(std::round(area.x() + (area.width() - dw) / 2),
                  std::round(area.y() + (area.height() - dh) / 2), dw, dh);
}

QTransform showAllTransform(const Rect& s, const QRectF& area) {
    QRectF r = showAllRect(s, area);
    double w = s.width(), h = s.height();
    if (w <= 0 || h <= 0) return QTransform::fromScale(1 / 20.0, 1 / 20.0);
    double sx = r.width() / w, sy = r.height() / h;
    return QTransform(sx, 0, 0, sy, r.x() - s.xMin * sx, r.y() - s.yMin * sy);
}

}  // namespace swf
