#include "display_clip.h"

#include <QStringList>
#include <QUrl>

#include <cmath>
#include <numbers>

#include "display_clip_glue.h"
#include "script_engine.h"
#include "swf/avm1/array_object.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/geometry.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

using namespace glue;

namespace {

// Display properties take numbers; undefined and null leave them unchanged
// whatever the movie's version says about converting them.
double propertyNumber(Vm& vm, const Value& v) {
    if (v.isNullish()) return std::nan("");
    return vm.toNumber(v);
}

// Equality that also holds for two NaNs (a scale of Infinity leaves NaN terms).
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

const char* const kBlendNames[] = {"normal", "normal", "layer", "multiply", "screen", "lighten",
                                   "darken", "difference", "add", "subtract", "invert", "alpha",
                                   "erase", "overlay", "hardlight"};

}  // namespace

DisplayClip::DisplayClip(Object* proto, ScriptEngine& engine, const std::shared_ptr<DisplayObject>& obj)
    : ClipObject(proto), engine_(engine), obj_(obj) {}

DisplayObject* DisplayClip::live() const {
    DisplayObject* o = display();
    return o && !o->removed() ? o : nullptr;
}

void DisplayClip::rememberPath() {
    DisplayObject* o = display();
    if (!o || !savedPath_.isEmpty()) return;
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
    rememberPath();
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
    if (o == &engine_.stage()->root()) return 0;
    // A level's clip has no parent; its depth is its level.
    if (!o->parent() && !o->removed() && engine_.stage()->level(o->depth()) == o) return o->depth();
    return -1;
}

ClipObject* DisplayClip::childByName(Vm& vm, const QString& name) {
    DisplayObject* o = display();
    if (!o || name.isEmpty()) return nullptr;
    const DisplayList* list = nullptr;
    if (o->kind() == DisplayKind::MovieClip) list = &static_cast<MovieClip*>(o)->children();
    else if (o->kind() == DisplayKind::Button) list = &static_cast<ButtonObject*>(o)->children();
    if (!list) return nullptr;
    // The lowest depth wins when two children share a name. A child with no
    // script object of its own (a shape, static text, a morph, a bitmap)
    // stands for the clip that holds it.
    const std::string n = name.toStdString();
    for (const auto& [depth, child] : list->items()) {
        if (child->removed()) continue;
        const bool match = vm.caseSensitive() ? child->name() == n
                                              : fromStd(child->name()).compare(name, Qt::CaseInsensitive) == 0;
        if (!match) continue;
        if (ClipObject* c = engine_.clipFor(child.get())) return c;
        return this;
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
    return o ? glue::scriptDepth(o->depth()) : 0;
}

QString DisplayClip::movieUrl() const {
    Stage* stage = engine_.stage();
    if (!stage) return {};
    // The url of the movie the clip shows, a loaded one's resolved against
    // the stage's; a failed load leaves the url it asked for.
    const QString base = fromStd(stage->movieUrl());
    const QString asked = loadState_ == LoadState::Failed ? loadUrl_ : fromStd(stage->movieUrl(homeOf(display(), *stage)));
    if (asked == base || base.isEmpty()) return asked;
    return QUrl(base).resolved(QUrl(asked)).toString(QUrl::FullyEncoded);
}

int DisplayClip::movieVersion() const {
    Stage* stage = engine_.stage();
    if (!stage) return 0;
    if (loadState_ == LoadState::Failed || homeOf(display(), *stage).movie().isImage) return -1;
    return swfVersion();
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
    rotationDegrees_ = rotation_ * 180.0 / std::numbers::pi;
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
    // A bound variable may have changed the text since the field was fitted.
    if (p == DisplayProperty::X || p == DisplayProperty::Y || p == DisplayProperty::Width ||
        p == DisplayProperty::Height)
        fitField();
    switch (p) {
    case DisplayProperty::X: return Value(o->matrix().tx / kTwips);
    case DisplayProperty::Y: return Value(o->matrix().ty / kTwips);
    case DisplayProperty::XScale: cacheTransform(); return Value(xscale_);
    case DisplayProperty::YScale: cacheTransform(); return Value(yscale_);
    case DisplayProperty::Rotation: {
        cacheTransform();
        return Value(rotationDegrees_);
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
        // A clip whose load failed has -1 frames loaded of none; one emptied
        // by unloadMovie has no frames at all, unlike a new empty clip (1).
        if (loadState_ == LoadState::Failed && p != DisplayProperty::CurrentFrame)
            return Value(p == DisplayProperty::FramesLoaded ? -1 : 0);
        if (loadState_ == LoadState::Unloaded) return Value(0);
        return ClipObject::property(vm, p);
    case DisplayProperty::DropTarget: {
        // Before SWF 6 a clip dropped on nothing (or never dragged) has no
        // drop target at all rather than an empty path.
        const QString target = engine_.dropTarget(this);
        if (target.isEmpty() && vm.swfVersion() <= 5) return Value();
        return Value(target);
    }
    case DisplayProperty::Url: return Value(movieUrl());
    case DisplayProperty::HighQuality: {
        // The old three-step view of _quality: LOW is 0, BEST 2, the rest 1.
        const QString& q = vm.settings().quality;
        return Value(q == u"LOW" ? 0 : (q == u"BEST" ? 2 : 1));
    }
    case DisplayProperty::FocusRect:
        // SWF 5 had no booleans here yet and reads the player's flag back as
        // 0 or 1. Later clips (the main timeline aside) each have their own,
        // null until set.
        if (vm.swfVersion() <= 5) return Value(vm.settings().focusRect ? 1 : 0);
        if (levelNumber() < 0) return focusRect_ ? Value(*focusRect_) : Value::null();
        return Value(vm.settings().focusRect);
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
        // The degrees are kept as given: stepping _rotation by 2 reads back
        // whole numbers, never the radians' rounding.
        rotationDegrees_ = n;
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
            // An autoSize field takes the size of its text again at once.
            fitField();
            return;
        }
        setExtent(p == DisplayProperty::Width, n);
        return;
    }
    case DisplayProperty::Name:
        // From SWF 7 a NaN names the clip "0" (measured), not "NaN".
        if (vm.swfVersion() >= 7 && v.isNumber() && std::isnan(v.asNumber())) {
            setName(QStringLiteral("0"));
            return;
        }
        setName(vm.toString(v));
        return;
    // The player-wide settings; a value that is not a number leaves them.
    case DisplayProperty::HighQuality: {
        const double n = propertyNumber(vm, v);
        if (std::isnan(n)) return;
        // 0 is low, 2 and up best, anything else high.
        vm.settings().quality = n >= 2 ? QStringLiteral("BEST")
                                       : (std::trunc(n) == 0 ? QStringLiteral("LOW") : QStringLiteral("HIGH"));
        return;
    }
    case DisplayProperty::FocusRect: {
        // An object counts as false; what is not a number leaves the flag.
        bool on = false;
        if (!v.isObject()) {
            const double n = propertyNumber(vm, v);
            if (std::isnan(n)) return;
            on = n != 0;
        }
        if (vm.swfVersion() >= 6 && levelNumber() < 0) focusRect_ = on;
        else vm.settings().focusRect = on;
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

// The player sizes a clip along its parent's axes as if the scale came
// after the rotation: the box of the rotated (unscaled) content measures the
// new size, and the other scale is re-measured the same way from the current
// box. For an unrotated clip that is the plain "size / content size"; a clip
// turned by 90 degrees takes _width into _xscale although _xscale then runs
// up and down the parent (measured).
void DisplayClip::setExtent(bool width, double size) {
    DisplayObject* o = display();
    Stage* stage = engine_.stage();
    if (!o || !stage) return;
    const Rect local = stage->localBounds(*o);
    cacheTransform();
    if (isEmpty(local)) {
        // A clip with nothing in it has no size to scale from: sizing it
        // collapses its matrix, so what it later holds shows at no size
        // (measured), while _xscale, _yscale and _rotation read as before.
        Matrix m = o->matrix();
        m.a = m.b = m.c = m.d = 0;
        o->setMatrix(m);
        o->setTransformedByScript(true);
        cachedA_ = cachedB_ = cachedC_ = cachedD_ = 0;
        return;
    }
    Matrix turn;
    turn.a = std::cos(rotation_);
    turn.b = std::sin(rotation_);
    turn.c = -std::sin(rotation_ + skew_);
    turn.d = std::cos(rotation_ + skew_);
    const Rect turned = transformRect(turn, local);
    const Rect now = stage->bounds(*o, o->parent());
    const double turnedW = turned.width(), turnedH = turned.height();
    if ((width ? turnedW : turnedH) == 0) return;
    // The sized axis takes the sign of the new size; the re-measured one
    // keeps its own (a mirrored clip stays mirrored).
    if (width) {
        xscale_ = size / (turnedW / kTwips) * 100.0;
        if (turnedH != 0) yscale_ = std::copysign(now.height() / turnedH * 100.0, yscale_);
    } else {
        yscale_ = size / (turnedH / kTwips) * 100.0;
        if (turnedW != 0) xscale_ = std::copysign(now.width() / turnedW * 100.0, xscale_);
    }
    applyTransformCache();
}

// --------------------------------------------------------------- geometry

QRectF DisplayClip::bounds(ClipObject* space, bool edges) {
    DisplayObject* o = live();
    Stage* stage = engine_.stage();
    if (!o || !stage) return {};
    auto* sc = dynamic_cast<DisplayClip*>(space);
    const DisplayObject* spaceObj = sc ? sc->live() : o;
    if (!spaceObj) return {};
    const Rect r = stage->bounds(*o, spaceObj, edges);
    if (isEmpty(r)) {
        // "No bounds" is 0x7FFFFFF twips on every side. Read in the clip's own
        // space it comes back as it is; carried into another space it goes
        // through the player's single-precision transform and rounds up to
        // 2^27 twips (both measured).
        const double v = spaceObj == o ? 0x7FFFFFF / kTwips : 0x8000000 / kTwips;
        return QRectF(QPointF(v, v), QPointF(v, v));
    }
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
    DisplayObject* o = live();
    if (!stage || !o) return {};
    // _xmouse follows the picture, not the exact matrix: the player maps the pointer
    // (whole twips) through the inverse of the drawing matrix, whose translation is
    // snapped to whole pixels, keeps that inverse's translation in whole twips and
    // reports whole twips. A clip scaled to nothing has no inverse; the player then
    // reports the pointer divided by 400 (20 twips to a pixel, twice), as measured.
    const double gx = std::round(stage->mouseX()), gy = std::round(stage->mouseY());
    Matrix m = o->concatenatedMatrix();
    m.tx = std::floor(m.tx / kTwips + 0.5) * kTwips;
    m.ty = std::floor(m.ty / kTwips + 0.5) * kTwips;
    auto inv = invert(m);
    if (!inv) return QPointF(gx / (kTwips * kTwips), gy / (kTwips * kTwips));
    inv->tx = std::round(inv->tx);
    inv->ty = std::round(inv->ty);
    double x, y;
    transformPoint(*inv, gx, gy, x, y);
    return QPointF(std::round(x) / kTwips, std::round(y) / kTwips);
}

bool DisplayClip::getSpecial(Vm& vm, const QString& name, Value& out) {
    if (!display()) return false;
    if (getTextProperty(vm, name, out)) return true;
    if (getVideoProperty(vm, name, out)) return true;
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
    if (movieClip() && vm.nameIs(name, u"_lockroot")) {
        out = Value(lockRoot_);
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"transform")) {
        out = builtins::makeTransform(vm, this);
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"filters")) {
        // A fresh array of fresh filter objects on every read.
        ArrayObject* a = vm.newArray();
        out = Value(a);
        if (scriptFilters_ && scriptFilters_->records == display()->filters()) {
            for (const Value& f : scriptFilters_->objects) a->push(vm, builtins::cloneFilter(vm, f.asObject()));
            return true;
        }
        scriptFilters_.reset();
        for (const Filter& f : display()->filters()) {
            const Value o = builtins::filterToObject(vm, f);
            if (o.isObject()) a->push(vm, o);
        }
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
    if (setVideoProperty(vm, name, v)) return true;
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
    if (movieClip() && vm.nameIs(name, u"_lockroot")) {
        lockRoot_ = vm.toBoolean(v);
        return true;
    }
    if (vm.swfVersion() >= 8 && vm.nameIs(name, u"filters")) {
        std::vector<Filter> list;
        ScriptFilters kept;
        bool unrecorded = false;
        if (Object* a = v.asObject(); a && a->asArray()) {
            for (int i = 0; i < std::max(0, a->asArray()->length()); ++i) {
                Object* item = a->get(vm, QString::number(i)).asObject();
                const Value copy = builtins::cloneFilter(vm, item);
                if (!copy.isObject()) continue;  // not a filter: left out
                kept.objects.push_back(copy);
                Filter f;
                if (builtins::filterFromObject(vm, item, f)) list.push_back(f);
                else unrecorded = true;
            }
        }
        kept.records = list;
        if (unrecorded) scriptFilters_ = std::move(kept);
        else scriptFilters_.reset();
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
            Affine m;
            if (builtins::readMatrix(vm, t->get(vm, QStringLiteral("matrix")), m)) setMatrix(m);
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
    if (getVideoProperty(vm, name, dummy)) return true;
    return ClipObject::hasSpecial(vm, name);
}

void DisplayClip::specialKeys(Vm&, std::vector<QString>& out) {
    // for..in over a clip lists its named children of every kind (shapes and
    // static text too), highest depth first.
    MovieClip* mc = movieClip();
    if (!mc) return;
    const auto& items = mc->children().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->second->name().empty() || it->second->removed()) continue;
        out.push_back(fromStd(it->second->name()));
    }
}

void DisplayClip::trace(Tracer& tracer) {
    ClipObject::trace(tracer);
    if (text_.bound) {
        if (Object* o = text_.bound->asObject()) tracer.mark(o);
    }
    if (Object* o = text_.styleSheet.asObject()) tracer.mark(o);
    if (scriptFilters_) {
        for (const Value& f : scriptFilters_->objects) {
            if (Object* o = f.asObject()) tracer.mark(o);
        }
    }
}

}  // namespace swf::avm1
