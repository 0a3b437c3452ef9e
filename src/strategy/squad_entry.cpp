// Squads entering and leaving sectors, and their sleep.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/base/installed.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "quest/quest_events.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_prompts.h"
#include "world/command_queue.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr int NobodyTiredText = 512;
constexpr int StillTiredText = 967;
constexpr int MayNotLeaveText = 1002;
constexpr int LeaveLaterText = 1047;

bool IsTutorial() {
    GameMode* mode = Installed<GameMode>::Find();
    return mode && mode->Type() == GameType::Tutorial;
}

}  // namespace

// A member that stays in the sector keeps the whole squad there: the squad is not split here.
bool StratSquad::CanDepart() const {
    StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->Sector(SectorId) : nullptr;
    Level* level = CurrentLevel();
    bool loaded = level && level->SectorIndex() == SectorId;
    bool freeOfEnemies = !sector || sector->IsFreeOfEnemies();
    bool departing = false;
    float wait = Monster::FullExitCountdown;
    for (int id : m_Members) {
        const Monster* member = FindMonsterById(MonsterId{id});
        bool inExit = loaded && member && FindLoadedSectorExitArea(member->Position());
        if (!freeOfEnemies && !inExit) {
            AskPlayer(PromptKind::Ok, MayNotLeaveText);
            return false;
        }
        departing = true;
        bool noWait =
            freeOfEnemies || !loaded || (!IsTutorial() && !IsPlayerSquadInSector(SectorId));
        wait = std::min(wait, noWait || !member ? 0.0f : member->ExitCountdown());
    }
    if (!departing) return false;
    if (wait > 0) {
        AskPlayer(PromptKind::Ok, LeaveLaterText, static_cast<int>(std::ceil(wait)));
        return false;
    }
    return true;
}

void StratSquad::StartLeaving() {
    if (State != SquadState::InSector) return;
    State = SquadState::Leaving;
    // Members in the loaded level walk out first; elsewhere the squad goes at once.
    if (!IsPlayerInLoadedSector(SectorId)) UnloadSector();
}

void StratSquad::UnloadSector() {
    if (State != SquadState::Leaving) return;
    SquadMembers& members = CurrentSquadMembers();
    for (int member : m_Members) members.LeaveSector(member);
    State = SquadState::Travelling;
    JustLeftSectorId = SectorId;
    StratWorld* world = StrategicWorld();
    if (StratSector* sector = world ? world->Sector(SectorId) : nullptr) {
        PostQuestEvent("Sector " + sector->Name + " unloaded");
    }
    SectorId = -1;
    Level* level = CurrentLevel();
    if (level && !IsTutorial() && !IsPlayerSquadInSector(level->SectorIndex())) {
        if (CommandQueue* queue = Installed<CommandQueue>::Find()) {
            queue->Post(CommandType::LeaveLevel);
        }
    }
    if (StratSide* side = PlayerStratSide()) {
        if (StratAISquad* mirror = side->FindSquad(MirrorSquad)) mirror->State = 2;
    }
}

void StratSquad::EnterSector(int sectorId, bool force, int mode, const SectorPlace* place) {
    if (!force && sectorId == JustLeftSectorId) return;
    JustLeftSectorId = -1;
    SectorId = sectorId;
    State = SquadState::InSector;
    StratWorld* world = StrategicWorld();
    if (StratSector* sector = world ? world->Sector(sectorId) : nullptr) sector->Visited = true;
    SquadMembers& members = CurrentSquadMembers();
    for (int member : m_Members) {
        std::optional<ExitPoint> exit;
        if (place) exit = ExitPointFromPlace(*place);
        members.EnterSector(member, sectorId, exit ? &*exit : nullptr);
    }
    if (IsPlayerInLoadedSector(sectorId)) return;  // the members are placed at once
    if (CommandQueue* queue = Installed<CommandQueue>::Find()) {
        queue->Post(CommandType::EnterLevel).Payload =
            EnterLevelTarget{sectorId, mode == 1 ? 1 : 0};
    }
}

int StratSquad::StartSectorEntry(StratSector* sector, int mode) {
    if (State == SquadState::InSector) {
        State = SquadState::Leaving;
        UnloadSector();
    }
    if (CommandQueue* queue = Installed<CommandQueue>::Find()) {
        queue->Remove(CommandType::LeaveLevel, -1);
    }
    StratWorld* world = StrategicWorld();
    if (!sector && world) sector = world->PlaceRandomLocation(Position.X, Position.Y, true);
    if (!sector) return -1;
    sector->Visible = true;
    if (AIManager* manager = StrategicAi()) {
        for (int i = 0; i < StratSideSlots; ++i) {
            StratSide* side = manager->Side(i);
            if (!side) continue;
            for (auto& squad : side->Squads) {
                if (squad->Removed) continue;
                bool onSign =
                    std::abs(static_cast<int>(squad->X - sector->X)) < world->SignWidth / 2 &&
                    std::abs(static_cast<int>(squad->Y - sector->Y)) < world->SignHeight / 2;
                if (onSign) squad->SectorId = sector->Id();
            }
        }
    }
    // An ambushed squad comes in at a defend place, an attacking one at an attack place.
    const SectorPlace* place = mode == 1 || mode == 2 ? sector->PickPlace(mode) : nullptr;
    ClearRoute(true);
    EnterSector(sector->Id(), false, mode, place);
    JustLeftSectorId = sector->Id();
    return sector->Id();
}

void StratSquad::PlaceInSector(int sectorId) {
    SectorId = JustLeftSectorId = sectorId;
    StratWorld* world = StrategicWorld();
    if (StratSector* sector = world ? world->Sector(sectorId) : nullptr) {
        Position = Destination = LongDestination = Vector2{sector->X, sector->Y};
    }
}

void StratSquad::StartSleeping() {
    SquadMembers& members = CurrentSquadMembers();
    bool someone = false;
    for (int member : m_Members) {
        if (members.Energy(member) < members.MaxEnergy(member)) {
            members.SetAsleep(member, true);
            someone = true;
        }
    }
    Sleeping = someone;
    if (!someone) AskPlayer(PromptKind::Ok, NobodyTiredText);
}

void StratSquad::EndSleeping() {
    SquadMembers& members = CurrentSquadMembers();
    std::string stillTired;
    bool someone = false;
    for (int member : m_Members) {
        if (!members.Asleep(member)) continue;
        if (members.Energy(member) >= (members.MaxEnergy(member) / 3 + 5) / 2) {
            members.SetAsleep(member, false);
        } else {
            someone = true;
            stillTired = members.Name(member);
        }
    }
    if (someone) AskPlayer(PromptKind::Ok, StillTiredText, stillTired);
    Sleeping = someone;
}

}  // namespace w9
