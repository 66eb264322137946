#include "swf/parse/tag_parsers.h"

namespace swf::detail {

namespace {

uint32_t readStyleCount(ByteReader& r, int shapeVersion, const Limits& limits) {
    uint32_t n = r.u8();
    // The 0xFF escape to a 16-bit count exists from DefineShape2 on.
    if (n == 0xff && shapeVersion >= 2) n = r.u16();
    if (n > limits.maxStylesPerList) r.fail(ErrorKind::LimitExceeded, "too many styles");
    return n;
}

Rgba readColor(ByteReader& r, int shapeVersion) {
    return shapeVersion >= 3 ? readRgba(r) : readRgb(r);
}

Gradient readGradient(ByteReader& r, int shapeVersion, bool focal) {
    Gradient g;
    r.align();
    g.spread = SpreadMode(r.ub(2));
    if (uint8_t(g.spread) > 2) g.spread = SpreadMode::Pad;  // 3 is reserved; players pad
    g.interpolation = r.ub(2) == 1 ? InterpolationMode::Linear : InterpolationMode::Normal;
    int n = int(r.ub(4));
    for (int i = 0; i < n; ++i) {
        GradientRecord rec;
        rec.ratio = r.u8();
        rec.color = readColor(r, shapeVersion);
        g.records.push_back(rec);
    }
    if (focal) g.focalPoint = r.fixed8();
    return g;
}

}  // namespace

FillStyle readFillStyle(ByteReader& r, int shapeVersion) {
    FillStyle f;
    uint8_t type = r.u8();
    switch (type) {
        case 0x00:
            f.type = FillType::Solid;
            f.color = readColor(r, shapeVersion);
            break;
        case 0x10:
        case 0x12:
        case 0x13:
            f.type = FillType(type);
            f.matrix = readMatrix(r);
            f.gradient = readGradient(r, shapeVersion, type == 0x13);
            break;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            f.type = FillType(type);
            f.bitmapId = r.u16();
            f.matrix = readMatrix(r);
            break;
        default:
            r.fail(ErrorKind::Malformed, "unknown fill style type " + std::to_string(type));
    }
    return f;
}

LineStyle readLineStyle(ByteReader& r, int shapeVersion) {
    LineStyle l;
    l.width = r.u16();
    if (shapeVersion < 4) {
        l.color = readColor(r, shapeVersion);
        return l;
    }
    l.startCap = CapStyle(r.ub(2));
    l.join = JoinStyle(r.ub(2));
    bool hasFill = r.flag();
    l.noHScale = r.flag();
    l.noVScale = r.flag();
    l.pixelHinting = r.flag();
    r.ub(5);
    l.noClose = r.flag();
    l.endCap = CapStyle(r.ub(2));
    if (uint8_t(l.startCap) > 2) l.startCap = CapStyle::Round;
    if (uint8_t(l.endCap) > 2) l.endCap = CapStyle::Round;
    if (uint8_t(l.join) > 2) l.join = JoinStyle::Round;
    if (l.join == JoinStyle::Miter) l.miterLimit = r.fixed8();
    if (hasFill) {
        l.fill = readFillStyle(r, shapeVersion);
        // A solid fill on a stroke is just its colour.
        if (l.fill->type == FillType::Solid) {
            l.color = l.fill->color;
            l.fill.reset();
        }
    } else {
        l.color = readRgba(r);
    }
    return l;
}

StyleTable readStyleTable(ByteReader& r, int shapeVersion, const Limits& limits) {
    StyleTable t;
    uint32_t nf = readStyleCount(r, shapeVersion, limits);
    t.fills.reserve(std::min<uint32_t>(nf, 1024));
    for (uint32_t i = 0; i < nf; ++i) t.fills.push_back(readFillStyle(r, shapeVersion));
    uint32_t nl = readStyleCount(r, shapeVersion, limits);
    t.lines.reserve(std::min<uint32_t>(nl, 1024));
    for (uint32_t i = 0; i < nl; ++i) t.lines.push_back(readLineStyle(r, shapeVersion));
    return t;
}

Shape readShape(ByteReader& r, int shapeVersion, bool withStyles, const Limits& limits) {
    Shape s;
    s.styleTables.emplace_back(withStyles ? readStyleTable(r, shapeVersion, limits) : StyleTable{});
    r.align();
    int fillBits = int(r.ub(4));
    int lineBits = int(r.ub(4));
    uint32_t count = 0;
    while (true) {
        if (++count > limits.maxShapeRecords) {
            r.fail(ErrorKind::LimitExceeded,
                   "more than " + std::to_string(limits.maxShapeRecords) + " shape records");
        }
        // Some writers drop the end record at the very end of a tag.
        if (r.atEnd()) break;
        ShapeRecord rec;
        bool isEdge = r.flag();
        if (!isEdge) {
            uint32_t flags = r.ub(5);
            if (flags == 0) break;  // EndShapeRecord
            rec.kind = ShapeRecord::Kind::StyleChange;
            rec.hasNewStyles = flags & 0x10;
            rec.hasLine = flags & 0x08;
            rec.hasFill1 = flags & 0x04;
            rec.hasFill0 = flags & 0x02;
            rec.hasMove = flags & 0x01;
            if (rec.hasMove) {
                int bits = int(r.ub(5));
                rec.moveX = r.sb(bits);
                rec.moveY = r.sb(bits);
            }
            if (rec.hasFill0) rec.fill0 = r.ub(fillBits);
            if (rec.hasFill1) rec.fill1 = r.ub(fillBits);
            if (rec.hasLine) rec.line = r.ub(lineBits);
            // New style arrays are a DefineShape2+ feature; the flag is meaningless
            // in DefineShape and in glyphs.
            if (rec.hasNewStyles && withStyles && shapeVersion >= 2) {
                s.styleTables.push_back(readStyleTable(r, shapeVersion, limits));
                rec.styleTable = uint32_t(s.styleTables.size() - 1);
                r.align();
                fillBits = int(r.ub(4));
                lineBits = int(r.ub(4));
            } else {
                rec.hasNewStyles = false;
            }
        } else {
            bool straight = r.flag();
            int bits = int(r.ub(4)) + 2;
            if (straight) {
                rec.kind = ShapeRecord::Kind::StraightEdge;
                bool general = r.flag();
                if (general) {
                    rec.dx = r.sb(bits);
                    rec.dy = r.sb(bits);
                } else if (r.flag()) {
                    rec.dy = r.sb(bits);
                } else {
                    rec.dx = r.sb(bits);
                }
            } else {
                rec.kind = ShapeRecord::Kind::CurvedEdge;
                rec.dx = r.sb(bits);
                rec.dy = r.sb(bits);
                rec.adx = r.sb(bits);
                rec.ady = r.sb(bits);
            }
        }
        s.records.push_back(rec);
    }
    r.align();
    return s;
}

DefineShape readDefineShape(ByteReader& r, uint8_t version, const TagContext& ctx) {
    DefineShape d;
    d.version = version;
    d.id = r.u16();
    d.bounds = readRect(r);
    if (version >= 4) {
        d.edgeBounds = readRect(r);
        uint8_t flags = r.u8();
        d.usesFillWindingRule = flags & 0x04;
        d.usesNonScalingStrokes = flags & 0x02;
        d.usesScalingStrokes = flags & 0x01;
    } else {
        d.edgeBounds = d.bounds;
    }
    d.shape = readShape(r, version, true, *ctx.limits);
    return d;
}

namespace {

void readMorphGradient(ByteReader& r, Gradient& a, Gradient& b, bool focal) {
    uint8_t head = r.u8();
    // The high bits carry spread and interpolation as in GRADIENT.
    a.spread = b.spread = SpreadMode((head >> 6) & 3) == SpreadMode(3)
                              ? SpreadMode::Pad
                              : SpreadMode((head >> 6) & 3);
    a.interpolation = b.interpolation =
        ((head >> 4) & 3) == 1 ? InterpolationMode::Linear : InterpolationMode::Normal;
    int n = head & 0x0f;
    for (int i = 0; i < n; ++i) {
        GradientRecord ra, rb;
        ra.ratio = r.u8();
        ra.color = readRgba(r);
        rb.ratio = r.u8();
        rb.color = readRgba(r);
        a.records.push_back(ra);
        b.records.push_back(rb);
    }
    if (focal) {
        a.focalPoint = r.fixed8();
        b.focalPoint = r.fixed8();
    }
}

void readMorphFill(ByteReader& r, FillStyle& a, FillStyle& b) {
    uint8_t type = r.u8();
    switch (type) {
        case 0x00:
            a.type = b.type = FillType::Solid;
            a.color = readRgba(r);
            b.color = readRgba(r);
            break;
        case 0x10:
        case 0x12:
        case 0x13:
            a.type = b.type = FillType(type);
            a.matrix = readMatrix(r);
            b.matrix = readMatrix(r);
            readMorphGradient(r, a.gradient, b.gradient, type == 0x13);
            break;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            a.type = b.type = FillType(type);
            a.bitmapId = b.bitmapId = r.u16();
            a.matrix = readMatrix(r);
            b.matrix = readMatrix(r);
            break;
        default:
            r.fail(ErrorKind::Malformed, "unknown morph fill type " + std::to_string(type));
    }
}

void readMorphLine(ByteReader& r, uint8_t version, LineStyle& a, LineStyle& b) {
    a.width = r.u16();
    b.width = r.u16();
    if (version == 1) {
        a.color = readRgba(r);
        b.color = readRgba(r);
        return;
    }
    a.startCap = CapStyle(r.ub(2));
    a.join = JoinStyle(r.ub(2));
    bool hasFill = r.flag();
    a.noHScale = r.flag();
    a.noVScale = r.flag();
    a.pixelHinting = r.flag();
    r.ub(5);
    a.noClose = r.flag();
    a.endCap = CapStyle(r.ub(2));
    if (uint8_t(a.startCap) > 2) a.startCap = CapStyle::Round;
    if (uint8_t(a.endCap) > 2) a.endCap = CapStyle::Round;
    if (uint8_t(a.join) > 2) a.join = JoinStyle::Round;
    if (a.join == JoinStyle::Miter) a.miterLimit = r.fixed8();
    if (hasFill) {
        FillStyle fa, fb;
        readMorphFill(r, fa, fb);
        if (fa.type == FillType::Solid) {
            a.color = fa.color;
            b.color = fb.color;
        } else {
            a.fill = fa;
            b.fill = fb;
        }
    } else {
        a.color = readRgba(r);
        b.color = readRgba(r);
    }
    Rgba bc = b.color;
    uint16_t bw = b.width;
    auto bf = b.fill;
    b = a;
    b.color = bc;
    b.width = bw;
    b.fill = bf;
}

}  // namespace

DefineMorphShape readDefineMorphShape(ByteReader& r, uint8_t version, const TagContext& ctx) {
    DefineMorphShape m;
    m.version = version;
    m.id = r.u16();
    m.startBounds = readRect(r);
    m.endBounds = readRect(r);
    if (version >= 2) {
        m.startEdgeBounds = readRect(r);
        m.endEdgeBounds = readRect(r);
        uint8_t flags = r.u8();
        m.usesNonScalingStrokes = flags & 0x02;
        m.usesScalingStrokes = flags & 0x01;
    } else {
        m.startEdgeBounds = m.startBounds;
        m.endEdgeBounds = m.endBounds;
    }
    uint32_t offset = r.u32();
    size_t endEdgesAt = r.pos() + offset;
    uint32_t nf = readStyleCount(r, 2, *ctx.limits);
    for (uint32_t i = 0; i < nf; ++i) {
        FillStyle a, b;
        readMorphFill(r, a, b);
        m.startFills.push_back(a);
        m.endFills.push_back(b);
    }
    uint32_t nl = readStyleCount(r, 2, *ctx.limits);
    for (uint32_t i = 0; i < nl; ++i) {
        LineStyle a, b;
        readMorphLine(r, version, a, b);
        m.startLines.push_back(a);
        m.endLines.push_back(b);
    }
    m.startEdges = readShape(r, 3, false, *ctx.limits);
    m.startEdges.styleTables[0].fills = m.startFills;
    m.startEdges.styleTables[0].lines = m.startLines;
    // The offset field locates the end edges; trust it when it stays in the tag.
    if (offset != 0 && endEdgesAt >= r.pos() && endEdgesAt < r.size()) {
        r.skip(endEdgesAt - r.pos());
    }
    if (!r.atEnd()) m.endEdges = readShape(r, 3, false, *ctx.limits);
    r.skip(r.remaining());
    return m;
}

}  // namespace swf::detail
