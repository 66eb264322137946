#include "swf/parse/tag_parsers.h"

namespace swf::detail {

namespace {

std::vector<ButtonRecord> readButtonRecords(ByteReader& r, uint8_t version) {
    std::vector<ButtonRecord> out;
    while (!r.atEnd()) {
        uint8_t flags = r.u8();
        if (flags == 0) break;
        ButtonRecord b;
        b.states = flags & 0x0f;
        b.characterId = r.u16();
        b.depth = r.u16();
        b.matrix = readMatrix(r);
        if (version >= 2) {
            b.colorTransform = readColorTransform(r, true);
            if (flags & 0x10) b.filters = readFilterList(r);
            if (flags & 0x20) {
                uint8_t m = r.u8();
                b.blendMode = (m <= 1 || m > 14) ? BlendMode::Normal : BlendMode(m);
            }
        }
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace

DefineButton readDefineButton(ByteReader& r, uint8_t version) {
    DefineButton b;
    b.version = version;
    b.id = r.u16();
    if (version == 1) {
        b.records = readButtonRecords(r, 1);
        ButtonCondAction a;
        a.conditions = ButtonCondOverDownToOverUp;  // DefineButton acts on release
        a.actions = r.byteVector(r.remaining());
        b.actions.push_back(std::move(a));
        return b;
    }
    b.trackAsMenu = r.u8() & 0x01;
    size_t actionsAt = r.pos();
    uint16_t actionOffset = r.u16();
    actionsAt += actionOffset;
    b.records = readButtonRecords(r, 2);
    if (actionOffset == 0) return b;
    if (actionsAt < r.pos() || actionsAt > r.size()) {
        r.fail(ErrorKind::Malformed, "button action offset out of range");
    }
    r.skip(actionsAt - r.pos());
    while (r.remaining() >= 4) {
        uint16_t size = r.u16();
        uint8_t c0 = r.u8();
        uint8_t c1 = r.u8();
        ButtonCondAction a;
        a.conditions = uint16_t(c0 | ((c1 & 1) << 8));
        a.keyCode = c1 >> 1;
        // size counts from the size field; 0 marks the last record.
        size_t body = size == 0 ? r.remaining() : (size >= 4 ? size - 4 : 0);
        a.actions = r.byteVector(std::min(body, r.remaining()));
        b.actions.push_back(std::move(a));
        if (size == 0) break;
    }
    return b;
}

DefineButtonCxform readDefineButtonCxform(ByteReader& r) {
    DefineButtonCxform c;
    c.buttonId = r.u16();
    c.colorTransform = readColorTransform(r, false);
    return c;
}

}  // namespace swf::detail
