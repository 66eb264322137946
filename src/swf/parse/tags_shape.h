#pragma once
// Shape and morph-shape definitions.

#include <cstdint>
#include <vector>

#include "swf/parse/records.h"

namespace swf {

// DefineShape, DefineShape2 (more styles), DefineShape3 (RGBA), DefineShape4
// (edge bounds, LINESTYLE2, focal gradients, winding rule flag).
struct DefineShape {
    uint8_t version = 1;
    uint16_t id = 0;
    Rect bounds;
    Rect edgeBounds;
    bool usesFillWindingRule = false, usesNonScalingStrokes = false, usesScalingStrokes = false;
    Shape shape;
    bool operator==(const DefineShape&) const = default;
};

// DefineMorphShape and DefineMorphShape2. Style i of `startFills` morphs into
// `endFills[i]`; edges pair up record by record (style changes only in start).
struct DefineMorphShape {
    uint8_t version = 1;
    uint16_t id = 0;
    Rect startBounds, endBounds;
    Rect startEdgeBounds, endEdgeBounds;
    bool usesNonScalingStrokes = false, usesScalingStrokes = false;
    std::vector<FillStyle> startFills, endFills;
    std::vector<LineStyle> startLines, endLines;
    Shape startEdges;  // styleTables[0] holds startFills / startLines
    Shape endEdges;
    bool operator==(const DefineMorphShape&) const = default;
};

}  // namespace swf
