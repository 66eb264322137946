// A clip's Sound object controls the sounds of that clip and of every clip
// inside it: volumes and pans multiply down the tree (the global Sound over
// all of them) and stop() silences the whole subtree, timeline sounds
// included. Heard in the frame's peak on the manual mixer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sound_script.h"
#include "swfw/script.h"

namespace swf {
namespace {

using namespace sound_script;

// The peak of the tone at full volume (26000 / 32768).
constexpr double kFull = 26000.0 / 32768.0;

// The main movie's clips for every case: mc holding inner, and other beside
// mc; then the case's script.
Script treeScript(const std::string& source) {
    Script s;
    s.a = swfw::compileScript("var inner = mc.createEmptyMovieClip('inner', 1);"
                              "var other = _root.createEmptyMovieClip('other', 5);" +
                              source);
    return s;
}

// The peak of the first frame, as a share of the tone at full volume.
double heard(const std::string& source) {
    const Played r = play(treeScript(source), 1);
    return r.peaks.empty() ? -1 : r.peaks[0] / kFull;
}

struct VolumeCase {
    const char* name;
    const char* script;
    double share;  // of full volume
};

class SoundTreeVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(SoundTreeVolume, MultipliesDownTheTree) {
    EXPECT_NEAR(heard(GetParam().script), GetParam().share, 0.01) << GetParam().script;
}

const VolumeCase kVolumeCases[] = {
    {"OwnVolume", "var s = new Sound(inner); s.attachSound('tone'); s.start(); s.setVolume(50);", 0.5},
    {"ParentMutes", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(mc).setVolume(0);", 0},
    {"ParentByPath", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound('mc').setVolume(50);",
     0.5},
    {"RootMutes", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(_root).setVolume(0);", 0},
    {"GlobalMutes", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound().setVolume(0);", 0},
    {"EveryLevelMultiplies",
     "var s = new Sound(inner); s.attachSound('tone'); s.start(); s.setVolume(50);"
     "new Sound(mc).setVolume(50); new Sound().setVolume(50);",
     0.125},
    {"SiblingLeavesItAlone",
     "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(other).setVolume(0);", 1},
    {"ChildLeavesTheParentAlone",
     "var s = new Sound(mc); s.attachSound('tone'); s.start(); new Sound(inner).setVolume(0);", 1},
    // What the global Sound starts belongs to the main movie's root.
    {"GlobalSoundsBelongToTheRoot",
     "var s = new Sound(); s.attachSound('tone'); s.start(); new Sound(_root).setVolume(25);", 0.25},
    {"GlobalSoundsAreNoClipsOwn",
     "var s = new Sound(); s.attachSound('tone'); s.start(); new Sound(mc).setVolume(0);", 1},
    // A parent's pan takes one side away from what plays inside it.
    {"ParentPanKeepsOneSide",
     "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(mc).setPan(-100);", 1},
    {"ParentTransformSilencesBothSides",
     "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(mc).setTransform({ll: 0, rr: 0});", 0},
    // Levels back at 100 give the sound back its full volume.
    {"VolumeRestored",
     "var s = new Sound(inner); s.attachSound('tone'); s.start(); var m = new Sound(mc); m.setVolume(0);"
     "m.setVolume(100);",
     1},
};

INSTANTIATE_TEST_SUITE_P(Rules, SoundTreeVolume, ::testing::ValuesIn(kVolumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
    const char* name;
    const char* script;
    bool silent;
};

class SoundTreeStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(SoundTreeStop, StopsTheSubtree) {
    const double share = heard(GetParam().script);
    if (GetParam().silent) EXPECT_EQ(share, 0.0) << GetParam().script;
    else EXPECT_GT(share, 0.9) << GetParam().script;
}

const StopCase kStopCases[] = {
    {"ParentStopsAll", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(mc).stop();", true},
    {"ParentStopsByName", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(mc).stop('tone');",
     true},
    {"RootStops", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(_root).stop();", true},
    {"GlobalStops", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound().stop();", true},
    {"SiblingDoesNotStop", "var s = new Sound(inner); s.attachSound('tone'); s.start(); new Sound(other).stop();",
     false},
    {"ChildDoesNotStopTheParent",
     "var s = new Sound(mc); s.attachSound('tone'); s.start(); new Sound(inner).stop();", false},
    {"RootStopsGlobalSounds", "var s = new Sound(); s.attachSound('tone'); s.start(); new Sound(_root).stop();",
     true},
    {"ClipDoesNotStopGlobalSounds", "var s = new Sound(); s.attachSound('tone'); s.start(); new Sound(mc).stop();",
     false},
};

INSTANTIATE_TEST_SUITE_P(Rules, SoundTreeStop, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A movie whose clip "mc" starts the tone from its own timeline (StartSound),
// with the main timeline's script after it.
Bytes timelineSoundMovie(const std::string& source) {
    swfw::MovieHeader h;
    h.version = 8;
    h.frameRate = 10;
    swfw::Movie m(h);
    swfw::Place place;
    place.depth = 1;
    place.character = 2;
    place.name = "mc";
    m.add({toneSound(7, 1.0), swfw::exportAssets({{7, "tone"}}),
           swfw::defineSprite(2, {swfw::startSound(7), swfw::showFrame()}), swfw::placeObject2(place),
           swfw::doScript(source + "stop();"), swfw::showFrame()});
    return m.serialize();
}

// Sounds a clip's timeline starts go through that clip's Sound and those of
// the clips above it.
TEST(SoundTreeTimeline, TimelineSoundsFollowTheirClipsTransforms) {
    const struct {
        const char* script;
        double share;
    } cases[] = {
        {"", 1},
        {"new Sound(mc).setVolume(50);", 0.5},
        {"new Sound(_root).setVolume(0);", 0},
        {"new Sound().setVolume(0);", 0},
        {"new Sound(mc).stop();", 0},
    };
    for (const auto& c : cases) {
        auto player = std::make_unique<Player>();
        HostOptions options;
        options.headless = true;
        options.withAudio = true;
        installEngineHosts(*player, options);
        ASSERT_TRUE(player->loadBytes(timelineSoundMovie(c.script)));
        player->runFrame();
        const double peak = player->soundHost() ? player->soundHost()->lastFramePeak() : -1;
        EXPECT_NEAR(peak / kFull, c.share, 0.01) << c.script;
    }
}

// The audio of each frame, as the frame-stepping runner reports its peak: a
// sound is heard in the frame whose script starts it, goes quiet in the
// frame that mutes or stops it, and loops from its offset for its loops.
TEST(SoundTreeTimeline, EachFramesAudioFollowsTheScriptsOfThatFrame) {
    const std::vector<std::pair<const char*, bool>> frames = {
        {"var s = new Sound(); s.attachSound('tone'); s.start();", true},
        {"", true},
        {"s.setVolume(0);", false},
        {"s.setVolume(100);", true},
        {"s.stop();", false},
        // The last tenth of a second, twice: this frame and the next.
        {"s.start(0.4, 2);", true},
        {"", true},
        {"", false},
        {"new Sound(mc).setVolume(0); var t = new Sound(mc); t.attachSound('tone'); t.start();", false},
        {"new Sound(mc).setVolume(100);", true},
        // stopAllSounds(), the StopSounds action.
        {"@StopSounds", false},
    };
    swfw::MovieHeader h;
    h.version = 8;
    h.frameRate = 10;
    swfw::Movie m(h);
    swfw::Place place;
    place.depth = 1;
    place.character = 2;
    place.name = "mc";
    m.add({toneSound(7, 0.5), swfw::exportAssets({{7, "tone"}}), swfw::defineSprite(2, {swfw::showFrame()}),
           swfw::placeObject2(place)});
    for (const auto& [script, loud] : frames) {
        if (std::string(script) == "@StopSounds") m.add(swfw::doAction(swfw::Actions().op(0x09)));
        else if (*script) m.add(swfw::doScript(script));
        m.add(swfw::showFrame());
    }
    m.add({swfw::doScript("stop();"), swfw::showFrame()});
    auto player = std::make_unique<Player>();
    HostOptions options;
    options.headless = true;
    options.withAudio = true;
    installEngineHosts(*player, options);
    ASSERT_TRUE(player->loadBytes(m.serialize()));
    for (std::size_t k = 0; k < frames.size(); ++k) {
        player->runFrame();
        const double peak = player->soundHost()->lastFramePeak();
        if (frames[k].second) EXPECT_NEAR(peak, kFull, 0.01) << "frame " << k + 1;
        else EXPECT_EQ(peak, 0.0) << "frame " << k + 1;
    }
}

}  // namespace
}  // namespace swf
