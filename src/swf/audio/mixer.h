#pragma once
// The pure mixer: no device, no clock, no threads. It sums every playing
// voice into 44.1 kHz interleaved stereo float, one call per block of output
// frames, and saturates the sum so that loud passages clip instead of
// wrapping round. Not thread-safe: SoundEngine guards it.
//
// Event voices play a decoded SoundBuffer under a SoundInfo. Stream voices
// play whatever is pushed into them, block by block, and count the frames
// they have played: that count is the stream's clock.

#include "channel_mix.h"
#include "sound_format.h"
#include "sound_info.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace swf::audio {

// Identifies what an event voice plays (the DefineSound character, or any
// other key the caller chooses): SyncStop and SyncNoMultiple act per key.
using SoundKey = std::uint32_t;
// Identifies a stream voice: one per timeline instance that streams sound.
using StreamKey = std::uint64_t;
// Who a voice belongs to, for the script Sound object's volume and pan (the
// clip that started it; a stream belongs to its own timeline, keyed as its
// StreamKey). 0 is nobody in particular; kEveryone's gain applies to all.
using OwnerKey = std::uint64_t;
inline constexpr OwnerKey kEveryone = ~OwnerKey{0};
// A voice's owner followed by each clip above it, up to its movie's root:
// the mixes of all of them apply to it, and stopping any of them stops it.
using OwnerPath = std::vector<OwnerKey>;
// One playing of an event sound, for the script Sound object that started
// it (its position, its stop, its onSoundComplete). 0 is none.
using VoiceId = std::uint64_t;

class Mixer {
public:
    // Flash mixes 32 sound channels at most: while all are busy a sound
    // started is not heard (the ones playing keep their channels), which
    // also keeps a runaway script from growing the mix without bound.
    static constexpr std::size_t kMaxEventVoices = 32;

    // Starts an event sound. SyncStop stops every voice of the key instead;
    // SyncNoMultiple refuses while the key plays. True when a voice started.
    bool startEvent(SoundKey key, std::shared_ptr<const SoundBuffer> sound, const SoundInfo& info,
                    OwnerKey owner = 0, VoiceId voice = 0);
    // The same for a voice heard through every owner on its path.
    bool startOwnedEvent(SoundKey key, std::shared_ptr<const SoundBuffer> sound, const SoundInfo& info,
                         OwnerPath owners, VoiceId voice = 0);
    void stopEvent(SoundKey key);
    // Stops the event voices with the owner on their path (of one sound, or
    // all of them); without a sound, its streams and those below it too.
    void stopOwned(OwnerKey owner, std::optional<SoundKey> key = std::nullopt);
    bool isEventPlaying(SoundKey key) const;
    std::size_t eventVoiceCount() const { return events_.size(); }
    // The frame a voice plays next (within its current loop) while it plays,
    // else the frame where it ended (the sound's end when it played out).
    // `behind` frames of what it mixed are not heard yet (a device's buffer):
    // the position is then that many frames earlier, looping back over the
    // passes it played, and never before its in-point.
    std::optional<std::size_t> voicePosition(VoiceId voice, std::size_t behind = 0) const;
    bool isVoicePlaying(VoiceId voice) const;
    // Playing, or played to its end and not yet taken by takeFinishedVoices().
    bool isVoiceUntold(VoiceId voice) const;
    void stopVoice(VoiceId voice);
    // Voices that played to their end since the last call, oldest first
    // (a stopped voice is not among them).
    std::vector<VoiceId> takeFinishedVoices();

    // (Re)starts a stream voice with an empty queue and its clock at zero,
    // heard through the owners on its path (by default the stream's own key).
    void startStream(StreamKey key, OwnerPath owners = {});
    // Queues decoded frames (interleaved stereo) at the end of the stream.
    void feedStream(StreamKey key, std::span<const float> samples);
    // Inserts silence, for frames of a stream that carry no block.
    void feedSilence(StreamKey key, std::size_t frames);
    // No more data will come: the voice ends when its queue runs dry.
    void endStream(StreamKey key);
    void stopStream(StreamKey key);
    bool isStreamActive(StreamKey key) const;
    // Frames of the stream mixed so far (its clock), if the voice exists.
    std::optional<std::int64_t> streamPosition(StreamKey key) const;
    std::size_t streamQueued(StreamKey key) const;
    // Frames the stream was starved for (queue empty before its end).
    std::int64_t streamStarvedFrames(StreamKey key) const;
    std::size_t streamVoiceCount() const { return streams_.size(); }
    std::vector<StreamKey> streamKeys() const;

    // The StopSounds action: every event and stream voice stops.
    void stopAllSounds();

    // Per-owner left/right gain (1 = unchanged); kEveryone scales every voice.
    void setOwnerGain(OwnerKey owner, float left, float right);
    // The owner's full channel mix; kEveryone's applies to every voice.
    void setOwnerMix(OwnerKey owner, const ChannelMix& mix);
    // The owner left: its mix goes, unless a voice still plays through it
    // (that one keeps the owner's volume to its end).
    void forgetOwner(OwnerKey owner);
    void clearOwnerGains() { gains_.clear(); }

    // Master volume 0..100 (clamped), applied before saturation.
    void setVolume(int volume);
    int volume() const { return volume_; }

    // Writes (not adds) frames of mixed output into out (2 * frames floats).
    void mix(float* out, std::size_t frames);

    // Total frames mixed since construction.
    std::int64_t framesMixed() const { return framesMixed_; }

private:
    using Gain = ChannelMix;
    struct EventVoice {
        SoundKey key = 0;
        OwnerPath owners;
        std::shared_ptr<const SoundBuffer> sound;
        SoundInfo info;
        std::size_t begin = 0;     // in-point, in frames of the buffer
        std::size_t end = 0;       // out-point (exclusive)
        std::size_t cursor = 0;    // next frame to play
        std::uint32_t passesLeft = 1;
        std::uint64_t elapsed = 0; // frames played, for the envelope
        VoiceId voice = 0;
    };
    struct StreamVoice {
        std::deque<float> queue;  // interleaved stereo
        bool ended = false;
        std::int64_t position = 0;
        std::int64_t starved = 0;
        OwnerPath owners;
    };

    // Adds the voice's next frames to out; false when it has finished.
    static bool mixEvent(EventVoice& voice, float* out, std::size_t frames, Gain gain);
    static void mixStream(StreamVoice& voice, float* out, std::size_t frames, Gain gain);
    // The product of the mixes on the path, the global one last.
    Gain gainOf(const OwnerPath& owners) const;
    static bool owns(const OwnerPath& owners, OwnerKey owner);
    // Keeps where a voice ended, for positions read after it.
    void remember(const EventVoice& v, bool finished);

    std::vector<EventVoice> events_;
    std::unordered_map<StreamKey, StreamVoice> streams_;
    std::unordered_map<OwnerKey, Gain> gains_;
    // Where the latest ended voices stopped; bounded, a script reads them soon.
    std::deque<std::pair<VoiceId, std::size_t>> ended_;
    std::vector<VoiceId> finished_;
    int volume_ = 100;
    std::int64_t framesMixed_ = 0;
};

}  // namespace swf::audio
