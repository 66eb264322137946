#include "run_command.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <time.h>

#include "input_events.h"
#include "tick_schedule.h"
#include "swf/player/engine_hosts.h"
#include "swf/player/player.h"
#include "swf/timeline/movie_definition.h"
#include "swf/timeline/stage.h"

namespace swf::tool {

namespace {

std::optional<Quality> parseQuality(const QString& q) {
    QString s = q.toLower();
    if (s == QStringLiteral("low")) return Quality::Low;
    if (s == QStringLiteral("medium")) return Quality::Medium;
    if (s == QStringLiteral("high")) return Quality::High;
    if (s.startsWith(QStringLiteral("best")) || s.startsWith(QStringLiteral("high")) ||
        s.startsWith(QStringLiteral("8x8")) || s.startsWith(QStringLiteral("16x16")))
        return Quality::Best;
    return std::nullopt;
}

}  // namespace

std::optional<RunConfig> parseRunArgs(const QStringList& args) {
    RunConfig c;
    auto fail = [](const char* why) -> std::optional<RunConfig> {
        std::fprintf(stderr, "kelvora-swf run: %s\n", why);
        return std::nullopt;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QStringLiteral("--frames"))
            c.frames = next().toInt();
        else if (a == QStringLiteral("--ticks"))
            c.ticks = next().toInt();
        else if (a == QStringLiteral("--tick-ms"))
            c.tickMs = next().toDouble();
        else if (a == QStringLiteral("--quality")) {
            auto q = parseQuality(next());
            if (q) c.quality = *q;
        } else if (a == QStringLiteral("--viewport")) {
            QStringList wh = next().split(QLatin1Char('x'));
            if (wh.size() == 2) {
                c.width = wh[0].toInt();
                c.height = wh[1].toInt();
            }
        } else if (a == QStringLiteral("--scale-factor"))
            c.scaleFactor = next().toDouble();
        else if (a == QStringLiteral("--input"))
            c.inputFile = next();
        else if (a == QStringLiteral("--with-audio"))
            c.withAudio = true;
        else if (a == QStringLiteral("--sleep"))
            c.sleep = true;
        else if (a == QStringLiteral("--teardown"))
            c.teardown = true;
        else if (a == QStringLiteral("--script-timeout"))
            c.scriptTimeout = next().toDouble();
        else if (a == QStringLiteral("--capture")) {
            QString arg = next();
            int colon = arg.lastIndexOf(QLatin1Char(':'));
            if (colon <= 0) return fail("--capture needs NAME:WHEN");
            Capture cap;
            cap.name = arg.left(colon);
            QString when = arg.mid(colon + 1);
            if (when == QStringLiteral("last"))
                cap.when = Capture::When::Last;
            else if (when == QStringLiteral("fscommand"))
                cap.when = Capture::When::FsCommand;
            else {
                cap.when = Capture::When::Iteration;
                cap.iteration = when.toInt();
            }
            c.captures.push_back(cap);
        } else if (a == QStringLiteral("--out-dir"))
            c.outDir = next();
        else if (a == QStringLiteral("--trace"))
            c.traceFile = next();
        else if (a == QStringLiteral("--audio-peaks"))
            c.peaksFile = next();
        else if (a == QStringLiteral("--cpu-budget") || a == QStringLiteral("--wall-budget"))
            c.cpuBudgetSeconds = next().toDouble();
        else if (a == QStringLiteral("--epoch-ms"))
            c.epochMs = next().toDouble();
        else if (a == QStringLiteral("--utc-offset"))
            c.utcOffsetMinutes = next().toInt();
        else if (a.startsWith(QStringLiteral("--"))) {
            std::fprintf(stderr, "kelvora-swf run: ignoring unknown option %s\n", qPrintable(a));
        } else if (c.movie.isEmpty())
            c.movie = a;
    }
    if (c.movie.isEmpty()) return fail("no movie given");
    if (c.frames <= 0 && c.ticks <= 0) c.frames = 1;
    if (c.outDir.isEmpty()) c.outDir = QStringLiteral(".");
    return c;
}

int runMovie(const QStringList& args) {
    auto parsed = parseRunArgs(args);
    if (!parsed) return 2;
    RunConfig cfg = *parsed;
    QElapsedTimer wall;
    wall.start();
    // The playing thread's CPU clock, read by the loop and by the watchdog.
    clockid_t playClock = CLOCK_THREAD_CPUTIME_ID;
    if (pthread_getcpuclockid(pthread_self(), &playClock) != 0) playClock = CLOCK_PROCESS_CPUTIME_ID;
    auto cpuSeconds = [playClock] {
        timespec ts{};
        clock_gettime(playClock, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    };

    QFile traceOut;
    std::mutex traceLock;
    if (!cfg.traceFile.isEmpty()) {
        traceOut.setFileName(cfg.traceFile);
        if (!traceOut.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(cfg.traceFile));
            return 1;
        }
    }
    QDir().mkpath(cfg.outDir);

    // The regression runs also check every finished movie shuts down cleanly.
    if (qEnvironmentVariableIsSet("KELVORA_SWF_TEARDOWN")) cfg.teardown = true;
    Limits limits;
    limits.scriptTimeoutSeconds = cfg.scriptTimeout;
    Player player(limits);
    HostOptions hostOptions;
    hostOptions.withAudio = cfg.withAudio;
    hostOptions.headless = true;
    hostOptions.scriptTimeoutSeconds = cfg.scriptTimeout;
    hostOptions.startEpochMs = cfg.epochMs;
    hostOptions.utcOffsetMinutes = cfg.utcOffsetMinutes;
    installEngineHosts(player, hostOptions);
    if (!player.loadFile(cfg.movie)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(cfg.movie), player.loadErrorDetail().c_str());
        return 1;
    }
    RenderOptions ro;
    ro.quality = cfg.quality;
    player.setRenderOptions(ro);
    QSizeF stagePx = player.stageSize();
    QSize size(cfg.width > 0 ? cfg.width : int(stagePx.width() + 0.5),
               cfg.height > 0 ? cfg.height : int(stagePx.height() + 0.5));
    if (size.width() <= 0 || size.height() <= 0) size = QSize(550, 400);
    QRectF area(QPointF(0, 0), QSizeF(size));
    if (cfg.width > 0 && cfg.height > 0 && cfg.scaleFactor > 0)
        player.stage()->setViewportSize(cfg.width / cfg.scaleFactor, cfg.height / cfg.scaleFactor);

    bool quit = false;
    std::vector<QString> fsCaptures;
    Stage* stage = player.stage();
    stage->setTraceHandler([&](const std::string& line) {
        std::lock_guard<std::mutex> g(traceLock);
        if (traceOut.isOpen()) {
            traceOut.write(line.data(), qint64(line.size()));
            traceOut.write("\n", 1);
        }
    });

    // A run never hangs: should one frame's work outlast the CPU budget (a
    // script stuck in a loop the engine cannot interrupt), the watchdog keeps
    // the trace written so far and ends the run. A playing thread that waits
    // without using the processor is stopped after four times the budget of
    // wall-clock time.
    std::mutex doneLock;
    std::condition_variable doneCv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lk(doneLock);
        const double limit = cfg.cpuBudgetSeconds + 3;
        for (;;) {
            if (doneCv.wait_for(lk, std::chrono::milliseconds(100), [&] { return done; })) return;
            if (cpuSeconds() > limit || wall.elapsed() > 4 * limit * 1000) break;
        }
        {
            std::lock_guard<std::mutex> g(traceLock);
            if (traceOut.isOpen()) traceOut.flush();
        }
        std::fprintf(stderr, "kelvora-swf run: a frame ran past the time budget; stopping\n");
        std::fflush(stderr);
        std::_Exit(0);
    });
    auto finish = [&](int rc) {
        {
            std::lock_guard<std::mutex> g(doneLock);
            done = true;
        }
        doneCv.notify_all();
        watchdog.join();
        {
            std::lock_guard<std::mutex> g(traceLock);
            if (traceOut.isOpen()) traceOut.close();
        }
        // Everything is written; skip tearing the engine down (nothing left to
        // gain from it, and a host's teardown must not turn a finished run
        // into a failure).
        std::fflush(stdout);
        std::fflush(stderr);
        if (!cfg.teardown) std::_Exit(rc);
    };
    auto onFsCommand = [&](const std::string& cmd, const std::string& arg) {
        QString c = QString::fromStdString(cmd).toLower();
        if (c == QStringLiteral("quit"))
            quit = true;
        else if (c == QStringLiteral("captureimage"))
            fsCaptures.push_back(QString::fromStdString(arg));
    };
    stage->setFsCommandHandler(onFsCommand);

    std::vector<std::vector<InputEvent>> input;
    if (!cfg.inputFile.isEmpty()) {
        QString err;
        input = loadInputEvents(cfg.inputFile, &err);
        if (!err.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(err));
    }
    size_t nextBatch = 0;
    auto inject = [&](const std::vector<InputEvent>& batch) {
        for (const InputEvent& e : batch) {
            QPointF pos(e.x, e.y);
            switch (e.type) {
                case InputEvent::Type::MouseMove:
                    player.mouseMove(pos, area);
                    break;
                case InputEvent::Type::MouseDown:
                    player.mouseDown(pos, area, e.button);
                    break;
                case InputEvent::Type::MouseUp:
                    player.mouseUp(pos, area, e.button);
                    break;
                case InputEvent::Type::MouseWheel:
                    player.mouseWheel(e.wheel);
                    break;
                case InputEvent::Type::KeyDown:
                    player.keyDown(e.keyCode, e.charCode);
                    break;
                case InputEvent::Type::KeyUp:
                    player.keyUp(e.keyCode, e.charCode);
                    break;
                case InputEvent::Type::TextInput:
                    if (e.charCode > 0) player.textInput(char32_t(e.charCode));
                    break;
                case InputEvent::Type::TextControl:
                    // Editing keys the player does not know are left alone.
                    if (e.control) player.textControl(*e.control);
                    break;
                default:
                    break;
            }
        }
    };

    auto save = [&](const QString& name) {
        QImage img = player.renderImage(size).convertToFormat(QImage::Format_RGBA8888);
        QString path = QDir(cfg.outDir).filePath(name + QStringLiteral(".png"));
        if (!img.save(path, "PNG")) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    };

    QFile peaksOut;
    if (!cfg.peaksFile.isEmpty()) {
        peaksOut.setFileName(cfg.peaksFile);
        (void)peaksOut.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    const double frameMs = player.frameMs();
    const double dt = cfg.tickMs.value_or(frameMs);
    const int iterations = cfg.frames > 0 ? cfg.frames : cfg.ticks;
    TickSchedule ticks(dt, frameMs);
    // First iteration: the root's first frame; preloading (init actions) ran at load.
    for (int k = 1; k <= iterations && !quit; ++k) {
        if (cfg.frames > 0) {
            player.runFrame(dt);
        } else {
            const TickStep step = ticks.next();
            for (int i = 0; i < step.frames; ++i) player.runFrame(i == 0 ? step.firstFrameMs : 0.0);
            if (step.passMs > 0) player.passTime(step.passMs);
        }
        // 1. fscommands issued during this iteration.
        for (const QString& name : fsCaptures) {
            save(name);
            for (Capture& c : cfg.captures)
                if (c.when == Capture::When::FsCommand && c.name == name) c.done = true;
        }
        fsCaptures.clear();
        // 2. audio
        if (peaksOut.isOpen()) {
            double peak = player.soundHost() ? player.soundHost()->lastFramePeak() : 0.0;
            peaksOut.write(QByteArray::number(peak, 'f', 6) + '\n');
        }
        // 3. input up to the next Wait
        if (nextBatch < input.size()) inject(input[nextBatch++]);
        // 4-5. captures due after this iteration
        for (Capture& c : cfg.captures) {
            if (!c.done && c.when == Capture::When::Iteration && c.iteration == k) {
                save(c.name);
                c.done = true;
            }
        }
        if (cfg.sleep) QThread::usleep((unsigned long)(dt * 1000));
        if (cpuSeconds() > cfg.cpuBudgetSeconds) {
            std::fprintf(stderr,
                         "kelvora-swf run: stopped after %d of %d iterations (time budget)\n", k,
                         iterations);
            break;
        }
    }
    // The last-frame captures, and any capture whose trigger never came (so the
    // runner still gets a picture to compare).
    for (Capture& c : cfg.captures) {
        if (!c.done) {
            save(c.name);
            c.done = true;
        }
    }
    if (peaksOut.isOpen()) peaksOut.close();
    finish(0);
    return 0;
}

}  // namespace swf::tool
