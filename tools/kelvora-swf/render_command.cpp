#include "render_command.h"

#include <QImage>
#include <cstdio>

#include "swf/player/engine_hosts.h"
#include "swf/player/player.h"

namespace swf::tool {

int renderMovie(const QStringList& args) {
    QString movie, out = QStringLiteral("frame.png");
    int frame = 1, w = 0, h = 0;
    Quality quality = Quality::High;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QStringLiteral("--frame"))
            frame = std::max(1, next().toInt());
        else if (a == QStringLiteral("-o") || a == QStringLiteral("--output"))
            out = next();
        else if (a == QStringLiteral("--size")) {
            QStringList wh = next().split(QLatin1Char('x'));
            if (wh.size() == 2) {
                w = wh[0].toInt();
                h = wh[1].toInt();
            }
        } else if (a == QStringLiteral("--quality")) {
            QString q = next().toLower();
            quality = q == QStringLiteral("low")      ? Quality::Low
                      : q == QStringLiteral("medium") ? Quality::Medium
                                                      : Quality::High;
        } else if (movie.isEmpty())
            movie = a;
    }
    if (movie.isEmpty()) {
        std::fprintf(stderr,
                     "usage: kelvora-swf render MOVIE [--frame N] [-o OUT.png] [--size WxH] "
                     "[--quality low|medium|high]\n");
        return 2;
    }
    Player player;
    HostOptions ho;
    ho.headless = true;
    ho.withAudio = false;
    installEngineHosts(player, ho);
    if (!player.loadFile(movie)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(movie), player.loadErrorDetail().c_str());
        return 1;
    }
    RenderOptions ro;
    ro.quality = quality;
    player.setRenderOptions(ro);
    for (int i = 0; i < frame; ++i) player.runFrame();
    QSizeF s = player.stageSize();
    QSize size(w > 0 ? w : int(s.width() + 0.5), h > 0 ? h : int(s.height() + 0.5));
    QImage img = player.renderImage(size);
    if (!img.save(out, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s: frame %d (%d of %d on the main timeline) -> %s\n", qPrintable(movie), frame,
                player.frameNum() + 1, player.totalFrames(), qPrintable(out));
    return 0;
}

}  // namespace swf::tool
