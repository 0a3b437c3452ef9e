#include "control/orders/order_targets.h"

#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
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

}  // namespace w9
