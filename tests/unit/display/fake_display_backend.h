#pragma once
// A screen in memory that logs every call of the guard, in order.

#include "display_backend.h"

#include <set>
#include <string>
#include <vector>

namespace displaytest {

using kelvora::platform::DisplayMode;

inline std::string text(const DisplayMode& m) {
    return std::to_string(m.width) + "x" + std::to_string(m.height) + "@" +
           std::to_string(m.refreshHz);
}

class FakeDisplayBackend : public kelvora::platform::DisplayBackend {
public:
    FakeDisplayBackend(DisplayMode start, std::vector<DisplayMode> offered)
        : screen(start), offered_(std::move(offered)) {
        offered_.push_back(start);
    }

    DisplayMode currentMode() override { return screen; }
    bool requestMode(const DisplayMode& m) override {
        log.push_back("request " + text(m));
        for (const DisplayMode& o : offered_)
            if (o == m) {
                screen = m;
                return true;
            }
        return false;  // the device refuses: the screen stays as it is
    }
    void guardAbnormalExit(const DisplayMode& saved) override {
        log.push_back("watchdog " + text(saved));
    }
    void restoreCompleted() override { log.push_back("released"); }
    void showTaskbar() override { log.push_back("taskbar"); }
    void arrangeDesktopIcons() override { log.push_back("icons"); }

    DisplayMode screen;
    std::vector<std::string> log;

private:
    std::vector<DisplayMode> offered_;
};

}  // namespace displaytest
