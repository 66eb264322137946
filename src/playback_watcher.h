#pragma once
// The decision the player's 10 ms timer makes on each tick: start the current
// song again, go on to the next one, or leave things as they are.

namespace kelvora {

// What the watcher reads from the Flash control. Each member is read only on
// the branch that needs it, as the control is queried live.
class PlaybackProbe {
public:
    virtual ~PlaybackProbe() = default;
    virtual bool HasPlayableMovie() = 0;
    virtual bool IsPlaying() = 0;
    virtual int TotalFrames() = 0;  // property 124
    virtual int FrameNum() = 0;     // zero-based
};

enum class WatcherAction { None, PlayCurrent, Next };

// repeatMode: RepeatMode; category: CurrentCategory; songNumber: 编号 of the
// current record.
WatcherAction DecideTick(int repeatMode, int category, int songNumber, PlaybackProbe& control);

}  // namespace kelvora
