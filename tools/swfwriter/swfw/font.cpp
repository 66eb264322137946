#include "swfw/font.h"

#include "swfw/bit_writer.h"

#include <stdexcept>

namespace swfw {

std::optional<std::uint32_t> Font::indexOf(std::uint16_t code) const {
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].code == code) return static_cast<std::uint32_t>(i);
    return std::nullopt;
}

namespace {

Tag writeFont(const Font& font, TagCode code) {
    if (font.glyphs.size() > 0xFFFF) throw std::invalid_argument("more than 65535 glyphs");
    if (font.name.size() > 255) throw std::invalid_argument("font name longer than 255 bytes");

    // Glyph outlines first, to learn whether their offsets need 32 bits.
    std::vector<Bytes> shapes;
    std::size_t shapeBytes = 0;
    for (const Glyph& g : font.glyphs) {
        BitWriter s;
        writeShape(s, g.outline, 1, 0, 1);
        shapes.push_back(s.take());
        shapeBytes += shapes.back().size();
    }
    const std::size_t n = font.glyphs.size();
    // The offsets count from the start of the offset table, which holds one
    // entry per glyph plus the code table offset.
    const bool wideOffsets = (n + 1) * 2 + shapeBytes > 0xFFFF;
    // DefineFont3 always uses 16-bit codes; so do we for DefineFont2, since
    // the glyphs of Chinese text do not fit in 8 bits.
    const bool wideCodes = true;

    BitWriter w;
    w.u16(font.id);
    w.flag(font.layout.has_value());
    w.flag(false);  // ShiftJIS
    w.flag(font.smallText);
    w.flag(false);  // ANSI
    w.flag(wideOffsets);
    w.flag(wideCodes);
    w.flag(font.italic);
    w.flag(font.bold);
    w.u8(font.languageCode);
    w.u8(static_cast<std::uint8_t>(font.name.size()));
    w.bytes(reinterpret_cast<const std::uint8_t*>(font.name.data()), font.name.size());
    w.u16(static_cast<std::uint16_t>(n));
    if (n > 0) {
        std::size_t offset = (n + 1) * (wideOffsets ? 4 : 2);
        auto writeOffset = [&](std::size_t v) {
            if (wideOffsets)
                w.u32(static_cast<std::uint32_t>(v));
            else
                w.u16(static_cast<std::uint16_t>(v));
        };
        for (const Bytes& s : shapes) {
            writeOffset(offset);
            offset += s.size();
        }
        writeOffset(offset);  // CodeTableOffset
        for (const Bytes& s : shapes) w.bytes(s);
    }
    for (const Glyph& g : font.glyphs) w.u16(g.code);
    if (font.layout) {
        w.u16(font.layout->ascent);
        w.u16(font.layout->descent);
        w.s16(font.layout->leading);
        for (const Glyph& g : font.glyphs) w.s16(g.advance);
        for (const Glyph& g : font.glyphs) w.rect(g.bounds);
        if (font.layout->kerning.size() > 0xFFFF) throw std::invalid_argument("too many kerning pairs");
        w.u16(static_cast<std::uint16_t>(font.layout->kerning.size()));
        for (const KerningPair& k : font.layout->kerning) {
            w.u16(k.left);
            w.u16(k.right);
            w.s16(k.adjustment);
        }
    }
    return Tag(code, w.take());
}

}  // namespace

Tag defineFont2(const Font& font) { return writeFont(font, TagCode::DefineFont2); }
Tag defineFont3(const Font& font) { return writeFont(font, TagCode::DefineFont3); }

Tag defineFontInfo(const Font& font) {
    if (font.name.size() > 255) throw std::invalid_argument("font name longer than 255 bytes");
    BitWriter w;
    w.u16(font.id);
    w.u8(static_cast<std::uint8_t>(font.name.size()));
    w.bytes(reinterpret_cast<const std::uint8_t*>(font.name.data()), font.name.size());
    w.ub(0, 2);
    w.flag(font.smallText);
    w.flag(false);  // ShiftJIS
    w.flag(false);  // ANSI
    w.flag(font.italic);
    w.flag(font.bold);
    w.flag(true);  // wide codes
    for (const Glyph& g : font.glyphs) w.u16(g.code);
    return Tag(TagCode::DefineFontInfo, w.take());
}

Tag defineText(int version, std::uint16_t id, Rect bounds, Matrix matrix, const std::vector<TextRecord>& records) {
    if (version != 1 && version != 2) throw std::invalid_argument("text version must be 1 or 2");
    std::uint32_t maxIndex = 0;
    std::int32_t maxAdvance = 0, minAdvance = 0;
    for (const TextRecord& r : records) {
        if (r.glyphs.size() > 255) throw std::invalid_argument("a text record holds at most 255 glyphs");
        for (const TextGlyph& g : r.glyphs) {
            maxIndex = std::max(maxIndex, g.index);
            maxAdvance = std::max(maxAdvance, g.advance);
            minAdvance = std::min(minAdvance, g.advance);
        }
    }
    const int glyphBits = std::max(1, BitWriter::bitsUnsigned(maxIndex));
    const int advanceBits = std::max(1, BitWriter::bitsSigned({maxAdvance, minAdvance}));

    BitWriter w;
    w.u16(id);
    w.rect(bounds);
    w.matrix(matrix);
    w.u8(static_cast<std::uint8_t>(glyphBits));
    w.u8(static_cast<std::uint8_t>(advanceBits));
    for (const TextRecord& r : records) {
        w.ub(1, 1);  // text record type
        w.ub(0, 3);
        w.flag(r.fontId.has_value());
        w.flag(r.color.has_value());
        w.flag(r.y.has_value());
        w.flag(r.x.has_value());
        if (r.fontId) w.u16(*r.fontId);
        if (r.color) {
            if (version == 2)
                w.rgba(*r.color);
            else
                w.rgb(*r.color);
        }
        if (r.x) w.s16(*r.x);
        if (r.y) w.s16(*r.y);
        if (r.fontId) w.u16(r.height);
        w.u8(static_cast<std::uint8_t>(r.glyphs.size()));
        for (const TextGlyph& g : r.glyphs) {
            w.ub(g.index, glyphBits);
            w.sb(g.advance, advanceBits);
        }
        w.align();
    }
    w.u8(0);  // end of records
    return Tag(version == 2 ? TagCode::DefineText2 : TagCode::DefineText, w.take());
}

Tag csmTextSettings(std::uint16_t textId, int useFlashType, int gridFit, float thickness, float sharpness) {
    BitWriter w;
    w.u16(textId);
    w.ub(static_cast<std::uint32_t>(useFlashType), 2);
    w.ub(static_cast<std::uint32_t>(gridFit), 3);
    w.ub(0, 3);
    w.f32(thickness);
    w.f32(sharpness);
    w.u8(0);
    return Tag(std::uint16_t{74}, w.take());
}

Tag defineEditText(const EditText& e) {
    BitWriter w;
    w.u16(e.id);
    w.rect(e.bounds);
    w.flag(e.initialText.has_value());
    w.flag(e.wordWrap);
    w.flag(e.multiline);
    w.flag(e.password);
    w.flag(e.readOnly);
    w.flag(e.color.has_value());
    w.flag(e.maxLength.has_value());
    w.flag(e.fontId.has_value());
    w.flag(e.fontClass.has_value());
    w.flag(e.autoSize);
    w.flag(e.align.has_value());
    w.flag(e.noSelect);
    w.flag(e.border);
    w.flag(e.wasStatic);
    w.flag(e.html);
    w.flag(e.useOutlines);
    if (e.fontId) w.u16(*e.fontId);
    if (e.fontClass) w.string(*e.fontClass);
    if (e.fontId || e.fontClass) w.u16(e.fontHeight);
    if (e.color) w.rgba(*e.color);
    if (e.maxLength) w.u16(*e.maxLength);
    if (e.align) {
        w.u8(static_cast<std::uint8_t>(*e.align));
        w.u16(e.leftMargin);
        w.u16(e.rightMargin);
        w.u16(e.indent);
        w.s16(e.leading);
    }
    w.string(e.variableName);
    if (e.initialText) w.string(*e.initialText);
    return Tag(TagCode::DefineEditText, w.take());
}

}  // namespace swfw
