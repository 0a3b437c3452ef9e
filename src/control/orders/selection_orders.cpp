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
namespace {

std::vector<Monster*> LocalMembers() {
    std::vector<Monster*> members;
    for (Monster* character : CharactersInSideOrder())
        if (character->IsLocalSide() && !character->IsDead()) members.push_back(character);
    return members;
}

}  // namespace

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
    std::vector<Monster*> members = LocalMembers();
    if (!ctrl)
        for (Monster* member : members) HighlightCharacter(member->Id().Value, false);
    for (Monster* member : members) {
        Vector3 point = member->Position();
        point.Y += member->CollisionBox().Max.Y * 0.5f;
        int x = 0, y = 0;
        if (!host.ProjectToScreen(point, x, y)) continue;
        if (x < left || x > right || y < top || y > bottom) continue;
        HighlightCharacter(member->Id().Value, !alt);
    }
    if (main->Selected()) return;
    auto highlighted = std::find_if(members.begin(), members.end(),
                                    [](const Monster* member) { return member->Selected(); });
    if (highlighted != members.end()) {
        SelectAsMainCharacter((*highlighted)->Id().Value);
    } else {
        HighlightCharacter(main->Id().Value, true);
    }
}

void SelectSquadNumber(int number, ControllerMode mode) {
    if (number < 1 || mode == ControllerMode::CarryingItem || mode == ControllerMode::WindowDrag)
        return;
    std::vector<Monster*> members = LocalMembers();
    if (static_cast<int>(members.size()) < number) return;
    SelectAsMainCharacter(members[number - 1]->Id().Value);
}

}  // namespace w9
