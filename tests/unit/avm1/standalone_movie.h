#pragma once
// Test support: a movie without a display list. Reads the main timeline's
// DoAction / DoInitAction tags of a SWF file and plays them on a root clip
// that only knows frames, so the language core can run corpus movies before
// (and independently of) the engine's timeline.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/vm.h"

namespace swf::avm1::testing {

struct StandaloneMovie {
    int version = 0;
    double frameRate = 12;
    int frameCount = 1;
    // Action lists per frame (index 0 = frame 1), init actions first.
    std::vector<std::vector<std::vector<std::uint8_t>>> frames;
    std::vector<std::vector<QString>> labels;
    bool hasDisplayTags = false;
};

// Parses a FWS/CWS/ZWS file; false with `error` set when it cannot.
bool loadStandaloneMovie(const QString& path, StandaloneMovie& movie, QString& error);

// A root clip with frames and a play head, nothing else.
class StandaloneRoot : public ClipObject {
public:
    StandaloneRoot(Object* proto, const StandaloneMovie* movie) : ClipObject(proto), movie_(movie) {}

    bool removed() const override { return false; }
    int levelNumber() const override { return 0; }
    void play() override { playing_ = true; }
    void stop() override { playing_ = false; }
    void nextFrame() override { gotoFrame(current_ + 1, false); }
    void prevFrame() override { gotoFrame(current_ - 1, false); }
    void gotoFrame(int frame, bool andPlay) override;
    bool gotoLabel(const QString& label, bool andPlay) override;
    int frameOfLabel(const QString& label) const override;
    int currentFrame() const override { return current_; }
    int totalFrames() const override { return movie_->frameCount; }
    bool isPlaying() const override { return playing_; }
    std::vector<ActionCodePtr> frameScripts(int frame) override;

    // Advances one frame the way the player would (without display changes)
    // and runs that frame's scripts. The first call enters frame 1.
    void step(Vm& vm);

private:
    const StandaloneMovie* movie_;
    int current_ = 0;
    bool playing_ = true;
    int pendingGoto_ = 0;
};

}  // namespace swf::avm1::testing
