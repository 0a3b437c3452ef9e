// The game's screens, by their ids. A screen that is not listed is refused by the switch.
#include "app/screen_switch.h"

namespace w9 {

void RegisterGameScreens(ScreenSwitcher&) {}

}  // namespace w9
