#pragma once
// The display operations the display mode guard needs, behind one small
// interface: X11 (XRandR) where an X server is reachable, a null backend
// elsewhere, and fakes in the tests.

#include "screen_mode.h"

#include <QString>

#include <memory>

namespace kelvora::platform {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // The primary screen's current mode, read fresh from the display system.
    virtual DisplayMode currentMode() = 0;

    // Asks for a mode. The caller does not look at the result: a mode the
    // device does not offer leaves the screen as it was. Returns whether the
    // screen now shows the mode, for logs and tests.
    virtual bool requestMode(const DisplayMode& mode) = 0;

    // Called just before a switch away from `saved`: from here on, an end of
    // the process without restoreCompleted() (a crash, kill -9) must still put
    // `saved` back. Backends without a switch ignore it.
    virtual void guardAbnormalExit(const DisplayMode& saved) { (void)saved; }
    // The saved mode has been requested again by the orderly shutdown.
    virtual void restoreCompleted() {}

    // Desktop chores at shutdown. Linux desktops have no general equivalent of
    // a taskbar to re-show or a desktop icon list to arrange, so on Linux these
    // are steps that do nothing; they stay in the interface to keep the order
    // of the shutdown sequence in one place.
    virtual void showTaskbar() {}
    virtual void arrangeDesktopIcons() {}
};

// The crash watchdog helper beside the running executable.
QString defaultWatchdogPath();

// X11 when Qt runs on xcb and the X display opens; the null backend otherwise
// (Wayland, offscreen, no X server). Needs a QGuiApplication. An empty
// `watchdogPath` means defaultWatchdogPath().
std::unique_ptr<DisplayBackend> createDisplayBackend(const QString& watchdogPath = {});

}  // namespace kelvora::platform
