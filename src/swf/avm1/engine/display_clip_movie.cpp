#include "display_clip.h"

#include <algorithm>
#include <cmath>

#include "display_clip_glue.h"
#include "script_engine.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

using namespace glue;

// --------------------------------------------------------------- timeline

void DisplayClip::play() {
    if (MovieClip* mc = movieClip()) mc->play();
}
void DisplayClip::stop() {
    if (MovieClip* mc = movieClip()) mc->stop();
}
void DisplayClip::nextFrame() {
    if (MovieClip* mc = movieClip()) mc->nextFrame();
}
void DisplayClip::prevFrame() {
    if (MovieClip* mc = movieClip()) mc->prevFrame();
}
void DisplayClip::gotoFrame(int frame, bool andPlay) {
    MovieClip* mc = movieClip();
    if (!mc || mc->removed()) return;
    mc->gotoFrame(frame, andPlay);
}
bool DisplayClip::gotoLabel(const QString& label, bool andPlay) {
    MovieClip* mc = movieClip();
    if (!mc || mc->removed()) return false;
    return mc->gotoLabel(label.toStdString(), andPlay);
}
int DisplayClip::currentFrame() const {
    MovieClip* mc = movieClip();
    if (!mc) return 0;
    // A timeline not yet entered (init actions before frame 1) reads as
    // frame 1. A script-made empty clip (no symbol, not the root) has no
    // frame to be on and stays on 0 however long it plays.
    if (!mc->character() && mc->placedByScript()) return 0;
    if (mc->currentFrame() == 0 && !mc->placedByScript()) return 1;
    return mc->currentFrame();
}
int DisplayClip::totalFrames() const {
    MovieClip* mc = movieClip();
    return mc ? mc->totalFrames() : 0;
}
int DisplayClip::frameOfLabel(const QString& label) const {
    MovieClip* mc = movieClip();
    if (!mc) return 0;
    return mc->timeline().frameOfLabel(label.toStdString()).value_or(0);
}
bool DisplayClip::isPlaying() const {
    MovieClip* mc = movieClip();
    return mc && mc->playing();
}

namespace {

// The length of a tag's header in the file, read from where the next tag
// starts when that leaves room for exactly a short or a long header; what a
// writer uses for the body's length otherwise.
std::uint64_t headerLength(const Tag& t, std::size_t bodyLength, std::uint64_t nextOffset) {
    if (nextOffset > t.offset + bodyLength) {
        const std::uint64_t h = nextOffset - t.offset - bodyLength;
        if (h == 2 || h == 6) return h;
    }
    return bodyLength >= 63 ? 6 : 2;
}

// A jump's offset is 16 bits: nothing further back can be reached.
constexpr std::size_t kJumpReach = 32768;

// Whether a Jump or If among `bytes` leads to before their start.
bool jumpsBackOut(const std::vector<std::uint8_t>& bytes) {
    std::size_t pc = 0;
    while (pc < bytes.size()) {
        const std::uint8_t op = bytes[pc];
        if (op < 0x80) {
            ++pc;
            continue;
        }
        if (pc + 3 > bytes.size()) return false;
        const std::size_t len = bytes[pc + 1] | (bytes[pc + 2] << 8);
        const std::size_t next = pc + 3 + len;
        if ((op == 0x99 || op == 0x9D) && len >= 2) {
            const auto offset = static_cast<std::int16_t>(bytes[pc + 3] | (bytes[pc + 4] << 8));
            if (static_cast<long long>(next) + offset < 0) return true;
        }
        pc = next;
    }
    return false;
}

void appendHeader(std::vector<std::uint8_t>& out, const Tag& t, std::size_t bodyLength, std::uint64_t headerLen) {
    const unsigned code = t.code;
    if (headerLen == 2) {
        const unsigned h = (code << 6) | static_cast<unsigned>(bodyLength);
        out.push_back(static_cast<std::uint8_t>(h & 0xFF));
        out.push_back(static_cast<std::uint8_t>(h >> 8));
        return;
    }
    const unsigned h = (code << 6) | 0x3F;
    out.push_back(static_cast<std::uint8_t>(h & 0xFF));
    out.push_back(static_cast<std::uint8_t>(h >> 8));
    const auto len = static_cast<std::uint32_t>(bodyLength);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(len >> (8 * i)));
}

}  // namespace

std::vector<ActionCodePtr> DisplayClip::frameScripts(int frame) {
    std::vector<ActionCodePtr> out;
    MovieClip* mc = movieClip();
    Vm* vm = engine_.vm();
    if (!mc || !vm || frame < 1 || frame > mc->timeline().frameCount()) return out;
    const auto& tags = mc->timeline().frames[size_t(frame - 1)].tags;
    // The player runs a DoAction where it lies in the file: a jump back out of
    // it lands in the DoAction tags right before it (their headers read as
    // actions too). Each list therefore carries the bytes of the run of
    // adjacent DoAction tags that ends with it, when one of its jumps needs them.
    std::vector<std::uint8_t> run;
    const Tag* prev = nullptr;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const Tag* t = tags[i];
        auto* a = std::get_if<DoAction>(&t->body);
        if (!a) {
            prev = nullptr;
            run.clear();
            continue;
        }
        const std::uint64_t next = i + 1 < tags.size() ? tags[i + 1]->offset : 0;
        const std::uint64_t header = headerLength(*t, a->actions.size(), next);
        const auto* pa = prev ? std::get_if<DoAction>(&prev->body) : nullptr;
        const bool adjacent =
            pa && prev->offset + headerLength(*prev, pa->actions.size(), t->offset) + pa->actions.size() == t->offset;
        if (!adjacent) run.clear();
        if (run.size() > kJumpReach) run.erase(run.begin(), run.end() - static_cast<std::ptrdiff_t>(kJumpReach));
        if (!run.empty()) appendHeader(run, *t, a->actions.size(), header);
        if (run.empty() || !jumpsBackOut(a->actions)) {
            out.push_back(vm->codeFor(a->actions.data(), a->actions));
        } else {
            const int entry = static_cast<int>(run.size());
            std::vector<std::uint8_t> bytes = run;
            bytes.insert(bytes.end(), a->actions.begin(), a->actions.end());
            out.push_back(vm->codeFor(a->actions.data(), bytes, entry));
        }
        run.insert(run.end(), a->actions.begin(), a->actions.end());
        prev = t;
    }
    return out;
}

ActionCodePtr DisplayClip::frameCode(std::span<const std::uint8_t> actions) {
    Vm* vm = engine_.vm();
    MovieClip* mc = movieClip();
    if (!vm || !mc) return nullptr;
    if (ActionCodePtr code = vm->cachedCode(actions.data())) return code;
    const auto& frames = mc->timeline().frames;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (const Tag* t : frames[f].tags) {
            const auto* a = std::get_if<DoAction>(&t->body);
            if (a && a->actions.data() == actions.data()) {
                frameScripts(static_cast<int>(f + 1));
                return vm->cachedCode(actions.data());
            }
        }
    }
    // Not one of this timeline's tags: cached as it stands, so the frames are
    // searched only once.
    return vm->codeFor(actions.data(), std::vector<std::uint8_t>(actions.begin(), actions.end()));
}

// ----------------------------------------------------------- display list

namespace {
// The top of the depth range scripts may use (stage depth 0x7EFFFFFC): Flash
// refuses to duplicate or swap to anything above.
constexpr int kMaxScriptDepth = 2130690044;

// attachMovie, duplicateMovieClip and swapDepths take script depths from
// -16384 (stage depth 0) up to that top and refuse the rest.
bool inScriptRange(int depth) { return depth >= -kScriptDepthOffset && depth <= kMaxScriptDepth; }
}  // namespace

ClipObject* DisplayClip::duplicate(Vm&, const QString& name, int depth, Object* init) {
    DisplayObject* o = display();
    Stage* stage = engine_.stage();
    if (!o || o->removed() || !stage) return nullptr;
    if (!inScriptRange(depth)) return nullptr;
    engine_.setPendingInit(init);
    DisplayObject* dup = stage->duplicateMovieClip(*o, name.toStdString(), glue::stageDepth(depth));
    engine_.setPendingInit(nullptr);
    return dup ? engine_.clipFor(dup) : nullptr;
}

bool DisplayClip::removeClip() {
    DisplayObject* o = live();
    Stage* stage = engine_.stage();
    if (!o || !stage) return false;
    // Only clips at script depths 0 up to the top of the depth range go.
    const int d = depth();
    if (d < 0 || d > 2130690031) return false;
    return stage->removeMovieClip(*o);
}

ClipObject* DisplayClip::attachMovie(Vm& vm, const QString& symbol, const QString& name, int depth,
                                     Object* init) {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || mc->removed() || !stage || !inScriptRange(depth)) return nullptr;
    engine_.setPendingInit(init);
    DisplayObject* child = stage->attachMovie(*mc, symbol.toStdString(), name.toStdString(),
                                              glue::stageDepth(depth));
    engine_.setPendingInit(nullptr);
    (void)vm;
    return child ? engine_.clipFor(child) : nullptr;
}

ClipObject* DisplayClip::createEmptyMovieClip(Vm&, const QString& name, int depth) {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || mc->removed() || !stage) return nullptr;
    MovieClip* child = stage->createEmptyMovieClip(*mc, name.toStdString(), glue::stageDepth(depth));
    return child ? engine_.clipFor(child) : nullptr;
}

ClipObject* DisplayClip::createTextField(Vm&, const QString& name, int depth, const QRectF& rect) {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || mc->removed() || !stage) return nullptr;
    auto twips = [](double px) { return static_cast<int32_t>(toTwips(std::isfinite(px) ? px : 0)); };
    EditTextObject* field = stage->createTextField(*mc, name.toStdString(), glue::stageDepth(depth),
                                                   twips(rect.x()), twips(rect.y()), twips(rect.width()),
                                                   twips(rect.height()));
    if (!field) return nullptr;
    // Script-made fields are dynamic: the reader may not edit them.
    field->props().readOnly = true;
    return engine_.clipFor(field);
}

bool DisplayClip::attachBitmap(std::shared_ptr<BitmapPixels> pixels, int depth, bool smoothing) {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || mc->removed() || !stage) return false;
    return stage->attachBitmap(*mc, std::move(pixels), glue::stageDepth(depth), smoothing) != nullptr;
}

bool DisplayClip::swapDepths(int depth) {
    DisplayObject* o = live();
    Stage* stage = engine_.stage();
    if (!o || !stage || !o->parentClip()) return false;
    // Only depths scripts may use: -16384 up to the top of the range.
    if (!inScriptRange(depth)) return false;
    stage->swapDepths(*o, glue::stageDepth(depth));
    return true;
}

bool DisplayClip::swapWith(ClipObject* other) {
    auto* dc = dynamic_cast<DisplayClip*>(other);
    DisplayObject* o = live();
    Stage* stage = engine_.stage();
    if (!o || !dc || !dc->live() || !stage) return false;
    stage->swapDepths(*o, *dc->live());
    return true;
}

int DisplayClip::nextHighestDepth() {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || !stage) return 0;
    return glue::scriptDepth(stage->nextHighestDepth(*mc));
}

ClipObject* DisplayClip::instanceAtDepth(int depth) {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || !stage) return nullptr;
    DisplayObject* o = stage->instanceAtDepth(*mc, glue::stageDepth(depth));
    if (!o) return nullptr;
    // A shape or static text has no script object of its own: the clip
    // holding it answers for it.
    ClipObject* c = engine_.clipFor(o);
    return c ? c : this;
}

void DisplayClip::startDrag(const DragOptions& options) {
    std::optional<QRectF> bounds;
    if (options.constrained) bounds = options.bounds;
    engine_.setDragged(this, options.lockCenter, bounds);
}

void DisplayClip::stopDrag() { engine_.setDragged(nullptr, false, std::nullopt); }

// ---------------------------------------------------------------- drawing

namespace {

Rgba rgbaOf(std::uint32_t rgb, double alphaPercent) {
    Rgba c;
    c.r = static_cast<uint8_t>((rgb >> 16) & 0xFF);
    c.g = static_cast<uint8_t>((rgb >> 8) & 0xFF);
    c.b = static_cast<uint8_t>(rgb & 0xFF);
    const double a = std::clamp(std::isnan(alphaPercent) ? 100.0 : alphaPercent, 0.0, 100.0);
    c.a = static_cast<uint8_t>(std::lround(a * 2.55));
    return c;
}

FillStyle gradientFill(const FillArgs& args) {
    FillStyle f;
    f.type = args.kind == FillArgs::Kind::Linear
                 ? FillType::LinearGradient
                 : (args.focalPoint != 0 ? FillType::FocalRadialGradient : FillType::RadialGradient);
    // Gradient space is a 32768-twip square centred on the origin.
    const Affine& m = args.matrix;
    f.matrix = Matrix{m.a, m.b, m.c, m.d, m.tx * kTwips, m.ty * kTwips};
    const QString spread = args.spread.toLower();
    f.gradient.spread = spread == QStringLiteral("reflect")  ? SpreadMode::Reflect
                        : spread == QStringLiteral("repeat") ? SpreadMode::Repeat
                                                             : SpreadMode::Pad;
    f.gradient.interpolation = args.interpolation.compare(QStringLiteral("linearRGB"), Qt::CaseInsensitive) == 0
                                   ? InterpolationMode::Linear
                                   : InterpolationMode::Normal;
    f.gradient.focalPoint = args.focalPoint;
    const std::size_t n = std::min({args.colors.size(), args.alphas.size(), args.ratios.size(), std::size_t(15)});
    for (std::size_t i = 0; i < n; ++i) {
        GradientRecord r;
        r.color = rgbaOf(args.colors[i], args.alphas[i]);
        r.ratio = static_cast<uint8_t>(std::clamp(args.ratios[i], 0.0, 255.0));
        f.gradient.records.push_back(r);
    }
    return f;
}

}  // namespace

void DisplayClip::drawClear() {
    if (MovieClip* mc = movieClip()) {
        mc->drawing().clear();
        mc->markChanged();
    }
}

void DisplayClip::drawLineStyle(const LineStyleArgs* args) {
    MovieClip* mc = movieClip();
    if (!mc) return;
    if (!args) {
        currentLine_.reset();
        mc->drawing().lineStyle(std::nullopt);
        return;
    }
    LineStyle s;
    s.width = static_cast<uint16_t>(std::clamp(args->thickness, 0.0, 255.0) * kTwips);
    s.color = rgbaOf(args->rgb, args->alpha);
    s.pixelHinting = args->pixelHinting;
    const QString ns = args->noScale.toLower();
    s.noHScale = ns == QStringLiteral("none") || ns == QStringLiteral("horizontal");
    s.noVScale = ns == QStringLiteral("none") || ns == QStringLiteral("vertical");
    const QString caps = args->caps.toLower();
    const CapStyle cap = caps == QStringLiteral("none")     ? CapStyle::None
                         : caps == QStringLiteral("square") ? CapStyle::Square
                                                            : CapStyle::Round;
    s.startCap = s.endCap = cap;
    const QString joints = args->joints.toLower();
    s.join = joints == QStringLiteral("miter")   ? JoinStyle::Miter
             : joints == QStringLiteral("bevel") ? JoinStyle::Bevel
                                                 : JoinStyle::Round;
    s.miterLimit = std::clamp(args->miterLimit, 1.0, 255.0);
    currentLine_ = s;
    mc->drawing().lineStyle(s);
    mc->markChanged();
}

void DisplayClip::drawLineGradient(const FillArgs& args) {
    MovieClip* mc = movieClip();
    if (!mc || !currentLine_ || args.kind == FillArgs::Kind::Solid) return;
    LineStyle s = *currentLine_;
    s.fill = gradientFill(args);
    mc->drawing().lineStyle(s);
    mc->markChanged();
}

void DisplayClip::drawBeginFill(const FillArgs* args) {
    MovieClip* mc = movieClip();
    if (!mc) return;
    if (!args) {
        mc->drawing().beginFill(std::nullopt);
        return;
    }
    FillStyle f;
    if (args->kind == FillArgs::Kind::Solid) {
        f.type = FillType::Solid;
        f.color = rgbaOf(args->rgb, args->alpha);
    } else {
        f = gradientFill(*args);
    }
    mc->drawing().beginFill(f);
    mc->markChanged();
}

void DisplayClip::drawEndFill() {
    if (MovieClip* mc = movieClip()) {
        mc->drawing().endFill();
        mc->markChanged();
    }
}

void DisplayClip::drawMoveTo(double x, double y) {
    if (MovieClip* mc = movieClip()) mc->drawing().moveTo(int32_t(toTwips(x)), int32_t(toTwips(y)));
}

void DisplayClip::drawLineTo(double x, double y) {
    if (MovieClip* mc = movieClip()) {
        mc->drawing().lineTo(int32_t(toTwips(x)), int32_t(toTwips(y)));
        mc->markChanged();
    }
}

void DisplayClip::drawCurveTo(double cx, double cy, double x, double y) {
    if (MovieClip* mc = movieClip()) {
        mc->drawing().curveTo(int32_t(toTwips(cx)), int32_t(toTwips(cy)), int32_t(toTwips(x)),
                              int32_t(toTwips(y)));
        mc->markChanged();
    }
}

// ------------------------------------------------------ home movie, class

namespace {

// A sprite's bytes: its tag list as stored in the file (End included),
// without the sprite's own id and frame count.
double spriteBytes(const MovieDefinition& movie, uint16_t id) {
    const std::vector<Tag>& tags = movie.movie().tags;
    for (size_t i = 0; i < tags.size(); ++i) {
        const auto* s = std::get_if<DefineSprite>(&tags[i].body);
        if (!s || s->id != id) continue;
        const uint64_t end = i + 1 < tags.size() ? tags[i + 1].offset : movie.header().declaredLength;
        const uint64_t begin = s->tags.empty() ? end - 2 : s->tags.front().offset;
        return end > begin ? static_cast<double>(end - begin) : 0;
    }
    return 0;
}

}  // namespace

double DisplayClip::bytesTotal() const {
    if (loadState_ == LoadState::Failed) return -1;
    DisplayObject* o = display();
    Stage* stage = engine_.stage();
    if (!o || !stage) return 0;
    const Character* c = o->character();
    if (o->kind() != DisplayKind::MovieClip) return static_cast<double>(homeOf(o, *stage).header().declaredLength);
    // No character: the root, or a clip made by createEmptyMovieClip.
    if (!c) return o->placedByScript() ? 0 : static_cast<double>(stage->movie().header().declaredLength);
    if (!c->sprite) return 0;
    // A loaded movie's main timeline (sprite id 0), or nothing after unloadMovie.
    if (c->sprite->id == 0) return c->home ? static_cast<double>(c->home->header().declaredLength) : 0;
    return spriteBytes(homeOf(o, *stage), c->sprite->id);
}

double DisplayClip::bytesLoaded() const { return loadState_ == LoadState::Failed ? 0 : bytesTotal(); }

void DisplayClip::setMask(ClipObject* mask) {
    DisplayObject* o = live();
    if (!o) return;
    auto* m = dynamic_cast<DisplayClip*>(mask);
    DisplayObject* md = m ? m->live() : nullptr;
    // The mask clips with its shapes whether it is visible or not, and
    // whatever its fills' alpha; it is no longer drawn itself. A timeline
    // mask (clip depth) given a mask of its own becomes a shown clip.
    if (md && o->clipDepth() > 0) o->setClipDepth(0);
    o->setScriptMask(md);
}

QString DisplayClip::classKeyOf(const QString& symbol, int swfVersion) {
    // The player keeps two tables: one for SWF 7 and later, where linkage names
    // are case-sensitive, one for older movies, where they are not. A name
    // registered by code of one kind means nothing to clips of the other.
    return swfVersion >= 7 ? u's' + symbol : u'i' + symbol.toLower();
}

QString DisplayClip::classKey() const {
    DisplayObject* o = display();
    Stage* stage = engine_.stage();
    if (!o || !stage || o->kind() != DisplayKind::MovieClip || !o->character()) return {};
    // The symbol name in the movie whose dictionary holds this very character:
    // the stage's movie (imported symbols too) or a loaded one. A loaded movie's
    // timeline is no symbol, whatever its id.
    for (const MovieDefinition* d : {&stage->movie(), &homeOf(o, *stage)}) {
        if (d->character(o->characterId()) != o->character()) continue;
        for (const auto& [name, id] : d->exports()) {
            if (id == o->characterId()) return classKeyOf(fromStd(name), homeOf(o, *stage).swfVersion());
        }
    }
    return {};
}

const MovieDefinition* DisplayClip::homeMovie() const {
    Stage* stage = engine_.stage();
    return stage ? &homeOf(display(), *stage) : nullptr;
}

}  // namespace swf::avm1
