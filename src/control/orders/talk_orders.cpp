// The order of a click on someone to talk to: the main character walks up to them and, once
// both face each other, the talk opens.
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"

namespace w9 {
namespace {

// The turns the two take toward each other before the talk opens.
constexpr int TalkTurns = 3;

}  // namespace

void OrderTalkTo(PlayerController& controller, int character) {
    Monster* main = MainSelectedCharacter();
    Monster* partner = FindMonsterById(MonsterId{character});
    if (controller.Previewing || !main || !partner || partner == main) return;
    main->QueueTalkTo(partner, true, 0, TalkTurns);
}

}  // namespace w9
