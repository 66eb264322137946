#pragma once
// The engine's sound: the defined sounds of a movie, the event and stream
// voices playing them, and the sink they go out through. The timeline calls
// it from the GUI thread; the sink pulls from it on its own thread; one mutex
// keeps the two apart and is never held while decoding a whole sound.
//
// Without a sink the engine is driven by hand: mixFrames() mixes a block on
// the caller's clock (the frame-stepping runner, tests).

#include "audio_sink.h"
#include "mixer.h"
#include "sound_format.h"
#include "sound_info.h"
#include "stream_feeder.h"
#include "stream_track.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace swf::audio {

class SoundEngine : public AudioSource {
public:
    SoundEngine();
    ~SoundEngine() override;
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Takes the sink and starts it pulling. Null detaches (manual mixing).
    // False when the sink refused to start (the engine is then manual).
    bool setSink(std::unique_ptr<AudioSink> sink);
    AudioSink* sink() const { return sink_.get(); }

    // Problems (undecodable sounds and the like) go here, once per sound.
    void setLogger(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    // DefineSound. The data is copied; decoding waits for the first start.
    void defineSound(SoundKey id, const SoundFormat& format, std::span<const std::uint8_t> data);
    // StartSound / StartSound2 / a button's sound. False when nothing started
    // (unknown id, undecodable, SyncStop, SyncNoMultiple while playing).
    // The voice is heard through the owners on its path (see mixer.h).
    bool startSound(SoundKey id, const SoundInfo& info, OwnerPath owners = {});
    void stopSound(SoundKey id);
    // The same for the script Sound object, which follows its own playing:
    // the new voice, or 0 when nothing started.
    VoiceId startVoice(SoundKey id, const SoundInfo& info, OwnerPath owners = {});
    void stopVoice(VoiceId voice);
    bool isVoicePlaying(VoiceId voice) const;
    // Playing, or ended with its end not yet taken (see takeFinishedVoices).
    bool isVoiceUntold(VoiceId voice) const;
    // Where the voice is (or ended) in its current loop, in milliseconds.
    std::optional<double> voicePositionMs(VoiceId voice) const;
    // Voices that played to their end since the last call (onSoundComplete).
    std::vector<VoiceId> takeFinishedVoices();
    // The event sounds (of one id, or all, with the streams) of the owner
    // and of the clips inside it, and its volume and pan.
    void stopOwned(OwnerKey owner, std::optional<SoundKey> id = std::nullopt);
    void setOwnerGain(OwnerKey owner, float left, float right);
    void setOwnerMix(OwnerKey owner, const ChannelMix& mix);
    void forgetOwner(OwnerKey owner);
    bool isSoundPlaying(SoundKey id) const;
    // Decodes now (so the first start does not stall a frame).
    void preload(SoundKey id);
    // The decoded sound, or null when unknown or undecodable.
    std::shared_ptr<const SoundBuffer> decoded(SoundKey id);
    bool isDefined(SoundKey id) const;
    // For the script Sound object: the sound's length in milliseconds.
    std::optional<double> soundDurationMs(SoundKey id);

    // Starts (or restarts) the stream of a timeline at a frame: the block of
    // that frame or the next one. frameRate is the movie's, in frames/s.
    void startStream(StreamKey key, std::shared_ptr<const StreamTrack> track, double frameRate,
                     std::uint32_t frame, OwnerPath owners = {});
    void stopStream(StreamKey key);
    bool isStreamPlaying(StreamKey key) const;
    // Where the stream is being heard, as a fractional frame of its timeline:
    // start frame + heard frames / frames per timeline frame. Empty once the
    // stream has stopped or played out.
    std::optional<double> streamFrame(StreamKey key) const;

    // StopSounds (the action and stopAllSounds()): event sounds and streams.
    void stopAllSounds();
    // Movie changed or unloaded: silence at once and forget the definitions
    // and the script volumes.
    void reset();

    void setVolume(int volume);
    int volume() const;

    // AudioSource: mixes for the sink, decoding streams ahead as needed.
    void render(float* out, std::size_t frames) override;
    // Manual clock: mixes frames into out (2*frames floats), returns the peak.
    float mixFrames(float* out, std::size_t frames);

    // Frames mixed but not yet heard (the sink's buffer), 0 without a sink.
    std::int64_t latencyFrames() const;
    std::int64_t underruns() const;
    std::size_t voiceCount() const;

private:
    struct Defined {
        SoundFormat format;
        std::vector<std::uint8_t> data;
        std::shared_ptr<const SoundBuffer> sound;  // after the first decode
        bool failed = false;
    };
    struct Stream {
        std::unique_ptr<StreamFeeder> feeder;
        bool reported = false;
    };

    void topUpStreams(std::size_t frames);
    void log(const std::string& message);

    mutable std::mutex mutex_;
    Mixer mixer_;
    std::map<SoundKey, Defined> sounds_;
    std::map<StreamKey, Stream> streams_;
    std::unique_ptr<AudioSink> sink_;
    std::int64_t mixedAtSinkStart_ = 0;  // the mixer's count when the sink began
    VoiceId nextVoice_ = 1;
    std::function<void(const std::string&)> log_;
};

}  // namespace swf::audio
