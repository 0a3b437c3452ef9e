#include "quest/squad_defeat.h"

#include "core/settings/local_strings.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "quest/quest_state.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

constexpr int SquadDownText = 1100;

}  // namespace

bool NoOneLeftToFight(const std::vector<const Monster*>& members) {
    bool someoneDown = false;
    for (const Monster* member : members) {
        if (member->IsDead()) continue;
        if (!member->IsIncapacitated()) return false;
        someoneDown = true;
    }
    return someoneDown;
}

bool SquadDefeatWatch::Step(bool squadDown, float gameSeconds) {
    if (!squadDown) {
        m_DownFor = 0;
        return false;
    }
    m_DownFor += gameSeconds;
    if (m_DownFor < DownSeconds) return false;
    // Counted afresh, so that a game loaded with its squad down is watched like any other.
    m_DownFor = 0;
    return true;
}

void WatchForSquadDefeat(float gameSeconds) {
    if (FindGameMode()->IsMultiplayer()) return;
    std::vector<const Monster*> members;
    for (const Monster* character : CharactersInSideOrder()) {
        if (character->IsLocalSide()) members.push_back(character);
    }
    if (!Quests().DefeatWatch().Step(NoOneLeftToFight(members), gameSeconds)) return;
    if (GameRequests* requests = FindGameRequests())
        requests->ShowHeroDeath(GetLocalString(SquadDownText));
}

}  // namespace w9
