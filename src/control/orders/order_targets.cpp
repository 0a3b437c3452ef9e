#include "control/orders/order_targets.h"

#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "monster/monster.h"
#include "monster/selection.h"

namespace w9 {

std::vector<Monster*> OrderedCharacters(const PlayerController& controller) {
    if (controller.Previewing) {
        Monster* main = MainSelectedCharacter();
        if (!main) return {};
        return {main};
    }
    return SelectedCharacters();
}

MoveMode ApproachGait(const Monster& character) {
    MoveMode mode = character.CurWalkType();
    bool fast = mode == MoveMode::Run || mode == MoveMode::Sprint || mode == MoveMode::RunCreep;
    return fast ? MoveMode::Run : MoveMode::Walk;
}

}  // namespace w9
