#include "swf/timeline/drawing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace swf {

namespace {

// Versions are unique across all drawings: the renderer and the hit test cache
// a drawing's outline by its clip's address and version, and a clip made where
// a removed one lived must not find the old outline under a repeated number.
uint64_t freshVersion() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void Drawing::clear() {
    shape_ = {};
    closingEdge_ = false;
    fill_ = line_ = 0;
    x_ = y_ = 0;
    fillOpen_ = false;
    bounds_ = strokeBounds_ = {};
    hasBounds_ = hasStrokeBounds_ = false;
    halfWidth_ = 0;
    version_ = freshVersion();
}

namespace {
void include(Rect& r, bool& has, Rect add) {
    if (!has) {
        r = add;
        has = true;
        return;
    }
    r.xMin = std::min(r.xMin, add.xMin);
    r.xMax = std::max(r.xMax, add.xMax);
    r.yMin = std::min(r.yMin, add.yMin);
    r.yMax = std::max(r.yMax, add.yMax);
}
}  // namespace

void Drawing::grow(int32_t x, int32_t y) {
    include(bounds_, hasBounds_, {x, x, y, y});
    growStroke(x, y);
}

// A curve bounds only what it passes through, not its control point: where
// it turns back on either axis, at t = (p0 - c) / (p0 - 2c + p1).
void Drawing::growCurve(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    auto extremum = [](double p0, double c, double p1, double& t) {
        const double den = p0 - 2 * c + p1;
        if (den == 0) return false;
        t = (p0 - c) / den;
        return t > 0 && t < 1;
    };
    auto at = [](double p0, double c, double p1, double t) {
        const double u = 1 - t;
        const double v = u * u * p0 + 2 * t * u * c + t * t * p1;
        return static_cast<int32_t>(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX)));
    };
    double t = 0;
    if (extremum(x_, cx, x, t)) grow(at(x_, cx, x, t), at(y_, cy, y, t));
    if (extremum(y_, cy, y, t)) grow(at(x_, cx, x, t), at(y_, cy, y, t));
}

// Flash widens the bounds of stroked edges by half the line's width on every
// side of each point, whatever the caps and joints.
void Drawing::growStroke(int32_t x, int32_t y) {
    const int64_t h = halfWidth_;
    auto fit = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    include(strokeBounds_, hasStrokeBounds_, {fit(x - h), fit(x + h), fit(y - h), fit(y + h)});
}

void Drawing::dropClosingEdge() {
    if (closingEdge_ && !shape_.records.empty()) shape_.records.pop_back();
    closingEdge_ = false;
}

void Drawing::addClosingEdge() {
    if (!fillOpen_ || (x_ == fillStartX_ && y_ == fillStartY_)) return;
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::StraightEdge;
    r.dx = fillStartX_ - x_;
    r.dy = fillStartY_ - y_;
    shape_.records.push_back(r);
    closingEdge_ = true;
}

void Drawing::style(bool fillChanged, bool lineChanged) {
    if (shape_.styleTables.empty()) shape_.styleTables.emplace_back();
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::StyleChange;
    r.hasMove = true;
    r.moveX = x_;
    r.moveY = y_;
    if (fillChanged) {
        r.hasFill0 = true;
        r.hasFill1 = true;
        r.fill0 = 0;
        r.fill1 = fill_;
    }
    if (lineChanged) {
        r.hasLine = true;
        r.line = line_;
    }
    shape_.records.push_back(r);
    version_ = freshVersion();
}

void Drawing::lineStyle(std::optional<LineStyle> s) {
    dropClosingEdge();
    if (shape_.styleTables.empty()) shape_.styleTables.emplace_back();
    if (s) {
        shape_.styleTables[0].lines.push_back(*s);
        line_ = uint32_t(shape_.styleTables[0].lines.size());
        halfWidth_ = s->width / 2;
    } else {
        line_ = 0;
        halfWidth_ = 0;
    }
    style(false, true);
}

void Drawing::closeFill() {
    // Flash closes an open fill back to where it began, with the current line style.
    if (fillOpen_ && (x_ != fillStartX_ || y_ != fillStartY_)) lineTo(fillStartX_, fillStartY_);
    fillOpen_ = false;
}

void Drawing::beginFill(std::optional<FillStyle> f) {
    dropClosingEdge();
    closeFill();
    if (shape_.styleTables.empty()) shape_.styleTables.emplace_back();
    if (f) {
        shape_.styleTables[0].fills.push_back(*f);
        fill_ = uint32_t(shape_.styleTables[0].fills.size());
        fillOpen_ = true;
        fillStartX_ = x_;
        fillStartY_ = y_;
    } else {
        fill_ = 0;
    }
    style(true, false);
}

void Drawing::endFill() {
    dropClosingEdge();
    closeFill();
    fill_ = 0;
    style(true, false);
}

void Drawing::moveTo(int32_t x, int32_t y) {
    dropClosingEdge();
    closeFill();
    x_ = x;
    y_ = y;
    if (fill_) {
        fillOpen_ = true;
        fillStartX_ = x;
        fillStartY_ = y;
    }
    style(false, false);
}

void Drawing::lineTo(int32_t x, int32_t y) {
    dropClosingEdge();
    if (shape_.styleTables.empty()) style(false, false);
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::StraightEdge;
    r.dx = twipsSub(x, x_);
    r.dy = twipsSub(y, y_);
    shape_.records.push_back(r);
    grow(x_, y_);
    x_ = x;
    y_ = y;
    grow(x, y);
    version_ = freshVersion();
    addClosingEdge();
}

void Drawing::curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    dropClosingEdge();
    if (shape_.styleTables.empty()) style(false, false);
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::CurvedEdge;
    r.dx = twipsSub(cx, x_);
    r.dy = twipsSub(cy, y_);
    r.adx = twipsSub(x, cx);
    r.ady = twipsSub(y, cy);
    shape_.records.push_back(r);
    grow(x_, y_);
    growCurve(cx, cy, x, y);
    x_ = x;
    y_ = y;
    grow(x, y);
    version_ = freshVersion();
    addClosingEdge();
}

}  // namespace swf
