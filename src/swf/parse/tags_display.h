#pragma once
// Display-list tags: PlaceObject 1..3 and RemoveObject 1..2, with clip actions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/parse/records.h"

namespace swf {

// CLIPEVENTFLAGS, normalised to one 32-bit set (SWF 5 stores only the low 16 bits).
enum ClipEvent : uint32_t {
    ClipEventLoad = 1u << 0,
    ClipEventEnterFrame = 1u << 1,
    ClipEventUnload = 1u << 2,
    ClipEventMouseMove = 1u << 3,
    ClipEventMouseDown = 1u << 4,
    ClipEventMouseUp = 1u << 5,
    ClipEventKeyDown = 1u << 6,
    ClipEventKeyUp = 1u << 7,
    ClipEventData = 1u << 8,
    ClipEventInitialize = 1u << 9,
    ClipEventPress = 1u << 10,
    ClipEventRelease = 1u << 11,
    ClipEventReleaseOutside = 1u << 12,
    ClipEventRollOver = 1u << 13,
    ClipEventRollOut = 1u << 14,
    ClipEventDragOver = 1u << 15,
    ClipEventDragOut = 1u << 16,
    ClipEventKeyPress = 1u << 17,
    ClipEventConstruct = 1u << 18,
};

struct ClipActionRecord {
    uint32_t events = 0;  // ClipEvent bits
    uint8_t keyCode = 0;  // for ClipEventKeyPress
    std::vector<uint8_t> actions;
    bool operator==(const ClipActionRecord&) const = default;
};

struct ClipActions {
    uint32_t allEvents = 0;
    std::vector<ClipActionRecord> records;
    bool operator==(const ClipActions&) const = default;
};

// PlaceObject (version 1: character, depth, matrix, colour transform without
// alpha), PlaceObject2 (move/replace flags, ratio, name, clip depth, clip actions)
// and PlaceObject3 (class name, filters, blend mode, cacheAsBitmap, visibility,
// opaque background).
struct PlaceObject {
    uint8_t version = 2;
    bool move = false;  // modify the object already at `depth`
    uint16_t depth = 0;
    std::optional<uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    std::optional<ClipActions> clipActions;
    std::optional<std::string> className;
    std::optional<std::vector<Filter>> filters;
    std::optional<BlendMode> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::optional<bool> visible;
    std::optional<Rgba> backgroundColor;
    bool operator==(const PlaceObject&) const = default;
};

// RemoveObject (version 1 names the character too) and RemoveObject2.
struct RemoveObject {
    uint8_t version = 2;
    uint16_t characterId = 0;
    uint16_t depth = 0;
    bool operator==(const RemoveObject&) const = default;
};

}  // namespace swf
