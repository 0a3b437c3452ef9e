// What the settings tabs remember between their screens: the settings as they were last applied,
// which Close returns to, and whether the next tab to open takes them anew. It lives with the
// application, since the tabs are screens that come and go.
#pragma once

#include "core/settings/config.h"

namespace w9 {

struct SettingsMemory {
    // The settings as applied; the defaults until a tab first opens.
    Config Backup;
    // Set at start and by every Close: the next tab to open copies the settings into Backup.
    bool TakeBackup = true;
};

// The application's memory, or null when none runs (a test of a tab alone may install one).
SettingsMemory* FindSettingsMemory();

}  // namespace w9
