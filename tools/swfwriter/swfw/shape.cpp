#include "swfw/shape.h"

#include "swfw/bit_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace swfw {

FillStyle FillStyle::solid(Rgba c) {
    FillStyle f;
    f.color = c;
    return f;
}

FillStyle FillStyle::linear(Gradient g, Matrix m) {
    FillStyle f;
    f.type = FillType::Linear;
    f.gradient = std::move(g);
    f.matrix = m;
    return f;
}

FillStyle FillStyle::radial(Gradient g, Matrix m) {
    FillStyle f = linear(std::move(g), m);
    f.type = FillType::Radial;
    return f;
}

FillStyle FillStyle::focal(Gradient g, Matrix m) {
    FillStyle f = linear(std::move(g), m);
    f.type = FillType::Focal;
    return f;
}

FillStyle FillStyle::bitmap(std::uint16_t id, Matrix m, bool smoothed, bool repeating) {
    FillStyle f;
    f.bitmapId = id;
    f.matrix = m;
    if (smoothed)
        f.type = repeating ? FillType::RepeatingBitmap : FillType::ClippedBitmap;
    else
        f.type = repeating ? FillType::RepeatingBitmapHard : FillType::ClippedBitmapHard;
    return f;
}

MorphFillStyle MorphFillStyle::solid(Rgba start, Rgba end) {
    MorphFillStyle f;
    f.startColor = start;
    f.endColor = end;
    return f;
}

MorphFillStyle MorphFillStyle::gradient(FillType type, std::vector<MorphGradientStop> stops, Matrix start,
                                        Matrix end) {
    MorphFillStyle f;
    f.type = type;
    f.stops = std::move(stops);
    f.startMatrix = start;
    f.endMatrix = end;
    return f;
}

// ---- drawing ---------------------------------------------------------------

std::uint32_t Shape::addFill(FillStyle f) {
    StyleArrays* target = &styles;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (auto* sc = std::get_if<StyleChange>(&*it); sc && sc->newStyles) {
            target = &*sc->newStyles;
            break;
        }
    target->fills.push_back(std::move(f));
    return static_cast<std::uint32_t>(target->fills.size());
}

std::uint32_t Shape::addLine(LineStyle l) {
    StyleArrays* target = &styles;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (auto* sc = std::get_if<StyleChange>(&*it); sc && sc->newStyles) {
            target = &*sc->newStyles;
            break;
        }
    widestLine_ = std::max(widestLine_, l.width);
    target->lines.push_back(std::move(l));
    return static_cast<std::uint32_t>(target->lines.size());
}

StyleChange& Shape::pendingChange() {
    if (records.empty() || !std::holds_alternative<StyleChange>(records.back()) ||
        std::get<StyleChange>(records.back()).newStyles)
        records.emplace_back(StyleChange{});
    return std::get<StyleChange>(records.back());
}

void Shape::touch(std::int32_t x, std::int32_t y) {
    if (!any_) {
        minX_ = maxX_ = x;
        minY_ = maxY_ = y;
        any_ = true;
        return;
    }
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
}

Shape& Shape::moveTo(std::int32_t x, std::int32_t y) {
    pendingChange().moveTo = std::make_pair(x, y);
    penX_ = x;
    penY_ = y;
    touch(x, y);
    return *this;
}

Shape& Shape::lineTo(std::int32_t x, std::int32_t y) {
    records.emplace_back(StraightEdge{x - penX_, y - penY_});
    penX_ = x;
    penY_ = y;
    touch(x, y);
    return *this;
}

Shape& Shape::curveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) {
    records.emplace_back(CurvedEdge{cx - penX_, cy - penY_, x - cx, y - cy});
    penX_ = x;
    penY_ = y;
    touch(cx, cy);
    touch(x, y);
    return *this;
}

Shape& Shape::fill0(std::uint32_t index) {
    pendingChange().fill0 = index;
    return *this;
}

Shape& Shape::fill1(std::uint32_t index) {
    pendingChange().fill1 = index;
    return *this;
}

Shape& Shape::line(std::uint32_t index) {
    pendingChange().line = index;
    return *this;
}

Shape& Shape::newStyles(StyleArrays arrays) {
    for (const LineStyle& l : arrays.lines) widestLine_ = std::max(widestLine_, l.width);
    StyleChange sc;
    sc.newStyles = std::move(arrays);
    records.emplace_back(std::move(sc));
    return *this;
}

Shape& Shape::rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t fill,
                   std::uint32_t lineIndex) {
    fill0(0).fill1(fill).line(lineIndex).moveTo(x, y);
    return lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).lineTo(x, y);
}

Shape& Shape::roundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t r,
                        std::uint32_t fill, std::uint32_t lineIndex) {
    r = std::min({r, w / 2, h / 2});
    fill0(0).fill1(fill).line(lineIndex).moveTo(x + r, y);
    lineTo(x + w - r, y).curveTo(x + w, y, x + w, y + r);
    lineTo(x + w, y + h - r).curveTo(x + w, y + h, x + w - r, y + h);
    lineTo(x + r, y + h).curveTo(x, y + h, x, y + h - r);
    lineTo(x, y + r).curveTo(x, y, x + r, y);
    return *this;
}

Shape& Shape::ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, std::uint32_t fill,
                      std::uint32_t lineIndex) {
    // Eight quadratic arcs of 45 degrees; each control point lies on the
    // bisecting ray at r / cos(22.5 degrees), which keeps the error under 0.1%.
    constexpr double step = std::numbers::pi / 4;
    const double k = 1.0 / std::cos(step / 2);
    fill0(0).fill1(fill).line(lineIndex).moveTo(cx + rx, cy);
    for (int i = 1; i <= 8; ++i) {
        const double a = i * step, m = a - step / 2;
        curveTo(cx + static_cast<std::int32_t>(std::lround(rx * k * std::cos(m))),
                cy + static_cast<std::int32_t>(std::lround(ry * k * std::sin(m))),
                i == 8 ? cx + rx : cx + static_cast<std::int32_t>(std::lround(rx * std::cos(a))),
                i == 8 ? cy : cy + static_cast<std::int32_t>(std::lround(ry * std::sin(a))));
    }
    return *this;
}

Shape& Shape::polygon(const std::vector<std::pair<std::int32_t, std::int32_t>>& points, std::uint32_t fill,
                      std::uint32_t lineIndex) {
    if (points.size() < 2) throw std::invalid_argument("a polygon needs at least two points");
    fill0(0).fill1(fill).line(lineIndex).moveTo(points[0].first, points[0].second);
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].first, points[i].second);
    return lineTo(points[0].first, points[0].second);
}

Rect Shape::edgeBounds() const { return any_ ? Rect{minX_, maxX_, minY_, maxY_} : Rect{}; }

Rect Shape::bounds() const {
    Rect r = edgeBounds();
    const std::int32_t half = (widestLine_ + 1) / 2;
    return {r.xMin - half, r.xMax + half, r.yMin - half, r.yMax + half};
}

// ---- encoding --------------------------------------------------------------

int styleIndexBits(std::size_t count) { return BitWriter::bitsUnsigned(static_cast<std::uint32_t>(count)); }

namespace {

void writeColor(BitWriter& w, const Rgba& c, int shapeVersion) {
    if (shapeVersion >= 3)
        w.rgba(c);
    else
        w.rgb(c);
}

void writeGradient(BitWriter& w, const Gradient& g, bool focal, int shapeVersion) {
    const std::size_t maxStops = shapeVersion >= 4 ? 15 : 8;
    if (g.stops.empty() || g.stops.size() > maxStops) throw std::invalid_argument("gradient stop count out of range");
    w.ub(static_cast<std::uint32_t>(g.spread), 2);
    w.ub(static_cast<std::uint32_t>(g.interpolation), 2);
    w.ub(static_cast<std::uint32_t>(g.stops.size()), 4);
    for (const GradientStop& s : g.stops) {
        w.u8(s.ratio);
        writeColor(w, s.color, shapeVersion);
    }
    if (focal) w.fixed8(g.focalPoint);
}

void writeCount(BitWriter& w, std::size_t n, int shapeVersion) {
    // Counts of 255 and more take the 0xFF escape and a u16, from DefineShape2 on.
    if (n < 0xFF) {
        w.u8(static_cast<std::uint8_t>(n));
    } else {
        if (shapeVersion < 2 || n > 0xFFFF) throw std::invalid_argument("too many styles for this shape version");
        w.u8(0xFF);
        w.u16(static_cast<std::uint16_t>(n));
    }
}

int edgeBits(std::initializer_list<std::int32_t> values) {
    const int n = std::max(2, BitWriter::bitsSigned(values));
    if (n > 17) throw std::invalid_argument("edge delta wider than 17 bits; split the edge");
    return n;
}

}  // namespace

void writeFillStyle(BitWriter& w, const FillStyle& f, int shapeVersion) {
    w.u8(static_cast<std::uint8_t>(f.type));
    switch (f.type) {
        case FillType::Solid: writeColor(w, f.color, shapeVersion); break;
        case FillType::Linear:
        case FillType::Radial:
            w.matrix(f.matrix);
            writeGradient(w, f.gradient, false, shapeVersion);
            break;
        case FillType::Focal:
            if (shapeVersion < 4) throw std::invalid_argument("focal gradients need DefineShape4");
            w.matrix(f.matrix);
            writeGradient(w, f.gradient, true, shapeVersion);
            break;
        case FillType::RepeatingBitmap:
        case FillType::ClippedBitmap:
        case FillType::RepeatingBitmapHard:
        case FillType::ClippedBitmapHard:
            w.u16(f.bitmapId);
            w.matrix(f.matrix);
            break;
    }
}

void writeLineStyle(BitWriter& w, const LineStyle& l, int shapeVersion) {
    w.u16(l.width);
    if (shapeVersion < 4) {
        writeColor(w, l.color, shapeVersion);
        return;
    }
    w.ub(static_cast<std::uint32_t>(l.startCap), 2);
    w.ub(static_cast<std::uint32_t>(l.join), 2);
    w.flag(l.fill.has_value());
    w.flag(l.noHScale);
    w.flag(l.noVScale);
    w.flag(l.pixelHinting);
    w.ub(0, 5);
    w.flag(l.noClose);
    w.ub(static_cast<std::uint32_t>(l.endCap), 2);
    if (l.join == JoinStyle::Miter) w.fixed8(l.miterLimit);
    if (l.fill)
        writeFillStyle(w, *l.fill, shapeVersion);
    else
        w.rgba(l.color);
}

void writeStyleArrays(BitWriter& w, const StyleArrays& s, int shapeVersion) {
    writeCount(w, s.fills.size(), shapeVersion);
    for (const FillStyle& f : s.fills) writeFillStyle(w, f, shapeVersion);
    writeCount(w, s.lines.size(), shapeVersion);
    for (const LineStyle& l : s.lines) writeLineStyle(w, l, shapeVersion);
}

void writeShapeRecords(BitWriter& w, const std::vector<ShapeRecord>& records, int fillBits, int lineBits,
                       int shapeVersion) {
    for (const ShapeRecord& record : records) {
        if (const auto* sc = std::get_if<StyleChange>(&record)) {
            const bool any = sc->moveTo || sc->fill0 || sc->fill1 || sc->line || sc->newStyles;
            if (!any) continue;  // all flags clear would read as the end record
            if (sc->newStyles && shapeVersion < 2) throw std::invalid_argument("new styles need DefineShape2");
            w.ub(0, 1);  // style change
            w.flag(sc->newStyles.has_value());
            w.flag(sc->line.has_value());
            w.flag(sc->fill1.has_value());
            w.flag(sc->fill0.has_value());
            w.flag(sc->moveTo.has_value());
            if (sc->moveTo) {
                const int n = BitWriter::bitsSigned({sc->moveTo->first, sc->moveTo->second});
                w.ub(static_cast<std::uint32_t>(n), 5);
                w.sb(sc->moveTo->first, n);
                w.sb(sc->moveTo->second, n);
            }
            // Indexes are written with the widths in force before any new styles.
            if (sc->fill0) w.ub(*sc->fill0, fillBits);
            if (sc->fill1) w.ub(*sc->fill1, fillBits);
            if (sc->line) w.ub(*sc->line, lineBits);
            if (sc->newStyles) {
                writeStyleArrays(w, *sc->newStyles, shapeVersion);
                fillBits = styleIndexBits(sc->newStyles->fills.size());
                lineBits = styleIndexBits(sc->newStyles->lines.size());
                w.ub(static_cast<std::uint32_t>(fillBits), 4);
                w.ub(static_cast<std::uint32_t>(lineBits), 4);
            }
        } else if (const auto* s = std::get_if<StraightEdge>(&record)) {
            const int n = edgeBits({s->dx, s->dy});
            w.ub(1, 1);  // edge
            w.ub(1, 1);  // straight
            w.ub(static_cast<std::uint32_t>(n - 2), 4);
            const bool general = s->dx != 0 && s->dy != 0;
            w.flag(general);
            if (general) {
                w.sb(s->dx, n);
                w.sb(s->dy, n);
            } else {
                const bool vertical = s->dx == 0;
                w.flag(vertical);
                w.sb(vertical ? s->dy : s->dx, n);
            }
        } else {
            const auto& c = std::get<CurvedEdge>(record);
            const int n = edgeBits({c.controlDx, c.controlDy, c.anchorDx, c.anchorDy});
            w.ub(1, 1);  // edge
            w.ub(0, 1);  // curved
            w.ub(static_cast<std::uint32_t>(n - 2), 4);
            w.sb(c.controlDx, n);
            w.sb(c.controlDy, n);
            w.sb(c.anchorDx, n);
            w.sb(c.anchorDy, n);
        }
    }
    w.ub(0, 6);  // end record
    w.align();
}

void writeShape(BitWriter& w, const std::vector<ShapeRecord>& records, int fillBits, int lineBits,
                int shapeVersion) {
    w.ub(static_cast<std::uint32_t>(fillBits), 4);
    w.ub(static_cast<std::uint32_t>(lineBits), 4);
    writeShapeRecords(w, records, fillBits, lineBits, shapeVersion);
}

Tag defineShape(int version, std::uint16_t id, const Shape& shape, const ShapeOptions& options) {
    static constexpr TagCode codes[] = {TagCode::DefineShape, TagCode::DefineShape2, TagCode::DefineShape3,
                                        TagCode::DefineShape4};
    if (version < 1 || version > 4) throw std::invalid_argument("shape version must be 1..4");
    BitWriter w;
    w.u16(id);
    w.rect(options.bounds.value_or(shape.bounds()));
    if (version == 4) {
        w.rect(shape.edgeBounds());
        w.ub(0, 5);
        w.flag(options.usesFillWindingRule);
        bool nonScaling = false, scaling = false;
        for (const LineStyle& l : shape.styles.lines) (l.noHScale || l.noVScale ? nonScaling : scaling) = true;
        w.flag(nonScaling);
        w.flag(scaling);
    }
    writeStyleArrays(w, shape.styles, version);
    writeShape(w, shape.records, styleIndexBits(shape.styles.fills.size()), styleIndexBits(shape.styles.lines.size()),
               version);
    return Tag(codes[version - 1], w.take());
}

Tag defineMorphShape(std::uint16_t id, const std::vector<MorphFillStyle>& fills,
                     const std::vector<MorphLineStyle>& lines, const Shape& start, const Shape& end) {
    BitWriter w;
    w.u16(id);
    w.rect(start.bounds());
    w.rect(end.bounds());
    const std::size_t offsetAt = w.size();
    w.u32(0);  // offset of the end edges, patched below
    writeCount(w, fills.size(), 3);
    for (const MorphFillStyle& f : fills) {
        w.u8(static_cast<std::uint8_t>(f.type));
        switch (f.type) {
            case FillType::Solid:
                w.rgba(f.startColor);
                w.rgba(f.endColor);
                break;
            case FillType::Linear:
            case FillType::Radial:
            case FillType::Focal:
                w.matrix(f.startMatrix);
                w.matrix(f.endMatrix);
                if (f.stops.empty() || f.stops.size() > 8) throw std::invalid_argument("morph gradient stop count out of range");
                w.u8(static_cast<std::uint8_t>(f.stops.size()));
                for (const MorphGradientStop& s : f.stops) {
                    w.u8(s.startRatio);
                    w.rgba(s.startColor);
                    w.u8(s.endRatio);
                    w.rgba(s.endColor);
                }
                break;
            default:
                w.u16(f.bitmapId);
                w.matrix(f.startMatrix);
                w.matrix(f.endMatrix);
                break;
        }
    }
    writeCount(w, lines.size(), 3);
    for (const MorphLineStyle& l : lines) {
        w.u16(l.startWidth);
        w.u16(l.endWidth);
        w.rgba(l.startColor);
        w.rgba(l.endColor);
    }
    writeShape(w, start.records, styleIndexBits(fills.size()), styleIndexBits(lines.size()), 3);
    // The offset counts from the end of the offset field to the end edges.
    w.patchU32(offsetAt, static_cast<std::uint32_t>(w.size() - offsetAt - 4));
    // The end edges hold no style indexes: they take the start's.
    std::vector<ShapeRecord> endRecords;
    for (const ShapeRecord& r : end.records) {
        if (const auto* sc = std::get_if<StyleChange>(&r)) {
            if (!sc->moveTo) continue;
            StyleChange move;
            move.moveTo = sc->moveTo;
            endRecords.emplace_back(move);
        } else {
            endRecords.push_back(r);
        }
    }
    writeShape(w, endRecords, 0, 0, 3);
    return Tag(TagCode::DefineMorphShape, w.take());
}

}  // namespace swfw
