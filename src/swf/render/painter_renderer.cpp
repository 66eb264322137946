#include <QPainter>

#include "swf/render/renderer.h"
#include "swf/timeline/stage.h"

namespace swf {

namespace {

class PainterRenderer : public Renderer {
public:
    void render(const Stage& stage, QPainter& p, const QTransform& t, const RenderOptions&) override {
        const Header& h = stage.movie().header();
        Rgba bg = stage.movie().backgroundColor();
        QRectF stageRect(h.frameSize.xMin, h.frameSize.yMin, h.frameSize.width(), h.frameSize.height());
        p.save();
        p.setTransform(t, false);
        p.fillRect(stageRect, QColor(bg.r, bg.g, bg.b));
        p.restore();
    }
};

}  // namespace

std::unique_ptr<Renderer> makePainterRenderer() { return std::make_unique<PainterRenderer>(); }

}  // namespace swf
