#include "x11_display_backend.h"

#include <QDebug>
#include <QString>

namespace kelvora::platform {

X11DisplayBackend::X11DisplayBackend(std::unique_ptr<XrandrScreen> screen, std::string watchdogPath)
    : screen_(std::move(screen)), watchdogPath_(std::move(watchdogPath)) {}

DisplayMode X11DisplayBackend::currentMode() {
    if (const auto mode = screen_->currentMode()) return *mode;
    return fallback_.currentMode();
}

bool X11DisplayBackend::requestMode(const DisplayMode& mode) { return screen_->setMode(mode); }

void X11DisplayBackend::guardAbnormalExit(const DisplayMode& saved) {
    const std::string error =
        watchdog_.start(watchdogPath_, screen_->displayName(), screen_->outputName(), saved);
    // Without the helper only the orderly exits restore the mode; that is no
    // reason to keep the player from its layout.
    if (!error.empty())
        qWarning().noquote() << QStringLiteral("display watchdog not started:")
                             << QString::fromStdString(error);
}

void X11DisplayBackend::restoreCompleted() { watchdog_.release(); }

}  // namespace kelvora::platform
