#pragma once
// Saves the display mode at start, switches the primary screen to 1024×768 for
// the player's layout, and puts the saved mode back at exit.
//
// The guard keeps what this run recorded for the length of the process: the
// restore at exit asks for the saved mode only when this run wrote it. A start
// whose background failed never got to RecordAndSwitch, and the values in the
// row are then a previous run's, perhaps of another monitor.

#include <memory>

namespace kelvora {

namespace platform {
class DisplayBackend;
}

class SettingsRow;

class DisplayModeGuard {
public:
    // Last step of the main window's show sequence. Writes 水平分辨率,
    // 垂直分辨率 and 刷新频率 in one write, then, unless the width is already
    // 1024 or the height already 768, asks for 1024×768 at 60 Hz (below 75 Hz)
    // or 75 Hz. A DbError from the write propagates and nothing is switched.
    // Once this run has switched the screen, a later call does nothing: it
    // would save the player's 1024×768 as the user's own mode.
    static void RecordAndSwitch(SettingsRow& settings);

    // First step of the shutdown sequence: reopens the settings row, shows the
    // taskbar, requests the saved mode if this run recorded it, arranges the
    // desktop icons. If the row cannot be opened or read, the mode this run
    // recorded is restored from memory, the last step still runs, and then the
    // DbError propagates.
    static void RestoreDisplay(SettingsRow& settings);

    // Whether this run has written the mode it will restore.
    static bool RecordedThisRun();

    // Replaces the backend (null: the one createDisplayBackend() picks on
    // first use) and forgets what was recorded, as at a new start.
    static void ResetForTesting(std::unique_ptr<platform::DisplayBackend> backend);
};

}  // namespace kelvora
