#include "monster/allegiance.h"

#include "monster/character_passes.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "quest/quest_events.h"

namespace w9 {

MonsterAllegiance::MonsterAllegiance() { m_Attitudes.fill(Relation::None); }

GlobalSide MonsterAllegiance::SetQuestSide(GlobalSide side) {
    m_QuestSide = side;
    int index = int(side) - int(GlobalSide::Player);
    if (index >= 0 && index < GlobalSideCount) m_Attitudes[index] = Relation::Friend;
    return side;
}

// A peaceful character given an enemy is peaceful no more; a character never stands neutral
// towards its own quest side.
void MonsterAllegiance::SetAttitudeToSide(GlobalSide side, Relation relation) {
    int index = int(side) - int(GlobalSide::Player);
    if (index < 0 || index >= GlobalSideCount) return;
    if (relation == Relation::Enemy && m_SideType == PeacefulSideType)
        m_SideType = FightingSideType;
    if (side == m_QuestSide && relation == Relation::Neutral) relation = Relation::Friend;
    m_Attitudes[index] = relation;
}

// The whole side takes up the fight at once: its members drop what they were doing, and the
// quests hear of the attack.
void MonsterAllegiance::ProvokeNeutral(const Monster& attacker) {
    const bool wasPeaceful = m_SideType == PeacefulSideType;
    m_SideType = FightingSideType;
    if (HasSide()) {
        for (MonsterId mate : MembersOfSide(m_SideIndex))
            if (Monster* member = FindMonsterById(mate, false))
                member->CancelActions(CancelScope::All);
    }
    ReportAttackOnMonster(SelfOf(*this).Id().Value, attacker.Id().Value, wasPeaceful);
}

Relation MonsterAllegiance::AttitudeTo(GlobalSide side) const {
    int index = int(side) - int(GlobalSide::Player);
    return index >= 0 && index < GlobalSideCount ? m_Attitudes[index] : Relation::None;
}

namespace {
constexpr float TemporaryAttitudeSeconds = 3600.0f;
}  // namespace

void MonsterAllegiance::StartTemporaryPlayerAttitude() {
    const Monster& self = SelfOf(*this);
    bool rosterMerc = m_QuestSide == GlobalSide::Merc && SectorActors().Find(self.Id());
    if (!rosterMerc && !IsNpcWithSide) return;
    m_TempPlayerAttitude = AttitudeTo(GlobalSide::Player);
    m_TempPlayerAttitudeTime = TemporaryAttitudeSeconds;
}

void MonsterAllegiance::RestorePlayerAttitude() {
    if (m_TempPlayerAttitude == Relation::None) return;
    SetAttitudeToSide(GlobalSide::Player, m_TempPlayerAttitude);
    m_TempPlayerAttitudeTime = -1.0f;
    m_TempPlayerAttitude = Relation::None;
}

void MonsterAllegiance::UpdatePendingAttitude(float step) {
    if (m_TempPlayerAttitude != Relation::None) {
        m_TempPlayerAttitudeTime -= step;
        if (m_TempPlayerAttitudeTime <= 0) RestorePlayerAttitude();
    }
    if (m_PendingAttitude == Relation::None) return;
    m_PendingAttitudeDelay -= step;
    if (m_PendingAttitudeDelay > 0) return;
    SetAttitudeToSide(GlobalSide::Player, m_PendingAttitude);
    m_PendingAttitudeDelay = -1.0f;
    m_PendingAttitude = Relation::None;
}

bool MonsterAllegiance::IsLocalSide() const { return HasSide() && m_SideIndex == LocalSideIndex(); }

Relation RelationBetweenSides(int from, int toward) {
    if (from == NoSide || toward == NoSide) return Relation::Neutral;
    return SideRelation(from, toward);
}

bool MonsterAllegiance::IsComputerSide() const {
    return HasSide() && IsComputerSideIndex(m_SideIndex);
}

bool MonsterAllegiance::IsFriendOfLocalSide() const {
    return RelationBetweenSides(LocalSideIndex(), m_SideIndex) == Relation::Friend;
}

Relation MonsterAllegiance::RelationToward(const Monster& other) const {
    return RelationBetweenSides(m_SideIndex, other.SideIndex());
}

bool MonsterAllegiance::IsRunHere() const {
    switch (CurrentNetworkRole()) {
        case NetworkRole::Client: return IsLocalSide();
        case NetworkRole::Server: return IsLocalSide() || IsComputerSide();
        default: return true;
    }
}

int CountEnemiesOfLocalSide() {
    const SideManager* sides = Sides();
    return sides && sides->LocalSide() != NoSide ? sides->CountEnemiesOf(sides->LocalSide()) : 0;
}

}  // namespace w9
