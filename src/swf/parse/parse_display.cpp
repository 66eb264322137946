#include "swf/parse/tag_parsers.h"

namespace swf::detail {

namespace {

ClipActions readClipActions(ByteReader& r, uint8_t swfVersion) {
    // SWF 5 stores 16 event bits, SWF 6+ 32 (the extra ones are KeyPress, DragOut, Construct).
    // A list cut short (some tools end SWF 6+ lists with a 16-bit zero, or
    // not at all) ends where the tag does; the records before it stay.
    auto readEvents = [&]() -> uint32_t {
        if (swfVersion <= 5) return r.remaining() >= 2 ? r.u16() : 0;
        if (r.remaining() >= 4) return r.u32();
        return 0;
    };
    ClipActions ca;
    r.u16();  // reserved
    ca.allEvents = readEvents();
    while (!r.atEnd()) {
        uint32_t events = readEvents();
        if (events == 0) break;
        ClipActionRecord rec;
        rec.events = events;
        if (r.remaining() < 4) break;
        uint32_t size = r.u32();
        ByteReader body = r.sub(std::min<size_t>(size, r.remaining()));
        if ((events & ClipEventKeyPress) && body.remaining() >= 1) rec.keyCode = body.u8();
        rec.actions = body.byteVector(body.remaining());
        ca.records.push_back(std::move(rec));
    }
    return ca;
}

void readFilterFlags(ByteReader& r, Filter& f, bool hasOnTop) {
    f.inner = r.flag();
    f.knockout = r.flag();
    f.compositeSource = r.flag();
    if (hasOnTop) {
        f.onTop = r.flag();
        f.passes = int(r.ub(4));
    } else {
        f.passes = int(r.ub(5));
    }
    r.align();
}

}  // namespace

std::vector<Filter> readFilterList(ByteReader& r) {
    std::vector<Filter> out;
    uint8_t n = r.u8();
    for (int i = 0; i < n; ++i) {
        Filter f;
        uint8_t id = r.u8();
        if (id > 7) r.fail(ErrorKind::Malformed, "unknown filter " + std::to_string(id));
        f.type = Filter::Type(id);
        switch (f.type) {
            case Filter::Type::DropShadow:
                f.colors.push_back(readRgba(r));
                f.blurX = r.fixed16();
                f.blurY = r.fixed16();
                f.angle = r.fixed16();
                f.distance = r.fixed16();
                f.strength = r.fixed8();
                readFilterFlags(r, f, false);
                break;
            case Filter::Type::Blur:
                f.blurX = r.fixed16();
                f.blurY = r.fixed16();
                f.passes = int(r.ub(5));
                r.align();
                break;
            case Filter::Type::Glow:
                f.colors.push_back(readRgba(r));
                f.blurX = r.fixed16();
                f.blurY = r.fixed16();
                f.strength = r.fixed8();
                readFilterFlags(r, f, false);
                break;
            case Filter::Type::Bevel:
                // Flash's files hold the highlight first, then the shadow.
                f.colors.push_back(readRgba(r));  // highlight
                f.colors.push_back(readRgba(r));  // shadow
                f.blurX = r.fixed16();
                f.blurY = r.fixed16();
                f.angle = r.fixed16();
                f.distance = r.fixed16();
                f.strength = r.fixed8();
                readFilterFlags(r, f, true);
                break;
            case Filter::Type::GradientGlow:
            case Filter::Type::GradientBevel: {
                uint8_t count = r.u8();
                for (int k = 0; k < count; ++k) f.colors.push_back(readRgba(r));
                for (int k = 0; k < count; ++k) f.ratios.push_back(r.u8());
                f.blurX = r.fixed16();
                f.blurY = r.fixed16();
                f.angle = r.fixed16();
                f.distance = r.fixed16();
                f.strength = r.fixed8();
                readFilterFlags(r, f, true);
                break;
            }
            case Filter::Type::Convolution: {
                f.matrixX = r.u8();
                f.matrixY = r.u8();
                f.divisor = r.f32();
                f.bias = r.f32();
                int count = f.matrixX * f.matrixY;
                for (int k = 0; k < count; ++k) f.matrix.push_back(r.f32());
                f.defaultColor = readRgba(r);
                uint8_t flags = r.u8();
                f.clamp = flags & 2;
                f.preserveAlpha = flags & 1;
                break;
            }
            case Filter::Type::ColorMatrix:
                for (int k = 0; k < 20; ++k) f.matrix.push_back(r.f32());
                break;
        }
        out.push_back(std::move(f));
    }
    return out;
}

PlaceObject readPlaceObject(ByteReader& r, uint8_t version, const TagContext& ctx) {
    PlaceObject p;
    p.version = version;
    if (version == 1) {
        p.characterId = r.u16();
        p.depth = r.u16();
        p.matrix = readMatrix(r);
        if (!r.atEnd()) p.colorTransform = readColorTransform(r, false);
        return p;
    }
    uint8_t f1 = r.u8();
    uint8_t f2 = version >= 3 ? r.u8() : 0;
    p.move = f1 & 0x01;
    p.depth = r.u16();
    bool hasCharacter = f1 & 0x02;
    if (version >= 3 && ((f2 & 0x08) || ((f2 & 0x10) && hasCharacter))) p.className = r.cstring();
    if (hasCharacter) p.characterId = r.u16();
    if (f1 & 0x04) p.matrix = readMatrix(r);
    if (f1 & 0x08) p.colorTransform = readColorTransform(r, true);
    if (f1 & 0x10) p.ratio = r.u16();
    if (f1 & 0x20) p.name = r.cstring();
    if (f1 & 0x40) p.clipDepth = r.u16();
    if (version >= 3) {
        if (f2 & 0x01) p.filters = readFilterList(r);
        if (f2 & 0x02) {
            uint8_t b = r.u8();
            // 0 and 1 both mean normal; unknown values fall back to normal.
            p.blendMode = (b <= 1 || b > 14) ? BlendMode::Normal : BlendMode(b);
        }
        if (f2 & 0x04) p.cacheAsBitmap = r.remaining() ? r.u8() != 0 : true;
        if (f2 & 0x20) p.visible = r.u8() != 0;
        if (f2 & 0x40) p.backgroundColor = readRgba(r);
    }
    if (f1 & 0x80) p.clipActions = readClipActions(r, ctx.swfVersion);
    return p;
}

RemoveObject readRemoveObject(ByteReader& r, uint8_t version) {
    RemoveObject ro;
    ro.version = version;
    if (version == 1) ro.characterId = r.u16();
    ro.depth = r.u16();
    return ro;
}

}  // namespace swf::detail
