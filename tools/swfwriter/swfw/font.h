#pragma once
// Embedded fonts (DefineFont2, DefineFont3, DefineFontInfo) and static and
// editable text (DefineText/2, DefineEditText).

#include "swfw/shape.h"

namespace swfw {

// One glyph. Its outline is in font units: the EM square is 1024 units for
// DefineFont2 and 20480 for DefineFont3, y grows downwards and the origin is
// on the baseline. The first style change should select fill0 = 1.
struct Glyph {
    std::uint16_t code = 0;  // UCS-2 code point
    std::vector<ShapeRecord> outline;
    std::int16_t advance = 0;  // font units
    Rect bounds;               // font units, written with the layout
};

struct KerningPair {
    std::uint16_t left = 0, right = 0;
    std::int16_t adjustment = 0;
};

struct FontLayout {
    std::uint16_t ascent = 0, descent = 0;  // font units
    std::int16_t leading = 0;
    std::vector<KerningPair> kerning;
};

struct Font {
    std::uint16_t id = 0;
    std::string name;  // UTF-8
    bool bold = false, italic = false, smallText = false;
    std::uint8_t languageCode = 0;  // 1 Latin, 2 Japanese, 3 Korean, 4 Simplified Chinese, 5 Traditional
    std::vector<Glyph> glyphs;
    std::optional<FontLayout> layout;

    // Index of the glyph for `code`, if the font holds it.
    std::optional<std::uint32_t> indexOf(std::uint16_t code) const;
};

Tag defineFont2(const Font& font);
Tag defineFont3(const Font& font);
// DefineFontInfo for a font whose glyphs came without codes (DefineFont).
Tag defineFontInfo(const Font& font);

// ---- text ------------------------------------------------------------------

struct TextGlyph {
    std::uint32_t index = 0;  // into the font's glyph table
    std::int32_t advance = 0;  // twips to the next glyph
};

// A run of glyphs. Fields left empty keep the previous record's value, as in
// the file; the first record must name the font, its height and a colour.
struct TextRecord {
    std::optional<std::uint16_t> fontId;
    std::uint16_t height = 240;  // twips; written with the font
    std::optional<Rgba> color;
    std::optional<std::int16_t> x, y;  // twips, y is the baseline
    std::vector<TextGlyph> glyphs;     // at most 255 per record
};

// DefineText (version 1, RGB colours) or DefineText2 (version 2, RGBA).
Tag defineText(int version, std::uint16_t id, Rect bounds, Matrix matrix, const std::vector<TextRecord>& records);

enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct EditText {
    std::uint16_t id = 0;
    Rect bounds;
    std::optional<std::string> initialText;  // UTF-8, HTML when `html` is set
    std::optional<std::uint16_t> fontId;
    std::uint16_t fontHeight = 240;
    std::optional<std::string> fontClass;
    std::optional<Rgba> color;
    std::optional<std::uint16_t> maxLength;
    std::optional<TextAlign> align;  // with the margins below: the layout block
    std::uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    std::int16_t leading = 0;
    std::string variableName;
    bool wordWrap = false, multiline = false, password = false, readOnly = true, autoSize = false,
         noSelect = false, border = false, wasStatic = false, html = false, useOutlines = false;
};

Tag defineEditText(const EditText& e);

// CSMTextSettings (tag 74): anti-aliasing of text `textId`. useFlashType 0
// normal, 1 advanced; gridFit 0 none, 1 pixel, 2 subpixel.
Tag csmTextSettings(std::uint16_t textId, int useFlashType, int gridFit, float thickness, float sharpness);

}  // namespace swfw
