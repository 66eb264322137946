#include "text_builder.h"

#include "path_shapes.h"

#include <QFont>
#include <QFontDatabase>

#include <cmath>
#include <stdexcept>

namespace democontent {

QRawFont loadSongFont() {
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(f, QFontDatabase::SimplifiedChinese);
    if (!raw.isValid() || !raw.familyName().contains(QLatin1String("WenQuanYi")))
        throw std::runtime_error("the font \"WenQuanYi Micro Hei\" (Debian fonts-wqy-microhei) is not installed");
    return raw;
}

GlyphSet::GlyphSet(QRawFont font, int fontVersion)
    : raw_(std::move(font)), version_(fontVersion), em_(fontVersion == 3 ? 20480 : 1024) {
    if (fontVersion != 2 && fontVersion != 3) throw std::invalid_argument("font version must be 2 or 3");
    // Outlines are taken at 1024 pixels, so one pixel is one DefineFont2 unit.
    raw_.setPixelSize(1024);
}

void GlyphSet::addText(const QString& text) {
    for (QChar c : text) {
        if (c.isSurrogate()) throw std::runtime_error("text outside the BMP cannot be embedded");
        if (codes_.count(c.unicode())) continue;
        const auto idx = raw_.glyphIndexesForString(QString(c));
        if (idx.size() != 1 || (idx[0] == 0 && c != QLatin1Char(' ')))
            throw std::runtime_error(QStringLiteral("the font has no glyph for \"%1\"").arg(c).toStdString());
        codes_[c.unicode()] = idx[0];
    }
}

swfw::Font GlyphSet::font(std::uint16_t id) const {
    const double scale = em_ / 1024.0;
    swfw::Font f;
    f.id = id;
    f.name = raw_.familyName().toStdString();
    f.languageCode = 4;  // Simplified Chinese
    swfw::FontLayout layout;
    layout.ascent = static_cast<std::uint16_t>(std::lround(raw_.ascent() * scale));
    layout.descent = static_cast<std::uint16_t>(std::lround(raw_.descent() * scale));
    layout.leading = static_cast<std::int16_t>(std::lround(raw_.leading() * scale));
    f.layout = layout;
    // The code table must be sorted; std::map keeps it so.
    for (const auto& [code, index] : codes_) {
        swfw::Glyph g;
        g.code = code;
        swfw::Shape s;
        appendFilledPath(s, raw_.pathForGlyph(index), scale, 0, 1);
        g.outline = std::move(s.records);
        const auto adv = raw_.advancesForGlyphIndexes(QList<quint32>{index});
        g.advance = static_cast<std::int16_t>(std::lround(adv.value(0).x() * scale));
        const QRectF b = raw_.boundingRect(index);
        g.bounds = {static_cast<std::int32_t>(std::floor(b.left() * scale)), static_cast<std::int32_t>(std::ceil(b.right() * scale)),
                    static_cast<std::int32_t>(std::floor(b.top() * scale)), static_cast<std::int32_t>(std::ceil(b.bottom() * scale))};
        f.glyphs.push_back(std::move(g));
    }
    return f;
}

swfw::Tag GlyphSet::defineFont(std::uint16_t id) const {
    return version_ == 3 ? swfw::defineFont3(font(id)) : swfw::defineFont2(font(id));
}

GlyphSet::Line GlyphSet::layout(const QString& text, int height) const {
    Line line;
    double x = 0;
    std::int32_t placed = 0;
    for (QChar c : text) {
        const auto it = codes_.find(c.unicode());
        if (it == codes_.end()) throw std::runtime_error("text laid out before its glyphs were added");
        const auto index = static_cast<std::uint32_t>(std::distance(codes_.begin(), it));
        const auto adv = raw_.advancesForGlyphIndexes(QList<quint32>{it->second});
        x += adv.value(0).x() * height / 1024.0;
        // Advances are rounded against the running position so errors never add up.
        const auto next = static_cast<std::int32_t>(std::lround(x));
        line.glyphs.push_back({index, next - placed});
        placed = next;
    }
    line.width = placed;
    return line;
}

swfw::Tag GlyphSet::defineText(std::uint16_t id, std::uint16_t fontId, const QString& text, int height,
                               swfw::Rgba color, std::int32_t centreX, std::int32_t baselineY,
                               std::int32_t maxWidth) const {
    Line line = layout(text, height);
    if (line.width > maxWidth) {
        height = height * maxWidth / line.width;
        line = layout(text, height);
    }
    std::vector<swfw::TextRecord> records;
    for (std::size_t at = 0; at < line.glyphs.size(); at += 255) {
        swfw::TextRecord r;
        if (at == 0) {
            r.fontId = fontId;
            r.height = static_cast<std::uint16_t>(height);
            r.color = color;
            r.x = static_cast<std::int16_t>(-line.width / 2);
            r.y = 0;
        }
        const auto end = std::min(line.glyphs.size(), at + 255);
        r.glyphs.assign(line.glyphs.begin() + static_cast<std::ptrdiff_t>(at), line.glyphs.begin() + static_cast<std::ptrdiff_t>(end));
        records.push_back(std::move(r));
    }
    const std::int32_t ascent = static_cast<std::int32_t>(raw_.ascent() * height / 1024.0);
    const std::int32_t descent = static_cast<std::int32_t>(raw_.descent() * height / 1024.0);
    const swfw::Rect bounds{-line.width / 2, line.width / 2 + 1, -ascent, descent};
    return swfw::defineText(2, id, bounds, swfw::Matrix::translate(centreX, baselineY), records);
}

}  // namespace democontent
