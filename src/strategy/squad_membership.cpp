// Which of the player's characters walk in which squad, as hiring, joining and deaths change it.
#include <algorithm>

#include "core/base/installed.h"
#include "monster/roster/sector_roster.h"
#include "strategy/strat_squad.h"
#include "world/game_mode.h"

namespace w9 {

void StartFirstSquad(const std::vector<int>& playerCharacters, int sectorId) {
    GameMode* mode = FindGameMode();
    if (mode && mode->Type() == GameType::Tutorial) return;
    ClearStratSquads();
    // The squad stands where the last of its members is recorded.
    if (!playerCharacters.empty()) {
        const SectorActorEntry* last = SectorActors().Find(MonsterId(playerCharacters.back()));
        if (last && last->Sector >= 0) sectorId = last->Sector;
    }
    StratWorld* world = StrategicWorld();
    StratSector* sector = world ? world->Sector(sectorId) : nullptr;
    float x = sector ? sector->X : 0;
    float y = sector ? sector->Y : 0;
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(true, x, y));
    for (int member : playerCharacters) {
        squad.AddMemberAtEnd(member);
        squad.SetSelectedForTravel(member, true);
    }
    SelectStratSquad(squad.Id());
    squad.Selected = true;
    squad.SectorId = sectorId;
    squad.JustLeftSectorId = sectorId;
    squad.State = SquadState::InSector;
    squad.UpdateStats();
}

void AddToComradeSquad(int comrade, int member, const std::vector<int>& playerCharacters,
                       int sectorId) {
    auto& squads = StratSquads();
    if (squads.empty() || squads.front()->MemberCount() == 0) {
        StartFirstSquad(playerCharacters, sectorId);
        return;
    }
    for (auto& squad : squads) {
        if (squad->HasMember(comrade) && !squad->HasMember(member)) squad->AddMember(member);
    }
}

void RemoveFromStratSquads(int member) {
    auto& squads = StratSquads();
    auto holder = std::find_if(squads.begin(), squads.end(),
                               [&](const auto& squad) { return squad->HasMember(member); });
    if (holder == squads.end()) return;
    (*holder)->RemoveMember(member);
    if ((*holder)->MemberCount() == 0) squads.erase(holder);
}

void DeleteEmptySquads() {
    std::erase_if(StratSquads(), [](const auto& squad) { return squad->MemberCount() == 0; });
}

}  // namespace w9
