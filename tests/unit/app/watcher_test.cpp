#include "playback_watcher.h"

#include <gtest/gtest.h>

using kelvora::DecideTick;
using kelvora::WatcherAction;

namespace {

// A control whose readings are fixed and whose queries are counted, so a case
// can also say which readings the decision made.
class FakeControl : public kelvora::PlaybackProbe {
public:
    bool hasMovie = true;
    bool playing = false;
    int total = 0;
    int frame = 0;
    int playingQueries = 0;
    int frameQueries = 0;

    bool HasPlayableMovie() override { return hasMovie; }
    bool IsPlaying() override {
        ++playingQueries;
        return playing;
    }
    int TotalFrames() override {
        ++frameQueries;
        return total;
    }
    int FrameNum() override {
        ++frameQueries;
        return frame;
    }
};

struct Case {
    const char* what;
    int repeat, category, number;
    bool hasMovie, playing;
    int total, frame;
    WatcherAction expected;
    bool asksPlaying, asksFrames;
};

constexpr auto None = WatcherAction::None;
constexpr auto Again = WatcherAction::PlayCurrent;
constexpr auto Next = WatcherAction::Next;

const Case kCases[] = {
    {"cat 0, song 5 ended: next", 0, 0, 5, true, false, 100, 99, Next, true, false},
    {"cat 0, song 5 playing", 0, 0, 5, true, true, 100, 40, None, true, false},
    {"cat 0, song 128 ended: next", 0, 0, 128, true, false, 100, 99, Next, true, false},
    {"cat 0, song 129 ended: again", 0, 0, 129, true, false, 100, 99, Again, true, false},
    {"cat 0, song 130 ended: again", 0, 0, 130, true, false, 100, 99, Again, true, false},
    {"cat 0, song 143 ended: again", 0, 0, 143, true, false, 100, 99, Again, true, false},
    {"cat 0, song 130 playing", 0, 0, 130, true, true, 100, 10, None, true, false},
    {"cat 0, song 144 ended: nothing", 0, 0, 144, true, false, 100, 99, None, false, false},
    {"cat 0, song 200 ended: nothing", 0, 0, 200, true, false, 100, 99, None, false, false},
    {"cat 3, 300 frames at 295: next", 0, 3, 1, true, true, 300, 295, Next, false, true},
    {"cat 3, 300 frames at 294: nothing", 0, 3, 1, true, true, 300, 294, None, false, true},
    {"cat 1, stopped early: no playing test", 0, 1, 1, true, false, 300, 10, None, false, true},
    {"cat 4, last frame", 0, 4, 9, true, false, 50, 49, Next, false, true},
    {"cat 2, one-frame movie", 0, 2, 9, true, false, 1, 0, Next, false, true},
    {"repeat, cat 2, ended: again, no frame test", 1, 2, 1, true, false, 300, 299, Again, true,
     false},
    {"repeat, cat 2, near end but playing", 1, 2, 1, true, true, 300, 298, None, true, false},
    {"repeat, cat 0, song 5 ended: again", 1, 0, 5, true, false, 100, 99, Again, true, false},
    {"repeat, cat 0, song 200 ended: again", 1, 0, 200, true, false, 100, 99, Again, true, false},
    // No playable movie: a missing file reads as 0 frames, stopped.
    {"missing movie, cat 3", 0, 3, 1, false, false, 0, 0, None, false, false},
    {"missing movie, cat 0 song 5", 0, 0, 5, false, false, 0, 0, None, false, false},
    {"missing movie, repeat", 1, 2, 1, false, false, 0, 0, None, false, false},
};

TEST(PlaybackWatcher, DecisionTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FakeControl control;
        control.hasMovie = c.hasMovie;
        control.playing = c.playing;
        control.total = c.total;
        control.frame = c.frame;
        EXPECT_EQ(DecideTick(c.repeat, c.category, c.number, control), c.expected);
        EXPECT_EQ(control.playingQueries > 0, c.asksPlaying);
        EXPECT_EQ(control.frameQueries > 0, c.asksFrames);
    }
}

}  // namespace
