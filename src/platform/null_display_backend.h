#pragma once
// Where no X server answers (Wayland, the offscreen platform): the mode is
// what Qt reports for the primary screen, and nothing is ever switched.

#include "display_backend.h"

namespace kelvora::platform {

class NullDisplayBackend : public DisplayBackend {
public:
    // Physical pixels (the logical size times the device pixel ratio) and the
    // refresh rounded to whole hertz; all zero without a screen.
    DisplayMode currentMode() override;
    // Nothing to switch: true only if the screen already shows `mode`.
    bool requestMode(const DisplayMode& mode) override;
};

}  // namespace kelvora::platform
