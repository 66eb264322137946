#include "swf/timeline/drawing.h"

#include <algorithm>
#include <atomic>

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
    bounds_ = {};
    hasBounds_ = false;
    version_ = freshVersion();
}

void Drawing::grow(int32_t x, int32_t y) {
    if (!hasBounds_) {
        bounds_ = {x, x, y, y};
        hasBounds_ = true;
        return;
    }
    bounds_.xMin = std::min(bounds_.xMin, x);
    bounds_.xMax = std::max(bounds_.xMax, x);
    bounds_.yMin = std::min(bounds_.yMin, y);
    bounds_.yMax = std::max(bounds_.yMax, y);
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
    } else {
        line_ = 0;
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
    grow(cx, cy);
    x_ = x;
    y_ = y;
    grow(x, y);
    version_ = freshVersion();
    addClosingEdge();
}

}  // namespace swf
