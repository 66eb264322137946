#pragma once
// The display backend on an X server: the primary output through XRandR, and
// the crash watchdog around a switch.

#include "display_backend.h"
#include "display_watchdog.h"
#include "null_display_backend.h"
#include "xrandr_screen.h"

#include <string>

namespace kelvora::platform {

class X11DisplayBackend : public DisplayBackend {
public:
    // `watchdogPath` is the kelvora-display-watchdog executable.
    X11DisplayBackend(std::unique_ptr<XrandrScreen> screen, std::string watchdogPath);

    // Falls back to Qt's view of the screen if the output lost its CRTC
    // since start: a zero size would be saved and later "restored".
    DisplayMode currentMode() override;
    bool requestMode(const DisplayMode& mode) override;
    void guardAbnormalExit(const DisplayMode& saved) override;
    void restoreCompleted() override;

    XrandrScreen& screen() { return *screen_; }

private:
    std::unique_ptr<XrandrScreen> screen_;
    std::string watchdogPath_;
    DisplayWatchdog watchdog_;
    NullDisplayBackend fallback_;
};

}  // namespace kelvora::platform
