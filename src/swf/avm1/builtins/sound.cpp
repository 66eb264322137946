// Sound: exported sounds and MP3 files started and stopped from script. The
// playing is the sound engine's business; this keeps what scripts read back.

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "../clip_object.h"
#include "builtins.h"
#include "sound_state.h"

namespace swf::avm1::builtins {

namespace {

using Mix = SoundMix;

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

// A target path from `start`: "a.b", "a/b", "../a", "_parent", "_root.a",
// "/a", "_level1.a". An empty path is the calling timeline itself, as in
// any target path.
ClipObject* clipAtPath(Vm& vm, ClipObject* start, const QString& path) {
    if (!start) return nullptr;
    ClipObject* clip = start;
    QString p = path;
    if (p.startsWith(u'/')) {
        clip = start->rootClip(vm);
        p = p.mid(1);
    }
    // Slash paths ("a/b", "../c", "a:b") step up with ".."; dot paths split on dots.
    static const QRegularExpression slashes(QStringLiteral("[/:]"));
    const bool slashSyntax = path.contains(u'/') || path.contains(u':');
    const QStringList parts = slashSyntax ? p.split(slashes, Qt::SkipEmptyParts) : p.split(u'.', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!clip) return nullptr;
        if (part.compare(QStringLiteral("_root"), Qt::CaseInsensitive) == 0) {
            // The root of the calling code's movie (a loaded movie has its own).
            clip = clip->rootClip(vm);
        } else if (const int level = levelInName(part, false); level >= 0) {
            clip = vm.level(level);
        } else if (part == QStringLiteral("..") || part.compare(QStringLiteral("_parent"), Qt::CaseInsensitive) == 0) {
            clip = clip->parentClip();
        } else if (part.compare(QStringLiteral("this"), Qt::CaseInsensitive) == 0) {
            // stays
        } else if (ClipObject* child = clip->childByName(vm, part)) {
            clip = child;
        } else {
            // As in any target path, a variable holding a clip stands in for
            // a child of that name.
            Object* o = clip->get(vm, part).asObject();
            clip = o ? o->asClip() : nullptr;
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
    if (d->lost) return {false, nullptr};
    ClipObject* base = c.vm.currentBase() ? c.vm.currentBase() : c.vm.root();
    ClipObject* clip = clipAtPath(c.vm, base, d->owner.isString() ? d->owner.asString() : QString());
    return {clip != nullptr, clip};
}

// A Sound without a target that has loaded a file keeps a volume and pan of
// its own, for what it plays; only the others control the global sound.
Mix* mixOf(NativeCall& c, SoundData* d, const Owner& owner) {
    SoundShared* shared = soundShared(c.vm);
    if (!shared || !d) return nullptr;
    if (d->mixKey) return &shared->mixOf(c.thisObject());
    if (!owner.found) return nullptr;
    return &shared->mixOf(owner.clip);
}

void applyMix(NativeCall& c, SoundData* d, const Owner& owner, const Mix& m) {
    SoundPort* port = c.vm.host().sound;
    if (!port) return;
    SoundLevels l;
    l.volume = m.volume;
    l.ll = m.ll;
    l.lr = m.lr;
    l.rr = m.rr;
    l.rl = m.rl;
    if (d->mixKey) port->transformOwn(d->mixKey, l);
    else port->transform(owner.clip, l);
}

Value soundCtor(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    auto d = std::make_unique<SoundData>();
    const Value& target = c.arg(0);
    if (Object* t = target.asObject(); t && t->asClip()) {
        // A clip is remembered by its path: renamed or removed, the object
        // follows whatever the path names at each call.
        d->owner = Value(t->asClip()->targetPath());
        d->global = false;
        d->lost = t->asClip()->removed();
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

// loadSound replaces the object's sound: what it played goes quiet.
void dropSound(NativeCall& c, SoundData* d) {
    if (SoundPort* port = c.vm.host().sound; port && d->voice) port->stopVoice(d->voice);
    d->voice = 0;
    d->lastPositionMs = 0;
}

Value soundAttachSound(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d || c.argc() < 1) return Value();
    const QString symbol = stringArg(c, 0);
    // The symbol is looked up in the movie of the clip the object controls;
    // a target that names no clip now has none.
    const Owner owner = ownerOf(c, d);
    SoundPort* port = c.vm.host().sound;
    if (!owner.found || !port) return Value();
    const std::optional<SoundRef> sound = port->attach(owner.clip, symbol);
    if (!sound) return Value();
    // What the object started before plays on (event sounds are fire and
    // forget); its position is that of the new sound from now on.
    d->voice = 0;
    d->lastPositionMs = 0;
    d->symbol = symbol;
    d->sound = *sound;
    d->hasSound = true;
    d->loaded = false;
    d->streaming = false;
    d->loadFailed = false;
    definePlaybackProperties(c, c.thisObject());
    return Value();
}

Value soundStart(NativeCall& c) {
    SoundData* d = dataOf(c);
    SoundPort* port = c.vm.host().sound;
    if (!d || !d->hasSound || !port) return Value();
    const Owner owner = ownerOf(c, d);
    if (!owner.found) return Value();
    double offset = c.argc() > 0 ? numberArg(c, 0) : 0;
    if (!std::isfinite(offset) || offset < 0) offset = 0;
    double loops = c.argc() > 1 ? numberArg(c, 1) : 1;
    if (!std::isfinite(loops) || loops < 1) loops = 1;
    // A loaded streaming sound plays once at a time: start() moves it to
    // the offset instead of adding a playing, and it does not loop.
    if (d->streaming) {
        dropSound(c, d);
        loops = 1;
    }
    const VoiceHandle voice =
        port->start(owner.clip, d->sound.key, offset, static_cast<int>(std::min(loops, 65535.0)), d->mixKey);
    if (voice == 0) return Value();
    d->voice = voice;
    d->lastPositionMs = offset * 1000.0;
    if (SoundShared* shared = soundShared(c.vm)) shared->addVoice(voice, c.thisObject(), *port);
    return Value();
}

Value soundStop(NativeCall& c) {
    SoundData* d = dataOf(c);
    SoundPort* port = c.vm.host().sound;
    if (!d || !port) return Value();
    const Owner owner = ownerOf(c, d);
    if (!owner.found) return Value();
    const QString symbol = c.argc() > 0 ? stringArg(c, 0) : QString();
    port->stop(owner.clip, symbol);
    return Value();
}

Value soundSetVolume(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const Owner owner = ownerOf(c, d);
    Mix* m = mixOf(c, d, owner);
    if (!m) return Value();
    m->volume = c.argc() == 0 ? 0 : soundInt(numberArg(c, 0));
    applyMix(c, d, owner, *m);
    return Value();
}

Value soundGetVolume(NativeCall& c) {
    SoundData* d = dataOf(c);
    Mix* m = d ? mixOf(c, d, ownerOf(c, d)) : nullptr;
    return m ? Value(static_cast<double>(m->volume)) : Value();
}

Value soundSetPan(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    const std::int32_t pan = c.argc() == 0 ? 0 : soundInt(numberArg(c, 0));
    const Owner owner = ownerOf(c, d);
    Mix* m = mixOf(c, d, owner);
    if (!m) return Value();
    // A pan turns one side down and keeps the channels apart.
    m->ll = pan >= 0 ? wrap32(100 - std::int64_t{pan}) : 100;
    m->rr = pan < 0 ? wrap32(100 + std::int64_t{pan}) : 100;
    m->lr = m->rl = 0;
    applyMix(c, d, owner, *m);
    return Value();
}

Value soundGetPan(NativeCall& c) {
    SoundData* d = dataOf(c);
    Mix* m = d ? mixOf(c, d, ownerOf(c, d)) : nullptr;
    return m ? Value(static_cast<double>(panOf(*m))) : Value();
}

Value soundSetTransform(NativeCall& c) {
    SoundData* d = dataOf(c);
    Object* t = objectArg(c, 0);
    if (!d || !t) return Value();
    const Owner owner = ownerOf(c, d);
    Mix* m = mixOf(c, d, owner);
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
    applyMix(c, d, owner, *m);
    return Value();
}

Value soundGetTransform(NativeCall& c) {
    SoundData* d = dataOf(c);
    Mix* m = d ? mixOf(c, d, ownerOf(c, d)) : nullptr;
    if (!m) return Value();
    Object* o = c.vm.newObject();
    o->set(c.vm, QStringLiteral("ll"), Value(static_cast<double>(m->ll)));
    o->set(c.vm, QStringLiteral("lr"), Value(static_cast<double>(m->lr)));
    o->set(c.vm, QStringLiteral("rr"), Value(static_cast<double>(m->rr)));
    o->set(c.vm, QStringLiteral("rl"), Value(static_cast<double>(m->rl)));
    return Value(o);
}

// loadSound sets the length to 0 at once, and a file that cannot be loaded
// leaves it there.
Value soundDuration(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    if (!d->hasSound) return d->loadFailed ? Value(0.0) : Value();
    return Value(std::round(d->sound.durationMs));
}

// Milliseconds into the current loop while the sound plays; where it stopped
// after stop() (what a pause reads before it starts again from there); the
// end after it played out.
Value soundPosition(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    if (!d->hasSound) return d->loadFailed ? Value(0.0) : Value();
    SoundPort* port = c.vm.host().sound;
    if (port && d->voice) {
        const double p = port->position(d->voice);
        if (p >= 0) d->lastPositionMs = p;
    }
    return Value(std::round(d->lastPositionMs));
}

// setDuration / setPosition exist and do nothing.
Value soundIgnore(NativeCall&) { return Value(); }

// loadSound(url, isStreaming): local MP3 files beside the movie only. The
// file is read at once; onID3 and onLoad come at the end of the frame. A
// streaming sound starts by itself; an event sound waits for start().
Value soundLoadSound(NativeCall& c) {
    SoundData* d = dataOf(c);
    SoundShared* shared = soundShared(c.vm);
    if (!d || !shared || c.argc() < 1) return Value();
    const QString url = stringArg(c, 0);
    const bool streaming = c.vm.toBoolean(c.arg(1));
    dropSound(c, d);
    // From its first load on, a Sound without a target no longer controls
    // the global sound: its volume and pan are its own sounds'.
    if (d->global && !d->mixKey) d->mixKey = shared->newMixKey();
    d->hasSound = false;
    d->symbol.clear();
    d->bytes = 0;
    d->loaded = false;
    d->streaming = false;
    SoundPort* port = c.vm.host().sound;
    std::optional<SoundFile> file = port ? port->loadFile(url) : std::nullopt;
    SoundShared::Load load;
    load.sound = c.thisObject();
    d->loadFailed = !file;
    definePlaybackProperties(c, c.thisObject());
    if (file) {
        d->sound = file->sound;
        d->hasSound = true;
        d->loaded = true;
        d->streaming = streaming;
        d->bytes = file->bytes;
        load.ok = true;
        load.file = std::move(*file);
        const Owner owner = ownerOf(c, d);
        if (streaming && owner.found) {
            d->voice = port->start(owner.clip, d->sound.key, 0, 1, d->mixKey);
            if (d->voice) shared->addVoice(d->voice, c.thisObject(), *port);
        }
    }
    // A script loading in a loop: the frame reports its first loads only.
    if (shared->loads.size() < SoundShared::kMaxLoads) shared->loads.push_back(std::move(load));
    return Value();
}

// Bytes of a loaded file; an attached sound loaded none. A file that could
// not be read loaded nothing and has no known size.
Value soundBytesLoaded(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d) return Value();
    if (!d->hasSound) return d->loadFailed ? Value(0.0) : Value();
    return Value(d->loaded ? d->bytes : 0.0);
}

Value soundBytesTotal(NativeCall& c) {
    SoundData* d = dataOf(c);
    if (!d || !d->hasSound) return Value();
    return Value(d->loaded ? d->bytes : 0.0);
}

}  // namespace

void installSound(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().sound = proto;
    FunctionObject* ctor = vm.newClass(soundCtor, proto);
    Object* shared = vm.newObject();
    shared->setNative(std::make_unique<SoundShared>());
    vm.protos().soundState = shared;
    auto method = [&](const char16_t* name, NativeFn fn, std::uint16_t flags = kBuiltin) {
        vm.defineMethod(proto, QString::fromUtf16(name), fn, flags);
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
    method(u"getBytesLoaded", soundBytesLoaded, kBuiltin | OnlySwf6Up);
    method(u"getBytesTotal", soundBytesTotal, kBuiltin | OnlySwf6Up);
    defineGlobal(vm, QStringLiteral("Sound"), Value(ctor));
}

}  // namespace swf::avm1::builtins
