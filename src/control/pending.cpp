// Neutral bodies of the player control's operations that are not written yet.
#include "control/camera.h"
#include "control/controller/cursor_markers.h"
#include "control/controller/cursor_targets.h"
#include "control/orders/player_orders.h"

namespace w9 {

void ShowTargetMarker(PlayerController&) {}
void ClickOverlayWindows(PlayerController&) {}

}  // namespace w9
