#pragma once
// Tags that carry ActionScript 1/2 byte code. The bytes stay raw here: the
// script host decodes them; the engine itself only understands the few simple
// timeline actions (see timeline/basic_actions.h).

#include <cstdint>
#include <vector>

namespace swf {

struct DoAction {
    std::vector<uint8_t> actions;
    bool operator==(const DoAction&) const = default;
};

// Runs once, before the first frame that uses the sprite, whichever clip instance exists.
struct DoInitAction {
    uint16_t spriteId = 0;
    std::vector<uint8_t> actions;
    bool operator==(const DoInitAction&) const = default;
};

}  // namespace swf
