#include "playback_watcher.h"

namespace kelvora {

WatcherAction DecideTick(int repeatMode, int category, int songNumber, PlaybackProbe& control) {
    // With no playable movie (missing, refused or unreadable file, or "NULL")
    // the control reports a stopped movie of zero frames; acting on that would
    // skip or restart a hundred times a second.
    if (!control.HasPlayableMovie()) return WatcherAction::None;

    if (repeatMode == 1)
        return control.IsPlaying() ? WatcherAction::None : WatcherAction::PlayCurrent;

    if (category == 0) {
        // Songs up to 128 go on to the next one; 129 to 143 play over and over;
        // from 144 on the watcher leaves the song alone.
        if (songNumber <= 128 && !control.IsPlaying()) return WatcherAction::Next;
        if (songNumber >= 129 && songNumber <= 143 && !control.IsPlaying())
            return WatcherAction::PlayCurrent;
        return WatcherAction::None;
    }

    if (category >= 1 && category <= 4) {
        // Within the movie's last five frames; deliberately no IsPlaying test.
        const int t = control.TotalFrames();
        const int f = control.FrameNum();
        if (t - 5 < f + 1) return WatcherAction::Next;
    }
    return WatcherAction::None;
}

}  // namespace kelvora
