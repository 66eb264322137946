#include "display_backend.h"

#include "null_display_backend.h"
#include "x11_display_backend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

namespace kelvora::platform {

QString defaultWatchdogPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kelvora-display-watchdog");
}

std::unique_ptr<DisplayBackend> createDisplayBackend(const QString& watchdogPath) {
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // Our own connection to the server Qt talks to (which may have come
        // from -display rather than $DISPLAY): XRandR requests on Qt's
        // connection would interleave with its event handling.
        QByteArray name;
#if QT_CONFIG(xcb)
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            if (Display* display = x11->display()) name = DisplayString(display);
#endif
        if (auto screen = XrandrScreen::open(name.constData()))
            return std::make_unique<X11DisplayBackend>(
                std::move(screen),
                (watchdogPath.isEmpty() ? defaultWatchdogPath() : watchdogPath).toStdString());
    }
    return std::make_unique<NullDisplayBackend>();
}

}  // namespace kelvora::platform
