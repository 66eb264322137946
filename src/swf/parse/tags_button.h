#pragma once
// Buttons.

#include <cstdint>
#include <optional>
#include <vector>

#include "swf/parse/records.h"

namespace swf {

enum ButtonState : uint8_t {
    ButtonStateUp = 1,
    ButtonStateOver = 2,
    ButtonStateDown = 4,
    ButtonStateHitTest = 8
};

struct ButtonRecord {
    uint8_t states = 0;  // ButtonState bits
    uint16_t characterId = 0;
    uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;  // DefineButton2 only; DefineButtonCxform for v1
    std::vector<Filter> filters;
    BlendMode blendMode = BlendMode::Normal;
    bool operator==(const ButtonRecord&) const = default;
};

// Mouse transitions of BUTTONCONDACTION, in our own bit order.
enum ButtonCondition : uint16_t {
    ButtonCondIdleToOverUp = 1u << 0,       // roll over
    ButtonCondOverUpToIdle = 1u << 1,       // roll out
    ButtonCondOverUpToOverDown = 1u << 2,   // press
    ButtonCondOverDownToOverUp = 1u << 3,   // release
    ButtonCondOverDownToOutDown = 1u << 4,  // drag out
    ButtonCondOutDownToOverDown = 1u << 5,  // drag over
    ButtonCondOutDownToIdle = 1u << 6,      // release outside
    ButtonCondIdleToOverDown = 1u << 7,     // drag over (menu)
    ButtonCondOverDownToIdle = 1u << 8,     // drag out (menu)
};

struct ButtonCondAction {
    uint16_t conditions = 0;  // ButtonCondition bits
    uint8_t keyCode = 0;      // 0 = none; 1..6 special keys, 32..126 ASCII
    std::vector<uint8_t> actions;
    bool operator==(const ButtonCondAction&) const = default;
};

// DefineButton (version 1: one action list run on release) and DefineButton2.
struct DefineButton {
    uint8_t version = 2;
    uint16_t id = 0;
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    std::vector<ButtonCondAction> actions;
    bool operator==(const DefineButton&) const = default;
};

struct DefineButtonCxform {
    uint16_t buttonId = 0;
    ColorTransform colorTransform;
    bool operator==(const DefineButtonCxform&) const = default;
};

}  // namespace swf
