#pragma once
// The hook through which the sound engine plugs into the timeline.
//
// When each call happens:
//   - movieLoaded(movie): once, after the movie is parsed, before frame 1; the
//     host may decode or index DefineSound / stream data here.
//   - startSound(clip, tag): a StartSound / StartSound2 tag ran on `clip`'s
//     timeline (not during the silent frames a goto skips over).
//   - streamBlock(clip, head, block, frame): a timeline with a SoundStreamHead
//     reached a frame with a SoundStreamBlock (1-based frame of that timeline).
//     Also called on the target frame of a goto. Not called while stopped.
//   - streamStopped(clip): the timeline's stream must stop (clip stopped, removed,
//     or jumped with a goto; the next block after a goto restarts it).
//   - buttonSound(button, transition, soundId, info): a button changed state and
//     DefineButtonSound names a sound for that transition (0..3, see
//     DefineButtonSound).
//   - stopAll(): stopAllSounds, or a new movie replaces the old one.
//   - frameAdvanced(frameMs): after each Stage::runFrame, so a mixer can keep
//     one frame of audio per frame (the tool's audio peaks).
//   - setVolume(0..100): master volume from the control.
//   - lastFramePeak(): asked by the tool after each frame.
//
// Stream sound as the clock: Player asks streamClockFrames() before each tick.
// A host that plays a stream returns how many frames the main timeline should
// advance now so the picture follows the sound: 0 = wait (video ahead), 1 =
// normal, >1 = behind (the extra frames are run without rendering). nullopt
// means "no opinion": the Player's own frame clock decides.

#include <cstdint>
#include <optional>

#include "swf/parse/tags_sound.h"

namespace swf {

struct Movie;
class MovieClip;
class DisplayObject;
class MovieDefinition;

class SoundHost {
  public:
    virtual ~SoundHost() = default;

    virtual void movieLoaded(const MovieDefinition& movie) = 0;
    virtual void startSound(MovieClip& clip, const StartSound& tag) = 0;
    virtual void streamBlock(MovieClip& clip, const SoundStreamHead& head,
                             const SoundStreamBlock& block, int frame) = 0;
    virtual void streamStopped(MovieClip& clip) = 0;
    virtual void buttonSound(DisplayObject& button, int transition, uint16_t soundId,
                             const SoundInfo& info) = 0;
    virtual void stopAll() = 0;
    virtual void frameAdvanced(double frameMs) = 0;
    virtual void setVolume(int volume) = 0;

    virtual std::optional<int> streamClockFrames() { return std::nullopt; }

    // The clip's content is about to give way to another movie or to nothing
    // (loadMovie, unloadMovie): what the movie it held plays stops with it.
    virtual void movieUnloading(MovieClip&) {}

    // Peak absolute sample (0..1) of the audio mixed during the last frame, for
    // kelvora-swf --audio-peaks.
    virtual double lastFramePeak() const { return 0.0; }
};

}  // namespace swf
