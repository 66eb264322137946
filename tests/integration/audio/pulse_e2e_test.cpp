// End to end through a real sound server: a private PulseAudio with a null
// sink, our Qt Multimedia sink playing a streamed MP3 melody while a timeline
// follows the stream's clock, and parec recording what the sink received.
// The recording must hold the melody that was written (each note's pitch
// within 2%) and its notes must change when the frames do.

#include "swf/audio/qt_audio_sink.h"
#include "swf/audio/sound_engine.h"
#include "audio_fixtures.h"
#include "pulse_server.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace swf::audio {
namespace {

using namespace testing;
using Clock = std::chrono::steady_clock;

constexpr double kFps = 12.0;
constexpr int kFramesPerNote = 6;  // 5 sounding, 1 rest: the rest marks each onset
const std::vector<double> kNotes{523.25, 659.25, 783.99, 1046.5, 783.99, 587.33};

std::vector<double> layout()
{
    std::vector<double> perFrame;
    for (double n : kNotes) {
        for (int i = 0; i < kFramesPerNote - 1; ++i)
            perFrame.push_back(n);
        perFrame.push_back(0);
    }
    return perFrame;
}

// Onsets: first loud frame after at least 40 ms of quiet.
std::vector<std::size_t> onsets(const std::vector<float>& st)
{
    std::vector<std::size_t> out;
    std::size_t quiet = 0;
    for (std::size_t i = 0; i * 2 < st.size(); ++i) {
        const float v = std::fabs(st[i * 2]);
        if (v > 0.05f) {
            if (quiet > 1764)
                out.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return out;
}

TEST(PulseAudioEndToEnd, StreamedMelodyIsHeardInTimeWithTheFrames)
{
    if (PulseServer::binary().isEmpty())
        GTEST_SKIP() << "pulseaudio / parec not installed";
    PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why().toStdString();
    int argc = 1;
    char name[] = "pulse_e2e_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ASSERT_TRUE(QtAudioSink::deviceAvailable()) << "Qt sees no output on the private server";

    const auto perFrame = layout();
    const auto spf = static_cast<std::size_t>(22050 / kFps);
    auto track = mp3Stream(melody(perFrame, 22050, spf), 22050, kFps);

    const QString rec = QDir::temp().filePath(QStringLiteral("kv-e2e-%1.raw").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(pulse.startRecording(rec));
    SoundEngine engine;
    ASSERT_TRUE(engine.setSink(std::make_unique<QtAudioSink>()));
    // The recorder connects asynchronously: let it see some silence first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The timeline: shows the frame the stream is heard at, as the player does.
    engine.startStream(1, track, kFps, 0);
    std::vector<double> shownAt(perFrame.size(), -1);
    const auto t0 = Clock::now();
    int shown = -1;
    while (engine.isStreamPlaying(1) && Clock::now() - t0 < std::chrono::seconds(10)) {
        if (auto f = engine.streamFrame(1)) {
            const int k = static_cast<int>(*f);
            for (int j = shown + 1; j <= k && j < static_cast<int>(shownAt.size()); ++j)
                shownAt[static_cast<std::size_t>(j)] = std::chrono::duration<double>(Clock::now() - t0).count();
            shown = std::max(shown, k);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto underruns = engine.underruns();
    engine.setSink(nullptr);
    const auto recorded = pulse.stopRecording();
    QFile::remove(rec);

    ASSERT_GT(recorded.size(), 2u * 44100);
    const auto found = onsets(recorded);
    ASSERT_GE(found.size(), kNotes.size()) << "notes heard: " << found.size();
    // The first onset is the first note; match note i to onset i.
    for (std::size_t i = 0; i < kNotes.size(); ++i) {
        const double f = pitch(recorded, found[i] + 1500, 4000);
        EXPECT_NEAR(f, kNotes[i], kNotes[i] * 0.02) << "note " << i;
    }
    // Each note starts when its frame is shown: compare the spacing of the
    // heard onsets with the spacing of the frames that carry them. Frame 1 is
    // shown at once and held while the device fills, so count from note 2.
    for (std::size_t i = 2; i < kNotes.size(); ++i) {
        const double heard = static_cast<double>(found[i] - found[1]) / 44100.0;
        const double frames = shownAt[i * kFramesPerNote] - shownAt[kFramesPerNote];
        EXPECT_NEAR(heard, frames, 0.045) << "note " << i;
    }
    EXPECT_EQ(underruns, 0);
}

}  // namespace
}  // namespace swf::audio
