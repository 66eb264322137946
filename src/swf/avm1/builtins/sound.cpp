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
    double volume = 100;
    double pan = 0;
    double durationMs = 0;
    bool attached = false;
};

SoundData* dataOf(NativeCall& c) {
    Object* o = c.thisObject();
    return o ? o->nativeAs<SoundData>() : nullptr;
}

ClipObject* ownerOf(NativeCall& c, SoundData* d) {
    if (d->owner.isUndefined()) return c.vm.root();
    return resolveClip(c.vm, d->owner);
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
    const double v = numberArg(c, 0);
    if (!std::isfinite(v)) return Value();
    d->volume = std::trunc(v);
    if (c.vm.host().soundTransform) c.vm.host().soundTransform(ownerOf(c, d), d->volume, d->pan);
    return Value();
}

Value soundGetVolume(NativeCall& c) {
    SoundData* d = dataOf(c);
    return d ? Value(d->volume) : Value();
}

Value soundSetPan(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const double v = numberArg(c, 0);
    if (!std::isfinite(v)) return Value();
    d->pan = std::trunc(v);
    if (c.vm.host().soundTransform) c.vm.host().soundTransform(ownerOf(c, d), d->volume, d->pan);
    return Value();
}

Value soundGetPan(NativeCall& c) {
    SoundData* d = dataOf(c);
    return d ? Value(d->pan) : Value();
}

Value soundSetTransform(NativeCall& c) {
    SoundData* d = dataOf(c);
    Object* t = objectArg(c, 0);
    if (!d || !t) return Value();
    // Only the balance survives: ll/rr set how much of each channel stays.
    const double ll = c.vm.toNumber(t->get(c.vm, QStringLiteral("ll")));
    const double rr = c.vm.toNumber(t->get(c.vm, QStringLiteral("rr")));
    if (std::isfinite(ll) && std::isfinite(rr)) d->pan = rr - ll;
    return Value();
}

Value soundGetTransform(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    Object* o = c.vm.newObject();
    const double ll = d->pan > 0 ? 100 - d->pan : 100;
    const double rr = d->pan < 0 ? 100 + d->pan : 100;
    o->set(c.vm, QStringLiteral("ll"), Value(ll));
    o->set(c.vm, QStringLiteral("lr"), Value(0));
    o->set(c.vm, QStringLiteral("rl"), Value(0));
    o->set(c.vm, QStringLiteral("rr"), Value(rr));
    return Value(o);
}

Value soundDuration(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    if (!d->attached) return Value();
    return Value(std::round(d->durationMs));
}

Value soundPosition(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    return Value(0);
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
    vm.defineMethod(proto, QStringLiteral("attachSound"), soundAttachSound, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("start"), soundStart, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("stop"), soundStop, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("setVolume"), soundSetVolume, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("getVolume"), soundGetVolume, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("setPan"), soundSetPan, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("getPan"), soundGetPan, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("setTransform"), soundSetTransform, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("getTransform"), soundGetTransform, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("loadSound"), soundLoadSound, kBuiltin | OnlySwf6Up);
    vm.defineMethod(proto, QStringLiteral("getBytesLoaded"), soundBytes, kBuiltin | OnlySwf6Up);
    vm.defineMethod(proto, QStringLiteral("getBytesTotal"), soundBytes, kBuiltin | OnlySwf6Up);
    proto->defineAccessor(vm, QStringLiteral("duration"), vm.newNative(soundDuration), nullptr, kBuiltin | OnlySwf6Up);
    proto->defineAccessor(vm, QStringLiteral("position"), vm.newNative(soundPosition), nullptr, kBuiltin | OnlySwf6Up);
    defineGlobal(vm, QStringLiteral("Sound"), Value(ctor));
}

}  // namespace swf::avm1::builtins
