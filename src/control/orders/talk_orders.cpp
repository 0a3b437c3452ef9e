// The order of a click on someone to talk to: the main character walks up to them and, once
// both face each other, the talk opens.
#include "control/controller/player_controller.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"

namespace w9 {
namespace {

// The turns the two take toward each other before the talk opens.
constexpr int TalkTurns = 3;

}  // namespace

void OrderTalkTo(PlayerController& controller, MonsterId character) {
    ClickEffects effects(controller);
    OrderTalkTo(controller, character, effects);
}

void OrderTalkTo(PlayerController&, MonsterId character, OrderEffects& effects) {
    Monster* main = MainSelectedCharacter();
    Monster* partner = FindMonsterById(character);
    if (!main || !partner || partner == main) return;
    effects.Add(order_effect::Talk{main, partner, TalkTurns});
}

}  // namespace w9
