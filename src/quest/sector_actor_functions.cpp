// Game functions that move the campaign's named characters between the sectors of the strategic
// world: walks to another character or a key place, the sector's route, a move to another sector
// and a death that waits for the character's sector to be entered.
#include <cstdint>
#include <vector>

#include "ai/orders/personal_order.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "quest/game_functions.h"
#include "quest/key_places.h"
#include "quest/quest_characters.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"

namespace w9 {
namespace {

void GoToCharacter(ScriptArguments& arguments, bool atOnce) {
    SectorActorEntry* walker = FindSectorActorByName(arguments.Text(0));
    SectorActorEntry* goal = FindSectorActorByName(arguments.Text(1));
    if (walker && goal && walker != goal) walker->GoToCharacter(*goal, atOnce);
}

void PutNearCharacter(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GoToCharacter(arguments, true);
}

void WalkToCharacter(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GoToCharacter(arguments, false);
}

void GoToKeyPlace(ScriptArguments& arguments, bool atOnce) {
    SectorActorEntry* walker = FindSectorActorByName(arguments.Text(0));
    const KeyPlace* place = FindKeyPlace(arguments.Text(1));
    if (walker && place) walker->GoToPlace(*place, atOnce);
}

void WalkToKeyPlace(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GoToKeyPlace(arguments, false);
}

void PutAtKeyPlace(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GoToKeyPlace(arguments, true);
}

// Where the player is the character walks the sector's route; elsewhere it leaves its sector.
void FollowRouteOrLeave(SectorActorEntry& entry) {
    if (IsPlayerInLoadedSector(entry.Sector)) {
        entry.FollowSectorRoute();
    } else {
        RemoveFromSector(entry, true);
    }
}

void FollowSectorRoute(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0))) {
        FollowRouteOrLeave(*entry);
    }
}

void GroupFollowsSectorRoute(QuestState&, ScriptArguments arguments, ScriptValue&) {
    const QuestGroup* group = QuestGroups().Find(arguments.Int(0));
    if (!group) return;
    // Leaving a sector may change the group: walk a copy.
    const std::vector<std::int32_t> members = group->Members;
    for (std::int32_t member : members) {
        if (SectorActorEntry* entry = SectorActors().Find(MonsterId(member))) {
            FollowRouteOrLeave(*entry);
        } else if (Monster* character = FindMonsterById(MonsterId(member))) {
            AssignSectorRouteOrder(*character);
        }
    }
}

void KillSectorActor(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0))) entry->Kill();
}

// A sector name that names none takes the character out of every sector.
void MoveToSector(QuestState&, ScriptArguments arguments, ScriptValue&) {
    SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0));
    if (!entry) return;
    StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->FindSectorByName(arguments.Text(1)) : nullptr;
    const int target = sector ? sector->Id() : -1;
    if (target == entry->Sector) return;
    RemoveFromSector(*entry, true);
    entry->SetSector(target);
}

}  // namespace

void AddSectorActorFunctions(GameFunctionTable& table) {
    table[89].Run = PutNearCharacter;
    table[90].Run = WalkToCharacter;
    table[91].Run = WalkToKeyPlace;
    table[92].Run = PutAtKeyPlace;
    table[93].Run = FollowSectorRoute;
    table[94].Run = GroupFollowsSectorRoute;
    table[132].Run = KillSectorActor;
    table[104].Run = MoveToSector;
}

}  // namespace w9
