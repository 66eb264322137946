#pragma once
// Qt paths to SWF shape records, and a drawing surface that merges filled
// areas the way Flash's own editor does: a later fill cuts the part it covers
// out of earlier fills, so no two areas of one shape overlap.

#include "swfw/shape.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>

#include <optional>

namespace democontent {

swfw::Rgba toRgba(const QColor& c);

// Appends `path` scaled by `scale` (source units to twips or font units).
// Every closed figure is oriented so that its filled side is the side of
// `fillSide` (0 = left, as glyphs use; 1 = right), holes the other way round,
// which reads the same under even-odd, non-zero and Flash's edge rules.
void appendFilledPath(swfw::Shape& shape, const QPainterPath& path, double scale, int fillSide,
                      std::uint32_t fillIndex);
// Appends an unfilled path drawn with a line style.
void appendStrokedPath(swfw::Shape& shape, const QPainterPath& path, double scale, std::uint32_t lineIndex);

// Gradient fills placed in pixel coordinates; matrices come out in twips.
swfw::FillStyle linearFill(QPointF from, QPointF to, std::vector<std::pair<double, QColor>> stops);
swfw::FillStyle radialFill(QPointF centre, double radius, std::vector<std::pair<double, QColor>> stops,
                           std::optional<double> focal = std::nullopt);

class Drawing {
public:
    void fill(const QPainterPath& path, const swfw::FillStyle& style);
    void fill(const QPainterPath& path, const QColor& color) { fill(path, swfw::FillStyle::solid(toRgba(color))); }
    void stroke(const QPainterPath& path, double widthPx, const QColor& color);
    bool empty() const { return items_.empty(); }
    swfw::Shape shape() const;  // in twips, from pixel coordinates

private:
    struct Item {
        QPainterPath path;
        swfw::FillStyle fill;
        std::optional<swfw::LineStyle> line;
    };
    std::vector<Item> items_;
};

}  // namespace democontent
