#include "display_clip.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <numbers>

#include "script_engine.h"
#include "swf/avm1/array_object.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/geometry.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

namespace {

// The movie a display object's character comes from: a loaded or imported
// movie, else the stage's.
const MovieDefinition& homeOf(const DisplayObject* o, const Stage& stage) {
    const Character* c = o ? o->character() : nullptr;
    return c && c->home ? *c->home : stage.movie();
}

}  // namespace

namespace {

constexpr double kTwips = 20.0;

// Flash keeps positions in whole twips, a 32-bit integer: assigned pixels are
// truncated to them, and values out of range (infinities included) become
// the smallest integer, as the processor's conversion does.
double toTwips(double px) {
    const double t = std::trunc(px * kTwips);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return -2147483648.0;
    return t;
}

// Equality that also holds for two NaNs (a scale of Infinity leaves NaN terms).
// Display properties take numbers; undefined and null leave them unchanged
// whatever the movie's version says about converting them.
double propertyNumber(Vm& vm, const Value& v) {
    if (v.isNullish()) return std::nan("");
    return vm.toNumber(v);
}

bool sameBits(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Colour multipliers are 8.8 fixed point in 16 bits, offsets 16-bit
// integers: larger values wrap around as they do in the player.
double toFixed8(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int16_t>(static_cast<std::int64_t>(std::trunc(v * 256.0))) / 256.0;
}

double toInt16(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int16_t>(static_cast<std::int64_t>(std::trunc(v)));
}

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

const char* const kBlendNames[] = {"normal", "normal", "layer", "multiply", "screen", "lighten",
                                   "darken", "difference", "add", "subtract", "invert", "alpha",
                                   "erase", "overlay", "hardlight"};

double rgbOf(const Rgba& c) { return static_cast<double>((c.r << 16) | (c.g << 8) | c.b); }


}  // namespace

DisplayClip::DisplayClip(Object* proto, ScriptEngine& engine, const std::shared_ptr<DisplayObject>& obj)
    : ClipObject(proto), engine_(engine), obj_(obj) {}

DisplayObject* DisplayClip::live() const {
    DisplayObject* o = display();
    return o && !o->removed() ? o : nullptr;
}

void DisplayClip::rememberPath() {
    DisplayObject* o = display();
    if (!o) return;
    // Walk the display objects themselves: the removed flag is already set.
    QStringList names;
    const DisplayObject* root = engine_.stage() ? &engine_.stage()->root() : nullptr;
    const DisplayObject* p = o;
    for (; p && p != root; p = p->parent()) names.prepend(fromStd(p->name()));
    if (p != root) return;
    savedPath_ = QStringLiteral("_level0");
    savedSlashPath_.clear();
    for (const QString& n : names) {
        savedPath_ += u'.' + n;
        savedSlashPath_ += u'/' + n;
    }
    if (savedSlashPath_.isEmpty()) savedSlashPath_ = QStringLiteral("/");
}

QString DisplayClip::targetPath() {
    if (live() || levelNumber() >= 0) return ClipObject::targetPath();
    if (ClipObject* c = current(); c != this) return c->targetPath();
    return savedPath_;
}

QString DisplayClip::slashPath() {
    if (live() || levelNumber() >= 0) return ClipObject::slashPath();
    if (ClipObject* c = current(); c != this) return c->slashPath();
    return savedSlashPath_;
}

ClipObject* DisplayClip::current() {
    if (live() || savedPath_.isEmpty()) return this;
    Vm* vm = engine_.vm();
    ClipObject* c = vm ? vm->root() : nullptr;
    const QStringList parts = savedPath_.split(u'.');
    for (int i = 1; c && i < parts.size(); ++i) c = c->childByName(*vm, parts[i]);
    return c && c != this && !c->removed() ? c : this;
}

MovieClip* DisplayClip::movieClip() const {
    DisplayObject* o = display();
    return o && o->kind() == DisplayKind::MovieClip ? static_cast<MovieClip*>(o) : nullptr;
}

EditTextObject* DisplayClip::editText() const {
    DisplayObject* o = display();
    return o && o->kind() == DisplayKind::EditText ? static_cast<EditTextObject*>(o) : nullptr;
}

ClipObject::Kind DisplayClip::kind() const {
    DisplayObject* o = display();
    if (!o) return Kind::MovieClip;
    switch (o->kind()) {
    case DisplayKind::MovieClip: return Kind::MovieClip;
    case DisplayKind::Button: return Kind::Button;
    case DisplayKind::EditText: return Kind::TextField;
    default: return Kind::Other;
    }
}

bool DisplayClip::removed() const {
    DisplayObject* o = display();
    return !o || o->removed();
}

QString DisplayClip::name() const {
    DisplayObject* o = display();
    return o ? fromStd(o->name()) : QString();
}

void DisplayClip::setName(const QString& name) {
    if (DisplayObject* o = display()) o->setName(name.toStdString());
}

ClipObject* DisplayClip::parentClip() const {
    DisplayObject* o = display();
    // A removed object's parent may already be gone (only the queued requests
    // keep the object itself alive), so it has none.
    if (!o || o->removed() || !o->parent()) return nullptr;
    return engine_.clipFor(o->parent());
}

int DisplayClip::levelNumber() const {
    DisplayObject* o = display();
    if (!o || !engine_.stage()) return -1;
    return o == &engine_.stage()->root() ? 0 : -1;
}

ClipObject* DisplayClip::childByName(Vm& vm, const QString& name) {
    DisplayObject* o = display();
    if (!o || name.isEmpty()) return nullptr;
    const DisplayList* list = nullptr;
    if (o->kind() == DisplayKind::MovieClip) list = &static_cast<MovieClip*>(o)->children();
    else if (o->kind() == DisplayKind::Button) list = &static_cast<ButtonObject*>(o)->children();
    if (!list) return nullptr;
    // The lowest depth wins when two children share a name.
    const std::string n = name.toStdString();
    for (const auto& [depth, child] : list->items()) {
        if (child->removed()) continue;
        const bool match = vm.caseSensitive() ? child->name() == n
                                              : fromStd(child->name()).compare(name, Qt::CaseInsensitive) == 0;
        if (!match) continue;
        if (ClipObject* c = engine_.clipFor(child.get())) return c;
    }
    return nullptr;
}

std::vector<ClipObject*> DisplayClip::children() {
    std::vector<ClipObject*> out;
    MovieClip* mc = movieClip();
    if (!mc) return out;
    for (const auto& [depth, child] : mc->children().items()) {
        if (ClipObject* c = engine_.clipFor(child.get())) out.push_back(c);
    }
    return out;
}

int DisplayClip::depth() const {
    DisplayObject* o = display();
    return o ? o->depth() - kScriptDepthOffset : 0;
}

int DisplayClip::swfVersion() const {
    return engine_.stage() ? homeOf(display(), *engine_.stage()).swfVersion() : 0;
}

// ------------------------------------------------------------ transform

void DisplayClip::cacheTransform() const {
    DisplayObject* o = display();
    if (!o) return;
    const Matrix& m = o->matrix();
    if (cacheValid_ && sameBits(m.a, cachedA_) && sameBits(m.b, cachedB_) && sameBits(m.c, cachedC_) &&
        sameBits(m.d, cachedD_))
        return;
    xscale_ = std::sqrt(m.a * m.a + m.b * m.b) * 100.0;
    yscale_ = std::sqrt(m.c * m.c + m.d * m.d) * 100.0;
    rotation_ = std::atan2(m.b, m.a);
    const double rotationY = std::atan2(-m.c, m.d);
    skew_ = rotationY - rotation_;
    cachedA_ = m.a;
    cachedB_ = m.b;
    cachedC_ = m.c;
    cachedD_ = m.d;
    cacheValid_ = true;
}

void DisplayClip::applyTransformCache() {
    DisplayObject* o = display();
    if (!o) return;
    Matrix m = o->matrix();
    const double sx = xscale_ / 100.0;
    const double sy = yscale_ / 100.0;
    m.a = sx * std::cos(rotation_);
    m.b = sx * std::sin(rotation_);
    m.c = -sy * std::sin(rotation_ + skew_);
    m.d = sy * std::cos(rotation_ + skew_);
    o->setMatrix(m);
    o->setTransformedByScript(true);
    cachedA_ = m.a;
    cachedB_ = m.b;
    cachedC_ = m.c;
    cachedD_ = m.d;
    cacheValid_ = true;
}

Affine DisplayClip::matrix() const {
    DisplayObject* o = display();
    if (!o) return {};
    const Matrix& m = o->matrix();
    return Affine{m.a, m.b, m.c, m.d, m.tx / kTwips, m.ty / kTwips};
}

void DisplayClip::setMatrix(const Affine& a) {
    DisplayObject* o = display();
    if (!o) return;
    Matrix m{a.a, a.b, a.c, a.d, toTwips(a.tx), toTwips(a.ty)};
    o->setMatrix(m);
    o->setTransformedByScript(true);
    cacheValid_ = false;
}

ColorXform DisplayClip::colorTransform() const {
    DisplayObject* o = display();
    if (!o) return {};
    const ColorTransform& c = o->colorTransform();
    return ColorXform{c.rMul, c.gMul, c.bMul, c.aMul, c.rAdd, c.gAdd, c.bAdd, c.aAdd};
}

void DisplayClip::setColorTransform(const ColorXform& x) {
    DisplayObject* o = display();
    if (!o) return;
    ColorTransform c;
    c.rMul = toFixed8(x.rMul);
    c.gMul = toFixed8(x.gMul);
    c.bMul = toFixed8(x.bMul);
    c.aMul = toFixed8(x.aMul);
    c.rAdd = toInt16(x.rAdd);
    c.gAdd = toInt16(x.gAdd);
    c.bAdd = toInt16(x.bAdd);
    c.aAdd = toInt16(x.aAdd);
    o->setColorTransform(c);
    o->setTransformedByScript(true);
}

// ----------------------------------------------------------- properties

Value DisplayClip::property(Vm& vm, DisplayProperty p) {
    DisplayObject* o = live();
    if (!o) return Value();
    Stage* stage = engine_.stage();
    switch (p) {
    case DisplayProperty::X: return Value(o->matrix().tx / kTwips);
    case DisplayProperty::Y: return Value(o->matrix().ty / kTwips);
    case DisplayProperty::XScale: cacheTransform(); return Value(xscale_);
    case DisplayProperty::YScale: cacheTransform(); return Value(yscale_);
    case DisplayProperty::Rotation: {
        cacheTransform();
        double deg = rotation_ * 180.0 / std::numbers::pi;
        return Value(deg);
    }
    case DisplayProperty::Alpha: return Value(o->colorTransform().aMul * 100.0);
    case DisplayProperty::Visible: return Value(o->visible());
    case DisplayProperty::Width:
    case DisplayProperty::Height: {
        const Rect r = stage->bounds(*o, o->parent());
        if (isEmpty(r)) return Value(0);
        return Value((p == DisplayProperty::Width ? r.width() : r.height()) / kTwips);
    }
    case DisplayProperty::CurrentFrame:
    case DisplayProperty::TotalFrames:
    case DisplayProperty::FramesLoaded:
        if (!movieClip()) return Value();
        return ClipObject::property(vm, p);
    case DisplayProperty::DropTarget: return Value(engine_.dropTarget(this));
    case DisplayProperty::Url: return Value(QString());
    case DisplayProperty::HighQuality: return Value(vm.settings().highQuality);
    case DisplayProperty::FocusRect: return Value(vm.settings().focusRect);
    case DisplayProperty::SoundBufTime: return Value(vm.settings().soundBufTime);
    case DisplayProperty::Quality: return Value(vm.settings().quality);
    case DisplayProperty::XMouse: return Value(mousePosition().x());
    case DisplayProperty::YMouse: return Value(mousePosition().y());
    default: return ClipObject::property(vm, p);
    }
}

void DisplayClip::setProperty(Vm& vm, DisplayProperty p, const Value& v) {
    DisplayObject* o = display();
    if (!o) return;
    switch (p) {
    case DisplayProperty::X:
    case DisplayProperty::Y: {
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        Matrix m = o->matrix();
        (p == DisplayProperty::X ? m.tx : m.ty) = toTwips(n);
        o->setMatrix(m);
        o->setTransformedByScript(true);
        return;
    }
    case DisplayProperty::XScale:
    case DisplayProperty::YScale: {
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        cacheTransform();
        (p == DisplayProperty::XScale ? xscale_ : yscale_) = n;
        applyTransformCache();
        return;
    }
    case DisplayProperty::Rotation: {
        double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        cacheTransform();
        n = std::fmod(n, 360.0);
        if (n > 180) n -= 360;
        if (n < -180) n += 360;
        rotation_ = n * std::numbers::pi / 180.0;
        applyTransformCache();
        return;
    }
    case DisplayProperty::Alpha: {
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        ColorTransform c = o->colorTransform();
        c.aMul = toFixed8(n / 100.0);
        o->setColorTransform(c);
        o->setTransformedByScript(true);
        return;
    }
    case DisplayProperty::Visible: {
        // _visible takes the value as a number: "true" or NaN hide the clip.
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        o->setVisible(n != 0);
        return;
    }
    case DisplayProperty::Width:
    case DisplayProperty::Height: {
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        if (EditTextObject* t = editText()) {
            // A text field changes its box, not its scale (the box takes the
            // value as it is, whatever the scale).
            if (!std::isfinite(n)) return;
            const double size = std::clamp(n * kTwips, 0.0, 1e8);  // the box, before the scale
            Rect& b = t->props().bounds;
            if (p == DisplayProperty::Width) b.xMax = b.xMin + static_cast<int32_t>(std::lround(size));
            else b.yMax = b.yMin + static_cast<int32_t>(std::lround(size));
            t->propsChanged();
            return;
        }
        Stage* stage = engine_.stage();
        const Rect local = stage->localBounds(*o);
        if (isEmpty(local)) return;
        const double extent = (p == DisplayProperty::Width ? local.width() : local.height()) / kTwips;
        if (extent == 0) return;
        cacheTransform();
        (p == DisplayProperty::Width ? xscale_ : yscale_) = n / extent * 100.0;
        applyTransformCache();
        return;
    }
    case DisplayProperty::Name: setName(vm.toString(v)); return;
    // The player-wide settings; a value that is not a number leaves them.
    case DisplayProperty::HighQuality: {
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        // 0 is low, 2 and up best, anything else high.
        vm.settings().highQuality = n >= 2 ? 2 : (std::trunc(n) == 0 ? 0 : 1);
        return;
    }
    case DisplayProperty::FocusRect: {
        if (v.isObject()) {
            vm.settings().focusRect = false;
            return;
        }
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        vm.settings().focusRect = n != 0;
        return;
    }
    case DisplayProperty::SoundBufTime: {
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        vm.settings().soundBufTime = static_cast<int>(toTwips(n / kTwips) );
        return;
    }
    case DisplayProperty::Quality: {
        const QString q = vm.toString(v).toUpper();
        if (q == QStringLiteral("LOW") || q == QStringLiteral("MEDIUM") || q == QStringLiteral("HIGH") ||
            q == QStringLiteral("BEST"))
            vm.settings().quality = q;
        return;
    }
    default: return;
    }
}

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
    return mc ? std::max(1, mc->currentFrame()) : 0;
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

std::vector<ActionCodePtr> DisplayClip::frameScripts(int frame) {
    std::vector<ActionCodePtr> out;
    MovieClip* mc = movieClip();
    Vm* vm = engine_.vm();
    if (!mc || !vm || frame < 1 || frame > mc->timeline().frameCount()) return out;
    for (const Tag* t : mc->timeline().frames[size_t(frame - 1)].tags) {
        if (auto* a = std::get_if<DoAction>(&t->body)) out.push_back(vm->codeFor(a->actions.data(), a->actions));
    }
    return out;
}

// ----------------------------------------------------------- display list

ClipObject* DisplayClip::duplicate(Vm&, const QString& name, int depth, Object* init) {
    DisplayObject* o = display();
    Stage* stage = engine_.stage();
    if (!o || o->removed() || !stage) return nullptr;
    engine_.setPendingInit(init);
    DisplayObject* dup = stage->duplicateMovieClip(*o, name.toStdString(), depth + kScriptDepthOffset);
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
    if (!mc || mc->removed() || !stage) return nullptr;
    engine_.setPendingInit(init);
    DisplayObject* child = stage->attachMovie(*mc, symbol.toStdString(), name.toStdString(),
                                              depth + kScriptDepthOffset);
    engine_.setPendingInit(nullptr);
    (void)vm;
    return child ? engine_.clipFor(child) : nullptr;
}

ClipObject* DisplayClip::createEmptyMovieClip(Vm&, const QString& name, int depth) {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || mc->removed() || !stage) return nullptr;
    MovieClip* child = stage->createEmptyMovieClip(*mc, name.toStdString(), depth + kScriptDepthOffset);
    return child ? engine_.clipFor(child) : nullptr;
}

ClipObject* DisplayClip::createTextField(Vm&, const QString& name, int depth, const QRectF& rect) {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || mc->removed() || !stage) return nullptr;
    auto twips = [](double px) { return static_cast<int32_t>(toTwips(std::isfinite(px) ? px : 0)); };
    EditTextObject* field = stage->createTextField(*mc, name.toStdString(), depth + kScriptDepthOffset,
                                                   twips(rect.x()), twips(rect.y()), twips(rect.width()),
                                                   twips(rect.height()));
    if (!field) return nullptr;
    // Script-made fields are dynamic: the reader may not edit them.
    field->props().readOnly = true;
    return engine_.clipFor(field);
}

bool DisplayClip::swapDepths(int depth) {
    DisplayObject* o = live();
    Stage* stage = engine_.stage();
    if (!o || !stage || !o->parentClip()) return false;
    stage->swapDepths(*o, depth + kScriptDepthOffset);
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
    return stage->nextHighestDepth(*mc) - kScriptDepthOffset;
}

ClipObject* DisplayClip::instanceAtDepth(int depth) {
    MovieClip* mc = movieClip();
    Stage* stage = engine_.stage();
    if (!mc || !stage) return nullptr;
    DisplayObject* o = stage->instanceAtDepth(*mc, depth + kScriptDepthOffset);
    return o ? engine_.clipFor(o) : nullptr;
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

// --------------------------------------------------------------- geometry

double DisplayClip::bytesTotal() const {
    Stage* stage = engine_.stage();
    if (!stage) return 0;
    return static_cast<double>(homeOf(display(), *stage).header().declaredLength);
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

QRectF DisplayClip::bounds(ClipObject* space) {
    DisplayObject* o = live();
    Stage* stage = engine_.stage();
    if (!o || !stage) return {};
    auto* sc = dynamic_cast<DisplayClip*>(space);
    const DisplayObject* spaceObj = sc ? sc->live() : o;
    if (!spaceObj) return {};
    const Rect r = stage->bounds(*o, spaceObj);
    if (isEmpty(r)) return QRectF(QPointF(6710886.4, 6710886.4), QPointF(6710886.4, 6710886.4));
    return QRectF(QPointF(r.xMin / kTwips, r.yMin / kTwips), QPointF(r.xMax / kTwips, r.yMax / kTwips));
}

QPointF DisplayClip::localToGlobal(QPointF p) {
    DisplayObject* o = live();
    if (!o) return p;
    double x, y;
    transformPoint(o->concatenatedMatrix(), p.x() * kTwips, p.y() * kTwips, x, y);
    return QPointF(x / kTwips, y / kTwips);
}

QPointF DisplayClip::globalToLocal(QPointF p) {
    DisplayObject* o = live();
    if (!o) return p;
    auto inv = invert(o->concatenatedMatrix());
    if (!inv) return p;
    double x, y;
    transformPoint(*inv, p.x() * kTwips, p.y() * kTwips, x, y);
    return QPointF(x / kTwips, y / kTwips);
}

bool DisplayClip::hitTestPoint(double x, double y, bool shapeFlag) {
    DisplayObject* o = live();
    Stage* stage = engine_.stage();
    if (!o || !stage || o->removed()) return false;
    return stage->hitTestPoint(*o, x * kTwips, y * kTwips, shapeFlag);
}

bool DisplayClip::hitTestClip(ClipObject* other) {
    auto* dc = dynamic_cast<DisplayClip*>(other);
    DisplayObject* o = live();
    Stage* stage = engine_.stage();
    if (!o || !dc || !dc->live() || !stage) return false;
    return stage->hitTestObject(*o, *dc->live());
}

QPointF DisplayClip::mousePosition() {
    Stage* stage = engine_.stage();
    if (!stage) return {};
    return globalToLocal(QPointF(stage->mouseX() / kTwips, stage->mouseY() / kTwips));
}

// ------------------------------------------------------------ text fields

QString DisplayClip::variableName() const {
    EditTextObject* t = editText();
    return t ? fromStd(t->props().variableName) : QString();
}

QString DisplayClip::fieldText() const {
    if (!editText()) return {};
    return document().text();
}

namespace {

Object* resolveOwner(Vm& vm, ClipObject* parent, const QString& var, QString& name);

// Splits "a.b:c" into the owner's path "a.b" and the name "c", and finds the
// owner. Button state sprites are not shared objects and have no script
// clip: a path through one finds nothing.
Object* variableOwner(Vm& vm, ClipObject* parent, const QString& var, QString& name) {
    try {
        return resolveOwner(vm, parent, var, name);
    } catch (const std::bad_weak_ptr&) {
        return nullptr;
    }
}

Object* resolveOwner(Vm& vm, ClipObject* parent, const QString& var, QString& name) {
    int cut = -1;
    for (int i = int(var.size()) - 1; i >= 0; --i) {
        if (var[i] == u'.' || var[i] == u':' || var[i] == u'/') {
            cut = i;
            break;
        }
    }
    name = var.mid(cut + 1);
    Object* o = parent;
    if (cut < 0 || !o) return o;
    const QString path = var.left(cut);
    int i = 0;
    if (path.startsWith(u'/')) {
        o = parent->rootClip(vm);
        i = 1;
    }
    // Each segment is a clip or an object found by name; depth is bounded by
    // the path's length.
    const QStringList parts = path.mid(i).split(QRegularExpression(QStringLiteral("[./:]")), Qt::SkipEmptyParts);
    for (const QString& seg : parts) {
        if (!o) return nullptr;
        ClipObject* clip = o->asClip();
        if (vm.nameIs(seg, u"_root")) o = clip ? clip->rootClip(vm) : nullptr;
        else if (vm.nameIs(seg, u"_parent")) o = clip ? clip->parentClip() : nullptr;
        else if (vm.nameIs(seg, u"_global")) o = vm.global();
        else if (clip && vm.nameIs(seg, u"this")) o = clip;
        else o = o->get(vm, seg).asObject();
    }
    return o;
}

}  // namespace

bool DisplayClip::readVariable(Vm& vm, Value& out, bool clipsOnly) {
    const QString var = variableName();
    if (var.isEmpty()) return false;
    QString name;
    Object* owner = variableOwner(vm, parentClip(), var, name);
    if (clipsOnly && owner && !owner->asClip()) return false;
    return owner && !name.isEmpty() && owner->lookup(vm, name, out) && !out.isUndefined();
}

bool DisplayClip::writeVariable(Vm& vm, const Value& v) {
    const QString var = variableName();
    if (var.isEmpty()) return false;
    QString name;
    Object* owner = variableOwner(vm, parentClip(), var, name);
    if (!owner || name.isEmpty()) return false;
    owner->set(vm, name, v);
    return true;
}

void DisplayClip::setFieldText(const QString& text, bool html) {
    if (!editText()) return;
    TextDocument& doc = document();
    const Vm* vm = engine_.vm();
    if (html) doc.setHtml(text, editText()->props().multiline, text_.condenseWhite, vm && vm->swfVersion() < 8);
    else doc.setText(text);
    documentChanged();
}

TextDocument& DisplayClip::document() const {
    if (text_.doc) return *text_.doc;
    text_.doc.emplace();
    TextDocument& doc = *text_.doc;
    EditTextObject* t = editText();
    Stage* stage = engine_.stage();
    if (!t) return doc;
    // The new-text format starts as the field's definition says.
    const DefineEditText& d = t->props();
    FieldFormat f;
    f.c.font = d.fontClass ? fromStd(*d.fontClass) : QStringLiteral("Times New Roman");
    if (d.fontId && stage) {
        if (const Character* c = stage->movie().character(*d.fontId); c && c->font) {
            f.c.font = fromStd(c->font->fontName());
            f.c.bold = c->font->bold();
            f.c.italic = c->font->italic();
        }
    }
    f.c.size = d.fontHeight / 20.0;
    f.c.color = static_cast<uint32_t>(rgbOf(t->textColor ? *t->textColor : d.textColor.value_or(Rgba{})));
    f.p.align = d.align == TextAlign::Right     ? 1
                : d.align == TextAlign::Center  ? 2
                : d.align == TextAlign::Justify ? 3
                                                : 0;
    f.p.leftMargin = std::round(d.leftMargin / 20.0);
    f.p.rightMargin = std::round(d.rightMargin / 20.0);
    f.p.indent = std::round(d.indent / 20.0);
    f.p.leading = std::round(d.leading / 20.0);
    // An HTML field's markup says itself what is bold or italic; only plain
    // fields take the style of their font.
    if (t->html()) f.c.bold = f.c.italic = false;
    doc.newFormat = f;
    text_.html = t->html();
    const QString s = fromStd(t->text());
    if (t->html()) doc.setHtml(s, d.multiline, false);
    else doc.setText(s);
    return doc;
}

void DisplayClip::documentChanged() {
    // The renderer reads the field's own text: hand it the content as markup.
    if (EditTextObject* t = editText()) t->setText(document().html().toStdString(), true);
}

namespace {

QString alignName(int a) {
    switch (a) {
    case 1: return QStringLiteral("right");
    case 2: return QStringLiteral("center");
    case 3: return QStringLiteral("justify");
    default: return QStringLiteral("left");
    }
}

template <typename T, typename F>
Value optValue(const std::optional<T>& o, F&& conv) {
    return o ? conv(*o) : Value::null();
}

}  // namespace

std::vector<std::pair<QString, Value>> DisplayClip::fieldFormat(Vm& vm, int begin, int end, bool newText) {
    std::vector<std::pair<QString, Value>> f;
    if (!editText()) return f;
    TextDocument& doc = document();
    const PartialFormat p = newText ? PartialFormat::of(doc.newFormat) : doc.formatOf(begin, end);
    auto str = [](const QString& v) { return Value(v); };
    auto num = [](double v) { return Value(v); };
    auto flag = [](bool v) { return Value(v); };
    f.emplace_back(QStringLiteral("font"), optValue(p.font, str));
    f.emplace_back(QStringLiteral("size"), optValue(p.size, num));
    f.emplace_back(QStringLiteral("color"), optValue(p.color, [](uint32_t c) { return Value(double(c)); }));
    f.emplace_back(QStringLiteral("bold"), optValue(p.bold, flag));
    f.emplace_back(QStringLiteral("italic"), optValue(p.italic, flag));
    f.emplace_back(QStringLiteral("underline"), optValue(p.underline, flag));
    f.emplace_back(QStringLiteral("url"), optValue(p.url, str));
    f.emplace_back(QStringLiteral("target"), optValue(p.target, str));
    f.emplace_back(QStringLiteral("align"), optValue(p.align, [](int a) { return Value(alignName(a)); }));
    f.emplace_back(QStringLiteral("leftMargin"), optValue(p.leftMargin, num));
    f.emplace_back(QStringLiteral("rightMargin"), optValue(p.rightMargin, num));
    f.emplace_back(QStringLiteral("indent"), optValue(p.indent, num));
    f.emplace_back(QStringLiteral("leading"), optValue(p.leading, num));
    f.emplace_back(QStringLiteral("blockIndent"), optValue(p.blockIndent, num));
    f.emplace_back(QStringLiteral("bullet"), optValue(p.bullet, flag));
    f.emplace_back(QStringLiteral("kerning"), optValue(p.kerning, flag));
    f.emplace_back(QStringLiteral("letterSpacing"), optValue(p.letterSpacing, num));
    f.emplace_back(QStringLiteral("tabStops"), optValue(p.tabStops, [&](const std::vector<int>& stops) {
                       ArrayObject* a = vm.newArray();
                       for (int s : stops) a->push(vm, Value(s));
                       return Value(a);
                   }));
    return f;
}

void DisplayClip::applyFieldFormat(Vm& vm, Object* format, int begin, int end, bool newText) {
    if (!editText() || !format) return;
    PartialFormat p;
    auto value = [&](const char16_t* n) { return builtins::textFormatValue(vm, format, QString::fromUtf16(n)); };
    auto str = [&](const char16_t* n, std::optional<QString>& out) {
        const Value v = value(n);
        if (v.isString()) out = v.asString();
    };
    auto num = [&](const char16_t* n, std::optional<double>& out) {
        const Value v = value(n);
        if (v.isNumber() && std::isfinite(v.asNumber())) out = v.asNumber();
    };
    auto flag = [&](const char16_t* n, std::optional<bool>& out) {
        const Value v = value(n);
        if (v.isBool()) out = v.asBool();
    };
    str(u"font", p.font);
    num(u"size", p.size);
    if (const Value c = value(u"color"); c.isNumber()) p.color = static_cast<uint32_t>(c.asNumber());
    flag(u"bold", p.bold);
    flag(u"italic", p.italic);
    flag(u"underline", p.underline);
    str(u"url", p.url);
    str(u"target", p.target);
    if (const Value a = value(u"align"); a.isString()) {
        const QString s = a.asString();
        p.align = s == u"right" ? 1 : s == u"center" ? 2 : s == u"justify" ? 3 : 0;
    }
    num(u"leftMargin", p.leftMargin);
    num(u"rightMargin", p.rightMargin);
    num(u"indent", p.indent);
    num(u"leading", p.leading);
    num(u"blockIndent", p.blockIndent);
    flag(u"bullet", p.bullet);
    flag(u"kerning", p.kerning);
    num(u"letterSpacing", p.letterSpacing);
    if (Object* a = value(u"tabStops").asObject(); a && a->asArray()) {
        std::vector<int> stops;
        const int n = std::min(a->asArray()->length(), 1024);
        for (int i = 0; i < n; ++i) stops.push_back(vm.toInt32(a->get(vm, QString::number(i))));
        p.tabStops = std::move(stops);
    }
    // Margins cannot be negative; before SWF 8 neither can indents and leading.
    auto floor0 = [](std::optional<double>& o) {
        if (o && *o < 0) o = 0.0;
    };
    floor0(p.leftMargin);
    floor0(p.rightMargin);
    if (vm.swfVersion() < 8) {
        floor0(p.indent);
        floor0(p.leading);
        floor0(p.blockIndent);
    }
    TextDocument& doc = document();
    if (newText) {
        p.applyTo(doc.newFormat.c);
        p.applyTo(doc.newFormat.p);
        return;
    }
    if (begin < 0) {
        begin = 0;
        end = doc.length();
    }
    doc.applyFormat(begin, end, p);
    documentChanged();
}

void DisplayClip::replaceFieldText(Vm&, int begin, int end, const QString& text) {
    if (!editText()) return;
    document().replace(begin, end, text);
    documentChanged();
}

namespace {

// A field colour as scripts read it: 0xRRGGBB.
double rgbNumber(const Rgba& c) {
    return static_cast<double>((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
}

}  // namespace

bool DisplayClip::getTextProperty(Vm& vm, const QString& name, Value& out) {
    EditTextObject* t = editText();
    if (!t) return false;
    const DefineEditText& d = t->props();
    auto is = [&](QStringView n) { return vm.nameIs(name, n); };
    if (is(u"text")) {
        // A field bound to a variable shows, and reports, the variable.
        // A bound field shows, and reports, its variable; its own text stays
        // as it was (a new binding hands that on).
        Value v;
        if (readVariable(vm, v)) {
            out = Value(vm.toString(v));
            return true;
        }
        out = Value(fieldText());
    } else if (is(u"htmlText")) {
        TextDocument& doc = document();
        out = Value(text_.html ? doc.html() : doc.text());
    } else if (is(u"html")) {
        document();
        out = Value(text_.html);
    } else if (is(u"length")) {
        out = Value(document().length());
    } else if (is(u"textColor")) {
        out = Value(double(document().newFormat.c.color));
    } else if (is(u"autoSize")) {
        out = Value(text_.autoSize);
    } else if (is(u"variable")) {
        const QString v = variableName();
        out = v.isEmpty() ? Value::null() : Value(v);
    } else if (is(u"multiline")) {
        out = Value(d.multiline);
    } else if (is(u"wordWrap")) {
        out = Value(d.wordWrap);
    } else if (is(u"password")) {
        out = Value(d.password);
    } else if (is(u"type")) {
        out = Value(d.readOnly ? QStringLiteral("dynamic") : QStringLiteral("input"));
    } else if (is(u"selectable")) {
        out = Value(!d.noSelect);
    } else if (is(u"border")) {
        out = Value(d.border);
    } else if (is(u"background")) {
        out = Value(t->background.value_or(d.border));
    } else if (is(u"backgroundColor")) {
        out = Value(rgbNumber(t->backgroundColor));
    } else if (is(u"borderColor")) {
        out = Value(rgbNumber(t->borderColor));
    } else if (is(u"maxChars")) {
        out = d.maxLength && *d.maxLength > 0 ? Value(*d.maxLength) : Value::null();
    } else if (is(u"embedFonts")) {
        out = Value(d.useOutlines);
    } else if (is(u"condenseWhite") && vm.swfVersion() >= 6) {
        out = Value(text_.condenseWhite);
    } else if (is(u"antiAliasType") && vm.swfVersion() >= 8) {
        out = Value(text_.antiAliasType);
    } else if (is(u"scroll")) {
        out = Value(t->scrollV);
    } else if (is(u"hscroll")) {
        out = Value(t->scrollH);
    } else if (is(u"textWidth") || is(u"textHeight") || is(u"maxscroll") || is(u"bottomScroll") ||
               is(u"maxhscroll")) {
        TextMetrics m;
        Stage* stage = engine_.stage();
        ShapeQuery* q = stage ? stage->shapeQuery() : nullptr;
        if (!q || !q->measureText(*t, stage->movie(), m)) m = {};
        const int lines = int(m.lineHeights.size());
        double height = 0;
        for (double h : m.lineHeights) height += h;
        // The last line's leading is not part of the text's height.
        if (lines) height -= m.lineLeadings.back();
        // Lines that fit in the box inside its 2-pixel gutters, counted from
        // `first` (0-based).
        const double room = d.bounds.height() - 80;
        auto fitting = [&](int first) {
            double used = 0;
            int n = 0;
            for (int i = first; i < lines; ++i) {
                const double h = m.lineHeights[size_t(i)] - m.lineLeadings[size_t(i)];
                if (n > 0 && used + h > room) break;
                used += m.lineHeights[size_t(i)];
                ++n;
            }
            return n;
        };
        if (is(u"textWidth")) {
            out = Value(std::round(m.width / 20.0));
        } else if (is(u"textHeight")) {
            out = Value(std::round(height / 20.0));
        } else if (is(u"maxscroll")) {
            int top = lines - 1;
            while (top > 0 && fitting(top - 1) >= lines - (top - 1)) --top;
            out = Value(std::max(1, top + 1));
        } else if (is(u"bottomScroll")) {
            const int first = std::clamp(t->scrollV - 1, 0, std::max(0, lines - 1));
            out = Value(first + std::max(1, fitting(first)));
        } else {
            const double room = d.bounds.width() - 80;
            out = Value(std::max(0.0, std::round((m.width - room) / 20.0)));
        }
    } else {
        return false;
    }
    return true;
}

bool DisplayClip::setTextProperty(Vm& vm, const QString& name, const Value& v) {
    EditTextObject* t = editText();
    if (!t) return false;
    DefineEditText& d = t->props();
    auto is = [&](QStringView n) { return vm.nameIs(name, n); };
    if (is(u"text")) {
        // A bound field's text is its variable's: the script sets that, and
        // the field shows it from then on.
        const QString s = vm.toString(v);
        if (!writeVariable(vm, Value(s))) setFieldText(s, false);
    } else if (is(u"htmlText")) {
        document();
        setFieldText(vm.toString(v), text_.html);
    } else if (is(u"html")) {
        document();
        text_.html = vm.toBoolean(v);
    } else if (is(u"textColor")) {
        const auto rgb = static_cast<std::uint32_t>(vm.toInt32(v)) & 0xFFFFFF;
        PartialFormat p;
        p.color = rgb;
        document().applyToAll(p);
        t->textColor = Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        documentChanged();
    } else if (is(u"autoSize")) {
        if (v.isBool()) {
            text_.autoSize = v.asBool() ? QStringLiteral("left") : QStringLiteral("none");
        } else {
            const QString s = vm.toString(v).toLower();
            text_.autoSize = (s == QStringLiteral("left") || s == QStringLiteral("right") ||
                              s == QStringLiteral("center"))
                                 ? s
                                 : QStringLiteral("none");
        }
    } else if (is(u"variable")) {
        // Rebinding: a variable that does not exist yet gets the field's text.
        d.variableName = v.isNullish() ? std::string() : vm.toString(v).toStdString();
        Value cur;
        if (!d.variableName.empty() && !readVariable(vm, cur) && !fieldText().isEmpty())
            writeVariable(vm, Value(fieldText()));
        t->propsChanged();
    } else if (is(u"multiline")) {
        d.multiline = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"wordWrap")) {
        d.wordWrap = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"password")) {
        d.password = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"type")) {
        const QString s = vm.toString(v).toLower();
        if (s == QStringLiteral("input")) d.readOnly = false;
        else if (s == QStringLiteral("dynamic")) d.readOnly = true;
        t->propsChanged();
    } else if (is(u"selectable")) {
        d.noSelect = !vm.toBoolean(v);
    } else if (is(u"border")) {
        d.border = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"background")) {
        t->background = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"backgroundColor") || is(u"borderColor")) {
        // 24-bit colours: other bits are dropped.
        const std::uint32_t rgb = static_cast<std::uint32_t>(vm.toInt32(v)) & 0xFFFFFF;
        const Rgba shown{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                         static_cast<uint8_t>(rgb), 255};
        (is(u"backgroundColor") ? t->backgroundColor : t->borderColor) = shown;
        t->propsChanged();
    } else if (is(u"maxChars")) {
        const double n = vm.toNumber(v);
        d.maxLength = std::isfinite(n) && n > 0 ? std::optional<uint16_t>(static_cast<uint16_t>(n)) : std::nullopt;
    } else if (is(u"embedFonts")) {
        d.useOutlines = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"condenseWhite") && vm.swfVersion() >= 6) {
        text_.condenseWhite = vm.toBoolean(v);
    } else if (is(u"antiAliasType") && vm.swfVersion() >= 8) {
        const QString s = vm.toString(v).toLower();
        if (s == QStringLiteral("normal") || s == QStringLiteral("advanced")) text_.antiAliasType = s;
    } else if (is(u"scroll") || is(u"hscroll")) {
        // Kept within 1..maxscroll and 0..maxhscroll.
        const bool vertical = is(u"scroll");
        Value maxValue;
        getTextProperty(vm, vertical ? QStringLiteral("maxscroll") : QStringLiteral("maxhscroll"), maxValue);
        const double hi = maxValue.isNumber() ? maxValue.asNumber() : (vertical ? 1 : 0);
        double n = std::floor(vm.toNumber(v));
        if (std::isnan(n)) n = 0;
        const int value = static_cast<int>(std::clamp(n, vertical ? 1.0 : 0.0, hi));
        (vertical ? t->scrollV : t->scrollH) = value;
        t->markChanged();
    } else if (is(u"length") || is(u"maxscroll") || is(u"maxhscroll") || is(u"textWidth") ||
               is(u"textHeight") || is(u"bottomScroll")) {
        // read-only
    } else {
        return false;
    }
    return true;
}

bool DisplayClip::getButtonLikeProperty(Vm& vm, const QString& name, Value& out) {
    DisplayObject* o = display();
    if (!o) return false;
    const bool enabledName = vm.nameIs(name, u"enabled");
    const bool cursorName = vm.nameIs(name, u"useHandCursor");
    if (!enabledName && !cursorName) return false;
    if (o->kind() == DisplayKind::MovieClip) {
        auto* mc = static_cast<MovieClip*>(o);
        out = Value(enabledName ? mc->enabled : mc->useHandCursor);
        return true;
    }
    if (o->kind() == DisplayKind::Button) {
        auto* b = static_cast<ButtonObject*>(o);
        out = Value(enabledName ? b->enabled : b->useHandCursor);
        return true;
    }
    return false;
}

bool DisplayClip::setButtonLikeProperty(Vm& vm, const QString& name, const Value& v) {
    DisplayObject* o = display();
    if (!o) return false;
    const bool enabledName = vm.nameIs(name, u"enabled");
    const bool cursorName = vm.nameIs(name, u"useHandCursor");
    if (!enabledName && !cursorName) return false;
    const bool b = vm.toBoolean(v);
    if (o->kind() == DisplayKind::MovieClip) {
        auto* mc = static_cast<MovieClip*>(o);
        (enabledName ? mc->enabled : mc->useHandCursor) = b;
        return false;  // also stored, so scripts read back what they wrote
    }
    if (o->kind() == DisplayKind::Button) {
        auto* btn = static_cast<ButtonObject*>(o);
        (enabledName ? btn->enabled : btn->useHandCursor) = b;
        return false;
    }
    return false;
}

bool DisplayClip::getSpecial(Vm& vm, const QString& name, Value& out) {
    if (!display()) return false;
    if (getTextProperty(vm, name, out)) return true;
    if (ClipObject::getSpecial(vm, name, out)) return true;
    if (vm.nameIs(name, u"blendMode")) {
        const auto i = static_cast<std::size_t>(display()->blendMode());
        out = Value(QString::fromLatin1(i < std::size(kBlendNames) ? kBlendNames[i] : "normal"));
        return true;
    }
    if (vm.nameIs(name, u"cacheAsBitmap")) {
        out = Value(display()->cacheAsBitmap() || !display()->filters().empty());
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"transform")) {
        out = builtins::makeTransform(vm, this);
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"filters")) {
        // A fresh array of fresh filter objects on every read.
        ArrayObject* a = vm.newArray();
        for (const Filter& f : display()->filters()) {
            const Value o = builtins::filterToObject(vm, f);
            if (o.isObject()) a->push(vm, o);
        }
        out = Value(a);
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"opaqueBackground")) {
        const auto bg = display()->opaqueBackground();
        out = bg ? Value(rgbOf(*bg)) : Value();
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"scrollRect")) {
        out = builtins::scrollRectToObject(vm, display()->scrollRect());
        return true;
    }
    return getButtonLikeProperty(vm, name, out);
}

bool DisplayClip::setSpecial(Vm& vm, const QString& name, const Value& v) {
    if (!display()) return false;
    if (setTextProperty(vm, name, v)) return true;
    if (ClipObject::setSpecial(vm, name, v)) return true;
    if (vm.nameIs(name, u"blendMode")) {
        BlendMode mode = BlendMode::Normal;
        if (v.isNumber()) {
            const int i = static_cast<int>(v.asNumber());
            if (i >= 1 && i <= 14) mode = i == 1 ? BlendMode::Normal : static_cast<BlendMode>(i);
            else return true;
        } else {
            const QString s = vm.toString(v).toLower();
            bool found = false;
            for (std::size_t i = 1; i < std::size(kBlendNames); ++i) {
                if (s == QString::fromLatin1(kBlendNames[i])) {
                    mode = i == 1 ? BlendMode::Normal : static_cast<BlendMode>(i);
                    found = true;
                    break;
                }
            }
            if (!found) return true;
        }
        display()->setBlendMode(mode);
        return true;
    }
    if (vm.nameIs(name, u"cacheAsBitmap")) {
        display()->setCacheAsBitmap(vm.toBoolean(v));
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"filters")) {
        std::vector<Filter> list;
        if (Object* a = v.asObject(); a && a->asArray()) {
            for (int i = 0; i < std::max(0, a->asArray()->length()); ++i) {
                Filter f;
                if (builtins::filterFromObject(vm, a->get(vm, QString::number(i)).asObject(), f)) list.push_back(f);
            }
        }
        display()->setFilters(std::move(list));
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"opaqueBackground")) {
        // A colour paints the clip's box behind it; undefined or null removes it.
        if (v.isNullish()) {
            display()->setOpaqueBackground(std::nullopt);
        } else {
            const auto rgb = static_cast<std::uint32_t>(vm.toInt32(v));
            display()->setOpaqueBackground(Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
        }
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"scrollRect")) {
        display()->setScrollRect(builtins::scrollRectFromValue(vm, v));
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"transform")) {
        // Assigning a Transform copies its matrix and colour onto this clip.
        if (Object* t = v.asObject()) {
            const Value m = t->get(vm, QStringLiteral("matrix"));
            if (Object* mo = m.asObject()) {
                auto f = [&](const char16_t* n) { return vm.toNumber(mo->get(vm, QString::fromUtf16(n))); };
                setMatrix(Affine{f(u"a"), f(u"b"), f(u"c"), f(u"d"), f(u"tx"), f(u"ty")});
            }
            ColorXform x;
            if (builtins::readColorTransform(t->get(vm, QStringLiteral("colorTransform")), x)) setColorTransform(x);
        }
        return true;
    }
    return setButtonLikeProperty(vm, name, v);
}

bool DisplayClip::hasSpecial(Vm& vm, const QString& name) {
    if (!display()) return false;
    Value dummy;
    if (getTextProperty(vm, name, dummy)) return true;
    return ClipObject::hasSpecial(vm, name);
}

void DisplayClip::specialKeys(Vm&, std::vector<QString>& out) {
    // for..in over a clip lists its named children, newest depth first.
    MovieClip* mc = movieClip();
    if (!mc) return;
    const auto& items = mc->children().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->second->name().empty()) continue;
        if (it->second->kind() != DisplayKind::MovieClip && it->second->kind() != DisplayKind::Button &&
            it->second->kind() != DisplayKind::EditText)
            continue;
        out.push_back(fromStd(it->second->name()));
    }
}

void DisplayClip::trace(Tracer& tracer) { ClipObject::trace(tracer); }

}  // namespace swf::avm1
