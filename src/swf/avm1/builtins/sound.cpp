// Sound: exported sounds started and stopped from script. The playing is the
// sound engine's business; this keeps what scripts can read back.

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "../clip_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

class SoundData : public NativeData {
public:
    void trace(Tracer& t) override { t.mark(owner); }
    // The target given to the constructor: a clip, or the path it was
    // converted to then (resolved again on every call, from the clip whose
    // code calls). Without one the object controls the movie's global sound.
    Value owner;
    bool global = true;
    QString symbol;
    double durationMs = 0;
    bool attached = false;
};

// Volume and channel mix belong to the clip a Sound object controls (shared
// by every Sound made for it); `new Sound()` controls the global one. The
// player keeps them as 32-bit integers and does its arithmetic on them in
// 32 bits, so out-of-range values wrap as they did there.
struct Mix {
    std::int32_t volume = 100;
    std::int32_t ll = 100, lr = 0, rr = 100, rl = 0;
};

class SoundMixes : public NativeData {
public:
    void trace(Tracer& t) override {
        for (auto& [owner, mix] : mixes) t.mark(owner);
    }
    std::vector<std::pair<Object*, Mix>> mixes;
    Mix& of(Object* owner) {
        for (auto& [o, m] : mixes) {
            if (o == owner) return m;
        }
        mixes.emplace_back(owner, Mix{});
        return mixes.back().second;
    }
};

std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// setVolume / setPan take their number as the processor converts a double:
// NaN and out-of-range values become the smallest integer.
std::int32_t soundInt(double v) {
    const double t = std::trunc(v);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
    return static_cast<std::int32_t>(t);
}

// The pan getPan reports: from whichever side was turned down; the levels'
// signs are dropped first.
std::int32_t panOf(const Mix& m) {
    if (m.ll != 100) return wrap32(100 - std::llabs(m.ll));
    return wrap32(std::llabs(m.rr) - 100);
}

SoundData* dataOf(NativeCall& c) {
    Object* o = c.thisObject();
    return o ? o->nativeAs<SoundData>() : nullptr;
}

// A target path from `start`: "a.b", "a/b", "../a", "_parent", "_root.a", "/a".
ClipObject* clipAtPath(Vm& vm, ClipObject* start, const QString& path) {
    if (!start || path.isEmpty()) return nullptr;
    ClipObject* clip = start;
    QString p = path;
    if (p.startsWith(u'/')) {
        clip = vm.root();
        p = p.mid(1);
    }
    static const QRegularExpression separators(QStringLiteral("[./:]"));
    for (const QString& part : p.split(separators, Qt::SkipEmptyParts)) {
        if (!clip) return nullptr;
        if (part.compare(QStringLiteral("_root"), Qt::CaseInsensitive) == 0 ||
            part.compare(QStringLiteral("_level0"), Qt::CaseInsensitive) == 0) {
            clip = vm.root();
        } else if (part == QStringLiteral("..") || part.compare(QStringLiteral("_parent"), Qt::CaseInsensitive) == 0) {
            clip = clip->parentClip();
        } else if (part.compare(QStringLiteral("this"), Qt::CaseInsensitive) == 0) {
            // stays
        } else {
            clip = clip->childByName(vm, part);
        }
    }
    return clip;
}

// What a Sound object controls right now: nullptr with found=true is the
// global sound; found=false when its target path names no clip from the
// calling code's timeline (the methods then do nothing and read undefined).
struct Owner {
    bool found = true;
    ClipObject* clip = nullptr;
};

Owner ownerOf(NativeCall& c, SoundData* d) {
    if (d->global) return {};
    if (Object* o = d->owner.asObject(); o && o->asClip()) return {true, o->asClip()};
    ClipObject* base = c.vm.currentBase() ? c.vm.currentBase() : c.vm.root();
    ClipObject* clip = clipAtPath(c.vm, base, d->owner.isString() ? d->owner.asString() : QString());
    return {clip != nullptr, clip};
}

Mix* mixOf(NativeCall& c, const Owner& owner) {
    auto* mixes = c.callee->data().asObject() ? c.callee->data().asObject()->nativeAs<SoundMixes>() : nullptr;
    if (!mixes || !owner.found) return nullptr;
    return &mixes->of(owner.clip);
}

void applyMix(NativeCall& c, const Owner& owner, const Mix& m) {
    if (!c.vm.host().soundTransform) return;
    c.vm.host().soundTransform(owner.clip, m.volume, panOf(m));
}

Value soundCtor(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    auto d = std::make_unique<SoundData>();
    const Value& target = c.arg(0);
    if (Object* t = target.asObject(); t && t->asClip()) {
        d->owner = target;
        d->global = false;
    } else if (!target.isNullish()) {
        // Anything else is a path, converted once here (its toString may throw).
        d->owner = Value(c.vm.toString(target));
        d->global = false;
    }
    o->setNative(std::move(d));
    return c.thisv;
}

Value soundDuration(NativeCall& c);
Value soundPosition(NativeCall& c);

// duration and position are not on the prototype: they appear on a Sound
// object, as its own hidden properties, once it has a sound.
void definePlaybackProperties(NativeCall& c, Object* self) {
    if (self->has(c.vm, QStringLiteral("position")) && self->has(c.vm, QStringLiteral("duration"))) return;
    self->defineAccessor(c.vm, QStringLiteral("position"), c.vm.newNative(soundPosition), nullptr, kBuiltin);
    self->defineAccessor(c.vm, QStringLiteral("duration"), c.vm.newNative(soundDuration), nullptr, kBuiltin);
}

Value soundAttachSound(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d || c.argc() < 1) return Value();
    const QString symbol = stringArg(c, 0);
    // The symbol is looked up in the movie of the clip the object controls;
    // a target that names no clip now has none.
    if (!ownerOf(c, d).found) return Value();
    VmHost& h = c.vm.host();
    const double duration = h.soundDuration ? h.soundDuration(symbol) : -1;
    if (duration < 0) return Value();
    d->symbol = symbol;
    d->durationMs = duration;
    d->attached = true;
    definePlaybackProperties(c, c.thisObject());
    return Value();
}

Value soundStart(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d || !d->attached) return Value();
    const Owner owner = ownerOf(c, d);
    if (!owner.found) return Value();
    double offset = c.argc() > 0 ? numberArg(c, 0) : 0;
    if (!std::isfinite(offset) || offset < 0) offset = 0;
    double loops = c.argc() > 1 ? numberArg(c, 1) : 1;
    if (!std::isfinite(loops) || loops < 1) loops = 1;
    if (c.vm.host().startSound)
        c.vm.host().startSound(owner.clip, d->symbol, offset, static_cast<int>(std::min(loops, 65535.0)));
    return Value();
}

Value soundStop(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const Owner owner = ownerOf(c, d);
    if (!owner.found) return Value();
    const QString symbol = c.argc() > 0 ? stringArg(c, 0) : QString();
    if (c.vm.host().stopSound) c.vm.host().stopSound(owner.clip, symbol);
    return Value();
}

Value soundSetVolume(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const Owner owner = ownerOf(c, d);
    Mix* m = mixOf(c, owner);
    if (!m) return Value();
    m->volume = c.argc() == 0 ? 0 : soundInt(numberArg(c, 0));
    applyMix(c, owner, *m);
    return Value();
}

Value soundGetVolume(NativeCall& c) {
    SoundData* d = dataOf(c);
    Mix* m = d ? mixOf(c, ownerOf(c, d)) : nullptr;
    return m ? Value(static_cast<double>(m->volume)) : Value();
}

Value soundSetPan(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const std::int32_t pan = c.argc() == 0 ? 0 : soundInt(numberArg(c, 0));
    const Owner owner = ownerOf(c, d);
    Mix* m = mixOf(c, owner);
    if (!m) return Value();
    // A pan turns one side down and keeps the channels apart.
    m->ll = pan >= 0 ? wrap32(100 - std::int64_t{pan}) : 100;
    m->rr = pan < 0 ? wrap32(100 + std::int64_t{pan}) : 100;
    m->lr = m->rl = 0;
    applyMix(c, owner, *m);
    return Value();
}

Value soundGetPan(NativeCall& c) {
    SoundData* d = dataOf(c);
    Mix* m = d ? mixOf(c, ownerOf(c, d)) : nullptr;
    return m ? Value(static_cast<double>(panOf(*m))) : Value();
}

Value soundSetTransform(NativeCall& c) {
    SoundData* d = dataOf(c);
    Object* t = objectArg(c, 0);
    if (!d || !t) return Value();
    const Owner owner = ownerOf(c, d);
    Mix* m = mixOf(c, owner);
    if (!m) return Value();
    // Only the object's own fields count (not inherited ones), converted as
    // ToInt32 does: wrapping, NaN to 0.
    auto field = [&](const char16_t* n, std::int32_t& dst) {
        const QString name = QString::fromUtf16(n);
        if (!t->hasOwn(c.vm, name)) return;
        dst = c.vm.toInt32(t->get(c.vm, name));
    };
    field(u"ll", m->ll);
    field(u"lr", m->lr);
    field(u"rr", m->rr);
    field(u"rl", m->rl);
    applyMix(c, owner, *m);
    return Value();
}

Value soundGetTransform(NativeCall& c) {
    SoundData* d = dataOf(c);
    Mix* m = d ? mixOf(c, ownerOf(c, d)) : nullptr;
    if (!m) return Value();
    Object* o = c.vm.newObject();
    o->set(c.vm, QStringLiteral("ll"), Value(static_cast<double>(m->ll)));
    o->set(c.vm, QStringLiteral("lr"), Value(static_cast<double>(m->lr)));
    o->set(c.vm, QStringLiteral("rr"), Value(static_cast<double>(m->rr)));
    o->set(c.vm, QStringLiteral("rl"), Value(static_cast<double>(m->rl)));
    return Value(o);
}

Value soundDuration(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d || !d->attached) return Value();
    return Value(std::round(d->durationMs));
}

Value soundPosition(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d || !d->attached) return Value();
    const double p = c.vm.host().soundPosition ? c.vm.host().soundPosition(d->symbol) : -1;
    return Value(p < 0 ? 0.0 : std::round(p));
}

// setDuration / setPosition exist and do nothing.
Value soundIgnore(NativeCall&) { return Value(); }

Value soundLoadSound(NativeCall& c) {
    c.vm.fsCommand(QStringLiteral("__loadSound"), stringArg(c, 0));
    return Value();
}

Value soundBytes(NativeCall& c) {
    SoundData* d = dataOf(c);
    return d && d->attached ? Value(0) : Value();
}

}  // namespace

void installSound(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().sound = proto;
    FunctionObject* ctor = vm.newClass(soundCtor, proto);
    Object* mixes = vm.newObject();
    mixes->setNative(std::make_unique<SoundMixes>());
    ctor->setData(Value(mixes));
    auto method = [&](const char16_t* name, NativeFn fn, std::uint16_t flags = kBuiltin) {
        vm.defineMethod(proto, QString::fromUtf16(name), fn, flags)->setData(Value(mixes));
    };
    method(u"attachSound", soundAttachSound);
    method(u"start", soundStart);
    method(u"stop", soundStop);
    method(u"setVolume", soundSetVolume);
    method(u"getVolume", soundGetVolume);
    method(u"setPan", soundSetPan);
    method(u"getPan", soundGetPan);
    method(u"setTransform", soundSetTransform);
    method(u"getTransform", soundGetTransform);
    method(u"getDuration", soundDuration, kBuiltin | OnlySwf6Up);
    method(u"setDuration", soundIgnore, kBuiltin | OnlySwf6Up);
    method(u"getPosition", soundPosition, kBuiltin | OnlySwf6Up);
    method(u"setPosition", soundIgnore, kBuiltin | OnlySwf6Up);
    method(u"loadSound", soundLoadSound, kBuiltin | OnlySwf6Up);
    method(u"getBytesLoaded", soundBytes, kBuiltin | OnlySwf6Up);
    method(u"getBytesTotal", soundBytes, kBuiltin | OnlySwf6Up);
    defineGlobal(vm, QStringLiteral("Sound"), Value(ctor));
}

}  // namespace swf::avm1::builtins
