#pragma once
// The state behind script Sound objects: each object's sound and playing, and
// what all of them share (the volume and pan of every clip, the voices and
// loads whose events are still to be told).

#include <cstdint>
#include <utility>
#include <vector>

#include "../gc.h"
#include "../object.h"
#include "../sound_port.h"
#include "../value.h"

namespace swf::avm1::builtins {

class SoundData : public NativeData {
public:
    void trace(Tracer& t) override { t.mark(owner); }
    // The target given to the constructor, as a path (a clip is kept as its
    // target path then), looked up again on every call from the calling
    // code's timeline. Without one the object controls the global sound.
    Value owner;
    bool global = true;
    // Made for a clip that had already left the stage: it controls nothing.
    bool lost = false;
    // Nonzero once a Sound without a target loaded a file: the key of the
    // volume and pan it keeps for its own sounds from then on.
    std::uint64_t mixKey = 0;
    bool hasSound = false;
    QString symbol;  // the linkage name attached; empty for a loaded file
    SoundRef sound;
    VoiceHandle voice = 0;      // the newest playing this object started
    double lastPositionMs = 0;  // where it was when last seen
    bool loaded = false;        // the sound came from loadSound
    bool streaming = false;     // ... as a streaming sound: one playing at most
    bool loadFailed = false;    // the last loadSound found no sound
    double bytes = 0;
};

// Volume and channel mix belong to the clip a Sound object controls (shared
// by every Sound made for it); `new Sound()` controls the global one. The
// player keeps them as 32-bit integers and does its arithmetic on them in
// 32 bits, so out-of-range values wrap as they did there.
struct SoundMix {
    std::int32_t volume = 100;
    std::int32_t ll = 100, lr = 0, rr = 100, rl = 0;
};

class SoundShared : public NativeData {
public:
    void trace(Tracer& t) override;
    SoundMix& mixOf(Object* owner);
    void addVoice(VoiceHandle voice, Object* sound, const SoundPort& port);
    // A key for a Sound's own volume and pan, apart from every clip's.
    std::uint64_t newMixKey() { return kOwnMixKeys | ++mixKeys_; }

    static constexpr std::size_t kMaxLoads = 64;

    std::vector<std::pair<Object*, SoundMix>> mixes;
    // Every voice a Sound object started and has not heard the end of.
    std::vector<std::pair<VoiceHandle, Object*>> voices;
    // loadSound calls whose onID3 / onLoad are still to come.
    struct Load {
        Object* sound = nullptr;
        bool ok = false;
        SoundFile file;
    };
    std::vector<Load> loads;

private:
    // Own-mix keys have the top bit set, which no clip's address has.
    static constexpr std::uint64_t kOwnMixKeys = std::uint64_t{1} << 63;
    std::uint64_t mixKeys_ = 0;
};

SoundShared* soundShared(Vm& vm);

// Between frames: the loads of the frame report (onID3, then onLoad), loads
// those handlers start included, then the voices that played out report
// onSoundComplete, oldest first.
void dispatchSoundEvents(Vm& vm);

}  // namespace swf::avm1::builtins
