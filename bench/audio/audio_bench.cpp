// Sound path benchmarks.
//
// StreamCpu: decoding and mixing one stream, as CPU time per second of
//   sound ("core_pct": percent of one core; the budget is 1%).
// EventVoices: the mixer's cost with N event voices, per second of sound.
// SongCpu / SongAvDrift: the same for every demo song of the program folder
//   (the whole song, so "no underruns" covers a whole song).
// AvDrift: a song-length stream played in real time through the default
//   device (the null sink when there is none) with two busy loops loading
//   the machine, and a timeline that follows the stream's clock the way the
//   player does. drift = how late each frame appears after its sound is heard;
//   p99 budget 45 ms, and no underruns.

#include "swf/audio/null_sink.h"
#include "swf/audio/qt_audio_sink.h"
#include "swf/audio/sound_engine.h"
#include "swf/audio/thread_priority.h"
#include "audio_fixtures.h"

#include <benchmark/benchmark.h>

#include "swf/audio/timeline_sound_host.h"
#include "swf/parse/movie.h"
#include "swf/timeline/movie_definition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace swf::audio;

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A song-like tone sequence: eight notes a second, a little harmony.
std::vector<float> song(int rate, double seconds)
{
    std::vector<double> notes;
    const double scale[] = {261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9, 523.3};
    for (int i = 0; i < static_cast<int>(seconds * 8); ++i)
        notes.push_back(scale[(i * 5) % 8]);
    auto tone = testing::melody(notes, rate, static_cast<std::size_t>(rate / 8), 0.4f);
    const auto bass = testing::sine(110, rate, tone.size(), 0.2f);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] += bass[i];
    return tone;
}

enum class Kind { Mp3_44k, Mp3_22k, Pcm_22k };

std::shared_ptr<StreamTrack> track(Kind kind, double seconds, double fps)
{
    switch (kind) {
    case Kind::Mp3_44k:
        return testing::mp3Stream(song(44100, seconds), 44100, fps);
    case Kind::Mp3_22k:
        return testing::mp3Stream(song(22050, seconds), 22050, fps);
    case Kind::Pcm_22k:
        return testing::pcmStream(song(22050, seconds), 22050, fps);
    }
    return nullptr;
}

void StreamCpu(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    const double seconds = 10;
    auto t = track(kind, seconds, 12);
    std::vector<float> out(2 * 1024);
    double cpu = 0, audio = 0;
    for (auto _ : state) {
        SoundEngine engine;
        const double c0 = threadCpuSeconds();
        engine.startStream(1, t, 12, 0);
        std::size_t frames = 0;
        while (engine.isStreamPlaying(1)) {
            engine.mixFrames(out.data(), 1024);
            frames += 1024;
        }
        cpu += threadCpuSeconds() - c0;
        audio += static_cast<double>(frames) / 44100.0;
    }
    state.counters["core_pct"] = 100.0 * cpu / audio;
}
BENCHMARK(StreamCpu)->Arg(static_cast<int>(Kind::Mp3_44k))->Arg(static_cast<int>(Kind::Mp3_22k))
    ->Arg(static_cast<int>(Kind::Pcm_22k))->ArgName("kind(0=mp3_44k,1=mp3_22k,2=pcm_22k)")
    ->Unit(benchmark::kMillisecond);

void EventVoices(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    auto sound = std::make_shared<SoundBuffer>();
    const auto tone = testing::sine(440, 44100, 44100 * 2);
    for (float v : tone) {
        sound->samples.push_back(v);
        sound->samples.push_back(v);
    }
    SoundInfo looped;
    looped.loopCount = 1000;
    SoundInfo enveloped = looped;
    enveloped.envelope = {{0, 0, 32768}, {44100, 32768, 0}};
    std::vector<float> out(2 * 1024);
    double cpu = 0, audio = 0;
    for (auto _ : state) {
        Mixer m;
        for (int i = 0; i < voices; ++i)
            m.startEvent(static_cast<SoundKey>(i), sound, i % 2 ? enveloped : looped);
        const double c0 = threadCpuSeconds();
        for (int k = 0; k < 43; ++k)  // one second
            m.mix(out.data(), 1024);
        cpu += threadCpuSeconds() - c0;
        audio += 43 * 1024 / 44100.0;
    }
    state.counters["core_pct"] = 100.0 * cpu / audio;
}
BENCHMARK(EventVoices)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// Plays a stream in real time under load and measures how late each frame
// appears after its sound is heard.
void playUnderLoad(benchmark::State& state, const std::shared_ptr<const StreamTrack>& t, double fps)
{
    for (auto _ : state) {
        SoundEngine engine;
        const bool device = QtAudioSink::deviceAvailable();
        std::unique_ptr<AudioSink> sink;
        if (device)
            sink = std::make_unique<QtAudioSink>();
        else
            sink = std::make_unique<NullSink>();
        if (!engine.setSink(std::move(sink))) {
            state.SkipWithError("the audio sink did not start");
            return;
        }
        std::atomic<bool> busy{true};
        std::vector<std::thread> load;
        for (int i = 0; i < 2; ++i)
            load.emplace_back([&] {
                // Ordinary work, whatever the thread that made it runs at.
                (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 0);
                volatile double x = 1;
                while (busy.load(std::memory_order_relaxed))
                    x = std::sqrt(x + 1.0);
            });
        // The player's thread, as the sound host sets it up for a device.
        if (device)
            (void)raiseTimelineThreadPriority();
        const double c0 = processCpuSeconds();
        engine.startStream(1, t, fps, 0);
        // The timeline, as the player runs it: sleeps until the next frame is
        // due by the audio clock (the widget's single-shot timer; here at
        // most 5 ms at a time) and shows the frame the sound has reached,
        // dropping frames it is late for.
        std::vector<double> drift, jumps, wakes;
        int shown = 0, dropped = 0;
        double lastHeardMs = -1, lastWallMs = 0;
        const auto t0 = std::chrono::steady_clock::now();
        auto wallMs = [&] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        double waitMs = 5;
        while (engine.isStreamPlaying(1)) {
            const double before = wallMs();
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(waitMs * 1000)));
            const auto heard = engine.streamFrame(1);
            if (!heard)
                break;
            // Where a late frame comes from: the clock stepping (its advance
            // between two looks differs from the wall clock's) or this thread
            // waking late.
            const double now = wallMs();
            wakes.push_back(now - before - waitMs);
            const double heardMs = *heard * 1000.0 / fps;
            if (lastHeardMs >= 0 && heardMs > 0)
                jumps.push_back(std::fabs((heardMs - lastHeardMs) - (now - lastWallMs)));
            lastHeardMs = heardMs;
            lastWallMs = now;
            const int due = static_cast<int>(std::floor(*heard));
            waitMs = std::clamp((due + 1 - *heard) * 1000.0 / fps, 1.0, 5.0);
            if (due > shown) {
                dropped += due - shown - 1;
                shown = due;
                drift.push_back((*heard - shown) * 1000.0 / fps);
            }
        }
        busy = false;
        for (auto& th : load)
            th.join();
        std::sort(drift.begin(), drift.end());
        auto pct = [&](double p) {
            return drift.empty() ? 0.0 : drift[std::min(drift.size() - 1, static_cast<std::size_t>(p * drift.size()))];
        };
        auto p99 = [](std::vector<double>& v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(0.99 * v.size()))];
        };
        state.counters["clock_step_p99_ms"] = p99(jumps);
        state.counters["clock_step_max_ms"] = jumps.empty() ? 0 : jumps.back();
        state.counters["late_wake_p99_ms"] = p99(wakes);
        state.counters["device"] = device ? 1 : 0;
        state.counters["drift_p50_ms"] = pct(0.50);
        state.counters["drift_p99_ms"] = pct(0.99);
        state.counters["drift_max_ms"] = drift.empty() ? 0 : drift.back();
        state.counters["frames"] = static_cast<double>(drift.size());
        state.counters["dropped"] = dropped;
        state.counters["underruns"] = static_cast<double>(engine.underruns());
        engine.setSink(nullptr);
        (void)c0;
    }
}

void AvDrift(benchmark::State& state)
{
    const double fps = 12;
    const char* env = std::getenv("KELVORA_BENCH_SONG_SECONDS");
    const double seconds = env ? std::max(3.0, std::atof(env)) : 60.0;
    playUnderLoad(state, track(Kind::Mp3_22k, seconds, fps), fps);
}
BENCHMARK(AvDrift)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The demo songs of the program folder (<build>/data1/*.swf), each with the
// stream of its main timeline.
struct Song {
    std::string name;
    double fps = 12;
    std::shared_ptr<const StreamTrack> track;
    std::shared_ptr<const swf::MovieDefinition> movie;
};

std::vector<Song> demoSongs(const QString& programDir)
{
    std::vector<Song> songs;
    const QDir dir(programDir + QStringLiteral("/data1"));
    for (const QString& name : dir.entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        auto parsed = swf::parseMovie(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                static_cast<std::size_t>(bytes.size())));
        if (!parsed)
            continue;
        auto movie = std::make_shared<swf::MovieDefinition>(std::make_shared<swf::Movie>(std::move(*parsed)));
        const swf::Timeline& main = movie->mainTimeline();
        if (!main.streamHead)
            continue;
        Song s;
        s.name = name.toStdString();
        s.fps = movie->frameRate();
        s.track = streamTrackOf(main, *main.streamHead);
        s.movie = movie;
        songs.push_back(std::move(s));
    }
    return songs;
}

void SongCpu(benchmark::State& state, const Song& song)
{
    std::vector<float> out(2 * 1024);
    double cpu = 0, audio = 0;
    for (auto _ : state) {
        SoundEngine engine;
        const double c0 = threadCpuSeconds();
        engine.startStream(1, song.track, song.fps, 0);
        std::size_t frames = 0;
        while (engine.isStreamPlaying(1)) {
            engine.mixFrames(out.data(), 1024);
            frames += 1024;
        }
        cpu += threadCpuSeconds() - c0;
        audio += static_cast<double>(frames) / 44100.0;
    }
    state.counters["core_pct"] = 100.0 * cpu / audio;
    state.counters["song_s"] = audio / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The bench sits in <build>/bench; the program folder is <build>.
    static const auto songs = demoSongs(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    for (const Song& song : songs) {
        benchmark::RegisterBenchmark(("SongCpu/" + song.name).c_str(), [&song](benchmark::State& st) { SongCpu(st, song); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SongAvDrift/" + song.name).c_str(),
                                     [&song](benchmark::State& st) { playUnderLoad(st, song.track, song.fps); })
            ->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
