#pragma once
// Saves the display mode at start, switches the primary screen to 1024×768 for
// the player's layout, and puts the saved mode back at exit.

namespace kelvora {

class SettingsRow;

class DisplayModeGuard {
public:
    // Last step of the main window's show sequence.
    static void RecordAndSwitch(SettingsRow& settings);
    // First step of the shutdown sequence.
    static void RestoreDisplay(SettingsRow& settings);
};

}  // namespace kelvora
