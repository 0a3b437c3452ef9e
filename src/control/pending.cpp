// Neutral bodies of the player control's operations that are not written yet.
#include "control/camera.h"
#include "control/controller/cursor_markers.h"
#include "control/controller/cursor_targets.h"
#include "control/orders/player_orders.h"
#include "control/talk.h"

namespace w9 {

bool StartTalkWhenReady() { return false; }
void StartTalk(MonsterId, MonsterId) {}

void ShowTargetMarker(PlayerController&) {}
void ClickOverlayWindows(PlayerController&) {}

}  // namespace w9
