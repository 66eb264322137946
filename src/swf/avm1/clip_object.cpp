#include "clip_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "activation.h"
#include "vm.h"

namespace swf::avm1 {

namespace {

const char16_t* const kPropertyNames[] = {
    u"_x",        u"_y",          u"_xscale",   u"_yscale",       u"_currentframe", u"_totalframes",
    u"_alpha",    u"_visible",    u"_width",    u"_height",       u"_rotation",     u"_target",
    u"_framesloaded", u"_name",   u"_droptarget", u"_url",        u"_highquality",  u"_focusrect",
    u"_soundbuftime", u"_quality", u"_xmouse",  u"_ymouse",
};

}  // namespace

int levelInName(const QString& name, bool caseSensitive) {
    if (!name.startsWith(QStringLiteral("_level"), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)) return -1;
    // Levels past this are far beyond any movie; the cap keeps the sum small.
    constexpr int kMaxLevel = 1 << 20;
    int level = -1;
    for (qsizetype i = 6; i < name.size() && name[i].isDigit() && name[i].unicode() < 128; ++i) {
        const int digit = name[i].unicode() - u'0';
        level = level < 0 ? digit : std::min(kMaxLevel, level * 10 + digit);
    }
    return level;
}

int displayPropertyIndex(const QString& name) {
    if (name.size() < 2 || name[0] != u'_') return -1;
    for (int i = 0; i < static_cast<int>(DisplayProperty::Count); ++i) {
        if (name.compare(QStringView(kPropertyNames[i]), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString displayPropertyName(DisplayProperty p) {
    const int i = static_cast<int>(p);
    if (i < 0 || i >= static_cast<int>(DisplayProperty::Count)) return {};
    return QString::fromUtf16(kPropertyNames[i]);
}

QString ClipObject::typeOf() const {
    return kind() == Kind::MovieClip ? QStringLiteral("movieclip") : QStringLiteral("object");
}

Value ClipObject::property(Vm& vm, DisplayProperty p) {
    switch (p) {
    case DisplayProperty::Target: return Value(slashPath());
    case DisplayProperty::Name: return Value(name());
    case DisplayProperty::CurrentFrame: return Value(currentFrame());
    case DisplayProperty::TotalFrames: return Value(totalFrames());
    case DisplayProperty::FramesLoaded: return Value(framesLoaded());
    default: break;
    }
    (void)vm;
    return Value();
}

void ClipObject::setProperty(Vm& vm, DisplayProperty p, const Value& v) {
    if (p == DisplayProperty::Name) setName(vm.toString(v));
}

ClipObject* ClipObject::rootClip(Vm& vm) {
    ClipObject* c = this;
    for (int guard = 0; guard < 10000; ++guard) {
        if (c->lockRoot()) return c;
        ClipObject* p = c->parentClip();
        if (!p) break;
        c = p;
    }
    if (c->levelNumber() >= 0) return c;
    ClipObject* root = vm.root();
    return root ? root : c;
}

QString ClipObject::targetPath() {
    const int level = levelNumber();
    if (level >= 0) return QStringLiteral("_level") + QString::number(level);
    ClipObject* p = parentClip();
    if (!p) return name();
    return p->targetPath() + u'.' + name();
}

QString ClipObject::slashPath() {
    const int level = levelNumber();
    if (level == 0) return QStringLiteral("/");
    if (level > 0) return QStringLiteral("_level") + QString::number(level);
    ClipObject* p = parentClip();
    if (!p) return name();
    QString base = p->slashPath();
    if (base == QStringLiteral("/")) base.clear();
    return base + u'/' + name();
}

bool ClipObject::getSpecial(Vm& vm, const QString& name, Value& out) {
    if (!hasDisplay()) return false;
    if (!name.isEmpty() && name[0] == u'_') {
        if (vm.nameIs(name, u"_root")) {
            out = Value(rootClip(vm));
            return true;
        }
        // Path names stop the lookup at the clip: a prototype's _parent or
        // _global never shows through.
        if (vm.nameIs(name, u"_parent")) {
            ClipObject* p = parentClip();
            out = p ? Value(p) : Value();
            return true;
        }
        if (vm.swfVersion() >= 6 && vm.nameIs(name, u"_global")) {
            out = Value(vm.global());
            return true;
        }
        if (const int n = levelInName(name, vm.caseSensitive()); n >= 0) {
            if (ClipObject* c = vm.level(n)) {
                out = Value(c);
                return true;
            }
        }
    }
    if (ClipObject* child = childByName(vm, name)) {
        out = Value(child);
        return true;
    }
    const int index = displayPropertyIndex(name);
    if (index >= 0) {
        out = property(vm, static_cast<DisplayProperty>(index));
        return true;
    }
    return false;
}

bool ClipObject::setSpecial(Vm& vm, const QString& name, const Value& v) {
    if (!hasDisplay()) return false;
    const int index = displayPropertyIndex(name);
    if (index < 0) return false;
    setProperty(vm, static_cast<DisplayProperty>(index), v);
    return true;
}

bool ClipObject::hasSpecial(Vm& vm, const QString& name) {
    if (!hasDisplay()) return false;
    if (displayPropertyIndex(name) >= 0) return true;
    if (vm.nameIs(name, u"_root")) return true;
    if (vm.nameIs(name, u"_parent")) return parentClip() != nullptr;
    return childByName(vm, name) != nullptr;
}

bool sameClipReference(const Value& a, const Value& b) {
    Object* oa = a.asObject();
    Object* ob = b.asObject();
    ClipObject* ca = oa ? oa->asClip() : nullptr;
    ClipObject* cb = ob ? ob->asClip() : nullptr;
    if (!ca || !cb) return false;
    if (ca == cb) return true;
    ClipObject* na = ca->current();
    ClipObject* nb = cb->current();
    return na == nb || na->targetPath() == nb->targetPath();
}

namespace {

std::int32_t frameIndexOfNumber(double n, int bias) {
    const double m = std::fmod(std::trunc(n), 4294967296.0);
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(m < 0 ? m + 4294967296.0 : m));
    return static_cast<std::int32_t>(bits - 1u + static_cast<std::uint32_t>(bias));
}

}  // namespace

std::optional<FrameRef> resolveFrameValue(Vm& vm, ClipObject* clip, const Value& frame, int bias) {
    if (!clip) return std::nullopt;
    if (frame.isString()) {
        // "path:frame" names another clip, from `clip`.
        const QString& text = frame.asString();
        const int colon = text.lastIndexOf(u':');
        if (colon >= 0) {
            Activation* a = vm.currentActivation();
            Object* o = a ? a->resolvePath(clip, text.left(colon)) : nullptr;
            return resolveFrameValue(vm, o ? o->asClip() : nullptr, Value(text.mid(colon + 1)), bias);
        }
    }
    if (frame.isNumber()) {
        const double n = frame.asNumber();
        if (std::isfinite(n) && n == std::trunc(n)) return FrameRef{clip, frameIndexOfNumber(n, bias)};
    }
    const QString s = vm.toString(frame);
    // The scene bias moves a label's frame too.
    if (const int labelled = clip->frameOfLabel(s); labelled > 0)
        return FrameRef{clip, frameIndexOfNumber(labelled, bias)};
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (ok) return FrameRef{clip, frameIndexOfNumber(static_cast<double>(n), bias)};
    return std::nullopt;
}

void gotoFrameValue(Vm& vm, ClipObject* clip, const Value& frame, bool play, int bias) {
    const std::optional<FrameRef> ref = resolveFrameValue(vm, clip, frame, bias);
    if (!ref || ref->index < 0) return;
    // Past the end is handled by the clip (last frame, no scripts).
    ref->clip->gotoFrame(int(std::min<std::int64_t>(std::int64_t(ref->index) + 1, INT32_MAX)), play);
}

}  // namespace swf::avm1
