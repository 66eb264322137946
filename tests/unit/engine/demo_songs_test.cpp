// The demo songs of the program folder play and render pictures that are not
// blank. Skipped when the movies have not been built.

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <set>

#include "swf/player/player.h"

namespace swf {
namespace {

// Distinct colours in a coarse sample of the picture: a blank frame has one or two.
size_t colourCount(const QImage& img) {
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) colours.insert(img.pixel(x, y));
    return colours.size();
}

TEST(DemoSongs, RenderFramesThatAreNotBlank) {
    QDir dir(QStringLiteral(KELVORA_DEMO_DIR));
    const QStringList songs = dir.entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name);
    if (songs.isEmpty()) GTEST_SKIP() << "no demo songs in " << KELVORA_DEMO_DIR;
    for (const QString& song : songs) {
        SCOPED_TRACE(song.toStdString());
        Player p;
        ASSERT_TRUE(p.loadFile(dir.filePath(song))) << p.loadErrorDetail();
        ASSERT_GT(p.totalFrames(), 1);
        EXPECT_FALSE(p.isActionScript3());
        int middle = p.totalFrames() / 2;
        for (int f = 1; f <= middle; ++f) {
            p.runFrame();
            if (f == 1 || f == middle) {
                QImage img = p.renderImage(QSize(320, 240));
                EXPECT_GT(colourCount(img), 16u) << "frame " << f << " looks blank";
            }
        }
    }
}

// Partial repaints (only the damaged part of the back buffer re-rendered) must
// give the same picture as rendering every frame from scratch.
TEST(DemoSongs, PartialRepaintsMatchFullRenders) {
    QDir dir(QStringLiteral(KELVORA_DEMO_DIR));
    const QStringList songs = dir.entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name);
    if (songs.isEmpty()) GTEST_SKIP() << "no demo songs in " << KELVORA_DEMO_DIR;
    for (const QString& song : songs.mid(0, 4)) {
        SCOPED_TRACE(song.toStdString());
        Player p;
        ASSERT_TRUE(p.loadFile(dir.filePath(song)));
        QImage screen(QSize(400, 300), QImage::Format_ARGB32_Premultiplied);
        QRectF area(0, 0, 400, 300);
        int partial = 0;
        for (int f = 1; f <= 80; ++f) {
            p.runFrame();
            QRect dirty = p.pendingDamage(area);
            if (!dirty.isEmpty() && dirty != p.stageRectIn(area).toAlignedRect()) ++partial;
            {
                QPainter painter(&screen);
                p.paintCached(painter, area);
            }
            QImage full = p.renderImage(QSize(400, 300));
            QRect stageRect = p.stageRectIn(area).toAlignedRect() & screen.rect();
            int differing = 0;
            for (int y = stageRect.top(); y <= stageRect.bottom(); ++y)
                for (int x = stageRect.left(); x <= stageRect.right(); ++x)
                    differing += screen.pixel(x, y) != full.pixel(x, y);
            ASSERT_LE(differing, 12) << "frame " << f;
        }
        EXPECT_GT(partial, 0) << "no frame was repainted partially";
    }
}

}  // namespace
}  // namespace swf
