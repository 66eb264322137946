#pragma once
// Fill and line styles → QBrush / QPen under a colour transform.

#include <QBrush>
#include <QPen>
#include <QTransform>

#include "swf/parse/records.h"

namespace swf {

class RenderCache;

QTransform toQt(const Matrix& m);
QColor toQColor(const Rgba& c, const ColorTransform& cx);

// The brush for a gradient or solid fill (bitmap fills are drawn by the caller).
QBrush gradientBrush(const FillStyle& f, const ColorTransform& cx);

// A pen for the line style; `deviceScale` is the length of one shape twip on the
// device, used for the one-pixel minimum width and the no-scale flags.
QPen linePen(const LineStyle& l, const ColorTransform& cx, double deviceScale, double stageScale);

}  // namespace swf
