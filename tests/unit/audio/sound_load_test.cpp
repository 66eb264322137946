// Sound objects and their playing: loadSound of MP3 files beside the movie
// (event and streaming, missing files), id3 and onID3 before onLoad, the
// voices each object started (onSoundComplete for each, position while
// playing, after stop and after the end), and the sounds of a clip that
// leaves the stage. Runs on the manual mixer, a frame of audio per frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "sound_script.h"
#include "swfw/script.h"

namespace swf {
namespace {

using namespace sound_script;

// A fifth of a second of tone as an MP3 file, with an ID3v2.3 tag in front
// when `tagged` (title "Song", two comments).
Bytes mp3File(bool tagged) {
    const auto encoded = audio::testing::encodeMp3(audio::testing::sine(440, 22050, 4410, 0.8f), 22050);
    Bytes file;
    if (tagged) {
        auto frame = [&](const std::string& id, const std::string& body) {
            Bytes f(id.begin(), id.end());
            f.insert(f.end(), {0, 0, 0, static_cast<std::uint8_t>(body.size()), 0, 0});
            f.insert(f.end(), body.begin(), body.end());
            return f;
        };
        Bytes frames;
        for (const Bytes& f : {frame("TIT2", std::string("\0Song", 5)), frame("COMM", std::string("\0engx\0one", 9)),
                               frame("COMM", std::string("\0eng\0two", 8))})
            frames.insert(frames.end(), f.begin(), f.end());
        file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(frames.size())};
        file.insert(file.end(), frames.begin(), frames.end());
    }
    file.insert(file.end(), encoded.data.begin() + 2, encoded.data.end());  // without the SWF seek field
    return file;
}

const std::vector<std::pair<std::string, Bytes>> kFiles = {{"song.mp3", mp3File(true)}, {"plain.mp3", mp3File(false)}};

// trace(path) for a dotted variable path such as "s.id3.TIT2".
Script& showVar(Script& s, const std::string& path) {
    s.a.pushString(path).getVariable().trace();
    return s;
}

TEST(SoundLoad, EventSoundLoadsAtOnceAndReportsAtTheEndOfTheFrame) {
    Script body;
    body.say("loaded");
    Script s;
    s.newSound("s").handler("s", "onLoad", body).call("s", "loadSound", {std::string("plain.mp3"), false});
    s.say("after call").show("s", "getBytesTotal").showMember("s", "position");
    const Played r = play(s, 3, kFiles);
    EXPECT_EQ(r.log, "after call\n" + std::to_string(kFiles[1].second.size()) + "\n0\nloaded\n");
    // An event sound waits for start().
    for (double p : r.peaks) EXPECT_EQ(p, 0.0);
}

TEST(SoundLoad, StreamingSoundPlaysByItself) {
    const Played r = play(Script().newSound("s").call("s", "loadSound", {std::string("plain.mp3"), true}), 2, kFiles);
    ASSERT_EQ(r.peaks.size(), 2u);
    EXPECT_GT(r.peaks[0], 0.3);
}

// start() on a loaded streaming sound moves its one playing to the offset
// instead of adding another, and ignores loops: one completion, and never
// two voices summed.
TEST(SoundLoad, StartingAStreamingSoundRestartsIt) {
    const struct {
        const char* name;
        std::vector<PushValue> args;
        const char* log;
    } cases[] = {
        {"no offset", {}, "0\ncomplete\n"},
        {"offset and loops", {0.1, 3.0}, "100\ncomplete\n"},
    };
    for (const auto& c : cases) {
        Script s;
        s.newSound("s").handler("s", "onSoundComplete", Script().say("complete"));
        s.call("s", "loadSound", {std::string("plain.mp3"), true}).call("s", "start", c.args).showMember("s", "position");
        const Played r = play(s, 8, kFiles);
        EXPECT_EQ(r.log, c.log) << c.name;
        ASSERT_FALSE(r.peaks.empty());
        EXPECT_GT(r.peaks[0], 0.3) << c.name;
        EXPECT_LT(r.peaks[0], 0.95) << c.name;
    }
}

// From its first loadSound on (found or not), a Sound without a target keeps
// a volume of its own for its own sounds and no longer controls the global
// sound; the global volume still applies to what it plays.
TEST(SoundLoad, LoadingDetachesASoundFromTheGlobalVolume) {
    const struct {
        const char* name;
        const char* file;
        bool loaderPlays;     // else a plain global Sound plays the tone
        double loaderVolume;  // set on the loading Sound
        double globalVolume;  // set on another Sound without a target
        double share;         // of the same sound heard at full volume
        const char* log;      // the loader's getVolume, then the global one
    } cases[] = {
        {"missing file", "nothing.mp3", false, 0, 100, 1, "0\n100\n"},
        {"loaded file", "plain.mp3", false, 0, 100, 1, "0\n100\n"},
        {"own sound", "plain.mp3", true, 50, 100, 0.5, "50\n100\n"},
        {"own and global", "plain.mp3", true, 50, 50, 0.25, "50\n50\n"},
        {"global mutes it", "plain.mp3", true, 100, 0, 0, "100\n0\n"},
    };
    auto run = [](const auto& c, bool levels) {
        Script s;
        s.newSound("loader").call("loader", "loadSound", {std::string(c.file), false});
        if (levels) {
            s.call("loader", "setVolume", {c.loaderVolume});
            s.newSound("g").call("g", "setVolume", {c.globalVolume});
        }
        if (c.loaderPlays) {
            s.call("loader", "start");
        } else {
            s.newSound("p").call("p", "attachSound", {std::string("tone")}).call("p", "start");
        }
        s.show("loader", "getVolume").newSound("h").show("h", "getVolume");
        return play(s, 1, kFiles);
    };
    for (const auto& c : cases) {
        const Played full = run(c, false);
        const Played r = run(c, true);
        ASSERT_EQ(r.peaks.size(), 1u) << c.name;
        ASSERT_GT(full.peaks[0], 0.3) << c.name;
        EXPECT_NEAR(r.peaks[0] / full.peaks[0], c.share, 0.02) << c.name;
        EXPECT_EQ(r.log, c.log) << c.name;
    }
}

// A Sound made for a clip that has already left the stage controls nothing:
// its getters read undefined and its setters change no other Sound.
TEST(SoundLoad, ASoundOfARemovedClipControlsNothing) {
    Script s;
    s.a = swfw::compileScript(
        "var m = this.createEmptyMovieClip('m', 1); var g = new Sound(undefined); trace(g.getVolume());"
        "m.removeMovieClip(); var lost = new Sound(m); lost.setVolume(0); trace(g.getVolume());"
        "trace(lost.getVolume()); var t = new Sound(); t.attachSound('tone'); t.start();");
    const Played r = play(s, 1);
    EXPECT_EQ(r.log, "100\n100\nundefined\n");
    ASSERT_EQ(r.peaks.size(), 1u);
    EXPECT_GT(r.peaks[0], 0.5);
}

TEST(SoundLoad, MissingOrForeignFilesFailWithoutASound) {
    Script s;
    s.newSound("s").handler("s", "onLoad", Script().say("onLoad"));
    s.call("s", "loadSound", {std::string("nothing.mp3"), false}).showMember("s", "duration");
    s.show("s", "getBytesLoaded").show("s", "getBytesTotal");
    s.call("s", "loadSound", {std::string("/etc/passwd"), false});
    s.call("s", "loadSound", {std::string("../song.mp3"), false}).showMember("s", "duration");
    const Played r = play(s, 1, kFiles);
    // The length reads 0 from the call on, and stays so without a file; no
    // bytes came and the size is not known.
    EXPECT_EQ(r.log, "0\n0\nundefined\n0\nonLoad\nonLoad\nonLoad\n");
}

TEST(SoundLoad, Id3ArrivesBeforeOnLoad) {
    Script onId3;
    onId3.say("onID3");
    showVar(onId3, "s.id3.TIT2");
    showVar(onId3, "s.id3.songname");
    showVar(onId3, "s.id3.COMM");
    showVar(onId3, "s.id3.comment");
    Script s;
    s.newSound("s").handler("s", "onID3", onId3).handler("s", "onLoad", Script().say("onLoad"));
    showVar(s, "s.id3");
    s.call("s", "loadSound", {std::string("song.mp3"), false});
    s.newSound("t").handler("t", "onID3", Script().say("untagged onID3"));
    s.call("t", "loadSound", {std::string("plain.mp3"), false});
    const Played r = play(s, 1, kFiles);
    EXPECT_EQ(r.log, "undefined\nonID3\nSong\nSong\none,two\ntwo\nonLoad\n");
}

// Each start() is a voice of its own, and each one that plays out tells
// onSoundComplete once; position is then the end of the sound.
TEST(SoundLoad, EveryVoiceCompletesOnce) {
    Script done;
    done.say("complete");
    Script s;
    s.newSound("s").handler("s", "onSoundComplete", done).call("s", "attachSound", {std::string("tone")});
    s.call("s", "start").call("s", "start", {0.0, 2.0});
    Played r = play(s, 14);
    EXPECT_EQ(r.log, "complete\ncomplete\n");
}

TEST(SoundLoad, PositionWhilePlayingAfterStopAndAfterTheEnd) {
    // The 500 ms tone from 100 ms in, read on every frame of 100 ms.
    Script s;
    s.newSound("s").call("s", "attachSound", {std::string("tone")}).call("s", "start", {0.1});
    s.showMember("s", "position").handler("_root", "onEnterFrame", Script().showMember("s", "position"));
    EXPECT_EQ(play(s, 6).log, "100\n200\n300\n400\n500\n500\n");
    // stop() keeps where it was: what a pause reads to start again from there.
    Script paused;
    paused.newSound("s").call("s", "attachSound", {std::string("tone")}).call("s", "start", {0.2});
    paused.call("s", "stop").showMember("s", "position");
    EXPECT_EQ(play(paused, 1).log, "200\n");
    // stopAllSounds() keeps it too.
    Script all;
    all.newSound("s").call("s", "attachSound", {std::string("tone")}).call("s", "start", {0.3});
    all.a.op(0x09);  // StopSounds
    all.showMember("s", "position");
    EXPECT_EQ(play(all, 1).log, "300\n");
}

// A long sound still tells its end after very many short ones were started
// and stopped while it played.
TEST(SoundLoad, ALongSoundCompletesAfterManyShortOnes) {
    Script s;
    s.a = swfw::compileScript(
        "var tune = new Sound(); tune.attachSound('tone'); tune.onSoundComplete = function () { trace('tune done'); };"
        "tune.start(); var click = new Sound(mc); click.attachSound('tone'); var i = 0;"
        "while (i < 600) { click.start(); click.stop(); i = i + 1; }");
    EXPECT_EQ(play(s, 8).log, "tune done\n");
}

// Past 32 sounds at once a new one is not heard: start() then starts nothing.
TEST(SoundLoad, ASoundPastTheChannelLimitIsNotStarted) {
    Script s;
    s.a = swfw::compileScript(
        "var i = 0; while (i < 32) { var t = new Sound(); t.attachSound('tone'); t.start(0.1); i = i + 1; }"
        "var late = new Sound(); late.attachSound('tone'); late.onSoundComplete = function () { trace('late'); };"
        "late.start(0.2); trace(late.position);");
    EXPECT_EQ(play(s, 8).log, "0\n");
}

// Sounds started on a clip play on when the clip leaves the stage, as event
// sounds do; the object follows its path, which names no clip now.
TEST(SoundLoad, ARemovedClipsSoundsPlayOn) {
    Script s;
    s.call("_root", "createEmptyMovieClip", {std::string("box"), 5.0});
    s.newSoundOfClip("s", "box").call("s", "attachSound", {std::string("tone")}).call("s", "start");
    s.removeClip("box").showMember("s", "duration").show("s", "getVolume");
    const Played r = play(s, 1);
    ASSERT_EQ(r.peaks.size(), 1u);
    EXPECT_GT(r.peaks[0], 0.5);
    EXPECT_EQ(r.log, "500\nundefined\n");
}

}  // namespace
}  // namespace swf
