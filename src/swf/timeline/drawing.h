#pragma once
// Vector content drawn by script (the MovieClip drawing API: lineStyle, beginFill,
// moveTo, lineTo, curveTo). Kept as a Shape so the renderer treats it like any
// DefineShape. Coordinates are twips.

#include <cstdint>
#include <optional>

#include "swf/parse/records.h"

namespace swf {

class Drawing {
  public:
    const Shape& shape() const { return shape_; }
    bool empty() const { return shape_.records.empty(); }
    uint64_t version() const { return version_; }
    // The edges alone (getRect), and with half of each stroke's width around
    // the edges drawn with it (getBounds).
    Rect bounds() const { return bounds_; }
    Rect strokeBounds() const { return strokeBounds_; }
    // Only edges give a drawing bounds: styles and pen moves alone leave it
    // as empty as a clip that never drew.
    bool hasBounds() const { return hasBounds_; }

    void clear();
    void lineStyle(std::optional<LineStyle> style);
    void beginFill(std::optional<FillStyle> fill);
    void endFill();
    void moveTo(int32_t x, int32_t y);
    void lineTo(int32_t x, int32_t y);
    void curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);

  private:
    void style(bool fillChanged, bool lineChanged);
    void closeFill();
    void grow(int32_t x, int32_t y);
    void growStroke(int32_t x, int32_t y);
    void growCurve(int32_t cx, int32_t cy, int32_t x, int32_t y);  // from the pen
    // An open fill shows closed, its closing edge drawn with the current line:
    // that edge is kept at the end of the records until the next drawing call.
    void dropClosingEdge();
    void addClosingEdge();

    Shape shape_;
    uint32_t fill_ = 0, line_ = 0;  // 1-based into the current table, 0 = none
    int32_t x_ = 0, y_ = 0;         // pen
    int32_t fillStartX_ = 0, fillStartY_ = 0;
    bool fillOpen_ = false;
    bool closingEdge_ = false;  // the last record is the provisional closing edge
    Rect bounds_, strokeBounds_;
    bool hasBounds_ = false, hasStrokeBounds_ = false;
    int32_t halfWidth_ = 0;  // of the current line, twips; 0 without one
    uint64_t version_ = 0;
};

}  // namespace swf
