#include "sound_state.h"

#include <algorithm>

#include "../array_object.h"
#include "../vm.h"

namespace swf::avm1::builtins {

namespace {

// Loads one frame may finish, counting those its handlers start: a handler
// that loads again on every onLoad would otherwise never let the frame end.
constexpr int kMaxLoadsPerDispatch = 64;
// Voices a script stopped never complete; they leave the list when it grows
// long (asking whether each still plays or has an end still to tell: one
// that ends right now on the audio thread must still be told).
constexpr std::size_t kMaxRememberedVoices = 256;

void tellLoaded(Vm& vm, const SoundShared::Load& load) {
    Object* self = load.sound;
    if (load.ok && load.file.hasId3) {
        // id3 is a bare object (no prototype): it neither prints nor compares
        // as an ordinary object.
        Object* id3 = vm.heap().make<Object>(nullptr);
        for (const auto& [name, values] : load.file.id3) {
            if (values.size() == 1) {
                id3->set(vm, name, Value(values.front()));
                continue;
            }
            ArrayObject* list = vm.newArray();
            for (const QString& v : values) list->push(vm, Value(v));
            id3->set(vm, name, Value(list));
        }
        self->set(vm, QStringLiteral("id3"), Value(id3));
        vm.runHandler(self->get(vm, QStringLiteral("onID3")), Value(self), std::vector<Value>{Value(true)});
    }
    vm.runHandler(self->get(vm, QStringLiteral("onLoad")), Value(self), std::vector<Value>{Value(load.ok)});
}

}  // namespace

void SoundShared::trace(Tracer& t) {
    for (auto& [owner, mix] : mixes) t.mark(owner);
    for (auto& [voice, sound] : voices) t.mark(sound);
    for (Load& l : loads) t.mark(l.sound);
}

SoundMix& SoundShared::mixOf(Object* owner) {
    for (auto& [o, m] : mixes) {
        if (o == owner) return m;
    }
    mixes.emplace_back(owner, SoundMix{});
    return mixes.back().second;
}

void SoundShared::addVoice(VoiceHandle voice, Object* sound, const SoundPort& port) {
    // Voices that were stopped never complete: they go once the list is
    // long, those still playing (a long tune among many short clicks) or
    // ended and not yet told staying.
    if (voices.size() >= kMaxRememberedVoices)
        std::erase_if(voices, [&](const auto& v) { return !port.isUntold(v.first); });
    if (voices.size() >= kMaxRememberedVoices) voices.erase(voices.begin());
    voices.emplace_back(voice, sound);
}

SoundShared* soundShared(Vm& vm) {
    Object* o = vm.protos().soundState;
    return o ? o->nativeAs<SoundShared>() : nullptr;
}

void dispatchSoundEvents(Vm& vm) {
    SoundShared* shared = soundShared(vm);
    if (!shared) return;
    for (int told = 0; !shared->loads.empty() && told < kMaxLoadsPerDispatch;) {
        std::vector<SoundShared::Load> loads;
        loads.swap(shared->loads);
        for (const SoundShared::Load& l : loads) {
            if (told++ < kMaxLoadsPerDispatch) tellLoaded(vm, l);
        }
    }
    shared->loads.clear();
    SoundPort* port = vm.host().sound;
    if (!port) return;
    for (VoiceHandle done : port->finishedVoices()) {
        auto it = std::find_if(shared->voices.begin(), shared->voices.end(),
                               [done](const auto& v) { return v.first == done; });
        if (it == shared->voices.end()) continue;
        Object* self = it->second;
        shared->voices.erase(it);
        vm.runHandler(self->get(vm, QStringLiteral("onSoundComplete")), Value(self), {});
    }
}

}  // namespace swf::avm1::builtins
