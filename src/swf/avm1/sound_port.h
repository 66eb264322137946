#pragma once
// What the script Sound object asks of the player's sound engine. The
// interpreter runs without one (unit tests): then a Sound object attaches and
// loads nothing and every getter reads as for a sound that never played.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace swf::avm1 {

class ClipObject;

// A sound a Sound object can play: an exported sound or a loaded MP3 file.
struct SoundRef {
    std::uint32_t key = 0;
    double durationMs = 0;
};

// An MP3 file loadSound read from beside the movie.
struct SoundFile {
    SoundRef sound;
    double bytes = 0;  // the file's size (getBytesLoaded / getBytesTotal)
    bool hasId3 = false;
    // Sound.id3, in the order its properties are made; several values make an array.
    std::vector<std::pair<QString, QStringList>> id3;
};

using VoiceHandle = std::uint64_t;  // 0: nothing playing

// A target's volume and channel levels, in percent, as its Sound objects set
// them (setPan sets ll and rr).
struct SoundLevels {
    double volume = 100;
    double ll = 100, lr = 0, rr = 100, rl = 0;
};

class SoundPort {
public:
    virtual ~SoundPort() = default;
    // The sound exported as `symbol` from the movie `owner` belongs to (the
    // main movie for the global sound), its imports included.
    virtual std::optional<SoundRef> attach(ClipObject* owner, const QString& symbol) = 0;
    // A local file beside the movie (never the network); nullopt when it
    // cannot be read or holds no MP3 audio.
    virtual std::optional<SoundFile> loadFile(const QString& url) = 0;
    // Plays `loops` times from offsetSeconds on the owner's timeline, heard
    // also through the own mix `mixKey` when it is not 0.
    virtual VoiceHandle start(ClipObject* owner, std::uint32_t key, double offsetSeconds, int loops,
                              std::uint64_t mixKey = 0) = 0;
    // Stops the exported sound `symbol` where the owner or a clip inside it
    // plays it, or, for an empty name, every sound of them (every sound at
    // all for the global sound, a null owner).
    virtual void stop(ClipObject* owner, const QString& symbol) = 0;
    virtual void stopVoice(VoiceHandle voice) = 0;
    virtual bool isPlaying(VoiceHandle voice) const = 0;
    // Playing, or ended without finishedVoices() having told so yet.
    virtual bool isUntold(VoiceHandle voice) const { return isPlaying(voice); }
    // Milliseconds into the voice's current loop, or where it ended; -1 unknown.
    virtual double position(VoiceHandle voice) const = 0;
    // Voices that played to their end since the last call.
    virtual std::vector<VoiceHandle> finishedVoices() = 0;
    // The owner's volume and channel levels, heard in its sounds and in those
    // of the clips inside it; a null owner is the global sound.
    virtual void transform(ClipObject* owner, const SoundLevels& levels) = 0;
    // The levels of a Sound's own mix (see start()).
    virtual void transformOwn(std::uint64_t mixKey, const SoundLevels& levels) = 0;
};

}  // namespace swf::avm1
