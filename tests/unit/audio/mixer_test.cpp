// The pure mixer by a table of cases. The test sound is a ramp whose every
// frame says where it came from: left = (i+1)/8192, right = -left, so each
// probe of the output shows which source frame (and at what gain) played.

#include "swf/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace swf::audio {
namespace {

constexpr std::size_t kSoundFrames = 4000;

std::shared_ptr<const SoundBuffer> ramp()
{
    auto s = std::make_shared<SoundBuffer>();
    for (std::size_t i = 0; i < kSoundFrames; ++i) {
        s->samples.push_back(static_cast<float>(i + 1) / 8192.0f);
        s->samples.push_back(-static_cast<float>(i + 1) / 8192.0f);
    }
    return s;
}
float src(std::size_t i) { return static_cast<float>(i + 1) / 8192.0f; }

struct Probe {
    std::size_t frame;  // output frame
    float left;
    float right;
};

struct MixCase {
    const char* name;
    SoundInfo info;
    int starts = 1;              // startEvent calls before mixing
    int started = 1;             // how many of them may start a voice
    std::size_t audibleFrames;   // output frames until the mix falls silent
    std::vector<Probe> probes;
    int volume = 100;
};

SoundInfo withPoints(std::optional<std::uint32_t> in, std::optional<std::uint32_t> out, std::uint16_t loops = 1)
{
    SoundInfo i;
    i.inPoint = in;
    i.outPoint = out;
    i.loopCount = loops;
    return i;
}
SoundInfo withEnvelope(std::vector<EnvelopePoint> env, std::uint16_t loops = 1)
{
    SoundInfo i;
    i.envelope = std::move(env);
    i.loopCount = loops;
    return i;
}
SoundInfo noMultiple()
{
    SoundInfo i;
    i.syncNoMultiple = true;
    return i;
}

class MixerTable : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixerTable, PlaysAsSoundInfoSays)
{
    const MixCase& c = GetParam();
    Mixer m;
    m.setVolume(c.volume);
    auto sound = ramp();
    int started = 0;
    for (int i = 0; i < c.starts; ++i)
        started += m.startEvent(7, sound, c.info) ? 1 : 0;
    EXPECT_EQ(started, c.started);

    std::vector<float> out(2 * 20000);
    // Odd block sizes: voices must carry their place across mix calls.
    for (std::size_t at = 0; at < 20000; at += 333)
        m.mix(out.data() + at * 2, std::min<std::size_t>(333, 20000 - at));
    std::size_t audible = 0;
    for (std::size_t i = 0; i < 20000; ++i)
        if (out[i * 2] != 0.0f || out[i * 2 + 1] != 0.0f)
            audible = i + 1;
    EXPECT_EQ(audible, c.audibleFrames);
    for (const Probe& p : c.probes) {
        EXPECT_NEAR(out[p.frame * 2], p.left, 1e-5f) << "left at frame " << p.frame;
        EXPECT_NEAR(out[p.frame * 2 + 1], p.right, 1e-5f) << "right at frame " << p.frame;
    }
    EXPECT_FALSE(m.isEventPlaying(7));
    EXPECT_EQ(m.eventVoiceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerTable,
    ::testing::Values(
        MixCase{"whole_sound_once", {}, 1, 1, kSoundFrames,
                {{0, src(0), -src(0)}, {3999, src(3999), -src(3999)}, {4000, 0, 0}}},
        MixCase{"loop_count_zero_plays_once", withPoints({}, {}, 0), 1, 1, kSoundFrames, {}},
        MixCase{"in_and_out_points", withPoints(1000, 1500), 1, 1, 500,
                {{0, src(1000), -src(1000)}, {499, src(1499), -src(1499)}}},
        MixCase{"in_point_only", withPoints(3000, {}), 1, 1, 1000, {{0, src(3000), -src(3000)}}},
        MixCase{"out_point_past_the_end_is_the_end", withPoints({}, 90000), 1, 1, kSoundFrames, {}},
        MixCase{"out_before_in_plays_nothing", withPoints(2000, 1000), 1, 0, 0, {}},
        MixCase{"three_loops_of_a_slice", withPoints(100, 300, 3), 1, 1, 600,
                {{0, src(100), -src(100)}, {199, src(299), -src(299)}, {200, src(100), -src(100)},
                 {599, src(299), -src(299)}}},
        MixCase{"two_starts_sum", {}, 2, 2, kSoundFrames, {{10, 2 * src(10), -2 * src(10)}}},
        MixCase{"no_multiple_refuses_the_second", noMultiple(), 3, 1, kSoundFrames, {{10, src(10), -src(10)}}},
        MixCase{"envelope_ramps_and_pans",
                withEnvelope({{0, 0, 32768}, {2000, 32768, 0}}), 1, 1, kSoundFrames,
                {{0, 0.0f, -src(0)}, {1000, src(1000) * 0.5f, -src(1000) * 0.5f},
                 {3000, src(3000), 0.0f}}},
        MixCase{"envelope_holds_first_level_before_first_point",
                withEnvelope({{1000, 16384, 16384}, {3000, 16384, 16384}}), 1, 1, kSoundFrames,
                {{10, src(10) * 0.5f, -src(10) * 0.5f}}},
        MixCase{"envelope_runs_on_across_loops",
                withEnvelope({{0, 32768, 32768}, {8000, 0, 0}}, 2), 1, 1, 2 * kSoundFrames,
                {{0, src(0), -src(0)}, {4000, src(0) * 0.5f, -src(0) * 0.5f},
                 {6000, src(2000) * 0.25f, -src(2000) * 0.25f}}},
        MixCase{"master_volume_halves", {}, 1, 1, kSoundFrames, {{100, src(100) * 0.5f, -src(100) * 0.5f}}, 50},
        MixCase{"master_volume_zero_is_silent", {}, 1, 1, 0, {}, 0},
        MixCase{"master_volume_above_100_is_100", {}, 1, 1, kSoundFrames, {{100, src(100), -src(100)}}, 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, LoudSumSaturatesInsteadOfWrapping)
{
    Mixer m;
    auto loud = std::make_shared<SoundBuffer>();
    loud->samples.assign(2 * 100, 0.7f);
    for (int i = 0; i < 4; ++i)
        m.startEvent(static_cast<SoundKey>(i), loud, {});
    std::vector<float> out(200);
    m.mix(out.data(), 100);
    for (float v : out)
        EXPECT_EQ(v, 1.0f);
    auto neg = std::make_shared<SoundBuffer>();
    neg->samples.assign(2 * 100, -0.9f);
    m.startEvent(1, neg, {});
    m.startEvent(2, neg, {});
    m.mix(out.data(), 100);
    EXPECT_EQ(out[0], -1.0f);
}

TEST(Mixer, SyncStopStopsEveryVoiceOfTheSoundOnly)
{
    Mixer m;
    auto s = ramp();
    m.startEvent(1, s, {});
    m.startEvent(1, s, {});
    m.startEvent(2, s, {});
    SoundInfo stop;
    stop.syncStop = true;
    EXPECT_FALSE(m.startEvent(1, s, stop));
    EXPECT_FALSE(m.isEventPlaying(1));
    EXPECT_TRUE(m.isEventPlaying(2));
}

TEST(Mixer, NoMultipleStartsAgainOnceTheSoundEnded)
{
    Mixer m;
    auto s = ramp();
    ASSERT_TRUE(m.startEvent(1, s, noMultiple()));
    std::vector<float> out(2 * kSoundFrames);
    m.mix(out.data(), kSoundFrames);
    EXPECT_FALSE(m.isEventPlaying(1));
    EXPECT_TRUE(m.startEvent(1, s, noMultiple()));
}

// 32 channels: past them a new sound is refused and the playing ones go on;
// once one ends, a channel is free again.
TEST(Mixer, VoiceCountIsBoundedAndNewSoundsWaitForAFreeChannel)
{
    Mixer m;
    auto s = ramp();
    ASSERT_EQ(Mixer::kMaxEventVoices, 32u);
    for (SoundKey k = 0; k < Mixer::kMaxEventVoices; ++k)
        EXPECT_TRUE(m.startEvent(k, s, {})) << k;
    for (SoundKey k = 0; k < 5; ++k)
        EXPECT_FALSE(m.startEvent(100 + k, s, {})) << k;
    EXPECT_EQ(m.eventVoiceCount(), Mixer::kMaxEventVoices);
    EXPECT_TRUE(m.isEventPlaying(0));
    EXPECT_FALSE(m.isEventPlaying(100));
    m.stopEvent(0);
    EXPECT_TRUE(m.startEvent(200, s, {}));
    EXPECT_TRUE(m.isEventPlaying(200));
}

TEST(Mixer, StreamVoiceIsFedBlockByBlockAndCountsItsClock)
{
    Mixer m;
    m.startStream(5);
    std::vector<float> block(2 * 300, 0.25f);
    m.feedStream(5, block);
    m.feedSilence(5, 100);
    m.feedStream(5, block);
    std::vector<float> out(2 * 1000);
    m.mix(out.data(), 1000);
    EXPECT_EQ(*m.streamPosition(5), 700);
    EXPECT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[2 * 350], 0.0f);
    EXPECT_EQ(out[2 * 450], 0.25f);
    EXPECT_EQ(out[2 * 800], 0.0f);
    // Not ended: the 300 missing frames count as starvation, and the clock
    // waits for data instead of running ahead of the sound.
    EXPECT_EQ(m.streamStarvedFrames(5), 300);
    m.endStream(5);
    m.mix(out.data(), 10);
    EXPECT_FALSE(m.isStreamActive(5));
    EXPECT_FALSE(m.streamPosition(5));
}

TEST(Mixer, OwnerGainsScaleTheirVoicesAndEveryonesScalesAll)
{
    Mixer m;
    auto s = ramp();
    m.startEvent(1, s, {}, 100);
    m.startEvent(2, s, {}, 200);
    m.startStream(100);
    std::vector<float> block(2 * 10, 0.5f);
    m.feedStream(100, block);
    m.setOwnerGain(100, 0.5f, 0.0f);   // owner 100: half left, no right
    m.setOwnerGain(kEveryone, 0.5f, 0.5f);
    std::vector<float> out(2 * 10);
    m.mix(out.data(), 10);
    // left: (ramp of 100 * 0.5 + ramp of 200 + stream 0.5 * 0.5) * 0.5
    EXPECT_NEAR(out[0], (src(0) * 0.5f + src(0) + 0.25f) * 0.5f, 1e-6f);
    EXPECT_NEAR(out[1], (-src(0)) * 0.5f, 1e-6f);
    // Unity removes the entry; the owner's voices can be stopped alone.
    m.setOwnerGain(100, 1.0f, 1.0f);
    m.stopOwned(200);
    EXPECT_TRUE(m.isEventPlaying(1));
    EXPECT_FALSE(m.isEventPlaying(2));
}

// A voice is heard through the mix of each owner on its path, innermost
// first, and the global one last: leftOut = L*ll + R*lr, rightOut = R*rr + L*rl.
TEST(Mixer, OwnerPathsMultiplyTheirChannelMixes)
{
    const struct {
        const char* name;
        std::vector<std::pair<OwnerKey, ChannelMix>> mixes;
        float left;   // of the ramp's first left sample L (its right is -L)
        float right;
    } cases[] = {
        {"none", {}, 1, -1},
        {"owner half", {{10, {0.5f, 0, 0.5f, 0}}}, 0.5f, -0.5f},
        {"owner and parent", {{10, {0.5f, 0, 0.5f, 0}}, {20, {0.5f, 0, 0.5f, 0}}}, 0.25f, -0.25f},
        {"grandparent and global", {{30, {0.5f, 0, 1, 0}}, {kEveryone, {1, 0, 0.5f, 0}}}, 0.5f, -0.5f},
        {"swap at the owner", {{10, {0, 1, 0, 1}}}, -1, 1},
        // Swapped inside, left only outside: the right input reaches the left.
        {"swap then left only", {{10, {0, 1, 0, 1}}, {20, {1, 0, 0, 0}}}, -1, 0},
        // Left only inside, then swapped: what was left now plays right.
        {"left only then swap", {{10, {1, 0, 0, 0}}, {20, {0, 1, 0, 1}}}, 0, 1},
        // Both inputs into the left speaker.
        {"sum into left", {{20, {1, 1, 0, 0}}}, 0, 0},
        {"another path", {{99, {0, 0, 0, 0}}}, 1, -1},
    };
    for (const auto& c : cases) {
        Mixer m;
        ASSERT_TRUE(m.startOwnedEvent(1, ramp(), {}, OwnerPath{10, 20, 30}));
        for (const auto& [owner, mix] : c.mixes)
            m.setOwnerMix(owner, mix);
        std::vector<float> out(2 * 4);
        m.mix(out.data(), 4);
        EXPECT_NEAR(out[0], src(0) * c.left, 1e-6f) << c.name;
        EXPECT_NEAR(out[1], src(0) * c.right, 1e-6f) << c.name;
    }
}

// Stopping an owner stops what plays on its path, streams too; a sound's
// name narrows it to that sound's event voices.
TEST(Mixer, StoppingAnOwnerStopsEverythingBelowIt)
{
    Mixer m;
    m.startOwnedEvent(1, ramp(), {}, OwnerPath{10, 20});
    m.startOwnedEvent(2, ramp(), {}, OwnerPath{20});
    m.startOwnedEvent(3, ramp(), {}, OwnerPath{30});
    m.startStream(40, OwnerPath{40, 20});
    m.stopOwned(20, SoundKey{1});
    EXPECT_FALSE(m.isEventPlaying(1));
    EXPECT_TRUE(m.isEventPlaying(2));
    EXPECT_TRUE(m.isStreamActive(40));
    m.stopOwned(20);
    EXPECT_FALSE(m.isEventPlaying(2));
    EXPECT_FALSE(m.isStreamActive(40));
    EXPECT_TRUE(m.isEventPlaying(3));
}

// What is heard lags what was mixed by the frames still buffered: the
// position steps back by them, across a loop and never before the in-point.
TEST(Mixer, PositionStepsBackByWhatIsNotHeardYet)
{
    const struct {
        std::uint32_t inPoint;
        std::uint16_t loops;
        std::size_t mixed, behind, position;
    } cases[] = {
        {0, 1, 100, 0, 100},     {0, 1, 100, 30, 70},      {0, 1, 100, 100, 0},     {0, 1, 100, 500, 0},
        {1000, 1, 100, 30, 1070}, {1000, 1, 100, 500, 1000}, {0, 2, 4100, 0, 100},    {0, 2, 4100, 200, 3900},
        {1000, 3, 3100, 200, 3900},
    };
    for (const auto& c : cases) {
        Mixer m;
        SoundInfo info;
        info.inPoint = c.inPoint;
        info.loopCount = c.loops;
        ASSERT_TRUE(m.startEvent(1, ramp(), info, 0, 7));
        std::vector<float> out(2 * c.mixed);
        m.mix(out.data(), c.mixed);
        EXPECT_EQ(m.voicePosition(7, c.behind), c.position) << c.inPoint << " " << c.mixed << " " << c.behind;
    }
}

TEST(ChannelMix, FromPercentBoundsOddLevels)
{
    const struct {
        double volume, level;
        float fraction;
    } cases[] = {{100, 100, 1}, {50, 100, 0.5f}, {50, 50, 0.25f}, {-10, 100, 0}, {100, -10, 0},
                 {std::nan(""), 100, 0}, {200, 100, 2}, {1e12, 100, 100}, {2147483647.0, 2147483647.0, 10000}};
    for (const auto& c : cases) {
        const ChannelMix m = ChannelMix::fromPercent(c.volume, c.level, 0, c.level, 0);
        EXPECT_FLOAT_EQ(m.ll, c.fraction) << c.volume << " " << c.level;
        EXPECT_FLOAT_EQ(m.rr, c.fraction) << c.volume << " " << c.level;
        EXPECT_EQ(m.lr, 0.0f);
    }
}

TEST(Mixer, StopAllSoundsSilencesEventsAndStreamsAtOnce)
{
    Mixer m;
    m.startEvent(1, ramp(), {});
    m.startStream(9);
    std::vector<float> block(2 * 300, 0.25f);
    m.feedStream(9, block);
    m.stopAllSounds();
    std::vector<float> out(2 * 300, 1.0f);
    m.mix(out.data(), 300);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(m.streamVoiceCount(), 0u);
}

TEST(Envelope, GainTable)
{
    const std::vector<EnvelopePoint> env{{100, 0, 32768}, {200, 32768, 0}, {200, 16384, 16384}, {400, 0, 0}};
    struct Row {
        std::uint64_t pos;
        float left, right;
    } rows[] = {{0, 0, 1}, {100, 0, 1}, {150, 0.5f, 0.5f}, {199, 0.99f, 0.01f},
                {200, 0.5f, 0.5f}, {300, 0.25f, 0.25f}, {400, 0, 0}, {100000, 0, 0}};
    for (const Row& r : rows) {
        const StereoGain g = envelopeGain(env, r.pos);
        EXPECT_NEAR(g.left, r.left, 0.001f) << r.pos;
        EXPECT_NEAR(g.right, r.right, 0.001f) << r.pos;
    }
    EXPECT_EQ(envelopeGain({}, 5).left, 1.0f);
}

}  // namespace
}  // namespace swf::audio
