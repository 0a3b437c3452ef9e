// Neutral bodies of the application's operations that wait for the picture services, the
// message box, the message log and the save games.
#include "app/world_setup.h"

namespace w9 {

void ResetMessagePanel() {}

}  // namespace w9
