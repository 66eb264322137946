#include "null_display_backend.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace kelvora::platform {

DisplayMode NullDisplayBackend::currentMode() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const qreal ratio = screen->devicePixelRatio();
    const QSize size = screen->size();
    return {static_cast<int>(std::lround(size.width() * ratio)),
            static_cast<int>(std::lround(size.height() * ratio)),
            static_cast<int>(std::lround(screen->refreshRate()))};
}

bool NullDisplayBackend::requestMode(const DisplayMode& mode) { return currentMode() == mode; }

}  // namespace kelvora::platform
