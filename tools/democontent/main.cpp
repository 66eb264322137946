// kelvora-democontent: makes the demo program folder's content. The build
// runs it; see data/CMakeLists.txt.
//
//   kelvora-democontent movie <catalogue.tsv> <data dir> <文件名> <out.swf>
//   kelvora-democontent database <catalogue.tsv> <out data0>
//   kelvora-democontent backgrounds <folder>
//   kelvora-democontent design <folder>

#include "catalogue.h"
#include "database_writer.h"
#include "db_password.h"
#include "pictures.h"
#include "song_movie.h"
#include "tune.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <memory>

using namespace democontent;

namespace {

int usage() {
    std::fputs("usage: kelvora-democontent movie <catalogue.tsv> <data dir> <file name> <out.swf>\n"
               "       kelvora-democontent database <catalogue.tsv> <out data0>\n"
               "       kelvora-democontent backgrounds <folder>\n"
               "       kelvora-democontent design <folder>\n",
               stderr);
    return 2;
}

QStringList readLyrics(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()).toStdString());
    QStringList lines;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) lines << l.trimmed();
    return lines;
}

int makeMovie(const QStringList& a) {
    const auto rows = loadCatalogue(a[0]);
    const QString dataDir = a[1], fileName = a[2], out = a[3];
    for (const CatalogueRow& r : rows) {
        if (r.fileName != fileName) continue;
        const Tune tune = loadTune(dataDir + QStringLiteral("/tunes/") + r.tune + QStringLiteral(".tune"));
        const QStringList lyrics = readLyrics(dataDir + QStringLiteral("/lyrics/") + r.fileName + QStringLiteral(".txt"));
        SongMovieInfo info;
        const swfw::Bytes bytes = buildSongMovie(r, tune, lyrics, {}, &info);
        QDir().mkpath(QFileInfo(out).absolutePath());
        // QSaveFile writes beside the target and renames on commit, so a
        // broken build never leaves half a movie.
        QSaveFile f(out);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()) ||
            !f.commit())
            throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(out, f.errorString()).toStdString());
        std::printf("%s.swf: %d frames, %.1f s, %zu KB\n", qPrintable(fileName), info.frames, info.seconds,
                    info.bytes / 1024);
        return 0;
    }
    throw std::runtime_error(QStringLiteral("%1 is not in %2").arg(fileName, a[0]).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const QString mode = QString::fromLocal8Bit(argv[1]);
    // Pictures and fonts need a GUI application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (mode == QLatin1String("database"))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    const QStringList args = app->arguments().mid(2);
    try {
        if (mode == QLatin1String("movie") && args.size() == 4) return makeMovie(args);
        if (mode == QLatin1String("database") && args.size() == 2) {
            const auto rows = loadCatalogue(args[0]);
            const auto result = writeDatabase(args[1], rows, kelvora::databasePassword());
            std::printf("%s: %s\n", qPrintable(args[1]),
                        result == DatabaseResult::Written ? "written" : "exists, left as it is");
            return 0;
        }
        if (mode == QLatin1String("backgrounds") && args.size() == 1) {
            writeBackgrounds(args[0]);
            return 0;
        }
        if (mode == QLatin1String("design") && args.size() == 1) {
            writeDesignPictures(args[0]);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvora-democontent: %s\n", e.what());
        return 1;
    }
    return usage();
}
