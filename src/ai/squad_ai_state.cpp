#include "ai/squad_ai_state.h"

#include <algorithm>
#include <utility>

#include "ai/ai_group.h"
#include "ai/area_tree.h"
#include "core/base/installed.h"
#include "monster/monster.h"

namespace w9 {

AiGroup* SideAiState::Group(int index) const {
    if (index < 0 || index >= int(Groups.size())) return nullptr;
    return Groups[index].get();
}

SquadAiState::SquadAiState() = default;
SquadAiState::~SquadAiState() {
    Destroying = true;
    // The groups go first, while the characters' records still stand.
    for (SideAiState& side : Sides) side.Groups.clear();
}

SideAiState* SquadAiState::Side(int side) {
    return side >= 0 && side < AiSideCount ? &Sides[side] : nullptr;
}

AiGroup* SquadAiState::Group(int side, int index) {
    SideAiState* state = Side(side);
    return state ? state->Group(index) : nullptr;
}

namespace {
bool InTable(MonsterId character, std::int32_t limit) {
    return character.Value >= 0 && character.Value < limit;
}
}  // namespace

CharacterAi& SquadAiState::For(MonsterId character) {
    if (CharacterAi* known = Find(character)) return *known;
    CharacterAi& made = m_Characters[character];
    made.Graph.Master = character;
    if (InTable(character, TableLimit)) {
        std::size_t at = std::size_t(character.Value);
        if (at >= m_ById.size()) m_ById.resize(at + 1, nullptr);
        m_ById[at] = &made;
    }
    return made;
}

CharacterAi* SquadAiState::Find(MonsterId character) {
    if (InTable(character, TableLimit)) {
        std::size_t at = std::size_t(character.Value);
        return at < m_ById.size() ? m_ById[at] : nullptr;
    }
    auto found = m_Characters.find(character);
    return found == m_Characters.end() ? nullptr : &found->second;
}

void SquadAiState::ForgetCharacter(MonsterId character) {
    if (InTable(character, TableLimit) && std::size_t(character.Value) < m_ById.size())
        m_ById[std::size_t(character.Value)] = nullptr;
    m_Characters.erase(character);
}

void SquadAiState::ForgetCharacters() {
    m_ById.clear();
    m_Characters.clear();
}

SquadAiState* SquadAi() { return Installed<SquadAiState>::Find(); }

void SquadAiState::ForgetRouteOwner(const Plan* plan) {
    for (auto& [id, ai] : m_Characters)
        if (ai.RouteOwner == plan) ai.RouteOwner = nullptr;
}

CharacterAi& AiOf(const Monster& character) {
    return Installed<SquadAiState>::Get().For(character.Id());
}

void CountDownCharacterAi(const Monster& character, float seconds) {
    SquadAiState* state = SquadAi();
    CharacterAi* ai = state ? state->Find(character.Id()) : nullptr;
    if (ai && ai->OwnFireGrace > 0) ai->OwnFireGrace -= seconds;
}

void GrantOwnFireGrace(const Monster& character, float seconds) {
    CharacterAi& ai = AiOf(character);
    ai.OwnFireGrace = std::max(ai.OwnFireGrace, seconds);
}

void ResetSquadAi() {
    SquadAiState* state = SquadAi();
    if (!state) return;
    // The records are let go, not destroyed: their owners have freed what they held.
    state->Warnings.clear();
    state->UnknownDeads.clear();
    state->SideAtWar = state->PlayerSideAtWar = false;
    BuildAreaTree();
    for (SideAiState& side : state->Sides) {
        side.ReportedEnemies.clear();
        side.RetreatGroup = side.NoWeaponGroup = -1;
        side.Groups.clear();
        side.ForceCheckPoint = false;
    }
}

void FreeSideGroups(int side) {
    SideAiState* state = SquadAi() ? SquadAi()->Side(side) : nullptr;
    if (!state) return;
    // Destroying a group tells its plans, which may look at the side's other groups: the array
    // stays in place until every group is done.
    for (std::unique_ptr<AiGroup>& group : state->Groups)
        if (group) group->Destroy();
    state->Groups.clear();
    state->RetreatGroup = state->NoWeaponGroup = -1;
    state->ReportedEnemies.clear();
}

void MoveSideGroups(int from, int to) {
    SquadAiState* state = SquadAi();
    if (!state || !state->Side(from) || !state->Side(to) || from == to) return;
    SideAiState& source = state->Sides[from];
    SideAiState& target = state->Sides[to];
    target.Groups = std::move(source.Groups);
    target.RetreatGroup = std::exchange(source.RetreatGroup, -1);
    target.NoWeaponGroup = std::exchange(source.NoWeaponGroup, -1);
    source.Groups.clear();
}

}  // namespace w9
