// The script Sound object inside the player, on movies from our SWF writer:
// which clip a Sound controls (a clip, or a target path looked up again on
// every call from the calling timeline), the 32-bit arithmetic of its pan and
// transform, and the properties that appear only once it has a sound. Runs on
// the manual mixer: no audio device.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound_script.h"

namespace swf {
namespace {

using namespace sound_script;

struct Case {
    const char* name;
    Script script;
    const char* log;
};

class SoundObject : public ::testing::TestWithParam<Case> {};

TEST_P(SoundObject, Traces) {
    const Played r = play(GetParam().script);
    ASSERT_TRUE(r.player->hasMovie());
    EXPECT_EQ(r.log, GetParam().log);
}

std::vector<Case> cases() {
    std::vector<Case> c;
    // getPan reads the turned-down side with its sign dropped; setPan takes
    // out-of-range numbers as the smallest integer and wraps in 32 bits.
    c.push_back({"PanFromTheTurnedDownSide",
                 Script()
                     .newSound("s")
                     .call("s", "setPan", {200.2})
                     .show("s", "getPan")
                     .showTransform("s", "ll")
                     .call("s", "setPan", {-50.0})
                     .show("s", "getPan")
                     .call("s", "setPan", {3e9})
                     .show("s", "getPan")
                     .showTransform("s", "rr"),
                 "0\n-100\n-50\n2147483448\n-2147483548\n"});
    // setTransform converts as ToInt32 (wrapping, NaN to 0) and getPan then
    // follows the left level.
    c.push_back({"TransformFieldsWrapIn32Bits",
                 Script()
                     .newSound("s")
                     .setTransform("s", "ll", 3e9)
                     .showTransform("s", "ll")
                     .show("s", "getPan")
                     .setTransform("s", "ll", std::nan(""))
                     .showTransform("s", "ll")
                     .show("s", "getPan"),
                 "-1294967296\n-1294967196\n0\n100\n"});
    // setVolume: NaN and out of range are the smallest integer; no argument is 0.
    c.push_back({"VolumeAsA32BitInteger",
                 Script()
                     .newSound("s")
                     .call("s", "setVolume", {50.5})
                     .show("s", "getVolume")
                     .call("s", "setVolume", {2147483648.0})
                     .show("s", "getVolume")
                     .call("s", "setVolume")
                     .show("s", "getVolume"),
                 "50\n-2147483648\n0\n"});
    // A path that names no clip: every method does nothing and reads undefined;
    // once it resolves it shares the clip's volume with a Sound made for the clip.
    c.push_back({"ATargetPathIsLookedUpOnEveryCall",
                 Script()
                     .newSound("lost", {std::string("nope")})
                     .call("lost", "setVolume", {10.0})
                     .show("lost", "getVolume")
                     .newSound("byPath", {std::string("mc")})
                     .call("byPath", "setVolume", {30.0})
                     .newSoundOfClip("byClip", "mc")
                     .show("byClip", "getVolume")
                     .newSound("global")
                     .show("global", "getVolume"),
                 "undefined\n30\n100\n"});
    // Paths name clips as target paths do: "" is the calling timeline, and
    // "_level0", "_root" and "/" the root it belongs to; "_level1" is no
    // clip while nothing is loaded there.
    c.push_back({"PathsAsTargetPathsNameThem",
                 Script()
                     .newSound("e", {std::string("")})
                     .call("e", "setVolume", {40.0})
                     .newSound("l", {std::string("_level0")})
                     .show("l", "getVolume")
                     .newSound("r", {std::string("_root")})
                     .show("r", "getVolume")
                     .newSound("slash", {std::string("/")})
                     .show("slash", "getVolume")
                     .newSound("up", {std::string("mc/..")})
                     .show("up", "getVolume")
                     .newSound("none", {std::string("_level1")})
                     .show("none", "getVolume")
                     .newSound("global")
                     .show("global", "getVolume"),
                 "40\n40\n40\n40\nundefined\n100\n"});
    // duration and position are not on the prototype: they appear with a sound.
    c.push_back({"DurationAndPositionAppearWithASound",
                 Script()
                     .newSound("s")
                     .showMember("s", "duration")
                     .show("s", "getDuration")
                     .show("s", "getPosition")
                     .call("s", "attachSound", {std::string("tone")})
                     .showMember("s", "duration")
                     .show("s", "getDuration")
                     .showMember("s", "position"),
                 "undefined\nundefined\nundefined\n500\n500\n0\n"});
    // start(secondOffset) plays from that second of the sound: position
    // reads it at once; a negative, NaN or missing offset is the start, and
    // a numeric string its number.
    c.push_back({"StartOffsetIsWherePositionBegins",
                 Script()
                     .newSound("s")
                     .call("s", "attachSound", {std::string("tone")})
                     .call("s", "start", {0.25})
                     .showMember("s", "position")
                     .call("s", "start", {-1.0})
                     .showMember("s", "position")
                     .call("s", "start", {std::nan("")})
                     .showMember("s", "position")
                     .call("s", "start", {std::string("0.1")})
                     .showMember("s", "position")
                     .call("s", "start")
                     .showMember("s", "position"),
                 "250\n0\n0\n100\n0\n"});
    // getBytesLoaded / getBytesTotal tell of a file loadSound read: a new
    // Sound has none (undefined), an attached library sound loaded no bytes.
    c.push_back({"BytesOnlyOfLoadedFiles",
                 Script()
                     .newSound("s")
                     .show("s", "getBytesLoaded")
                     .show("s", "getBytesTotal")
                     .call("s", "attachSound", {std::string("tone")})
                     .show("s", "getBytesLoaded")
                     .show("s", "getBytesTotal"),
                 "undefined\nundefined\n0\n0\n"});
    // Linkage names match as AVM1 names do, letter case aside.
    c.push_back({"LinkageNamesIgnoreCase",
                 Script()
                     .newSound("s")
                     .call("s", "attachSound", {std::string("TONE")})
                     .showMember("s", "duration")
                     .newSound("t")
                     .call("t", "attachSound", {std::string("toneX")})
                     .showMember("t", "duration"),
                 "500\nundefined\n"});
    // A target that names no clip has no movie to find the symbol in.
    c.push_back({"AttachThroughAMissingTargetAttachesNothing",
                 Script()
                     .newSound("s", {std::string("nope")})
                     .call("s", "attachSound", {std::string("tone")})
                     .show("s", "getDuration"),
                 "undefined\n"});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Rules, SoundObject, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// start() plays in the frame's own mix; through a target that names no clip
// it plays nothing.
TEST(SoundObjectMix, StartIsHeardInItsFrame) {
    Played heard = play(Script().newSound("s").call("s", "attachSound", {std::string("tone")}).call("s", "start"), 2);
    ASSERT_EQ(heard.peaks.size(), 2u);
    EXPECT_GT(heard.peaks[0], 0.5);

    Played lost = play(Script()
                           .newSound("s", {std::string("nope")})
                           .newSound("g")
                           .call("g", "attachSound", {std::string("tone")})
                           .call("s", "attachSound", {std::string("tone")})
                           .call("s", "start"),
                       1);
    ASSERT_EQ(lost.peaks.size(), 1u);
    EXPECT_EQ(lost.peaks[0], 0.0);
}

// stop(name) stops the named sound among those of the Sound's target,
// whichever Sound of that target started it; the global Sound controls every
// sound of the movie. A Sound of another clip, or a name of no sound, leaves
// it playing.
TEST(SoundObjectMix, StopByNameStopsThatSoundOfItsTarget) {
    const struct {
        const char* name;
        bool globalStarts;   // else a Sound made for clip mc starts it
        bool globalStops;    // else a Sound of the path "mc" stops
        const char* symbol;  // the name stop() is given
        bool stopped;
    } cases[] = {
        {"global starts, global stops", true, true, "tone", true},
        {"global starts, clip stops", true, false, "tone", false},
        {"clip starts, same clip by path stops", false, false, "tone", true},
        {"clip starts, global stops", false, true, "tone", true},
        {"clip starts, unknown name", false, false, "other", false},
    };
    for (const auto& c : cases) {
        Script s;
        if (c.globalStarts) s.newSound("a");
        else s.newSoundOfClip("a", "mc");
        s.call("a", "attachSound", {std::string("tone")}).call("a", "start");
        if (c.globalStops) s.newSound("b");
        else s.newSound("b", {std::string("mc")});
        s.call("b", "stop", {std::string(c.symbol)});
        const Played r = play(s, 1);
        ASSERT_EQ(r.peaks.size(), 1u) << c.name;
        if (c.stopped) EXPECT_EQ(r.peaks[0], 0.0) << c.name;
        else EXPECT_GT(r.peaks[0], 0.5) << c.name;
    }
}

}  // namespace
}  // namespace swf
