// Sound: exported sounds started and stopped from script. The playing is the
// sound engine's business; this keeps what scripts can read back.

#include <cmath>

#include "../clip_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

class SoundData : public NativeData {
public:
    void trace(Tracer& t) override { t.mark(owner); }
    Value owner;
    QString symbol;
    double durationMs = 0;
    bool attached = false;
};

// Volume and channel mix belong to the clip a Sound object controls (shared
// by every Sound made for it); `new Sound()` controls the global one.
struct Mix {
    double volume = 100;
    double ll = 100, lr = 0, rr = 100, rl = 0;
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

// Volumes and mixes are 32-bit integers converted as the processor does:
// NaN and out-of-range values become the smallest integer.
double soundInt(double v) {
    const double t = std::trunc(v);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return -2147483648.0;
    return t;
}

SoundData* dataOf(NativeCall& c) {
    Object* o = c.thisObject();
    return o ? o->nativeAs<SoundData>() : nullptr;
}

ClipObject* ownerOf(NativeCall& c, SoundData* d) {
    if (d->owner.isUndefined()) return nullptr;
    return resolveClip(c.vm, d->owner);
}

Mix& mixOf(NativeCall& c, SoundData* d) {
    auto* mixes = c.callee->data().asObject() ? c.callee->data().asObject()->nativeAs<SoundMixes>() : nullptr;
    static Mix scratch;
    if (!mixes) return scratch = Mix{};
    return mixes->of(ownerOf(c, d));
}

void applyMix(NativeCall& c, SoundData* d, const Mix& m) {
    if (!c.vm.host().soundTransform) return;
    const double pan = m.ll != 100 ? 100 - m.ll : m.rr - 100;
    c.vm.host().soundTransform(ownerOf(c, d), m.volume, pan);
}

Value soundCtor(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    auto d = std::make_unique<SoundData>();
    d->owner = c.arg(0);
    o->setNative(std::move(d));
    return c.thisv;
}

Value soundAttachSound(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d || c.argc() < 1) return Value();
    const QString symbol = stringArg(c, 0);
    VmHost& h = c.vm.host();
    const double duration = h.soundDuration ? h.soundDuration(symbol) : -1;
    if (duration < 0) return Value();
    d->symbol = symbol;
    d->durationMs = duration;
    d->attached = true;
    return Value();
}

Value soundStart(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d || !d->attached) return Value();
    double offset = c.argc() > 0 ? numberArg(c, 0) : 0;
    if (!std::isfinite(offset) || offset < 0) offset = 0;
    double loops = c.argc() > 1 ? numberArg(c, 1) : 1;
    if (!std::isfinite(loops) || loops < 1) loops = 1;
    if (c.vm.host().startSound)
        c.vm.host().startSound(ownerOf(c, d), d->symbol, offset, static_cast<int>(std::min(loops, 65535.0)));
    return Value();
}

Value soundStop(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const QString symbol = c.argc() > 0 ? stringArg(c, 0) : QString();
    if (c.vm.host().stopSound) c.vm.host().stopSound(ownerOf(c, d), symbol);
    return Value();
}

Value soundSetVolume(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    Mix& m = mixOf(c, d);
    m.volume = c.argc() == 0 ? 0 : soundInt(numberArg(c, 0));
    applyMix(c, d, m);
    return Value();
}

Value soundGetVolume(NativeCall& c) {
    SoundData* d = dataOf(c);
    return d ? Value(mixOf(c, d).volume) : Value();
}

Value soundSetPan(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const double pan = c.argc() == 0 ? 0 : soundInt(numberArg(c, 0));
    Mix& m = mixOf(c, d);
    // A pan turns one side down and keeps the channels apart.
    m.ll = pan > 0 ? 100 - pan : 100;
    m.rr = pan < 0 ? 100 + pan : 100;
    m.lr = m.rl = 0;
    applyMix(c, d, m);
    return Value();
}

Value soundGetPan(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const Mix& m = mixOf(c, d);
    return Value(m.ll != 100 ? 100 - m.ll : m.rr - 100);
}

Value soundSetTransform(NativeCall& c) {
    SoundData* d = dataOf(c);
    Object* t = objectArg(c, 0);
    if (!d || !t) return Value();
    Mix& m = mixOf(c, d);
    auto field = [&](const char16_t* n, double& dst) {
        const QString name = QString::fromUtf16(n);
        if (!t->has(c.vm, name)) return;
        dst = soundInt(c.vm.toNumber(t->get(c.vm, name)));
    };
    field(u"ll", m.ll);
    field(u"lr", m.lr);
    field(u"rr", m.rr);
    field(u"rl", m.rl);
    applyMix(c, d, m);
    return Value();
}

Value soundGetTransform(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const Mix& m = mixOf(c, d);
    Object* o = c.vm.newObject();
    o->set(c.vm, QStringLiteral("ll"), Value(m.ll));
    o->set(c.vm, QStringLiteral("lr"), Value(m.lr));
    o->set(c.vm, QStringLiteral("rr"), Value(m.rr));
    o->set(c.vm, QStringLiteral("rl"), Value(m.rl));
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
    method(u"getPosition", soundPosition, kBuiltin | OnlySwf6Up);
    method(u"loadSound", soundLoadSound, kBuiltin | OnlySwf6Up);
    method(u"getBytesLoaded", soundBytes, kBuiltin | OnlySwf6Up);
    method(u"getBytesTotal", soundBytes, kBuiltin | OnlySwf6Up);
    proto->defineAccessor(vm, QStringLiteral("duration"), vm.newNative(soundDuration), nullptr, kBuiltin | OnlySwf6Up);
    proto->defineAccessor(vm, QStringLiteral("position"), vm.newNative(soundPosition), nullptr, kBuiltin | OnlySwf6Up);
    defineGlobal(vm, QStringLiteral("Sound"), Value(ctor));
}

}  // namespace swf::avm1::builtins
