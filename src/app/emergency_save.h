// Saving what can be saved when the game must end: after a lost device that cannot be restored.
#pragma once

namespace w9 {

// Saves the running game as "Emergency", replacing an older emergency save only when the new one
// was written. Answers whether it was; false when no game can be saved.
bool WriteEmergencySave();

}  // namespace w9
