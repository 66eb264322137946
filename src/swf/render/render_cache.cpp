#include "swf/render/render_cache.h"

#include <algorithm>
#include <tuple>

#include "swf/render/bitmap_decode.h"
#include "swf/render/morph.h"
#include "swf/timeline/geometry.h"

namespace swf {

void RenderCache::clear() {
    shapes_.clear();
    morphs_.clear();
    morphOrder_.clear();
    drawings_.clear();
    bitmaps_.clear();
    tinted_.clear();
    decodedPixels_ = tintedPixels_ = 0;
    glyphs_.clear();
    kerning_.clear();
}

void RenderCache::setMovie(const MovieDefinition* movie) {
    if (movie != movie_) clear();
    movie_ = movie;
}

const CompiledShape& RenderCache::shape(const Character& c, uint16_t ratio) {
    if (c.kind == CharacterKind::Shape) {
        auto it = shapes_.find(c.shape);
        if (it == shapes_.end())
            it = shapes_.emplace(c.shape, compileShape(c.shape->shape, c.shape->usesFillWindingRule))
                     .first;
        return it->second;
    }
    if (c.kind == CharacterKind::MorphShape) {
        auto key = std::make_pair(c.morph, ratio);
        auto it = morphs_.find(key);
        if (it != morphs_.end()) return it->second;
        // Morphs animate through many ratios; keep the recent ones only.
        if (morphs_.size() >= 256) {
            morphs_.erase(morphOrder_.front());
            morphOrder_.pop_front();
        }
        Shape s = interpolateMorph(*c.morph, ratio / 65535.0);
        morphOrder_.push_back(key);
        return morphs_.emplace(key, compileShape(s, false)).first->second;
    }
    return emptyShape_;
}

const CompiledShape& RenderCache::drawing(const void* owner, const Shape& s, uint64_t version) {
    auto it = drawings_.find(owner);
    if (it != drawings_.end() && it->second.version == version) return it->second.shape;
    if (drawings_.size() > 512) drawings_.clear();
    DrawingEntry& e = drawings_[owner];
    e.version = version;
    e.shape = compileShape(s, false);
    return e.shape;
}

const QImage& RenderCache::bitmap(uint16_t id, const MovieDefinition* home) {
    const MovieDefinition* movie = home ? home : movie_;
    const auto cacheKey = std::make_pair(movie, id);
    auto it = bitmaps_.find(cacheKey);
    if (it != bitmaps_.end()) return it->second;
    QImage img;
    if (movie) {
        const Character* c = movie->character(id);
        const uint64_t budget = limits_.maxDecodedBitmapPixels;
        // Checked on the declared size before decoding, and on the decoded one.
        if (c && c->bitmap) {
            bool fits = decodedPixels_ + declaredPixels(*c->bitmap) <= budget;
            if (fits) {
                img = decodeBitmap(*c->bitmap, limits_);
                const uint64_t n = uint64_t(img.width()) * uint64_t(img.height());
                fits = decodedPixels_ + n <= budget;
                if (fits) decodedPixels_ += n;
            }
            if (!fits) {
                img = QImage();
                qWarning("bitmap %u is past the movie's budget of %llu decoded pixels; it is not drawn",
                         unsigned(id), static_cast<unsigned long long>(budget));
            }
        }
    }
    return bitmaps_.emplace(cacheKey, std::move(img)).first->second;
}

bool RenderCache::TintedKey::operator<(const TintedKey& o) const {
    auto t = [](const TintedKey& k) {
        return std::tie(k.home, k.id, k.cx.rMul, k.cx.gMul, k.cx.bMul, k.cx.aMul, k.cx.rAdd, k.cx.gAdd,
                        k.cx.bAdd, k.cx.aAdd);
    };
    return t(*this) < t(o);
}

const QImage& RenderCache::bitmap(uint16_t id, const ColorTransform& cx, const MovieDefinition* home) {
    if (cx.isIdentity()) return bitmap(id, home);
    TintedKey key{home ? home : movie_, id, cx};
    auto it = tinted_.find(key);
    if (it != tinted_.end()) return it->second;
    const QImage& plain = bitmap(id, home);
    const uint64_t n = uint64_t(plain.width()) * uint64_t(plain.height());
    if (tinted_.size() > 64 || decodedPixels_ + tintedPixels_ + n > limits_.maxDecodedBitmapPixels) {
        tinted_.clear();
        tintedPixels_ = 0;
    }
    // A copy that does not fit even in an empty tint cache: drawn untinted.
    if (decodedPixels_ + n > limits_.maxDecodedBitmapPixels) return plain;
    tintedPixels_ += n;
    QImage img = plain.copy();
    applyColorTransform(img, cx);
    return tinted_.emplace(key, std::move(img)).first->second;
}

const QPainterPath& RenderCache::glyph(const FontDefinition& font, uint32_t index) {
    auto key = std::make_pair(&font, index);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    const std::vector<Shape>* g = font.glyphs();
    if (!g || index >= g->size()) return emptyPath_;
    CompiledShape cs = compileShape((*g)[index], false);
    QPainterPath p = cs.outline;
    p.setFillRule(Qt::WindingFill);
    return glyphs_.emplace(key, std::move(p)).first->second;
}

int RenderCache::kerning(const FontDefinition& font, uint16_t left, uint16_t right) {
    if (!font.font2 || font.font2->kerning.empty()) return 0;
    auto it = kerning_.find(&font);
    if (it == kerning_.end()) {
        std::unordered_map<uint32_t, int16_t> table;
        for (const KerningRecord& k : font.font2->kerning)
            table[(uint32_t(k.code1) << 16) | k.code2] = k.adjustment;
        it = kerning_.emplace(&font, std::move(table)).first;
    }
    auto k = it->second.find((uint32_t(left) << 16) | right);
    return k == it->second.end() ? 0 : k->second;
}

namespace {

bool outlineContains(const CompiledShape& s, double x, double y) {
    QPointF pt(x, y);
    if (s.outline.contains(pt)) return true;
    // Strokes count too: test against a widened outline.
    for (const auto& layer : s.layers) {
        for (const StrokeRun& st : layer.strokes) {
            double half = std::max(st.style.width, uint16_t(20)) / 2.0;
            if (!st.path.controlPointRect().adjusted(-half, -half, half, half).contains(pt))
                continue;
            QPainterPathStroker stroker;
            stroker.setWidth(half * 2);
            if (stroker.createStroke(st.path).contains(pt)) return true;
        }
    }
    return false;
}

}  // namespace

bool RenderCache::contains(const Character& c, uint16_t ratio, double x, double y) {
    if (c.kind == CharacterKind::Text) return textContains(c, x, y);
    return outlineContains(shape(c, ratio), x, y);
}

bool RenderCache::textContains(const Character& c, double x, double y) {
    // Static text is occupied where its glyphs are, not between them: a
    // button whose hit state is a word answers only over the letters.
    const DefineText& text = *c.text;
    const MovieDefinition* home = c.home ? c.home : movie_;
    auto inv = invert(text.matrix);
    if (!home || !inv) return true;
    double u, v;
    transformPoint(*inv, x, y, u, v);
    const FontDefinition* font = nullptr;
    double height = 0, penX = 0, penY = 0;
    bool outlined = false;
    for (const TextRecord& rec : text.records) {
        if (rec.fontId) {
            const Character* fc = home->character(*rec.fontId);
            font = fc ? fc->font : nullptr;
            height = rec.textHeight;
        }
        if (rec.xOffset) penX = *rec.xOffset;
        if (rec.yOffset) penY = *rec.yOffset;
        for (const GlyphEntry& g : rec.glyphs) {
            if (font && height > 0) {
                const QPainterPath& gp = glyph(*font, g.index);
                if (!gp.isEmpty()) {
                    outlined = true;
                    const double k = height / font->emSize();
                    const QPointF at((u - penX) / k, (v - penY) / k);
                    if (gp.boundingRect().contains(at)) {
                        QPainterPath filled = gp;  // filled as the renderer fills glyphs
                        filled.setFillRule(Qt::WindingFill);
                        if (filled.contains(at)) return true;
                    }
                }
            }
            penX += g.advance;
        }
    }
    // Text of glyphs without outlines (device text) is its box.
    return !outlined;
}

bool RenderCache::containsDrawing(const void* owner, const Shape& s, uint64_t version, double x, double y) {
    return outlineContains(drawing(owner, s, version), x, y);
}

void applyColorTransform(QImage& img, const ColorTransform& cx) {
    if (img.isNull() || cx.isIdentity()) return;
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Per channel on unpremultiplied values, as Flash defines the transform.
    int rm = int(cx.rMul * 256), gm = int(cx.gMul * 256), bm = int(cx.bMul * 256),
        am = int(cx.aMul * 256);
    int ra = int(cx.rAdd), ga = int(cx.gAdd), ba = int(cx.bAdd), aa = int(cx.aAdd);
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            QRgb p = row[x];
            int a = qAlpha(p);
            int r = 0, g = 0, b = 0;
            if (a > 0) {
                r = qRed(p) * 255 / a;
                g = qGreen(p) * 255 / a;
                b = qBlue(p) * 255 / a;
            }
            int na = clamp(((a * am) >> 8) + aa);
            int nr = clamp(((r * rm) >> 8) + ra);
            int ng = clamp(((g * gm) >> 8) + ga);
            int nb = clamp(((b * bm) >> 8) + ba);
            row[x] = qRgba(nr * na / 255, ng * na / 255, nb * na / 255, na);
        }
    }
}

}  // namespace swf
