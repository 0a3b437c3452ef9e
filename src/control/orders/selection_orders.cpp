// Selecting mercenaries: the rubber band over the screen and the squad number keys.
#include <algorithm>

#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"

namespace w9 {

bool IsPointInScreenRect(ControllerHost& host, const Vector3& point, int left, int top, int right,
                         int bottom) {
    int x = 0, y = 0;
    if (!host.ProjectToScreen(point, x, y)) return false;
    return x >= left && x <= right && y >= top && y <= bottom;
}

void SelectInRectangle(PlayerController& controller) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    ControllerHost& host = controller.Host();
    bool ctrl = host.KeyDown(VirtualKey::Control);
    bool alt = host.KeyDown(VirtualKey::Alt);
    int left = std::min(controller.DragStartX(), controller.CursorX());
    int right = std::max(controller.DragStartX(), controller.CursorX());
    int top = std::min(controller.DragStartY(), controller.CursorY());
    int bottom = std::max(controller.DragStartY(), controller.CursorY());
    std::vector<Monster*> members = LocalSideMembers();
    if (!ctrl)
        for (Monster* member : members) member->ClearSelectionHighlight();
    for (Monster* member : members) {
        Vector3 point = member->Position();
        point.Y += member->CollisionBox().Max.Y * 0.5f;
        if (!IsPointInScreenRect(host, point, left, top, right, bottom)) continue;
        if (alt) {
            member->ClearSelectionHighlight();
        } else {
            member->ApplySelectionHighlight();
        }
    }
    if (!main->Selected()) {
        auto highlighted = std::find_if(members.begin(), members.end(),
                                        [](const Monster* member) { return member->Selected(); });
        if (highlighted != members.end()) {
            main = *highlighted;
        } else {
            main->ApplySelectionHighlight();
        }
    }
    SelectMainCharacter(main);
}

}  // namespace w9
