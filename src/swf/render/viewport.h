#pragma once
// The "ShowAll" scale mode: the whole stage, scaled uniformly to fit the area,
// centred, with letterbox bars on the two remaining sides.

#include <QRectF>
#include <QTransform>

#include "swf/parse/records.h"

namespace swf {

// The device rectangle of the stage inside `area`.
QRectF showAllRect(const Rect& stageTwips, const QRectF& area);
// Stage twips → device pixels for that rectangle.
QTransform showAllTransform(const Rect& stageTwips, const QRectF& area);

}  // namespace swf
