#pragma once
// Embedded fonts from an installed CJK font through Qt, and the layout of
// single lines of static text over them.

#include "swfw/font.h"

#include <QRawFont>
#include <QString>

#include <map>

namespace democontent {

// The installed font the demo movies embed (fonts-wqy-microhei); throws
// std::runtime_error when it is missing.
QRawFont loadSongFont();

class GlyphSet {
public:
    // `fontVersion` 2 writes DefineFont2 on a 1024-unit EM square, 3 writes
    // DefineFont3 on Flash's 20480-unit square.
    GlyphSet(QRawFont font, int fontVersion);

    void addText(const QString& text);
    swfw::Font font(std::uint16_t id) const;
    swfw::Tag defineFont(std::uint16_t id) const;
    int emSquare() const { return em_; }

    struct Line {
        std::vector<swfw::TextGlyph> glyphs;
        std::int32_t width = 0;  // twips
    };
    // Glyph indexes refer to font(); advances are twips at `height` twips.
    Line layout(const QString& text, int height) const;
    // A DefineText centred on `centreX` with its baseline at `baselineY`
    // (twips), shrunk to fit `maxWidth`.
    swfw::Tag defineText(std::uint16_t id, std::uint16_t fontId, const QString& text, int height, swfw::Rgba color,
                         std::int32_t centreX, std::int32_t baselineY, std::int32_t maxWidth) const;

private:
    QRawFont raw_;
    int version_;
    int em_;
    std::map<char16_t, quint32> codes_;  // UCS-2 code -> glyph index in the raw font
};

}  // namespace democontent
