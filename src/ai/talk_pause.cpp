// What the squad AI lets go of when someone of the player's team starts to talk with one of its
// characters: a peaceful character of a computer side forgets its own orders; a member of a group
// standing watch stops, so that it stays for the talk.
#include "ai/ai_group.h"
#include "ai/squad_ai.h"
#include "ai/squad_ai_state.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

// The watch order at the head of the orders or right behind it.
OrderList::iterator WatchOrder(OrderList& orders) {
    auto order = orders.begin();
    for (int i = 0; i < 2 && order != orders.end(); ++i, ++order) {
        if (order->Type == CharacterOrderType::IdleWatch) return order;
    }
    return orders.end();
}

GroupMember* FirstGroupEntry(SquadAiState& ai, MonsterId character) {
    for (SideAiState& side : ai.Sides) {
        for (const auto& group : side.Groups) {
            if (!group) continue;
            if (GroupMember* member = FindMember(group->Members(), character)) return member;
        }
    }
    return nullptr;
}

}  // namespace

void SuspendAiForTalk(MonsterId id) {
    Monster* character = FindMonsterById(id);
    SquadAiState* ai = SquadAi();
    if (!character || !ai) return;
    if (character->SideType() == PeacefulSideType && character->HasSide() &&
        IsComputerSideIndex(character->SideIndex())) {
        if (CharacterAi* record = ai->Find(id)) {
            record->Personal.reset();
            record->PendingPersonal.reset();
            record->RunningPersonal = false;
            record->OrderTimer = 0;
        }
        return;
    }
    GroupMember* member = FirstGroupEntry(*ai, id);
    if (!member) return;
    auto watch = WatchOrder(member->Orders);
    if (watch == member->Orders.end()) return;
    character->CancelActions(CancelScope::All);
    member->Orders.erase(watch);
}

}  // namespace w9
