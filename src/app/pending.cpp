// Neutral bodies of the application's operations that wait for the picture services, the
// message box, the message log and the save games.
#include "app/auto_save.h"
#include "app/emergency_save.h"
#include "app/message_boxes.h"
#include "app/world_setup.h"

namespace w9 {

void RunAutoSaveStep(float) {}
bool WriteEmergencySave() { return false; }
void ShowMissingSaveFile(std::string_view) {}
void ResetMessagePanel() {}

}  // namespace w9
