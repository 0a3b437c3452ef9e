#include "ai/ai_group.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_frame.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "quest/quest_state.h"
#include "world/command_queue.h"

namespace w9 {

namespace {

bool EnteringLevel() {
    CommandQueue* commands = Installed<CommandQueue>::Find();
    return commands && commands->Current() == CommandType::EnterLevel;
}

}  // namespace

BehaviourInfo BehaviourInfo::Clone() const {
    BehaviourInfo copy;
    copy.Kind = Kind;
    for (const CheckPointRef& entry : Route) {
        const CheckPoint* point = entry.Get();
        if (!point) continue;
        auto owned = std::make_unique<CheckPoint>();
        owned->Position = point->Position;
        copy.Route.push_back(CheckPointRef{nullptr, std::move(owned)});
    }
    return copy;
}

AiGroup::AiGroup(int side, int index, int aiLevel)
    : AiLevel(aiLevel), m_Side(side), m_Index(index) {}

AiGroup::~AiGroup() = default;

void AiGroup::SetBehaviourInfo(BehaviourInfo info) {
    // Calm plans belong to the old behaviour; fighting, retreating and scripted ones stay.
    std::unique_ptr<Plan>* link = &m_TopPlan;
    while (*link) {
        if ((*link)->State() == PlanState::Calm)
            *link = std::move((*link)->m_Next);
        else
            link = &(*link)->m_Next;
    }
    m_Behaviour = std::move(info);
}

Plan& AiGroup::PushPlan(std::unique_ptr<Plan> plan) {
    plan->m_Group = this;
    plan->m_Next = std::move(m_TopPlan);
    m_TopPlan = std::move(plan);
    return *m_TopPlan;
}

void AiGroup::PopPlan() {
    if (m_TopPlan) m_TopPlan = std::move(m_TopPlan->m_Next);
}

void AiGroup::DestroyPlans() {
    // One at a time from the top, so that a long stack does not nest destructors.
    while (m_TopPlan) PopPlan();
}

void AiGroup::SetPlans(std::unique_ptr<Plan> top) {
    DestroyPlans();
    m_TopPlan = std::move(top);
}

void AiGroup::AddMember(int role, MonsterId character) {
    if (character) {
        m_Members.emplace_front(role, character);
        if (Monster* found = FindMonsterById(character, true)) found->SetAssignedToGroup(m_Index);
    }
    for (Plan* plan = m_TopPlan.get(); plan; plan = plan->Next()) plan->OnMemberAdded(character);
}

void AiGroup::RemoveMember(MonsterId character) {
    for (Plan* plan = m_TopPlan.get(); plan; plan = plan->Next()) plan->RemoveMember(character);
    for (auto member = m_Members.begin(); member != m_Members.end(); ++member) {
        if (member->Character != character) continue;
        m_Members.erase(member);
        return;
    }
}

int AiGroup::CountAbleMembers() const {
    int count = 0;
    for (const GroupMember& member : m_Members) {
        Monster* character = member.Find();
        if (character && !character->IsDead() && !character->IsIncapacitated()) ++count;
    }
    return count;
}

GroupMember* AiGroup::ChooseLeader() {
    GroupMember* best = nullptr;
    int bestScore = 0;
    for (GroupMember& member : m_Members) {
        Monster* character = member.Find();
        int score = character ? int(character->ComputeFitness() * float(100 - member.Role)) : 0;
        if (!best || score > bestScore) {
            best = &member;
            bestScore = score;
        }
    }
    return best;
}

void AiGroup::Destroy() {
    bool keepIndices = EnteringLevel();
    for (GroupMember& member : m_Members)
        if (Monster* character = member.Find(); character && !keepIndices)
            character->SetAssignedToGroup(-1);
    m_Members.clear();
    DestroyPlans();
    m_Behaviour = BehaviourInfo{};
}

float RateCombatStrength(const Monster& character) {
    const SkillSet& s = character.Skills();
    return 0.3f * float(s[Skill::HP]) + float(s[Skill::AGT]) + 0.6f * float(s[Skill::STR]) +
           1.5f * float(s[Skill::DXT]) + 2.0f * float(s[Skill::REA]) + 1.2f * float(s[Skill::EXP]);
}

void NormalizeTeamRatings(const std::vector<Monster*>& characters) {
    float best = 0;
    float greatestExperience = 1;
    for (Monster* character : characters) {
        float rating = RateCombatStrength(*character);
        AiOf(*character).CombatRating = rating;
        best = std::max(best, rating);
        greatestExperience =
            std::max(greatestExperience, float(character->Skills()[Skill::EXP] + 1));
    }
    for (Monster* character : characters) {
        CharacterAi& ai = AiOf(*character);
        // With every skill at 0 no rating is better than another: all share nothing.
        ai.CombatRating = best > 0 ? ai.CombatRating / best : 0;
        ai.Skill12Share = float(character->Skills()[Skill::EXP] + 1) / greatestExperience;
    }
}

float WeaponRoleWeightForClass(int role, WeaponClass weaponClass) {
    static constexpr float Weights[6][RoleCount] = {
        {0.41f, 0.16f, 0.16f, 0.16f},  // pistol
        {0.61f, 0.41f, 0.41f, 0.41f},  // SMG
        {0.16f, 0.21f, 0.81f, 0.71f},  // sniper
        {0.51f, 0.51f, 0.21f, 0.21f},  // shotgun
        {0.81f, 0.81f, 0.61f, 0.61f},  // rifle
        {0.21f, 0.71f, 0.61f, 0.81f},  // machinegun
    };
    if (role < 0 || role >= RoleCount || !IsFirearmClass(weaponClass)) return 0.01f;
    return Weights[int(weaponClass) - int(WeaponClass::Pistol)][role];
}

float WeaponRoleWeight(int role, const Monster* character) {
    if (!character) return 0.01f;
    return WeaponRoleWeightForClass(role, HeldWeaponClass(*character));
}

namespace {

float LevelFactor() {
    // The game level the characters' skills were raised for; the start of the game counts as
    // the first level, so that the rating is not wiped out there.
    QuestState* quests = Installed<QuestState>::Find();
    return float(std::max(1, quests ? int(quests->Variables().CurrentGameLevel) : 0));
}

}  // namespace

float RoleSuitability(int role, const Monster& character) {
    const CharacterAi& ai = AiOf(character);
    float armour = character.Body().GetArmourValue(character.Inventory()) + 0.01f;
    float experience = ai.Skill12Share + 0.01f;
    float rating = ai.CombatRating + 0.01f;
    float exposure = character.Skills().GetExposureFactor() + 0.01f;
    float weapon = WeaponRoleWeight(role, &character) + 0.01f;
    switch (role) {
        case 0:
            return weapon * std::pow(1.0f / exposure, 1.5f) * std::pow(armour, 1.2f) *
                   LevelFactor() / std::pow(rating, 1.2f);
        case 1: return armour * std::pow(experience, 1.5f) * std::pow(weapon, 1.2f);
        case 2: return 1;
        default: return 0;
    }
}

int GetBestRole(const Monster& character) {
    int best = 0;
    float bestValue = RoleSuitability(0, character);
    for (int role = 1; role < RoleCount; ++role) {
        float value = RoleSuitability(role, character);
        if (value >= bestValue) best = role, bestValue = value;
    }
    return best;
}

Monster* PickBestForRole(const std::vector<MonsterId>& characters, int role) {
    Monster* best = nullptr;
    float bestValue = -1;
    for (MonsterId id : characters) {
        Monster* character = FindMonsterById(id, true);
        if (!character || character->AssignedToGroup() != -1) continue;
        float value = RoleSuitability(role, *character);
        if (value > bestValue) best = character, bestValue = value;
    }
    return best;
}

void AssignGroupRoles(AiGroup& group, const std::vector<MonsterId>& characters) {
    static const std::vector<int> Formations[] = {{1, 1, 0}, {1, 1, 1, 0, 0}, {2, 3}, {2, 2}};
    if (group.Formation < 0 || group.Formation > 3) return;
    for (int role : Formations[group.Formation]) {
        // Without a pick the plans are still told.
        Monster* pick = PickBestForRole(characters, role);
        group.AddMember(role, pick ? pick->Id() : MonsterId{});
    }
}

}  // namespace w9
