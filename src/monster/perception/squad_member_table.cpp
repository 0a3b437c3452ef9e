#include "monster/perception/squad_member_table.h"

#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

void SightPairRecord::ForgetPoints() {
    EyeFrom = EyeTo = WeaponTo = {NotTraced, NotTraced, NotTraced};
    WeaponFrom.fill({NotTraced, NotTraced, NotTraced});
}

void SquadMemberTable::Build(int memberCount) {
    m_Count = std::max(memberCount, 0);
    m_Records.assign(std::size_t(m_Count) * std::size_t(m_Count), SightPairRecord{});
}

void SquadMemberTable::ForgetAllPoints() {
    for (SightPairRecord& record : m_Records) record.ForgetPoints();
}

SightPairRecord* SquadMemberTable::Find(int viewerBodyId, int targetBodyId) {
    int viewer = viewerBodyId - SquadBodyIdBase;
    int target = targetBodyId - SquadBodyIdBase;
    if (viewer < 0 || viewer >= m_Count || target < 0 || target >= m_Count) return nullptr;
    return &m_Records[std::size_t(viewer) * std::size_t(m_Count) + std::size_t(target)];
}

int BuildSquadMemberTable() {
    MonsterRegistry* registry = Characters();
    if (!registry) return 0;
    int count = 0;
    for (Monster* member : CharactersInSideOrder())
        if (member->HasSide()) member->SetBodyId(SquadBodyIdBase + count++);
    registry->SightPairs().Build(count);
    return count;
}

void ResetSquadMemberTable() {
    if (MonsterRegistry* registry = Characters()) registry->SightPairs().ForgetAllPoints();
}

void FreeSquadMemberTable() {
    if (MonsterRegistry* registry = Characters()) registry->SightPairs().Clear();
}

}  // namespace w9
