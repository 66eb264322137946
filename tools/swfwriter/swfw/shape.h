#pragma once
// Shapes: fill and line styles, shape records and the DefineShape /
// DefineMorphShape tags. Coordinates are twips; the drawing helpers take
// absolute positions and store the deltas the records hold.

#include "swfw/types.h"

#include <variant>

namespace swfw {

class BitWriter;

enum class SpreadMode : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : std::uint8_t { Normal = 0, Linear = 1 };

struct GradientStop {
    std::uint8_t ratio = 0;  // 0..255 along the gradient
    Rgba color;
};

struct Gradient {
    std::vector<GradientStop> stops;  // 1..15 stops (8 before DefineShape4)
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Normal;
    double focalPoint = 0.0;  // -1..1, focal gradients only (8.8 fixed point)
};

enum class FillType : std::uint8_t {
    Solid = 0x00,
    Linear = 0x10,
    Radial = 0x12,
    Focal = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    RepeatingBitmapHard = 0x42,  // not smoothed
    ClippedBitmapHard = 0x43,
};

struct FillStyle {
    FillType type = FillType::Solid;
    Rgba color;
    Matrix matrix;  // gradient or bitmap matrix
    Gradient gradient;
    std::uint16_t bitmapId = 0;

    static FillStyle solid(Rgba c);
    static FillStyle linear(Gradient g, Matrix m);
    static FillStyle radial(Gradient g, Matrix m);
    static FillStyle focal(Gradient g, Matrix m);
    static FillStyle bitmap(std::uint16_t id, Matrix m, bool smoothed = true, bool repeating = false);
};

enum class CapStyle : std::uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

// A line style. Before DefineShape4 only width and colour are written; the
// rest is LINESTYLE2.
struct LineStyle {
    std::uint16_t width = 20;  // twips
    Rgba color;
    CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3.0;  // 8.8 fixed point, miter joins only
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    std::optional<FillStyle> fill;  // replaces the colour when set

    static LineStyle of(std::uint16_t width, Rgba c) {
        LineStyle l;
        l.width = width;
        l.color = c;
        return l;
    }
};

struct StyleArrays {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
};

struct StyleChange {
    std::optional<std::pair<std::int32_t, std::int32_t>> moveTo;  // absolute
    std::optional<std::uint32_t> fill0, fill1, line;              // 1-based, 0 = none
    std::optional<StyleArrays> newStyles;
};
struct StraightEdge {
    std::int32_t dx = 0, dy = 0;
};
struct CurvedEdge {
    std::int32_t controlDx = 0, controlDy = 0, anchorDx = 0, anchorDy = 0;
};
using ShapeRecord = std::variant<StyleChange, StraightEdge, CurvedEdge>;

// A shape under construction: its first style arrays and its records.
class Shape {
public:
    StyleArrays styles;
    std::vector<ShapeRecord> records;

    std::uint32_t addFill(FillStyle f);  // returns its 1-based index in the current arrays
    std::uint32_t addLine(LineStyle l);

    Shape& moveTo(std::int32_t x, std::int32_t y);
    Shape& lineTo(std::int32_t x, std::int32_t y);
    Shape& curveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
    Shape& fill0(std::uint32_t index);
    Shape& fill1(std::uint32_t index);
    Shape& line(std::uint32_t index);
    // Starts new style arrays; later indexes refer to them.
    Shape& newStyles(StyleArrays arrays);

    // Closed figures drawn with fill1 = `fill` on their inside and `line`.
    Shape& rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t fill,
                std::uint32_t line = 0);
    Shape& roundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t radius,
                     std::uint32_t fill, std::uint32_t line = 0);
    Shape& ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, std::uint32_t fill,
                   std::uint32_t line = 0);
    Shape& polygon(const std::vector<std::pair<std::int32_t, std::int32_t>>& points, std::uint32_t fill,
                   std::uint32_t line = 0);

    std::pair<std::int32_t, std::int32_t> pen() const { return {penX_, penY_}; }
    // The box of every point, control points included, without line widths.
    Rect edgeBounds() const;
    // edgeBounds grown by half the widest line style.
    Rect bounds() const;

private:
    StyleChange& pendingChange();
    std::int32_t penX_ = 0, penY_ = 0;
    bool any_ = false;
    std::int32_t minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    std::uint16_t widestLine_ = 0;
    void touch(std::int32_t x, std::int32_t y);
};

// DefineShape (1), DefineShape2 (2), DefineShape3 (3, RGBA colours) or
// DefineShape4 (4, LINESTYLE2, focal gradients, edge bounds). Bounds default
// to the shape's own.
struct ShapeOptions {
    std::optional<Rect> bounds;
    bool usesFillWindingRule = false;  // DefineShape4 only
};
Tag defineShape(int version, std::uint16_t id, const Shape& shape, const ShapeOptions& options = {});

// Morph shapes: both ends share one record structure; the end shape carries
// only moves and edges.
struct MorphGradientStop {
    std::uint8_t startRatio = 0, endRatio = 0;
    Rgba startColor, endColor;
};
struct MorphFillStyle {
    FillType type = FillType::Solid;
    Rgba startColor, endColor;
    Matrix startMatrix, endMatrix;
    std::vector<MorphGradientStop> stops;
    std::uint16_t bitmapId = 0;

    static MorphFillStyle solid(Rgba start, Rgba end);
    static MorphFillStyle gradient(FillType type, std::vector<MorphGradientStop> stops, Matrix start, Matrix end);
};
struct MorphLineStyle {
    std::uint16_t startWidth = 20, endWidth = 20;
    Rgba startColor, endColor;
};
// `start` supplies the style indexes (its own style arrays are ignored);
// `end` must have the same number of edges in the same order.
Tag defineMorphShape(std::uint16_t id, const std::vector<MorphFillStyle>& fills,
                     const std::vector<MorphLineStyle>& lines, const Shape& start, const Shape& end);

// Low-level pieces, shared with the font and button writers.
void writeFillStyle(BitWriter& w, const FillStyle& f, int shapeVersion);
void writeLineStyle(BitWriter& w, const LineStyle& l, int shapeVersion);
void writeStyleArrays(BitWriter& w, const StyleArrays& s, int shapeVersion);
// Shape records with their end record, padded to a byte. `fillBits` and
// `lineBits` are the widths declared just before them.
void writeShapeRecords(BitWriter& w, const std::vector<ShapeRecord>& records, int fillBits, int lineBits,
                       int shapeVersion);
// A SHAPE (no style arrays) as glyphs and morph ends use it.
void writeShape(BitWriter& w, const std::vector<ShapeRecord>& records, int fillBits, int lineBits,
                int shapeVersion);
int styleIndexBits(std::size_t count);

}  // namespace swfw
