#include "lost_display_exit.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelvora::platform {

namespace {

QtMessageHandler g_previous = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previous)
        g_previous(type, context, message);
    if (type == QtWarningMsg && isLostDisplayMessage(message.toUtf8().constData())) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

}  // namespace

bool isLostDisplayMessage(const char* message)
{
    // Qt 6's wording (qxcbconnection.cpp): "The X11 connection broke (error
    // N). Did the X11 server die?"
    static const char kPrefix[] = "The X11 connection broke";
    return message && std::strncmp(message, kPrefix, sizeof kPrefix - 1) == 0;
}

void installLostDisplayExit()
{
    g_previous = qInstallMessageHandler(handleMessage);
}

}  // namespace kelvora::platform
