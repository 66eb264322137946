// Test-only runner: plays the main timeline's scripts of a movie with the
// standalone root (no display list) and prints the trace log. Used to
// measure the language core on the corpus; the real runner is kelvora-swf.
//
//   avm1-harness MOVIE.swf [--frames N] [--tick-ms MS]

#include <QCoreApplication>
#include <QStringList>
#include <cmath>
#include <cstdio>

#include "standalone_movie.h"
#include "swf/avm1/timers.h"

using namespace swf::avm1;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: avm1-harness MOVIE.swf [--frames N] [--tick-ms MS]\n");
        return 2;
    }
    int frames = 1;
    double tickMs = -1;
    for (int i = 2; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--frames")) frames = args[++i].toInt();
        else if (args[i] == QStringLiteral("--tick-ms")) tickMs = args[++i].toDouble();
    }
    testing::StandaloneMovie movie;
    QString error;
    if (!testing::loadStandaloneMovie(args[1], movie, error)) {
        std::fprintf(stderr, "avm1-harness: %s\n", qPrintable(error));
        return 1;
    }
    if (tickMs <= 0) tickMs = 1000.0 / (movie.frameRate > 0 ? movie.frameRate : 12);
    Vm vm(movie.version);
    double now = 0;
    bool quit = false;
    vm.host().log = [](const QString& s) {
        const QByteArray b = s.toUtf8();
        std::fwrite(b.constData(), 1, b.size(), stdout);
    };
    vm.host().timerMs = [&now] { return now; };
    vm.host().fsCommand = [&quit](const QString& cmd, const QString&) {
        if (cmd.compare(QStringLiteral("quit"), Qt::CaseInsensitive) == 0) quit = true;
    };
    auto* root = vm.heap().make<testing::StandaloneRoot>(vm.protos().movieClip ? vm.protos().movieClip
                                                                                : vm.protos().object,
                                                         &movie);
    vm.host().level = [root](int n) -> ClipObject* { return n == 0 ? root : nullptr; };
    vm.setRootProvider([root](Tracer& t) { t.mark(root); });
    for (int i = 0; i < frames && !quit; ++i) {
        vm.beginFrame();
        root->step(vm);
        now += tickMs;
        vm.timers().run(vm, now);
        vm.collectGarbage();
    }
    std::fflush(stdout);
    return 0;
}
