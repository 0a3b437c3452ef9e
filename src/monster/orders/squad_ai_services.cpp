// What the squad AI reads and keeps of a character: its group and plan, the AI events it has
// already handled, the level region it counts in, and where its group believes a target is.
#include <algorithm>

#include "ai/ai_group.h"
#include "ai/group_member.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai_state.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

AiGroup* GroupOf(const Monster& character) {
    if (!character.IsComputerSide() || character.AssignedToGroup() < 0) return nullptr;
    SquadAiState* ai = SquadAi();
    return ai ? ai->Group(character.SideIndex(), character.AssignedToGroup()) : nullptr;
}

}  // namespace

Plan* MonsterOrders::GetGroupPlan() const {
    AiGroup* group = GroupOf(SelfOf(*this));
    return group ? group->TopPlan() : nullptr;
}

int MonsterOrders::GetGroupMemberValue() const {
    const Monster& self = SelfOf(*this);
    if (!self.IsComputerSide()) return -1;
    AiGroup* group = GroupOf(self);
    if (!group) return 0;
    GroupMember* member = FindMember(group->Members(), self.Id());
    return member ? member->Role : 0;
}

bool MonsterOrders::RememberAiEvent(int key, MonsterId other) {
    if (!SelfOf(*this).IsComputerSide()) return false;
    bool known = std::any_of(m_HandledAiEvents.begin(), m_HandledAiEvents.end(),
                             [key](const HandledAiEvent& event) { return event.Key == key; });
    if (known) return false;
    m_HandledAiEvents.insert(m_HandledAiEvents.begin(), HandledAiEvent{key, other});
    return true;
}

void MonsterOrders::ForgetAiEvents() {
    if (!SelfOf(*this).HasActions()) m_HandledAiEvents.clear();
}

Vector3 MonsterPerception::GetKnownPosition(const Monster& target) const {
    const Monster& self = SelfOf(*this);
    // An attacking group fires where it last saw its targets.
    Plan* plan = self.GetGroupPlan();
    if (!plan || plan->Type() != PlanType::Attack) return target.Position();
    MemberList* remembered = plan->GetMembers();
    GroupMember* entry = remembered ? FindMember(*remembered, target.Id()) : nullptr;
    return entry ? entry->LastSeenPosition : target.Position();
}

void MonsterOrders::SetLevelRegion(int region) {
    Level* level = CurrentLevel();
    auto valid = [](int r) { return r >= 1 && r <= NavRegionCount; };
    if (level && valid(m_LevelRegion)) {
        int& count = level->Graph().RegionMembers(m_LevelRegion);
        count = std::max(count - 1, 0);
    }
    if (level && valid(region)) ++level->Graph().RegionMembers(region);
    m_LevelRegion = region;
}

}  // namespace w9
