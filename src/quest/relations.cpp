#include "quest/relations.h"

#include <string>
#include <vector>

#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/quest_events.h"
#include "quest/quest_groups.h"
#include "strategy/squads_in_level.h"

namespace w9 {

Relation RelationBetween(Monster& a, Monster& b) {
    if (a.Id() == b.Id()) return Relation::Friend;
    if (std::optional<Relation> pair = Attitudes().DefinedAttitude(a.Id().Value, b.Id().Value)) {
        return *pair;
    }
    Relation c = a.AttitudeTo(b.QuestSide());
    Relation d = b.AttitudeTo(a.QuestSide());
    if (c == Relation::None) c = d;
    if (d == Relation::None) d = c;
    if (c == Relation::None) {
        Relation global = GetGlobalRelation(int(a.QuestSide()), int(b.QuestSide()));
        return global == Relation::None ? Relation::Neutral : global;
    }
    if (c == d) return c;
    // The two views are made one; the answer is still a's view as it was.
    if (c == Relation::Friend) {
        b.SetAttitudeToSide(a.QuestSide(), Relation::Friend);
    } else {
        a.SetAttitudeToSide(b.QuestSide(), d);
    }
    return c;
}

void SetGroupAttitudeToSide(const QuestGroup& group, int sideCode, Relation relation) {
    if (IsGlobalSideCode(sideCode)) {
        for (std::int32_t member : std::vector<std::int32_t>(group.Members)) {
            if (Monster* character = FindMonsterById(MonsterId{member}, true)) {
                character->SetAttitudeToSide(GlobalSide(sideCode), relation);
            }
        }
    }
    RebuildTeams();
}

void SetMonsterAttitudeToSide(Monster& character, int sideCode, Relation relation) {
    if (IsGlobalSideCode(sideCode)) character.SetAttitudeToSide(GlobalSide(sideCode), relation);
    RebuildTeams();
}

void SetMonsterAttitudeToSideMembers(Monster& character, int side, Relation relation) {
    for (MonsterId member : MembersOfSide(side)) {
        Attitudes().SetAttitude(character.Id().Value, member.Value, relation);
    }
    RebuildTeams();
}

namespace {

// The characters that answer for one in an attack: its quest group, or itself alone.
std::vector<std::int32_t> PartyOf(const Monster& character) {
    if (const QuestGroup* group = QuestGroups().FindGroupOf(character.Id().Value)) {
        return group->Members;
    }
    return {character.Id().Value};
}

void TurnAgainstPlayer(Monster& character, bool wholeGroup) {
    const QuestGroup* group =
        wholeGroup ? QuestGroups().FindGroupOf(character.Id().Value) : nullptr;
    if (group) {
        SetGroupAttitudeToSide(*group, int(GlobalSide::Player), Relation::Enemy);
    } else {
        SetMonsterAttitudeToSide(character, int(GlobalSide::Player), Relation::Enemy);
    }
}

}  // namespace

void ReportAttackOnMonster(int victimId, int attackerId, bool single) {
    Monster* victim = FindMonsterById(MonsterId{victimId}, true);
    Monster* attacker = FindMonsterById(MonsterId{attackerId}, true);
    if (!victim || !attacker) return;
    if (victim->IsComputerSide() && attacker->IsComputerSide() &&
        victim->SideIndex() == attacker->SideIndex()) {
        return;
    }
    ReportSquadFight(victimId, attackerId);
    if (attacker->QuestSide() == GlobalSide::Player) {
        if (!victim->RoomName().empty()) PostQuestEvent("NPC attacked " + victim->Name());
        if (const QuestGroup* group = QuestGroups().FindGroupOf(victimId)) {
            PostQuestEvent("Quest group attacked " + std::to_string(group->Id));
        }
        PostQuestEvent("Player attacked global side " + std::to_string(int(victim->QuestSide())));
    }
    bool victimLocal = victim->IsLocalSide();
    bool attackerLocal = attacker->IsLocalSide();
    if (!victimLocal && !attackerLocal) {
        for (std::int32_t x : PartyOf(*victim)) {
            for (std::int32_t y : PartyOf(*attacker)) {
                Attitudes().SetAttitude(x, y, Relation::Enemy);
            }
        }
        RebuildTeams();
    } else if (!victimLocal) {
        victim->StartTemporaryPlayerAttitude();
        TurnAgainstPlayer(*victim, victim->SideType() == FightingSideType && !single);
    } else {
        TurnAgainstPlayer(*attacker, true);
    }
}

}  // namespace w9
