// Engine benchmarks (the measures), on the demo songs at 1024x768, high quality:
//   BM_ReferenceScene      200 anti-aliased solid shapes drawn with plain QPainter
//   BM_DemoMovie/<song>    advance + render of each frame; p99 (thread CPU time,
//                          and wall time) as a fraction of the frame period
//                          (target <= 0.60), p99 against the
//                          reference scene, and peak heap growth against
//                          4 x file size + 60 MB
//   BM_UnchangedFrame/<song> a frame whose display list did not change (advance
//                          + the widget's no-repaint decision), as a fraction
//                          of a full redraw (target <= 0.05)
// The songs come from the program folder (KELVORA_DEMO_DIR, or the env var of
// the same name).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <vector>

#include "swf/player/engine_hosts.h"
#include "swf/player/player.h"
#include "swf/timeline/stage.h"

namespace {

const QSize kSize(1024, 768);
double g_referenceMs = 0;

// CPU time of this thread in ms: on a shared machine the wall clock also counts
// the time other processes held the cores.
double threadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

size_t heapBytes() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void BM_ReferenceScene(benchmark::State& state) {
    QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator rng(42);
    struct Item {
        QPainterPath path;
        QColor color;
    };
    std::vector<Item> items;
    for (int i = 0; i < 200; ++i) {
        QPainterPath p;
        double x = rng.bounded(kSize.width()), y = rng.bounded(kSize.height());
        double w = 20 + rng.bounded(160), h = 20 + rng.bounded(160);
        if (i % 2)
            p.addEllipse(QRectF(x, y, w, h));
        else
            p.addRoundedRect(QRectF(x, y, w, h), 12, 12);
        items.push_back({p, QColor::fromRgb(rng.generate() | 0xff000000u)});
    }
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        double c0 = threadCpuMs();
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const Item& it : items) p.fillPath(it.path, it.color);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        total += threadCpuMs() - c0;
        ++n;
    }
    g_referenceMs = n ? total / n : 0;
    state.counters["frame_ms"] = g_referenceMs;
}

void BM_DemoMovie(benchmark::State& state, QString path) {
    size_t base = heapBytes();
    size_t peak = base;
    swf::Player player;
    // With the script and sound engines, as the program plays it (the sound mixed
    // but not sent to a device).
    // KELVORA_BENCH_NO_HOSTS=1 measures the timeline and renderer alone.
    if (qEnvironmentVariableIsEmpty("KELVORA_BENCH_NO_HOSTS")) {
        swf::HostOptions hosts;
        hosts.headless = true;
        swf::installEngineHosts(player, hosts);
    }
    if (!player.loadFile(path)) {
        state.SkipWithError("cannot load the movie");
        return;
    }
    swf::RenderOptions o;
    o.quality = swf::Quality::High;
    player.setRenderOptions(o);
    QImage target(kSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms, cpu;
    int frames = player.totalFrames();
    int k = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = threadCpuMs();
        player.runFrame();
        {
            QPainter p(&target);
            player.paintCached(p, QRectF(QPointF(0, 0), QSizeF(kSize)));
        }
        cpu.push_back(threadCpuMs() - c0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        peak = std::max(peak, heapBytes());
        if (++k >= frames) k = 0;
    }
    double p99 = percentile(cpu, 0.99);
    double p99wall = percentile(ms, 0.99);
    double period = 1000.0 / player.frameRate();
    double fileMb = QFileInfo(path).size() / 1048576.0;
    state.counters["p99_ms"] = p99;
    state.counters["p99_of_period"] = p99 / period;
    state.counters["p99_wall_of_period"] = p99wall / period;
    if (g_referenceMs > 0) state.counters["p99_vs_reference"] = p99 / g_referenceMs;
    state.counters["peak_mb"] = double(peak - std::min(peak, base)) / 1048576.0;
    state.counters["budget_mb"] = 4 * fileMb + 60;
}

void stopAll(swf::MovieClip& clip) {
    clip.stop();
    for (const auto& [d, o] : clip.children().items())
        if (o->kind() == swf::DisplayKind::MovieClip) stopAll(static_cast<swf::MovieClip&>(*o));
}

// A frame whose display list did not change: the timeline advances (every clip
// is held by stop(), as at the end of a song) and the widget sees the same
// render version, so it neither renders nor repaints. Also reported: the blit
// of the back buffer when the window system asks for a repaint anyway.
void BM_UnchangedFrame(benchmark::State& state, QString path) {
    swf::Player player;
    if (!player.loadFile(path)) {
        state.SkipWithError("cannot load the movie");
        return;
    }
    QImage target(kSize, QImage::Format_ARGB32_Premultiplied);
    QRectF area(QPointF(0, 0), QSizeF(kSize));
    for (int i = 0; i < 60; ++i) player.runFrame();
    stopAll(player.stage()->root());
    player.runFrame();
    double full = 0;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        QImage img = player.renderImage(kSize);
        benchmark::DoNotOptimize(img.constBits());
        full += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
    }
    full /= 5;
    {
        QPainter p(&target);
        player.paintCached(p, area);
    }
    uint64_t painted = player.renderVersion();
    double total = 0;
    int n = 0, repaints = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        player.runFrame();
        if (player.renderVersion() != painted) {
            QPainter p(&target);
            player.paintCached(p, area);
            painted = player.renderVersion();
            ++repaints;
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        ++n;
    }
    double blit = 0;
    for (int i = 0; i < 20; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        QPainter p(&target);
        player.paintCached(p, area);
        p.end();
        blit += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
    }
    state.counters["unchanged_ms"] = total / std::max(n, 1);
    state.counters["full_ms"] = full;
    state.counters["unchanged_of_full"] = full > 0 ? (total / std::max(n, 1)) / full : 0;
    state.counters["blit_ms"] = blit / 20;
    state.counters["repaints"] = repaints;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString dir = qEnvironmentVariable("KELVORA_DEMO_DIR", QStringLiteral(KELVORA_DEMO_DIR));
    benchmark::RegisterBenchmark("BM_ReferenceScene", BM_ReferenceScene)
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
    const QStringList songs =
        QDir(dir).entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name);
    for (const QString& f : songs) {
        QString path = QDir(dir).filePath(f);
        std::string name = QFileInfo(f).completeBaseName().toStdString();
        benchmark::RegisterBenchmark(("BM_DemoMovie/" + name).c_str(), BM_DemoMovie, path)
            ->Iterations(300)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_UnchangedFrame/" + name).c_str(), BM_UnchangedFrame, path)
            ->Iterations(200)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
