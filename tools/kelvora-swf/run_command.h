#pragma once
// kelvora-swf run: the conformance runner contract (see the docstring of the
// corpus score.py). Headless, on a manual clock: each iteration runs one frame
// with no waiting.
//
//   run MOVIE (--frames N | --ticks N) [--tick-ms MS] [--quality low|medium|high|best]
//       [--viewport WxH] [--scale-factor F] [--input EVENTS.json] [--with-audio]
//       [--sleep] [--script-timeout S] [--capture NAME:WHEN ...] --out-dir DIR
//       --trace FILE [--audio-peaks FILE] [--teardown] [--cpu-budget S]
//       [--epoch-ms MS] [--utc-offset MINUTES]
//
// --teardown destroys the engine at the end instead of leaving the process at
// once: a check that a finished movie shuts down cleanly (run it under a
// sanitizer).
//
// Date runs on the conformance suite's calendar unless told otherwise: the
// movie starts at 2001-02-02 22:20:06 UTC (--epoch-ms) in a zone 5 h 45 min
// east of UTC (--utc-offset), as the recorded traces were made, so a run
// prints the same dates on any machine.
//
// Exit status 0 whenever the movie loaded, even if it is broken or uses things
// the engine does not support.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "swf/render/render_options.h"

namespace swf::tool {

struct Capture {
    QString name;
    enum class When { Iteration, Last, FsCommand } when = When::Last;
    int iteration = 0;
    bool done = false;
};

struct RunConfig {
    QString movie;
    int frames = 0;  // --frames
    int ticks = 0;   // --ticks
    std::optional<double> tickMs;
    Quality quality = Quality::High;
    int width = 0, height = 0;  // --viewport; 0 = the movie's stage size
    double scaleFactor = 1.0;
    QString inputFile;
    bool withAudio = false;
    bool sleep = false;
    bool teardown = false;
    double scriptTimeout = 15.0;
    std::vector<Capture> captures;
    QString outDir, traceFile, peaksFile;
    // --cpu-budget (--wall-budget, its old name): seconds of the playing
    // thread's CPU time before the run stops early rather than hit the
    // runner's timeout. CPU time, so a loaded machine does not stop a movie
    // that needs only seconds of work.
    double cpuBudgetSeconds = 20.0;
    double epochMs = 981152406000.0;
    int utcOffsetMinutes = 5 * 60 + 45;
};

// Parses the arguments after "run"; returns nullopt (and prints why) on bad usage.
std::optional<RunConfig> parseRunArgs(const QStringList& args);

int runMovie(const QStringList& args);

}  // namespace swf::tool
