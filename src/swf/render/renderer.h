#pragma once
// The render backend interface. A backend draws a Stage's display list into a
// QPainter under a stage-twips → device transform. QPainterRenderer is the real
// one; NullRenderer draws nothing (headless runs that need no pixels).

#include <QTransform>
#include <memory>

#include "swf/render/render_options.h"

class QPainter;

namespace swf {

class Stage;
class ShapeQuery;

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Draws the stage (background included) clipped to the stage rectangle.
    virtual void render(const Stage& stage, QPainter& painter, const QTransform& twipsToDevice,
                        const RenderOptions& options) = 0;
    // Hit tests on real outlines for the Stage; may be null.
    virtual ShapeQuery* shapeQuery() { return nullptr; }
    // Drops caches (a new movie).
    virtual void reset() {}
};

class NullRenderer : public Renderer {
  public:
    void render(const Stage&, QPainter&, const QTransform&, const RenderOptions&) override {}
};

std::unique_ptr<Renderer> makePainterRenderer();

}  // namespace swf
