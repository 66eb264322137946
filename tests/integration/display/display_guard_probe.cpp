// display_guard_probe DATA0 WATCHDOG
//
// The guard as the main window drives it, without the windows: records and
// switches at start, prints "recorded", and restores when SIGTERM (or SIGINT,
// SIGHUP) asks for an orderly quit. The settings row is DATA0's, with the
// password setting's key.

#include "app_error.h"
#include "db_password.h"
#include "display_backend.h"
#include "display_mode.h"
#include "quit_on_signals.h"
#include "unit6.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA0 WATCHDOG\n", argv[0]);
        return 2;
    }
    using kelvora::DisplayModeGuard;
    kelvora::Connection connection;
    kelvora::SettingsRow row(connection);
    row.setConnectionString({QString::fromLocal8Bit(argv[1]), kelvora::databasePassword()});
    try {
        row.OpenSettings();
        DisplayModeGuard::ResetForTesting(
            kelvora::platform::createDisplayBackend(QString::fromLocal8Bit(argv[2])));
        kelvora::platform::installQuitOnSignals([&row] { DisplayModeGuard::RestoreDisplay(row); });
        DisplayModeGuard::RecordAndSwitch(row);
    } catch (const kelvora::AppError& e) {
        std::fprintf(stderr, "probe: %s\n", e.what());
        return 1;
    }
    std::printf("recorded\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
