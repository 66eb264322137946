// kelvora-swf: inspect, run and render SWF movies with the engine, headless.
//   kelvora-swf info MOVIE
//   kelvora-swf dump MOVIE          (every tag, for debugging)
//   kelvora-swf run MOVIE ...      (the conformance runner contract, see run_command.h)
//   kelvora-swf render MOVIE [--frame N] [-o out.png] [--size WxH] [--quality q]

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "info_command.h"
#include "render_command.h"
#include "run_command.h"

int main(int argc, char** argv) {
    // Headless by default: no display server is needed to run or render.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: kelvora-swf info|run|render MOVIE [options]\n");
        return 2;
    }
    QString cmd = args.takeFirst();
    if (cmd == QStringLiteral("info")) return swf::tool::runInfo(args);
    if (cmd == QStringLiteral("dump")) return swf::tool::runDump(args);
    if (cmd == QStringLiteral("run")) return swf::tool::runMovie(args);
    if (cmd == QStringLiteral("render")) return swf::tool::renderMovie(args);
    std::fprintf(stderr, "unknown command %s\n", qPrintable(cmd));
    return 2;
}
