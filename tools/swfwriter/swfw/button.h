#pragma once
// DefineButton2 and DefineButtonSound.

#include "swfw/sound.h"

#include <array>

namespace swfw {

struct ButtonRecord {
    bool up = true, over = true, down = true, hitTest = true;  // states showing the character
    std::uint16_t character = 0;
    std::uint16_t depth = 1;
    Matrix matrix;
    CxForm cxform;
    std::optional<std::uint8_t> blendMode;  // version 8 and later
};

// Transition conditions in the order the file writes them, most significant
// bit first; a key press is (code << 1).
namespace ButtonCondition {
inline constexpr std::uint16_t IdleToOverDown = 1u << 15, OutDownToIdle = 1u << 14, OutDownToOverDown = 1u << 13,
                               OverDownToOutDown = 1u << 12, OverDownToOverUp = 1u << 11,
                               OverUpToOverDown = 1u << 10, OverUpToIdle = 1u << 9, IdleToOverUp = 1u << 8,
                               OverDownToIdle = 1u << 0;
constexpr std::uint16_t keyPress(std::uint8_t code) { return static_cast<std::uint16_t>((code & 0x7F) << 1); }
}  // namespace ButtonCondition

struct ButtonCondAction {
    std::uint16_t conditions = ButtonCondition::OverDownToOverUp;  // a release over the button
    Bytes actions;  // action records, End (0) included
};

Tag defineButton2(std::uint16_t id, bool trackAsMenu, const std::vector<ButtonRecord>& records,
                  const std::vector<ButtonCondAction>& actions);

struct ButtonSound {
    std::uint16_t soundId = 0;
    SoundInfo info;
};
// Sounds for OverUpToIdle, IdleToOverUp, OverUpToOverDown and OverDownToOverUp.
Tag defineButtonSound(std::uint16_t buttonId, const std::array<std::optional<ButtonSound>, 4>& sounds);

}  // namespace swfw
