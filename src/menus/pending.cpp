// Neutral bodies of the menus' and the console's operations that are not written yet.
#include "menus/console.h"
#include "menus/console_window.h"

namespace w9 {}  // namespace w9
