#pragma once
// The script Sound object's way to the stage's sound engine: exported sounds
// by linkage name, MP3 files read from beside the movie, and the voices
// scripts start. Without a sound engine (a player with no sound host) the
// lengths still come from the movie's headers and the files' frame headers.

#include <QString>

#include <map>

#include "swf/avm1/sound_port.h"

namespace swf {
class Stage;
class DisplayObject;
}  // namespace swf

namespace swf::audio {
class TimelineSoundHost;
}

namespace swf::avm1 {

class ScriptSoundPort : public SoundPort {
public:
    explicit ScriptSoundPort(Stage& stage) : stage_(stage) {}

    std::optional<SoundRef> attach(ClipObject* owner, const QString& symbol) override;
    std::optional<SoundFile> loadFile(const QString& url) override;
    VoiceHandle start(ClipObject* owner, std::uint32_t key, double offsetSeconds, int loops,
                      std::uint64_t mixKey) override;
    void stop(ClipObject* owner, const QString& symbol) override;
    void stopVoice(VoiceHandle voice) override;
    bool isPlaying(VoiceHandle voice) const override;
    bool isUntold(VoiceHandle voice) const override;
    double position(VoiceHandle voice) const override;
    std::vector<VoiceHandle> finishedVoices() override;
    void transform(ClipObject* owner, const SoundLevels& levels) override;
    void transformOwn(std::uint64_t mixKey, const SoundLevels& levels) override;

    // A clip left the stage: the sounds scripts started on it stop.
    void ownerRemoved(const DisplayObject& obj);

private:
    audio::TimelineSoundHost* sounds() const;
    const DisplayObject* displayOf(ClipObject* owner) const;

    Stage& stage_;
    // Each file is read once: a script loading it again in a loop gets the
    // sound it already has. Bounded like the movies loadMovie keeps.
    std::map<QString, std::optional<SoundFile>> files_;
};

}  // namespace swf::avm1
