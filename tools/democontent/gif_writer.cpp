#include "gif_writer.h"

#include <gif_lib.h>

#include <QFile>

#include <memory>
#include <stdexcept>
#include <string>

namespace democontent {

namespace {

[[noreturn]] void fail(const QString& path, int code) {
    throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                 .arg(path, QString::fromUtf8(GifErrorString(code) ? GifErrorString(code) : "GIF error"))
                                 .toStdString());
}

}  // namespace

void writeGif(const QString& path, const std::vector<QImage>& frames, int delayCs) {
    if (frames.empty()) throw std::invalid_argument("a GIF needs at least one frame");
    const int w = frames[0].width(), h = frames[0].height();
    int err = 0;
    const QByteArray name = QFile::encodeName(path);
    GifFileType* gif = EGifOpenFileName(name.constData(), false, &err);
    if (!gif) fail(path, err);
    auto closer = [](GifFileType* g) {
        int e = 0;
        if (g) EGifCloseFile(g, &e);
    };
    std::unique_ptr<GifFileType, decltype(closer)> guard(gif, closer);
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, w, h, 8, 0, nullptr) == GIF_ERROR) fail(path, gif->Error);

    // NETSCAPE2.0 application block: loop for ever.
    static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof app, app) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
        fail(path, gif->Error);

    for (const QImage& frame : frames) {
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
        if (rgb.width() != w || rgb.height() != h) throw std::invalid_argument("GIF frames differ in size");
        std::vector<GifByteType> r(static_cast<std::size_t>(w) * h), g(r.size()), b(r.size()), out(r.size());
        for (int y = 0; y < h; ++y) {
            const uchar* line = rgb.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                r[i] = line[3 * x];
                g[i] = line[3 * x + 1];
                b[i] = line[3 * x + 2];
            }
        }
        int colors = 256;
        std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, nullptr), GifFreeMapObject);
        if (!map) throw std::runtime_error("out of memory for a GIF palette");
        if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &colors, r.data(), g.data(), b.data(),
                              out.data(), map->Colors) == GIF_ERROR)
            throw std::runtime_error("GIF colour quantisation failed");

        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = delayCs;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof ext, ext) == GIF_ERROR) fail(path, gif->Error);
        if (EGifPutImageDesc(gif, 0, 0, w, h, false, map.get()) == GIF_ERROR) fail(path, gif->Error);
        for (int y = 0; y < h; ++y)
            if (EGifPutLine(gif, out.data() + static_cast<std::size_t>(y) * w, w) == GIF_ERROR) fail(path, gif->Error);
    }
    GifFileType* raw = guard.release();
    if (EGifCloseFile(raw, &err) == GIF_ERROR) fail(path, err);
}

}  // namespace democontent
