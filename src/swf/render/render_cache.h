#pragma once
// Everything the QPainter backend derives from definitions once and reuses:
// compiled shapes (and morphs per ratio), decoded bitmaps, colour-transformed
// bitmaps, glyph outlines. Also answers the Stage's hit tests on real outlines.

#include <QImage>
#include <QPainterPath>
#include <list>
#include <map>
#include <unordered_map>

#include "swf/render/shape_paths.h"
#include "swf/timeline/movie_definition.h"
#include "swf/timeline/stage.h"

namespace swf {

class RenderCache : public ShapeQuery {
  public:
    explicit RenderCache(const Limits& limits = {}) : limits_(limits) {}

    void clear();
    void setMovie(const MovieDefinition* movie);

    const CompiledShape& shape(const Character& c, uint16_t ratio);
    const CompiledShape& drawing(const void* owner, const Shape& s, uint64_t version);
    // A bitmap of `home`'s dictionary (a loaded or imported movie's; null:
    // the stage's): ids repeat from movie to movie.
    const QImage& bitmap(uint16_t id, const MovieDefinition* home = nullptr);
    // The bitmap with a colour transform applied, cached for the frames that reuse it.
    const QImage& bitmap(uint16_t id, const ColorTransform& cx, const MovieDefinition* home = nullptr);
    const QPainterPath& glyph(const FontDefinition& font, uint32_t index);
    // Kerning adjustment (font units) between two character codes of a DefineFont2/3.
    int kerning(const FontDefinition& font, uint16_t left, uint16_t right);

    bool contains(const Character& c, uint16_t ratio, double x, double y) override;
    bool containsDrawing(const void* owner, const Shape& s, uint64_t version, double x, double y) override;
    // Static text: over one of its glyphs' outlines.
    bool textContains(const Character& c, double x, double y);
    bool measureText(const EditTextObject& field, const std::optional<std::string>& boundText,
                     const MovieDefinition& movie, TextMetrics& out) override;

  private:
    Limits limits_;
    const MovieDefinition* movie_ = nullptr;
    // By definition, not id: a loaded or imported movie reuses the ids.
    std::unordered_map<const DefineShape*, CompiledShape> shapes_;
    std::map<std::pair<const DefineMorphShape*, uint16_t>, CompiledShape> morphs_;
    std::list<std::pair<const DefineMorphShape*, uint16_t>> morphOrder_;  // oldest first, bounded
    struct DrawingEntry {
        uint64_t version;
        CompiledShape shape;
    };
    std::unordered_map<const void*, DrawingEntry> drawings_;
    std::map<std::pair<const MovieDefinition*, uint16_t>, QImage> bitmaps_;
    struct TintedKey {
        const MovieDefinition* home;
        uint16_t id;
        ColorTransform cx;
        bool operator<(const TintedKey& o) const;
    };
    std::map<TintedKey, QImage> tinted_;
    // By font definition: loaded and imported movies reuse the ids.
    std::map<std::pair<const FontDefinition*, uint32_t>, QPainterPath> glyphs_;
    std::unordered_map<const FontDefinition*, std::unordered_map<uint32_t, int16_t>> kerning_;
    // Pixels held by bitmaps_ and by tinted_ (Limits::maxDecodedBitmapPixels).
    uint64_t decodedPixels_ = 0, tintedPixels_ = 0;
    QImage empty_;
    QPainterPath emptyPath_;
    CompiledShape emptyShape_;
};

// Applies a colour transform to premultiplied pixels in place.
void applyColorTransform(QImage& img, const ColorTransform& cx);

}  // namespace swf
