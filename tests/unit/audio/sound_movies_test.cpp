// Sounds belong to the movie that defines them: a movie loaded into a clip
// plays its own sounds by its own ids and linkage names, even where the main
// movie uses the same ones; the global Sound object keeps to the main movie.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sound_script.h"
#include "swfw/script.h"

namespace swf {
namespace {

using namespace sound_script;

// A movie to load: its own "tone" (id 7, as in the main movie, but a whole
// second), and a sound 9 the main movie lacks, started by its first frame
// when `start` is set.
Bytes childMovie(const std::string& script, bool start) {
    swfw::MovieHeader h;
    h.version = 8;
    h.frameRate = 10;
    swfw::Movie m(h);
    m.add({toneSound(7, 1.0), toneSound(9, 1.0), swfw::exportAssets({{7, "tone"}})});
    if (start) m.add(swfw::startSound(9));
    m.add({swfw::doScript(script + "stop();"), swfw::showFrame()});
    return m.serialize();
}

TEST(SoundMovies, ALoadedMovieAttachesFromItsOwnLibrary) {
    const struct {
        const char* script;
        const char* log;
    } cases[] = {
        {"var s = new Sound(this); s.attachSound('tone'); trace(s.duration);", "1000\n"},
        // The global sound looks in the main movie.
        {"var g = new Sound(); g.attachSound('tone'); trace(g.duration);", "500\n"},
        {"var s = new Sound(this); s.attachSound('none'); trace(s.duration);", "undefined\n"},
        // A clip made inside the loaded movie belongs to it.
        {"var e = this.createEmptyMovieClip('e', 1).createEmptyMovieClip('f', 1); var s = new Sound(e);"
         "s.attachSound('tone'); trace(s.duration);",
         "1000\n"},
    };
    for (const auto& c : cases) {
        Script main;
        main.call("mc", "loadMovie", {std::string("child.swf")});
        const Played r = play(main, 3, {{"child.swf", childMovie(c.script, false)}});
        EXPECT_EQ(r.log, c.log) << c.script;
    }
}

TEST(SoundMovies, ALoadedMoviesTimelineStartsItsOwnSound) {
    Script main;
    main.call("mc", "loadMovie", {std::string("child.swf")});
    const Played silent = play(main, 3, {{"child.swf", childMovie("", false)}});
    const Played heard = play(main, 3, {{"child.swf", childMovie("", true)}});
    ASSERT_EQ(heard.peaks.size(), 3u);
    double loudest = 0;
    for (double p : heard.peaks) loudest = std::max(loudest, p);
    EXPECT_GT(loudest, 0.5);
    for (double p : silent.peaks) EXPECT_EQ(p, 0.0);
}

// When a loaded movie leaves the player (its clip removed, unloaded or given
// another movie), every sound played in it stops: its timeline's and its
// scripts', on any clip inside it. Sounds of the main movie play on.
TEST(SoundMovies, ALoadedMoviesSoundsStopWithIt) {
    const struct {
        const char* action;  // on the main timeline, at its third frame
        bool silent;
    } cases[] = {
        {"", false},
        {"h.unloadMovie();", true},
        {"h.removeMovieClip();", true},
        {"h.loadMovie('other.swf');", true},
        // The clip inside the loaded movie that the sound was started on.
        {"h.e.removeMovieClip();", false},
    };
    const Bytes child = childMovie(
        "var s = new Sound(this.createEmptyMovieClip('e', 1)); s.attachSound('tone'); s.start(0, 9);", true);
    for (const auto& c : cases) {
        Script main;
        main.a = swfw::compileScript(std::string("var h = this.createEmptyMovieClip('h', 3); h.loadMovie('child.swf');"
                                                 "var n = 0; this.onEnterFrame = function () { n = n + 1;"
                                                 "if (n == 3) {") +
                                     c.action + "} };");
        const Played r = play(main, 8, {{"child.swf", child}, {"other.swf", childMovie("", false)}});
        ASSERT_EQ(r.peaks.size(), 8u) << c.action;
        EXPECT_GT(r.peaks[2], 0.5) << c.action;
        if (c.silent) EXPECT_EQ(r.peaks[7], 0.0) << c.action;
        else EXPECT_GT(r.peaks[7], 0.5) << c.action;
    }
}

}  // namespace
}  // namespace swf
