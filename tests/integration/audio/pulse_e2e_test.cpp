// End to end through a real sound server: a private PulseAudio with a null
// sink, our Qt Multimedia sink playing a streamed MP3 melody while a timeline
// follows the stream's clock, and parec recording what the sink received.
// The recording must hold the melody that was written (each note's pitch
// within 2%) and its notes must change when the frames do.

#include "swf/audio/qt_audio_sink.h"
#include "swf/audio/sound_engine.h"
#include "audio_fixtures.h"
#include "pulse_server.h"
#include "swf/player/flash_widget.h"

#include "swfw/display.h"
#include "swfw/movie.h"
#include "swfw/sound.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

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

// One private server for the whole run: Qt keeps its connection to the
// first server it meets.
PulseServer* gPulse = nullptr;
QString gPulseProblem;

#define REQUIRE_PULSE()                                                        \
    do {                                                                       \
        if (PulseServer::binary().isEmpty())                                   \
            GTEST_SKIP() << "pulseaudio / parec not installed";                \
        ASSERT_TRUE(gPulse) << gPulseProblem.toStdString();                    \
        ASSERT_TRUE(QtAudioSink::deviceAvailable()) << "Qt sees no output";   \
    } while (0)

// Checks the recording against the melody: the notes in order, each within
// 2% of its pitch, each starting when the frame that carries it was shown.
void expectMelodyInTime(const std::vector<float>& recorded, const std::vector<double>& shownAt)
{
    ASSERT_GT(recorded.size(), 2u * 44100);
    const auto found = onsets(recorded);
    ASSERT_GE(found.size(), kNotes.size()) << "notes heard: " << found.size();
    for (std::size_t i = 0; i < kNotes.size(); ++i) {
        const double f = pitch(recorded, found[i] + 1500, 4000);
        EXPECT_NEAR(f, kNotes[i], kNotes[i] * 0.02) << "note " << i;
    }
    // Frame 1 is shown at once and held while the device fills, so the
    // spacing is counted from note 2 on.
    for (std::size_t i = 2; i < kNotes.size(); ++i) {
        ASSERT_GE(shownAt[i * kFramesPerNote], 0) << "frame never shown";
        const double heard = static_cast<double>(found[i] - found[1]) / 44100.0;
        const double frames = shownAt[i * kFramesPerNote] - shownAt[kFramesPerNote];
        EXPECT_NEAR(heard, frames, 0.045) << "note " << i;
    }
}

// The engine alone: our Qt sink plays a streamed MP3 melody while a
// stand-in timeline shows the frame the stream's clock names.
TEST(PulseAudioEndToEnd, StreamedMelodyIsHeardInTimeWithTheFrames)
{
    REQUIRE_PULSE();
    PulseServer& pulse = *gPulse;
    const auto perFrame = layout();
    const auto spf = static_cast<std::size_t>(22050 / kFps);
    auto track = mp3Stream(melody(perFrame, 22050, spf), 22050, kFps);
    QTemporaryDir dir;
    ASSERT_TRUE(pulse.startRecording(dir.filePath(QStringLiteral("rec.raw"))));
    SoundEngine engine;
    ASSERT_TRUE(engine.setSink(std::make_unique<QtAudioSink>()));
    // The recorder connects asynchronously: let it see some silence first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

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
    expectMelodyInTime(pulse.stopRecording(), shownAt);
    EXPECT_EQ(underruns, 0);
}

// The program's way: the player widget plays a movie file whose main timeline
// streams the melody as MP3, on the wall clock, to the default device.
TEST(PulseAudioEndToEnd, PlayerWidgetPlaysAStreamingMp3MovieInTime)
{
    REQUIRE_PULSE();
    PulseServer& pulse = *gPulse;
    const auto perFrame = layout();
    auto track = mp3Stream(melody(perFrame, 22050, static_cast<std::size_t>(22050 / kFps)), 22050, kFps);
    swfw::MovieHeader header;
    header.frameRate = kFps;
    swfw::Movie movie(header);
    swfw::StreamHead head;
    head.playback = {swfw::SoundCoding::PcmLittleEndian, swfw::SoundRate::Hz22050, true, false};
    head.stream = {swfw::SoundCoding::Mp3, swfw::SoundRate::Hz22050, true, false};
    head.samplesPerFrame = static_cast<std::uint16_t>(22050 / kFps);
    head.latencySeek = track->latencySeek;
    movie.add(swfw::soundStreamHead2(head));
    for (const StreamBlock& b : track->blocks) {
        movie.add(swfw::soundStreamBlock(b.data));
        movie.add(swfw::showFrame());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("melody.swf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const auto bytes = movie.serialize();
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    ASSERT_TRUE(pulse.startRecording(dir.filePath(QStringLiteral("rec.raw"))));
    swf::FlashWidget widget;
    widget.resize(275, 200);
    widget.show();
    widget.setMovie(path);
    ASSERT_TRUE(widget.hasPlayableMovie());
    // Let the recorder connect before the first note.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();

    std::vector<double> shownAt(perFrame.size(), -1);
    QElapsedTimer clock;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int k = widget.frameNum();
        if (k >= 0 && k < static_cast<int>(shownAt.size()) && shownAt[static_cast<std::size_t>(k)] < 0)
            shownAt[static_cast<std::size_t>(k)] = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (k + 1 >= static_cast<int>(perFrame.size()) || clock.elapsed() > 10000)
            loop.quit();
    });
    clock.start();
    widget.play();
    watch.start(2);
    loop.exec();
    QTimer::singleShot(400, &settle, &QEventLoop::quit);
    settle.exec();
    widget.setMovie(QStringLiteral("NULL"));  // silence at once
    const auto recorded = pulse.stopRecording();
    expectMelodyInTime(recorded, shownAt);
}

}  // namespace
}  // namespace swf::audio

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The server first: Qt reads PULSE_SERVER when it first opens audio.
    // (Not for listing the tests at build time.)
    std::unique_ptr<swf::audio::testing::PulseServer> pulse;
    if (!GTEST_FLAG_GET(list_tests) && !swf::audio::testing::PulseServer::binary().isEmpty()) {
        pulse = std::make_unique<swf::audio::testing::PulseServer>();
        if (pulse->start())
            swf::audio::gPulse = pulse.get();
        else
            swf::audio::gPulseProblem = pulse->why();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    swf::audio::gPulse = nullptr;
    return rc;
}
