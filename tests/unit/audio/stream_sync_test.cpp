// Stream sound on a manual clock: the engine mixes exactly one frame's worth
// per iteration (44100 / fps frames), so the stream's clock, its melody and
// the timeline frame it names can be checked frame by frame.

#include "swf/audio/sound_engine.h"
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace swf::audio {
namespace {

using namespace testing;

// One note per timeline frame, so the note heard names the frame heard.
std::vector<double> notesPerFrame(int frames)
{
    std::vector<double> notes;
    for (int k = 0; k < frames; ++k)
        notes.push_back(330.0 * std::pow(2.0, (k % 8) / 12.0));
    return notes;
}

struct StreamCase {
    const char* name;
    bool mp3;
    int rate;
    double fps;
    double pitchTolerance;  // fraction
};

class StreamSync : public ::testing::TestWithParam<StreamCase> {
protected:
    std::shared_ptr<StreamTrack> makeTrack(int frames)
    {
        const StreamCase& c = GetParam();
        const auto spf = static_cast<std::size_t>(std::lround(c.rate / c.fps));
        const auto tone = melody(notesPerFrame(frames), c.rate, spf);
        return c.mp3 ? mp3Stream(tone, c.rate, c.fps) : pcmStream(tone, c.rate, c.fps);
    }
    // Mixes one timeline frame; returns what was mixed.
    std::vector<float> frame(SoundEngine& engine)
    {
        const auto n = static_cast<std::size_t>(std::lround(44100 / GetParam().fps));
        std::vector<float> out(n * 2);
        engine.mixFrames(out.data(), n);
        return out;
    }
    double framePitch(const std::vector<float>& out)
    {
        // The middle of the frame: MP3 frames smear the note edges.
        const std::size_t n = out.size() / 2;
        return pitch(out, n / 4, n / 2);
    }
};

TEST_P(StreamSync, ClockAdvancesOneFramePerFrameAndTheNoteMatches)
{
    const StreamCase& c = GetParam();
    SoundEngine engine;
    const int frames = 24;
    engine.startStream(1, makeTrack(frames), c.fps, 0);
    const auto notes = notesPerFrame(frames);
    for (int k = 0; k < frames - 1; ++k) {
        // 44100/fps need not be whole: a frame's mix is rounded to whole frames.
        ASSERT_NEAR(*engine.streamFrame(1), k, 0.01) << "before frame " << k;
        const auto out = frame(engine);
        if (k == 0 && c.mp3)
            continue;  // the encoder's ramp-in
        EXPECT_NEAR(framePitch(out), notes[static_cast<std::size_t>(k)], notes[static_cast<std::size_t>(k)] * c.pitchTolerance)
            << "frame " << k;
    }
}

TEST_P(StreamSync, GotoRestartsAtTheBlockOfTheTargetFrame)
{
    const StreamCase& c = GetParam();
    SoundEngine engine;
    const int frames = 40;
    auto track = makeTrack(frames);
    engine.startStream(1, track, c.fps, 0);
    frame(engine);
    frame(engine);
    // gotoAndPlay(21) in zero-based frames: 20.
    engine.startStream(1, track, c.fps, 20);
    EXPECT_NEAR(*engine.streamFrame(1), 20.0, 1e-6);
    const auto notes = notesPerFrame(frames);
    for (int k = 20; k < 28; ++k) {
        const auto out = frame(engine);
        if (c.mp3 && k == 20)
            continue;  // the bit reservoir of the skipped frames is missing
        EXPECT_NEAR(framePitch(out), notes[static_cast<std::size_t>(k)], notes[static_cast<std::size_t>(k)] * c.pitchTolerance)
            << "frame " << k;
    }
}

TEST_P(StreamSync, StreamEndsWhenItsBlocksRunOutAndStopSilences)
{
    const StreamCase& c = GetParam();
    SoundEngine engine;
    engine.startStream(1, makeTrack(6), c.fps, 0);
    for (int k = 0; k < 9; ++k)
        frame(engine);
    EXPECT_FALSE(engine.isStreamPlaying(1));
    EXPECT_FALSE(engine.streamFrame(1));

    engine.startStream(2, makeTrack(20), c.fps, 0);
    frame(engine);
    engine.stopStream(2);
    EXPECT_EQ(peak(frame(engine), 0, 10000), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamSync,
                         ::testing::Values(StreamCase{"pcm22k_12fps", false, 22050, 12.0, 0.01},
                                           StreamCase{"pcm44k_25fps", false, 44100, 25.0, 0.01},
                                           StreamCase{"mp3_22k_12fps", true, 22050, 12.0, 0.02},
                                           StreamCase{"mp3_44k_24fps", true, 44100, 24.0, 0.02},
                                           StreamCase{"mp3_11k_15fps", true, 11025, 15.0, 0.02}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamGaps, FramesWithoutBlocksArePausesThatKeepLaterBlocksOnTime)
{
    // Blocks for frames 0-1 and 5-6 only: frames 2-4 are silent and frame 5
    // still sounds at frame 5.
    auto track = pcmStream(melody({440, 440, 0, 0, 0, 660, 660}, 22050, 1837), 22050, 12.0);
    std::erase_if(track->blocks, [](const StreamBlock& b) { return b.frame >= 2 && b.frame <= 4; });
    SoundEngine engine;
    engine.startStream(1, track, 12.0, 0);
    std::vector<float> all(2 * 3675 * 7);
    for (int k = 0; k < 7; ++k)
        engine.mixFrames(all.data() + 2 * 3675 * k, 3675);
    EXPECT_NEAR(pitch(all, 3675 * 1 + 1000, 1600), 440, 5);
    EXPECT_LT(peak(all, 3675 * 3, 3675), 0.01f);
    EXPECT_NEAR(pitch(all, 3675 * 5 + 1000, 1600), 660, 7);
}

TEST(SoundEngineEvents, EventSoundPlaysToItsEndAndStopAllSilencesEverything)
{
    SoundEngine engine;
    const Encoded e = encodePcm(sine(500, 22050, 11025), 22050, true, false, Codec::PcmLittle);
    engine.defineSound(3, e.format, e.data);
    ASSERT_TRUE(engine.startSound(3, {}));
    std::vector<float> out(2 * 22050);
    EXPECT_GT(engine.mixFrames(out.data(), 22050), 0.45f);
    EXPECT_NEAR(static_cast<double>(onset(out, 0.01f)), 0, 30);
    // Half a second of sound in a one-second mix, then nothing.
    EXPECT_LT(peak(out, 22100, 21000), 1e-6f);
    EXPECT_FALSE(engine.isSoundPlaying(3));

    engine.startSound(3, {});
    engine.startStream(1, pcmStream(sine(300, 22050, 22050), 22050, 12), 12, 0);
    engine.stopAllSounds();
    EXPECT_EQ(engine.mixFrames(out.data(), 2000), 0.0f);
    EXPECT_EQ(engine.voiceCount(), 0u);
    // The definitions stay: StopSounds is not an unload.
    EXPECT_TRUE(engine.startSound(3, {}));
    engine.reset();
    EXPECT_EQ(engine.mixFrames(out.data(), 2000), 0.0f);
    EXPECT_FALSE(engine.startSound(3, {}));
}

TEST(SoundEngineEvents, UndecodableSoundIsLoggedOnceAndStartsNothing)
{
    SoundEngine engine;
    std::vector<std::string> log;
    engine.setLogger([&](const std::string& m) { log.push_back(m); });
    SoundFormat speex;
    speex.codec = static_cast<std::uint8_t>(Codec::Speex);
    engine.defineSound(4, speex, std::vector<std::uint8_t>(64, 1));
    EXPECT_FALSE(engine.startSound(4, {}));
    EXPECT_FALSE(engine.startSound(4, {}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("sound 4"), std::string::npos);
    EXPECT_NE(log[0].find("Speex"), std::string::npos);
    EXPECT_FALSE(engine.startSound(99, {}));
}

TEST(SoundEngineEvents, VolumeScalesTheMix)
{
    SoundEngine engine;
    const Encoded e = encodePcm(sine(500, 44100, 4410, 0.8f), 44100, true, false, Codec::PcmLittle);
    engine.defineSound(1, e.format, e.data);
    engine.setVolume(25);
    engine.startSound(1, {});
    std::vector<float> out(2 * 4410);
    EXPECT_NEAR(engine.mixFrames(out.data(), 4410), 0.2f, 0.01f);
}

}  // namespace
}  // namespace swf::audio
