// The null sink on a manual time source: it consumes exactly the frames the
// clock says are due, so the audio clock stays the clock it is paced by.

#include "swf/audio/null_sink.h"
#include "swf/audio/sound_engine.h"
#include "audio_fixtures.h"

#include <gtest/gtest.h>

namespace swf::audio {
namespace {

struct CountingSource : AudioSource {
    std::int64_t frames = 0;
    void render(float* out, std::size_t n) override
    {
        std::fill(out, out + n * 2, 0.0f);
        frames += static_cast<std::int64_t>(n);
    }
};

TEST(NullSink, PacedByItsClock)
{
    std::int64_t nowUs = 5'000'000;
    NullSink sink([&] { return nowUs; });
    CountingSource src;
    ASSERT_TRUE(sink.start(&src));
    sink.pump();
    EXPECT_EQ(src.frames, 0);
    nowUs += 100'000;  // 0.1 s
    sink.pump();
    EXPECT_EQ(src.frames, 4410);
    EXPECT_EQ(sink.framesPlayed(), 4410);
    nowUs += 1'000;
    sink.pump();
    EXPECT_EQ(src.frames, 4454);
    // A jump (suspend, a stalled debugger) renders at most a second and then
    // carries on from the new time instead of racing to catch up.
    nowUs += 60'000'000;
    sink.pump();
    EXPECT_EQ(src.frames, 4454 + 44100);
    nowUs += 10'000;
    sink.pump();
    EXPECT_EQ(src.frames, 4454 + 44100 + 441);
    sink.stop();
    nowUs += 10'000;
    sink.pump();
    EXPECT_EQ(src.frames, 4454 + 44100 + 441);
}

TEST(NullSink, EngineStreamClockFollowsTheSinkClock)
{
    std::int64_t nowUs = 0;
    auto sink = std::make_unique<NullSink>([&] { return nowUs; });
    NullSink* raw = sink.get();
    SoundEngine engine;
    ASSERT_TRUE(engine.setSink(std::move(sink)));
    engine.startStream(1, testing::pcmStream(testing::sine(440, 22050, 22050 * 3), 22050, 12), 12, 0);
    for (int k = 1; k <= 20; ++k) {
        nowUs = k * 1'000'000 / 12;
        raw->pump();
        EXPECT_NEAR(*engine.streamFrame(1), k, 0.01) << k;
    }
    EXPECT_EQ(engine.latencyFrames(), 0);
    EXPECT_EQ(engine.underruns(), 0);
}

TEST(NullSink, OwnThreadRunsOnTheSteadyClock)
{
    NullSink sink;
    CountingSource src;
    ASSERT_TRUE(sink.start(&src));
    // Not a timing check: only that the thread pumps and stops cleanly.
    while (sink.framesPlayed() == 0)
        std::this_thread::yield();
    sink.stop();
    const auto n = src.frames;
    EXPECT_GT(n, 0);
    EXPECT_EQ(src.frames, n);
}

}  // namespace
}  // namespace swf::audio
