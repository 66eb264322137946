#pragma once
// The sound engine behind the timeline's SoundHost hook. Turns the sound tags
// the timeline meets into engine calls and answers the player's question of
// how far the picture may go: while the main timeline streams sound, its
// frames follow the stream's clock (wait when ahead, run extra frames when
// behind).
//
// Streams are decoded ahead from the timeline's whole list of blocks (built
// once per timeline definition), not block by block as frames run: the
// picture follows the sound, so the sound must not wait for the picture.

#include "swf/audio/null_sink.h"
#include "swf/audio/sound_engine.h"
#include "swf/timeline/sound_host.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include <unordered_map>

namespace swf {
class MovieClip;
struct Timeline;
}  // namespace swf

namespace swf::audio {

// SOUNDINFO and sound formats from the parser's structs.
audio::SoundInfo fromTag(const swf::SoundInfo& info);
audio::SoundFormat formatOf(const swf::DefineSound& sound);
audio::SoundFormat formatOf(const swf::SoundStreamHead& head);
// The character id a movie exports a sound under a linkage name (letter
// case aside when no name matches exactly).
std::optional<std::uint16_t> exportedSoundId(const swf::MovieDefinition& movie, const std::string& symbol);
// All SoundStreamBlocks of a timeline, by frame, under its head.
std::shared_ptr<StreamTrack> streamTrackOf(const swf::Timeline& timeline, const swf::SoundStreamHead& head);

class TimelineSoundHost : public swf::SoundHost {
public:
    // Where the mix goes.
    //  Manual: nowhere; frameAdvanced() mixes one frame of audio per frame run
    //          (the frame-stepping tool, tests) and keeps its peak.
    //  Device: the default audio device; if there is none (or it fails), a
    //          null sink paced by `clock`, or by the steady clock without one.
    enum class Output { Manual, Device };
    explicit TimelineSoundHost(Output output, NullSink::TimeSource clock = {});
    ~TimelineSoundHost() override;

    SoundEngine& engine() { return engine_; }
    // True when sound reaches a real device.
    bool hasDevice() const;

    void movieLoaded(const swf::MovieDefinition& movie) override;
    void startSound(swf::MovieClip& clip, const swf::StartSound& tag) override;
    void streamBlock(swf::MovieClip& clip, const swf::SoundStreamHead& head, const swf::SoundStreamBlock& block,
                     int frame) override;
    void streamStopped(swf::MovieClip& clip) override;
    void buttonSound(swf::DisplayObject& button, int transition, std::uint16_t soundId,
                     const swf::SoundInfo& info) override;
    void stopAll() override;
    void frameAdvanced(double frameMs) override;
    void setVolume(int volume) override;
    std::optional<int> streamClockFrames() override;
    double lastFramePeak() const override { return lastPeak_; }

    // For the script Sound object. A sound is known by its key: the
    // character id of a sound the movie (or a movie it imports) exports, or
    // the key defineFileSound gave an MP3 file. `owner` is the clip the Sound
    // object was made for; the sounds `new Sound()` starts belong to the main
    // movie's root, and its volume and pan (a null owner) apply to every sound.
    std::optional<SoundKey> exportedSound(const std::string& symbol) const;
    // The same in `movie`: the main movie, or one loaded into a clip or
    // imported (each has keys of its own, its ids being its own).
    std::optional<SoundKey> exportedSound(const swf::MovieDefinition& movie, const std::string& symbol);
    // Length in ms of a sound; -1 when unknown or undecodable.
    double scriptSoundDuration(SoundKey key);
    // Starts the sound `loops` times from offsetSeconds: the new voice, or 0.
    // A nonzero mixKey is a mix of the Sound object's own it also goes through.
    VoiceId startScriptSound(const swf::DisplayObject* owner, SoundKey key, double offsetSeconds, int loops,
                             OwnerKey mixKey = 0);
    // Stops the voices of symbol, or, when symbol is empty, all the voices
    // (streams too) of the owner and of the clips inside it; for a null owner
    // (the global sound), the voices of every owner.
    void stopScriptSound(const swf::DisplayObject* owner, const std::string& symbol);
    void stopScriptVoice(VoiceId voice);
    // Where the voice is in its current loop, in ms, or where it ended; -1
    // for a voice never started or long forgotten.
    double scriptVoicePosition(VoiceId voice) const;
    bool isScriptVoicePlaying(VoiceId voice) const;
    // Playing, or ended with its end still to be told by takeFinishedVoices().
    bool isScriptVoiceUntold(VoiceId voice) const { return engine_.isVoiceUntold(voice); }
    // Voices started from script that played to their end since the last call.
    std::vector<VoiceId> takeFinishedVoices();
    // The audio frames of an MP3 file (see mp3_file.h) as a new sound.
    SoundKey defineFileSound(std::span<const std::uint8_t> frames, bool stereo);
    // A clip left the stage (removed, or replaced at its depth). The sounds
    // started on it play on, as event sounds do; only when it is the root of
    // a movie loaded into the player do the sounds played in that movie stop.
    void ownerRemoved(const swf::DisplayObject* owner);
    void movieUnloading(swf::MovieClip& clip) override;
    // Sound.setVolume (0..100, more amplifies), setPan and setTransform (the
    // channel levels in percent) of the owner, applied to its sounds and to
    // those of the clips inside it; a null owner is the global sound.
    void setScriptSoundTransform(const swf::DisplayObject* owner, double volume, double ll, double lr, double rr,
                                 double rl);
    // The same for a Sound object's own mix (see startScriptSound).
    void setScriptMix(OwnerKey mixKey, double volume, double ll, double lr, double rr, double rl);

    // Manual output: mixes ms of audio now and returns its peak.
    float mixFor(double ms);
    // Manual output: what the last frameAdvanced() / mixFor() mixed.
    const std::vector<float>& lastMix() const { return scratch_; }

private:
    struct ClipStream {
        int lastFrame = 0;  // 1-based frame of the last block seen
    };
    static StreamKey keyOf(const swf::MovieClip& clip);
    // Owner of what a display object starts; null is the global sound.
    static OwnerKey ownerOf(const swf::DisplayObject* obj);
    // The object and every clip above it, whose mixes its sounds go through.
    static OwnerPath pathOf(const swf::DisplayObject* obj);
    static bool isWithin(const swf::DisplayObject* obj, const swf::DisplayObject* ancestor);
    // The root of a movie of its own: a level, or a clip holding a loaded
    // movie (its content comes from another movie than its parent's).
    static bool isMovieRoot(const swf::DisplayObject& obj);
    // Every sound played in the clip and the clips inside it stops.
    void stopWithin(const swf::DisplayObject& obj);
    static constexpr std::size_t kMaxOwnerPath = 256;
    // The key of sound `id` of `movie`: the id itself in the main movie; in
    // any other, the id in a range of that movie's own, its sounds defined
    // the first time it asks. Nullopt past the movies a range is kept for.
    std::optional<SoundKey> soundKey(const swf::MovieDefinition& movie, std::uint16_t id);
    void defineSoundsOf(const swf::MovieDefinition& movie, SoundKey base);
    // The movie a display object's sounds come from.
    const swf::MovieDefinition* movieOf(const swf::DisplayObject& obj) const;
    std::shared_ptr<const StreamTrack> trackFor(const swf::Timeline& timeline, const swf::SoundStreamHead& head);
    void pump();

    SoundEngine engine_;
    NullSink* nullSink_ = nullptr;  // owned by the engine when in use
    bool pumped_ = false;           // the null sink follows the player's clock
    const swf::MovieDefinition* movie_ = nullptr;
    double frameRate_ = 12.0;
    std::unordered_map<const swf::Timeline*, std::shared_ptr<const StreamTrack>> tracks_;
    std::unordered_map<const swf::MovieClip*, ClipStream> clips_;
    const swf::MovieClip* root_ = nullptr;
    double carry_ = 0;  // manual mixing: the fraction of a sample frame left over
    double lastPeak_ = 0;
    std::vector<float> scratch_;
    // Keys of the sounds defineFileSound made: above every character id.
    SoundKey nextFileKey_ = 0x10000;
    // Movies other than the main one, each with the base of its key range:
    // kOtherMovieKeys * (index + 1), above the file keys.
    static constexpr SoundKey kOtherMovieKeys = 0x100000;
    static constexpr std::size_t kMaxOtherMovies = 1000;
    std::vector<std::pair<const swf::MovieDefinition*, SoundKey>> otherMovies_;
};

}  // namespace swf::audio
