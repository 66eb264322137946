// The QPainter backend: walks the display list depth by depth, applying
// matrices, colour transforms, masks (clip depth), blend modes and filters.

#include <QPainter>
#include <array>
#include <cmath>
#include <map>

#include "swf/render/aliased_coverage.h"
#include "swf/render/filters.h"
#include "swf/render/gradient_fill.h"
#include "swf/render/paint_style.h"
#include "swf/render/render_cache.h"
#include "swf/render/renderer.h"
#include "swf/render/text_render.h"
#include "swf/render/video_frames.h"
#include "swf/timeline/bitmap_pixels.h"
#include "swf/timeline/geometry.h"
#include "swf/timeline/stage.h"

namespace swf {

namespace {

double deviceScale(const QTransform& t) {
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

QRectF toQRect(const Rect& r) { return QRectF(r.xMin, r.yMin, r.width(), r.height()); }

// Flash's anti-aliasing counts coverage on a 4 x 4 grid of samples in each
// pixel: an edge covers as if it lay on the nearest quarter pixel.
// Paths of more elements than this are drawn as they are, so that a hostile
// shape does not make a second copy of itself every frame.
constexpr int kMaxSnappedElements = 1 << 14;

QPainterPath onQuarterPixels(QPainterPath device) {
    if (device.elementCount() > kMaxSnappedElements) return device;
    for (int i = 0; i < device.elementCount(); ++i) {
        const QPainterPath::Element e = device.elementAt(i);
        device.setElementPositionAt(i, std::round(e.x * 4) / 4, std::round(e.y * 4) / 4);
    }
    return device;
}

// Path elements up to which a one-pixel line is snapped in device space.
constexpr int kMaxHairlineElements = 1 << 14;

// How far Flash's chords stray from a curve at low quality, in the units of the
// path's own space (twips for shapes, font units for glyphs), measured on its
// pictures: fills are cut coarser than the outlines of lines.
constexpr double kFillFlatness = 2.0;
constexpr double kStrokeFlatness = 1.0;

class PainterRenderer : public Renderer {
  public:
    void render(const Stage& stage, QPainter& p, const QTransform& t,
                const RenderOptions& o) override;
    void renderObject(const Stage& stage, const DisplayObject& object, QPainter& p, const QTransform& t,
                      const ColorTransform& cx, const RenderOptions& o) override;
    ShapeQuery* shapeQuery() override { return &cache_; }
    void reset() override {
        cache_.clear();
        strokes_.clear();
        hairlines_.clear();
        videos_.clear();
        gradients_.clear();
    }

  private:
    struct Ctx {
        QPainter* p = nullptr;
        QImage* target = nullptr;  // the image `p` paints on, when it is one
        bool inLayer = false;      // inside a Layer-mode group: alpha / erase work
        int nesting = 0;
    };

    void drawList(const DisplayList& list, const QTransform& t, const ColorTransform& cx, Ctx& ctx);
    void drawObject(const DisplayObject& o, const QTransform& parentT,
                    const ColorTransform& parentCx, Ctx& ctx);
    void drawContent(const DisplayObject& o, const QTransform& t, const ColorTransform& cx,
                     Ctx& ctx);
    void drawLayered(const DisplayObject& o, const QTransform& t, const ColorTransform& cx,
                     Ctx& ctx, bool cached);
    void drawScrolled(const DisplayObject& o, const QTransform& t, const ColorTransform& cx,
                      Ctx& ctx);
    // `home`: the movie whose dictionary the shape's bitmap fills name (a
    // loaded or imported one); null for the stage's.
    void drawShape(const CompiledShape& s, const QTransform& t, const ColorTransform& cx, Ctx& ctx,
                   const MovieDefinition* home = nullptr);
    void drawText(const DisplayObject& o, const QTransform& t, const ColorTransform& cx, Ctx& ctx);
    // A static text's glyph outlines, one path per text record, in the text's
    // own space (before its matrix).
    struct GlyphRun {
        QPainterPath path;
        Rgba color;
        double scale = 1;  // text units per font unit
    };
    std::vector<GlyphRun> staticTextRuns(const DisplayObject& o);
    // What a render or renderObject call sets up: the stage, options, scale
    // and painter state (the stage's background first when asked), and the
    // drawing context.
    Ctx begin(const Stage& stage, QPainter& p, const QTransform& t, const RenderOptions& o,
              bool withBackground);
    void drawPixels(const BitmapObject& b, const QTransform& t, const ColorTransform& cx, Ctx& ctx);
    // The movie whose dictionary an object's fonts come from: the one it was
    // defined in (loaded, imported), else the stage's.
    const MovieDefinition& fontsOf(const DisplayObject& o) const {
        const Character* c = o.character();
        return c && c->home ? *c->home : stage_->movie();
    }
    void drawVideo(const VideoObject& v, const QTransform& t, const ColorTransform& cx, Ctx& ctx);
    void drawBitmapFill(const FillRegion& f, const QTransform& t, const ColorTransform& cx,
                        Ctx& ctx, const MovieDefinition* home);
    void addMaskPath(const DisplayObject& o, const QTransform& t, QPainterPath& out, int guard);
    bool needsLayer(const DisplayObject& o, const Ctx& ctx) const;
    const QPainterPath& strokeOutline(const StrokeRun& st, double width);
    const QPainterPath& hairlineOutline(const StrokeRun& st, const QTransform& t);
    void setHints(QPainter& p) const;
    // Fills `path` (in the space `t` maps to device pixels) with `b` (a brush in
    // that space); at low quality on Flash's exact pixel-centre rule.
    // `flatness` is the chord tolerance in the path's own units.
    void fillPath(QPainter& p, const QPainterPath& path, const QTransform& t, const QBrush& b,
                  double flatness = kFillFlatness);
    // Fills `path` (in the space `pathT` maps to device pixels) with gradient
    // `style`, coloured pixel by pixel; `fillT` maps the shape space the fill
    // matrix is in to device pixels.
    void fillGradient(QPainter& p, const QPainterPath& path, const QTransform& pathT,
                      const QTransform& fillT, const FillStyle& style, const ColorTransform& cx,
                      double flatness);
    // `path` in device pixels; at low quality with its curves already cut into
    // chords on the path's own scale.
    QPainterPath toDevice(const QPainterPath& path, const QTransform& t,
                          double flatness = kFillFlatness) const;
    // Intersects the clip with `devicePath` (device pixels), on the same rule.
    void clipTo(QPainter& p, const QPainterPath& devicePath);

    RenderCache cache_;
    VideoFrames videos_;
    GradientPictures gradients_;
    std::map<std::pair<const void*, double>, QPainterPath> strokes_;
    // One-pixel lines are outlined in device space, so per stroke and matrix.
    using HairlineKey = std::pair<const void*, std::array<double, 6>>;
    std::map<HairlineKey, QPainterPath> hairlines_;
    const Stage* stage_ = nullptr;
    RenderOptions options_;
    double stageScale_ = 1;  // device pixels per stage pixel
    QTransform stageBase_;   // stage twips to device (the root's parent space)
    QTransform stageInverse_;
};

// scrollRect moves the content so that the rectangle's corner is the origin.
QTransform scrollShift(const DisplayObject& o) {
    const auto& sr = o.scrollRect();
    return sr ? QTransform::fromTranslate(-sr->xMin, -sr->yMin) : QTransform();
}

void PainterRenderer::setHints(QPainter& p) const {
    bool aa = options_.antialias();
    p.setRenderHint(QPainter::Antialiasing, aa);
    p.setRenderHint(QPainter::TextAntialiasing, aa);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QPainterPath PainterRenderer::toDevice(const QPainterPath& path, const QTransform& t,
                                       double flatness) const {
    if (options_.antialias()) return t.map(path);
    return flattenPath(path, t, flatness * deviceScale(t));
}

void PainterRenderer::fillPath(QPainter& p, const QPainterPath& path, const QTransform& t,
                               const QBrush& b, double flatness) {
    if (!options_.antialias() && p.device()) {
        const QPainterPath device = toDevice(path, t, flatness);
        QRect limit = device.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) &
                      QRect(0, 0, p.device()->width(), p.device()->height());
        if (p.hasClipping()) limit &= p.clipBoundingRect().toAlignedRect();
        AliasedCoverage cover = aliasedCoverage(device, limit, flatness * deviceScale(t));
        if (cover.ok) {
            if (cover.region.isEmpty()) return;
            QBrush db = b;
            db.setTransform(b.transform() * t);
            p.save();
            p.setWorldTransform(QTransform());
            p.setClipRegion(cover.region, Qt::IntersectClip);
            p.fillRect(cover.region.boundingRect(), db);
            p.restore();
            return;
        }
    }
    if (!options_.antialias() || path.elementCount() > kMaxSnappedElements) {
        p.setWorldTransform(t);
        p.fillPath(path, b);
        return;
    }
    QBrush db = b;
    db.setTransform(b.transform() * t);
    p.setWorldTransform(QTransform());
    p.fillPath(onQuarterPixels(t.map(path)), db);
}

void PainterRenderer::fillGradient(QPainter& p, const QPainterPath& path, const QTransform& pathT,
                                   const QTransform& fillT, const FillStyle& style,
                                   const ColorTransform& cx, double flatness) {
    if (!p.device()) {
        QBrush b = gradientBrush(style, cx);
        b.setTransform(b.transform() * fillT * pathT.inverted());
        fillPath(p, path, pathT, b, flatness);
        return;
    }
    p.save();
    p.setWorldTransform(QTransform());
    QRect limit(0, 0, p.device()->width(), p.device()->height());
    if (p.hasClipping()) limit &= p.clipBoundingRect().toAlignedRect();
    const QTransform square = toQt(style.matrix) * fillT;
    auto brushFor = [&](const QRect& area) {
        QBrush b(gradients_.picture(style, cx, square, area));
        b.setTransform(QTransform::fromTranslate(area.x(), area.y()));
        return b;
    };
    const QPainterPath device = toDevice(path, pathT, flatness);
    const QRect area = device.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1) & limit;
    if (area.isEmpty()) {
        p.restore();
        return;
    }
    if (!options_.antialias()) {
        AliasedCoverage cover = aliasedCoverage(device, area, flatness * deviceScale(pathT));
        if (cover.ok) {
            if (!cover.region.isEmpty()) {
                const QRect box = cover.region.boundingRect();
                p.setClipRegion(cover.region, Qt::IntersectClip);
                p.fillRect(box, brushFor(box));
            }
            p.restore();
            return;
        }
    }
    p.fillPath(options_.antialias() ? onQuarterPixels(device) : device, brushFor(area));
    p.restore();
}

void PainterRenderer::clipTo(QPainter& p, const QPainterPath& devicePath) {
    p.setWorldTransform(QTransform());
    if (!options_.antialias() && p.device()) {
        QRect limit = devicePath.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) &
                      QRect(0, 0, p.device()->width(), p.device()->height());
        AliasedCoverage cover =
            aliasedCoverage(devicePath, limit, kFillFlatness * stageScale_ / 20);
        if (cover.ok) {
            p.setClipRegion(cover.region, Qt::IntersectClip);
            return;
        }
    }
    QPainterPath snapped = onQuarterPixels(devicePath);
    // A lone rectangle would become a clip rectangle rounded to whole pixels;
    // a trailing empty subpath keeps it a path, covered like any other.
    if (snapped.elementCount() > 0) snapped.moveTo(snapped.elementAt(0).x, snapped.elementAt(0).y);
    p.setClipPath(snapped, Qt::IntersectClip);
}

PainterRenderer::Ctx PainterRenderer::begin(const Stage& stage, QPainter& p, const QTransform& t,
                                            const RenderOptions& o, bool withBackground) {
    stage_ = &stage;
    options_ = o;
    cache_.setMovie(&stage.movie());
    stageScale_ = deviceScale(t) * 20.0;
    stageBase_ = t;
    stageInverse_ = t.inverted();
    p.setTransform(t, false);
    // The stage's background goes down before the quality hints apply.
    if (withBackground) {
        const Rgba bg = stage.movie().backgroundColor();
        p.fillRect(toQRect(stage.movie().header().frameSize), QColor(bg.r, bg.g, bg.b));
    }
    setHints(p);
    Ctx ctx;
    ctx.p = &p;
    ctx.target = dynamic_cast<QImage*>(p.device());
    return ctx;
}

void PainterRenderer::render(const Stage& stage, QPainter& p, const QTransform& t,
                             const RenderOptions& o) {
    p.save();
    Ctx ctx = begin(stage, p, t, o, true);
    drawObject(stage.root(), t, ColorTransform{}, ctx);
    // Movies loaded into levels lie over the root, the lowest level first.
    for (const auto& [n, level] : stage.levels()) drawObject(*level, t, ColorTransform{}, ctx);
    p.restore();
}

void PainterRenderer::renderObject(const Stage& stage, const DisplayObject& object, QPainter& p,
                                   const QTransform& t, const ColorTransform& cx, const RenderOptions& o) {
    p.save();
    Ctx ctx = begin(stage, p, t, o, false);
    drawScrolled(object, t, cx, ctx);
    p.restore();
}

void PainterRenderer::drawList(const DisplayList& list, const QTransform& t,
                               const ColorTransform& cx, Ctx& ctx) {
    QPainter& p = *ctx.p;
    std::vector<int> masks;  // clip depths of the open masks
    for (const auto& [depth, obj] : list.items()) {
        while (!masks.empty() && depth > masks.back()) {
            p.restore();
            masks.pop_back();
        }
        if (obj->clipDepth() > 0) {
            // A mask: its fills (not its colours) clip the depths up to clipDepth.
            QPainterPath clip;
            clip.setFillRule(Qt::WindingFill);
            addMaskPath(*obj, toQt(obj->matrix()) * t, clip, 0);
            p.save();
            clipTo(p, clip);
            masks.push_back(obj->clipDepth());
            continue;
        }
        if (!obj->visible() || obj->isScriptMask()) continue;
        drawObject(*obj, t, cx, ctx);
    }
    while (!masks.empty()) {
        p.restore();
        masks.pop_back();
    }
}

void PainterRenderer::addMaskPath(const DisplayObject& o, const QTransform& t, QPainterPath& out,
                                  int guard) {
    if (guard > stage_->limits().maxDisplayDepthNesting) return;
    switch (o.kind()) {
        case DisplayKind::Shape:
        case DisplayKind::MorphShape: {
            // A mask clips with its fills only: Flash leaves its lines out.
            const CompiledShape& s = cache_.shape(*o.character(), o.ratio());
            QPainterPath local = s.outline;
            local.setFillRule(Qt::WindingFill);
            out.addPath(toDevice(local, t));
            break;
        }
        case DisplayKind::MovieClip: {
            const auto& clip = static_cast<const MovieClip&>(o);
            if (!clip.drawing().empty()) {
                const CompiledShape& s =
                    cache_.drawing(&clip, clip.drawing().shape(), clip.drawing().version());
                out.addPath(toDevice(s.outline, t));
            }
            for (const auto& [d, ch] : clip.children().items()) {
                if (ch->clipDepth() > 0) continue;
                addMaskPath(*ch, toQt(ch->matrix()) * t, out, guard + 1);
            }
            break;
        }
        case DisplayKind::Button:
            for (const auto& [d, ch] : static_cast<const ButtonObject&>(o).children().items())
                addMaskPath(*ch, toQt(ch->matrix()) * t, out, guard + 1);
            break;
        case DisplayKind::EditText: {
            // A text field masks with its letters.
            const auto& field = static_cast<const EditTextObject&>(o);
            std::optional<std::string> bound;
            if (stage_->scriptHost()) bound = stage_->scriptHost()->boundText(field);
            out.addPath(toDevice(editTextOutline(field, bound, cache_, fontsOf(o)), t));
            break;
        }
        case DisplayKind::Text: {
            // Static text masks with its letters, the outlines it draws.
            QTransform tt = toQt(o.character()->text->matrix) * t;
            for (const GlyphRun& run : staticTextRuns(o))
                out.addPath(toDevice(run.path, tt, kFillFlatness * run.scale));
            break;
        }
        case DisplayKind::Video:
        case DisplayKind::Bitmap: {
            // Bitmaps and videos mask with their rectangle.
            Rect b = stage_->localBounds(o);
            if (!isEmpty(b)) {
                QPainterPath r;
                r.addRect(toQRect(b));
                out.addPath(t.map(r));
            }
            break;
        }
    }
}

bool PainterRenderer::needsLayer(const DisplayObject& o, const Ctx& ctx) const {
    if (!o.filters().empty()) return true;
    switch (o.blendMode()) {
        case BlendMode::Normal:
            return false;
        case BlendMode::Layer:
            return true;  // a group: children with alpha / erase work on it
        case BlendMode::Alpha:
        case BlendMode::Erase:
            return ctx.inLayer;
        default:
            return true;
    }
}

void PainterRenderer::drawObject(const DisplayObject& o, const QTransform& parentT,
                                 const ColorTransform& parentCx, Ctx& ctx) {
    if (ctx.nesting > stage_->limits().maxDisplayDepthNesting) return;
    QTransform t = toQt(o.matrix()) * parentT;
    // Flash keeps a concatenated matrix's translation in whole twips: an edge
    // 0.3 twips past a pixel centre in exact arithmetic lands on it.
    QTransform m = t * stageInverse_;
    m.setMatrix(m.m11(), m.m12(), 0, m.m21(), m.m22(), 0, std::round(m.dx()), std::round(m.dy()),
                1);
    t = m * stageBase_;
    ColorTransform cx = concat(parentCx, o.colorTransform());
    // Fully transparent objects draw nothing (and cost nothing).
    if (cx.aMul <= 0 && cx.aAdd <= -255 + 1e-9) return;
    ++ctx.nesting;
    bool masked = false;
    if (DisplayObject* mask = o.scriptMask()) {
        // setMask(): clip to the mask's shapes where the mask is on the stage.
        QPainterPath clip;
        clip.setFillRule(Qt::WindingFill);
        addMaskPath(*mask, toQt(mask->concatenatedMatrix()) * stageBase_, clip, 0);
        ctx.p->save();
        clipTo(*ctx.p, clip);
        masked = true;
    }
    // Flash draws a clip with cacheAsBitmap or filters through a bitmap of its own.
    const bool cached = o.cacheAsBitmap() || !o.filters().empty();
    if (o.opaqueBackground() && !cached) {
        Rect b = stage_->localBounds(o);
        if (!isEmpty(b)) {
            QPainterPath box;
            box.addRect(toQRect(b));
            fillPath(*ctx.p, box, t, QBrush(toQColor(*o.opaqueBackground(), ColorTransform{})));
        }
    }
    if (cached || needsLayer(o, ctx))
        drawLayered(o, t, cx, ctx, cached);
    else
        drawScrolled(o, t, cx, ctx);
    if (masked) ctx.p->restore();
    --ctx.nesting;
}

void PainterRenderer::drawScrolled(const DisplayObject& o, const QTransform& t,
                                   const ColorTransform& cx, Ctx& ctx) {
    const auto& sr = o.scrollRect();
    if (!sr) {
        drawContent(o, t, cx, ctx);
        return;
    }
    // The window clips like a rectangle fill: the same pixels a shape there covers.
    QPainterPath window;
    window.addRect(QRectF(0, 0, sr->width(), sr->height()));
    ctx.p->save();
    clipTo(*ctx.p, t.map(window));
    drawContent(o, scrollShift(o) * t, cx, ctx);
    ctx.p->restore();
}

void PainterRenderer::drawContent(const DisplayObject& o, const QTransform& t,
                                  const ColorTransform& cx, Ctx& ctx) {
    switch (o.kind()) {
        case DisplayKind::Shape:
        case DisplayKind::MorphShape:
            drawShape(cache_.shape(*o.character(), o.ratio()), t, cx, ctx, o.character()->home);
            break;
        case DisplayKind::MovieClip: {
            const auto& clip = static_cast<const MovieClip&>(o);
            if (!clip.drawing().empty())
                drawShape(cache_.drawing(&clip, clip.drawing().shape(), clip.drawing().version()),
                          t, cx, ctx);
            drawList(clip.children(), t, cx, ctx);
            break;
        }
        case DisplayKind::Button:
            drawList(static_cast<const ButtonObject&>(o).children(), t, cx, ctx);
            break;
        case DisplayKind::Text:
            drawText(o, t, cx, ctx);
            break;
        case DisplayKind::EditText: {
            const auto& field = static_cast<const EditTextObject&>(o);
            std::optional<std::string> bound;
            if (stage_->scriptHost()) bound = stage_->scriptHost()->boundText(field);
            drawEditText(*ctx.p, field, bound, t, cx, cache_, fontsOf(o), options_);
            break;
        }
        case DisplayKind::Video:
            drawVideo(static_cast<const VideoObject&>(o), t, cx, ctx);
            break;
        case DisplayKind::Bitmap: {
            if (static_cast<const BitmapObject&>(o).pixels) {
                drawPixels(static_cast<const BitmapObject&>(o), t, cx, ctx);
                break;
            }
            const QImage& img = cache_.bitmap(o.characterId(), cx, o.character() ? o.character()->home : nullptr);
            if (img.isNull()) break;
            ctx.p->setWorldTransform(QTransform::fromScale(20, 20) * t);
            ctx.p->drawImage(QPointF(0, 0), img);
            break;
        }
    }
}

void PainterRenderer::drawLayered(const DisplayObject& o, const QTransform& t,
                                  const ColorTransform& cx, Ctx& ctx, bool cached) {
    QPainter& p = *ctx.p;
    Rect local = stage_->localBounds(o);
    if (isEmpty(local)) return;
    QRectF dev = t.mapRect(toQRect(local));
    QMargins m = filterMargins(o.filters(), stageScale_);
    QRect box = dev.toAlignedRect();
    QPointF shift;  // device → snapped device
    if (cached) {
        // A cached clip is a bitmap of whole device pixels: its bounds' corner is
        // the bitmap's corner, and the bitmap sits on the nearest whole pixel.
        QRectF d0 = dev;
        QPoint origin(int(std::floor(d0.x() + 0.5)), int(std::floor(d0.y() + 0.5)));
        box = QRect(origin,
                    QSize(int(std::ceil(d0.width() - 1e-6)), int(std::ceil(d0.height() - 1e-6))));
        shift = QPointF(origin) - d0.topLeft();
    }
    QRect area = box.marginsAdded(m);
    // Never larger than the visible target plus the filter reach.
    QRect bounds = p.device() ? QRect(0, 0, p.device()->width(), p.device()->height()) : area;
    area &= bounds.marginsAdded(m);
    if (area.isEmpty() || qint64(area.width()) * area.height() > (1ll << 26)) return;
    const QTransform toLayer =
        t * QTransform::fromTranslate(shift.x() - area.x(), shift.y() - area.y());
    const QRect inner = box.translated(-area.topLeft());  // the object's box in the layer

    auto paint = [&](QImage& img, const ColorTransform& paintCx, bool background) {
        QPainter lp(&img);
        setHints(lp);
        if (background) lp.fillRect(inner, toQColor(*o.opaqueBackground(), ColorTransform{}));
        if (o.scrollRect()) lp.setClipRect(inner);
        Ctx sub;
        sub.p = &lp;
        sub.target = &img;
        sub.inLayer = true;
        sub.nesting = ctx.nesting;
        drawContent(o, scrollShift(o) * toLayer, paintCx, sub);
    };
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    paint(layer, ColorTransform{}, cached && o.opaqueBackground());
    // Flash filters the object as drawn, then colours the result: a black glow
    // under a red colour transform comes out red. A layer group's alpha applies
    // once, to the whole group.
    if (!o.filters().empty()) applyFilters(layer, o.filters(), stageScale_);
    applyColorTransform(layer, cx);
    if ((o.blendMode() == BlendMode::Alpha || o.blendMode() == BlendMode::Erase) && ctx.target) {
        // Alpha and erase change the group only where the object is drawn: a
        // second pass with every alpha forced opaque gives that coverage.
        QImage coverage(area.size(), QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        ColorTransform opaque;
        opaque.aMul = 0;
        opaque.aAdd = 255;
        paint(coverage, opaque, cached && o.opaqueBackground());
        blendAlphaMask(*ctx.target, layer, coverage, area.topLeft(),
                       o.blendMode() == BlendMode::Erase);
        return;
    }
    p.save();
    p.setWorldTransform(QTransform());
    BlendMode mode = o.blendMode();
    QPainter::CompositionMode cm = QPainter::CompositionMode_SourceOver;
    bool software = false;
    switch (mode) {
        case BlendMode::Multiply:
            cm = QPainter::CompositionMode_Multiply;
            break;
        case BlendMode::Screen:
            cm = QPainter::CompositionMode_Screen;
            break;
        case BlendMode::Lighten:
            cm = QPainter::CompositionMode_Lighten;
            break;
        case BlendMode::Darken:
            cm = QPainter::CompositionMode_Darken;
            break;
        case BlendMode::Difference:
            cm = QPainter::CompositionMode_Difference;
            break;
        case BlendMode::Add:
            cm = QPainter::CompositionMode_Plus;
            break;
        case BlendMode::Overlay:
            cm = QPainter::CompositionMode_Overlay;
            break;
        case BlendMode::HardLight:
            cm = QPainter::CompositionMode_HardLight;
            break;
        case BlendMode::Alpha:
            cm = QPainter::CompositionMode_DestinationIn;
            break;
        case BlendMode::Erase:
            cm = QPainter::CompositionMode_DestinationOut;
            break;
        case BlendMode::Subtract:
        case BlendMode::Invert:
            software = ctx.target != nullptr;
            break;
        default:
            break;
    }
    if (software) {
        p.restore();
        blendSoftware(*ctx.target, layer, area.topLeft(), mode);
        return;
    }
    // Alpha and erase act on the group only where the object's box lies.
    p.setCompositionMode(cm);
    p.drawImage(area.topLeft(), layer);
    p.restore();
}

void PainterRenderer::drawPixels(const BitmapObject& b, const QTransform& t, const ColorTransform& cx,
                                 Ctx& ctx) {
    const BitmapPixels& px = *b.pixels;
    if (px.width() <= 0 || px.height() <= 0) return;
    // The script bitmap's own storage is a premultiplied 32-bit image.
    QImage img(reinterpret_cast<const uchar*>(px.data().data()), px.width(), px.height(),
               px.width() * 4, QImage::Format_ARGB32_Premultiplied);
    if (!cx.isIdentity()) {
        img = img.copy();
        applyColorTransform(img, cx);
    }
    QPainter& p = *ctx.p;
    p.setWorldTransform(QTransform::fromScale(20, 20) * t);
    p.setRenderHint(QPainter::SmoothPixmapTransform, b.smoothing && options_.antialias());
    p.drawImage(QPointF(0, 0), img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void PainterRenderer::drawVideo(const VideoObject& v, const QTransform& t, const ColorTransform& cx,
                                Ctx& ctx) {
    const VideoDefinition& def = *v.character()->video;
    const DefineVideoStream& s = *def.stream;
    if (v.cleared() || s.width == 0 || s.height == 0) return;
    const QImage& frame = videos_.picture(def, v.ratio(), v.deblocking.value_or(s.deblocking),
                                          stage_->limits().maxBitmapPixels);
    if (frame.isNull()) return;
    // The picture fills the stream's own size whatever size the frames are
    // coded at; smoothing, when asked for, only at high quality.
    const bool smooth = v.smoothing.value_or(s.smoothing) && options_.quality >= Quality::High;
    QPainter& p = *ctx.p;
    p.setWorldTransform(t);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    const QRectF box(0, 0, s.width * 20.0, s.height * 20.0);
    if (cx.isIdentity()) {
        p.drawImage(box, frame);
    } else {
        QImage tinted = frame.copy();
        applyColorTransform(tinted, cx);
        p.drawImage(box, tinted);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void PainterRenderer::drawBitmapFill(const FillRegion& f, const QTransform& t,
                                     const ColorTransform& cx, Ctx& ctx, const MovieDefinition* home) {
    QPainter& p = *ctx.p;
    const QImage& img = cache_.bitmap(f.style.bitmapId, cx, home);
    if (img.isNull()) {
        // A missing bitmap shows as Flash's error red? No: it shows nothing.
        return;
    }
    bool smooth = options_.antialias() && (f.style.type == FillType::RepeatingBitmap ||
                                           f.style.type == FillType::ClippedBitmap);
    bool repeat = f.style.type == FillType::RepeatingBitmap ||
                  f.style.type == FillType::NonSmoothedRepeatingBitmap;
    p.setWorldTransform(t);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    if (repeat) {
        QBrush b(img);
        b.setTransform(toQt(f.style.matrix));
        fillPath(p, f.path, t, b);
    } else {
        // Clipped bitmaps repeat their edge pixels outside the image; the image
        // itself is drawn clipped to the region.
        p.save();
        clipTo(p, t.map(f.path));
        QTransform bt = toQt(f.style.matrix) * t;
        p.setWorldTransform(bt);
        QRectF r(0, 0, img.width(), img.height());
        // Edge clamp: stretch the border rows/columns out a long way.
        const double far = 1e5;
        p.drawImage(QRectF(-far, 0, far, r.height()), img, QRectF(0, 0, 1, img.height()));
        p.drawImage(QRectF(r.width(), 0, far, r.height()), img,
                    QRectF(img.width() - 1, 0, 1, img.height()));
        p.drawImage(QRectF(0, -far, r.width(), far), img, QRectF(0, 0, img.width(), 1));
        p.drawImage(QRectF(0, r.height(), r.width(), far), img,
                    QRectF(0, img.height() - 1, img.width(), 1));
        p.fillRect(QRectF(-far, -far, far, far), QColor::fromRgba(img.pixel(0, 0)));
        p.fillRect(QRectF(r.width(), -far, far, far),
                   QColor::fromRgba(img.pixel(img.width() - 1, 0)));
        p.fillRect(QRectF(-far, r.height(), far, far),
                   QColor::fromRgba(img.pixel(0, img.height() - 1)));
        p.fillRect(QRectF(r.width(), r.height(), far, far),
                   QColor::fromRgba(img.pixel(img.width() - 1, img.height() - 1)));
        p.drawImage(QPointF(0, 0), img);
        p.restore();
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QPainterPath strokePath(const LineStyle& style, const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    switch (style.startCap) {
        case CapStyle::None:
            stroker.setCapStyle(Qt::FlatCap);
            break;
        case CapStyle::Square:
            stroker.setCapStyle(Qt::SquareCap);
            break;
        default:
            stroker.setCapStyle(Qt::RoundCap);
            break;
    }
    switch (style.join) {
        case JoinStyle::Bevel:
            stroker.setJoinStyle(Qt::BevelJoin);
            break;
        case JoinStyle::Miter:
            stroker.setJoinStyle(Qt::MiterJoin);
            stroker.setMiterLimit(std::max(1.0, style.miterLimit));
            break;
        default:
            stroker.setJoinStyle(Qt::RoundJoin);
            break;
    }
    QPainterPath out = stroker.createStroke(path);
    out.setFillRule(Qt::WindingFill);
    return out;
}

const QPainterPath& PainterRenderer::strokeOutline(const StrokeRun& st, double width) {
    auto key = std::make_pair(static_cast<const void*>(&st), width);
    auto it = strokes_.find(key);
    if (it != strokes_.end()) return it->second;
    if (strokes_.size() > 4096) strokes_.clear();
    return strokes_.emplace(key, strokePath(st.style, st.path, width)).first->second;
}

const QPainterPath& PainterRenderer::hairlineOutline(const StrokeRun& st, const QTransform& t) {
    HairlineKey key{&st, {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}};
    auto it = hairlines_.find(key);
    if (it != hairlines_.end()) return it->second;
    if (hairlines_.size() > 4096) hairlines_.clear();
    QPainterPath device = snapHairline(t.map(st.path));
    return hairlines_.emplace(key, strokePath(st.style, device, 1.0)).first->second;
}

void PainterRenderer::drawShape(const CompiledShape& s, const QTransform& t,
                                const ColorTransform& cx, Ctx& ctx, const MovieDefinition* home) {
    QPainter& p = *ctx.p;
    double scale = deviceScale(t);
    for (const auto& layer : s.layers) {
        for (const FillRegion& f : layer.fills) {
            if (f.style.isBitmap()) {
                drawBitmapFill(f, t, cx, ctx, home);
                continue;
            }
            if (f.style.isGradient())
                fillGradient(p, f.path, t, t, f.style, cx, kFillFlatness);
            else
                fillPath(p, f.path, t, gradientBrush(f.style, cx));
        }
        for (const StrokeRun& st : layer.strokes) {
            // Strokes are filled outlines: the same pixel rules as fills, and
            // never thinner than one device pixel.
            double devW = st.style.width * scale;
            if (st.style.noHScale || st.style.noVScale) devW = st.style.width / 20.0 * stageScale_;
            if (scale <= 0) continue;
            const FillStyle* grad =
                st.style.fill && st.style.fill->isGradient() ? &*st.style.fill : nullptr;
            QBrush b = st.style.fill ? gradientBrush(*st.style.fill, cx)
                                     : QBrush(toQColor(st.style.color, cx));
            // Device-space outlines are made per matrix: a line of very many
            // segments keeps the ordinary stroke, whose outline is shared by
            // every matrix, so a hostile shape cannot multiply its memory.
            if (devW <= 1.0 && options_.antialias() &&
                st.path.elementCount() <= kMaxHairlineElements) {
                // A one-pixel line: outlined in device pixels, on whole rows
                // and columns where it runs straight along them.
                if (grad) {
                    fillGradient(p, hairlineOutline(st, t), QTransform(), t, *grad, cx,
                                 kStrokeFlatness);
                    continue;
                }
                b.setTransform(b.transform() * t);
                p.setWorldTransform(QTransform());
                p.fillPath(hairlineOutline(st, t), b);
                continue;
            }
            double w = std::max(devW, 1.0) / scale;
            // Quantise so the outline cache is reused across small scale changes.
            w = std::round(w * 8) / 8;
            if (grad)
                fillGradient(p, strokeOutline(st, w), t, t, *grad, cx, kStrokeFlatness);
            else
                fillPath(p, strokeOutline(st, w), t, b, kStrokeFlatness);
        }
    }
}

std::vector<PainterRenderer::GlyphRun> PainterRenderer::staticTextRuns(const DisplayObject& o) {
    const DefineText& text = *o.character()->text;
    // Its fonts are in the dictionary of the movie the text comes from.
    const MovieDefinition& home = fontsOf(o);
    std::vector<GlyphRun> runs;
    const FontDefinition* font = nullptr;
    Rgba color{0, 0, 0, 255};
    double height = 0, x = 0, y = 0;
    for (const TextRecord& rec : text.records) {
        if (rec.fontId) {
            const Character* c = home.character(*rec.fontId);
            font = c ? c->font : nullptr;
            height = rec.textHeight;
        }
        if (rec.color) color = *rec.color;
        if (rec.xOffset) x = *rec.xOffset;
        if (rec.yOffset) y = *rec.yOffset;
        GlyphRun run{QPainterPath(), color, font ? height / font->emSize() : 1.0};
        run.path.setFillRule(Qt::WindingFill);
        for (const GlyphEntry& g : rec.glyphs) {
            if (font) {
                const QPainterPath& gp = cache_.glyph(*font, g.index);
                if (!gp.isEmpty()) {
                    double k = height / font->emSize();
                    run.path.addPath(QTransform(k, 0, 0, k, x, y).map(gp));
                }
            }
            x += g.advance;
        }
        if (!run.path.isEmpty()) runs.push_back(std::move(run));
    }
    return runs;
}

void PainterRenderer::drawText(const DisplayObject& o, const QTransform& t,
                               const ColorTransform& cx, Ctx& ctx) {
    QPainter& p = *ctx.p;
    const QTransform tt = toQt(o.character()->text->matrix) * t;
    for (const GlyphRun& run : staticTextRuns(o))
        fillPath(p, run.path, tt, QBrush(toQColor(run.color, cx)), kFillFlatness * run.scale);
}

}  // namespace

std::unique_ptr<Renderer> makePainterRenderer() { return std::make_unique<PainterRenderer>(); }

}  // namespace swf
