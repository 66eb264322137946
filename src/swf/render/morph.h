#pragma once
// DefineMorphShape at a ratio: styles and edges interpolated between the start
// and end shapes. `t` is ratio / 65535.

#include "swf/parse/records.h"
#include "swf/parse/tags_shape.h"

namespace swf {

Shape interpolateMorph(const DefineMorphShape& m, double t);
FillStyle lerpFill(const FillStyle& a, const FillStyle& b, double t);

}  // namespace swf
