#include "display_mode.h"

#include "unit6.h"

namespace kelvora {

void DisplayModeGuard::RecordAndSwitch(SettingsRow&) {}

void DisplayModeGuard::RestoreDisplay(SettingsRow& settings) { settings.OpenSettings(); }

}  // namespace kelvora
