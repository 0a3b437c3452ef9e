// Squads entering and leaving sectors, and their sleep.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "core/base/installed.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/quest_events.h"
#include "quest/quest_state.h"
#include "save/game_entry.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/squads_in_level.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_prompts.h"
#include "world/command_queue.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

namespace text {
constexpr int NobodyTired = 512;
constexpr int StillTired = 967;
constexpr int StillTiredSecondKind = 968;
constexpr int HeroMayNotLeave = 1002;
constexpr int LeaveLater = 1047;
constexpr int LeaveWithout = 999;
constexpr int LeaveWithoutSecondKind = 1000;
constexpr int DismissStaying = 1001;
}  // namespace text

// The roster keeps the player's own character under this id; it is never left behind.
constexpr int HeroId = 0;
// How far out on the level the entry direction of a squad is taken, in metres.
constexpr float EntryDirectionReach = 100.0f;
// The map's y runs south and the level's height is its y: a map direction (dx, dy) lies on the
// level's ground as (dx, -dy), with the level's z running north.

bool IsTutorial() {
    GameMode* mode = FindGameMode();
    return mode && mode->Type() == GameType::Tutorial;
}

bool IsLevelOfSector(int sectorId) {
    Level* level = CurrentLevel();
    return level && level->SectorIndex() == sectorId;
}

StratSector* SectorOf(int sectorId) {
    StratWorld* world = StrategicWorld();
    return world ? world->Sector(sectorId) : nullptr;
}

}  // namespace

Vector3 ExitCentre(const ExitPoint& exit) {
    Vector3 sum;
    for (const Vector3& corner : exit.Corners) sum = sum + corner;
    return sum * 0.25f;
}

Vector3 EntryPointFrom(const StratSector& sector, Vector2 from) {
    Vector2 direction{0, 0};
    Vector2 away = from - Vector2{sector.X, sector.Y};
    if (Length(away) > 0) direction = {away.X / Length(away), away.Y / Length(away)};
    return {EntryDirectionReach * direction.X, 0, -EntryDirectionReach * direction.Y};
}

bool MemberMayLeaveSector(int member) {
    const SectorActorEntry* entry = SectorActors().Find(MonsterId(member));
    return !entry || entry->IsReachable();
}

namespace {

// Seconds the member must still stand in the exit zone before the squad may go.
float ExitWait(int member) {
    const SectorActorEntry* entry = SectorActors().Find(MonsterId(member));
    const Monster* character = FindMonsterById(MonsterId(member));
    if (!entry || !character || entry->Sector < 0) return 0;
    StratSector* sector = SectorOf(entry->Sector);
    if (!sector || sector->IsFreeOfEnemies() || !IsLevelOfSector(entry->Sector)) return 0;
    if (!IsTutorial() && !IsPlayerSquadInSector(entry->Sector)) return 0;
    return character->ExitCountdown();
}

bool IsTempNpc(int member) {
    const Monster* character = FindMonsterById(MonsterId(member));
    return character && character->TempNpc;
}

void PostFired(int member) { PostQuestEvent(CurrentSquadMembers().Name(member) + " fired"); }

}  // namespace

const ExitPoint* FindNearestExitPoint(const StratSector& sector, const Vector3& point, bool safe) {
    const ExitPoint* nearest = nullptr;
    const ExitPoint* nearestOfAll = nullptr;
    float best = std::numeric_limits<float>::max();
    float bestOfAll = best;
    for (const ExitPoint& exit : sector.ExitPoints) {
        float d = Length(ExitCentre(exit) - point);
        if (d < bestOfAll) {
            bestOfAll = d;
            nearestOfAll = &exit;
        }
        if (exit.Unsafe != safe && d < best) {
            best = d;
            nearest = &exit;
        }
    }
    return nearest ? nearest : nearestOfAll;
}

bool StratSquad::CanDepart() const {
    bool departing = false;
    float wait = Monster::FullExitCountdown;
    std::vector<int> staying;
    for (int member : m_Members) {
        if (!MemberMayLeaveSector(member)) {
            if (member == HeroId) {
                AskPlayer(PromptKind::Ok, text::HeroMayNotLeave);
                return false;
            }
            if (!IsTempNpc(member)) staying.push_back(member);
            continue;
        }
        departing = true;
        wait = std::min(wait, ExitWait(member));
    }
    if (!departing) return false;
    if (wait > 0) {
        AskPlayer(PromptKind::Ok, text::LeaveLater, wait);
        return false;
    }
    auto temp = std::find_if(m_Members.begin(), m_Members.end(), IsTempNpc);
    if (temp != m_Members.end() && !MemberMayLeaveSector(*temp)) {
        SquadMembers& members = CurrentSquadMembers();
        int asked =
            members.SecondModelKind(*temp) ? text::LeaveWithoutSecondKind : text::LeaveWithout;
        if (!AskPlayer(PromptKind::YesNo, asked, members.Name(*temp))) return false;
        PostFired(*temp);
    }
    if (!staying.empty()) {
        if (!AskPlayer(PromptKind::YesNo, text::DismissStaying)) return false;
        for (int member : m_Members) {
            if (!MemberMayLeaveSector(member)) PostFired(member);
        }
    }
    return true;
}

void StratSquad::StartLeaving() {
    if (State != SquadState::InSector) return;
    State = SquadState::Leaving;
    // Members in the loaded level walk out first; elsewhere the squad goes at once.
    if (!IsPlayerInLoadedSector(SectorId)) return UnloadSector();
    SquadMembers& members = CurrentSquadMembers();
    for (int member : m_Members) members.StartLeaveAction(member);
}

void StratSquad::UnloadSector() {
    if (State != SquadState::Leaving) return;
    SquadMembers& members = CurrentSquadMembers();
    for (int member : m_Members) members.LeaveSector(member);
    State = SquadState::Travelling;
    JustLeftSectorId = SectorId;
    if (StratSector* sector = SectorOf(SectorId)) {
        PostQuestEvent("Sector " + sector->Name + " unloaded");
    }
    SectorId = -1;
    Level* level = CurrentLevel();
    if (level && !IsTutorial() && !IsPlayerSquadInSector(level->SectorIndex())) {
        ReleaseSquadsOfLoadedSector();
        if (CommandQueue* queue = Installed<CommandQueue>::Find()) {
            queue->Post(CommandType::LeaveLevel);
        }
        PostMusicEvent(MusicEvent::AllLeaveSector);
    }
    if (StratSide* side = PlayerStratSide()) {
        if (StratAISquad* mirror = side->FindSquad(MirrorSquad)) mirror->State = ai_squad::Free;
    }
}

void StratSquad::EnterSector(int sectorId, StratAISquad* met, const SectorPlace* place, int mode,
                             bool force, const ExitPoint* exit) {
    if (met) met->SectorId = sectorId;
    if (!force && sectorId == JustLeftSectorId) return;
    JustLeftSectorId = -1;
    SectorId = sectorId;
    State = SquadState::InSector;
    StratSector* sector = SectorOf(sectorId);
    if (sector) sector->Visited = true;
    if (!exit && !place && sector) {
        Vector3 entryPoint = EntryPointFrom(*sector, LastSavedPosition);
        int owner = GlobalCodeOfSideIndex(sector->OwnerSide);
        bool safe = Quests().Variables().WarStarted != 0 && owner >= 0 &&
                    GetGlobalRelation(owner, FirstGlobalSideCode) == Relation::Enemy;
        exit = FindNearestExitPoint(*sector, entryPoint, safe);
    }
    SquadMembers& members = CurrentSquadMembers();
    EntryExit.reset();
    if (place) {
        EntryExit = ExitPointFromPlace(*place);
    } else if (exit) {
        EntryExit = *exit;
    }
    for (int member : m_Members)
        members.EnterSector(member, sectorId, EntryExit ? &*EntryExit : nullptr);
    if (IsPlayerInLoadedSector(sectorId)) {
        // The members are placed at once.
        SwitchScreen(ScreenId::MainHud);
        SyncSquadsWithLevel(true, mode == 1);
        RebuildTeams();
        PostMusicEvent(MusicEvent::EnterSector);
        CreateCarObject();
        return;
    }
    if (CommandQueue* queue = Installed<CommandQueue>::Find()) {
        queue->Post(CommandType::EnterLevel).Payload =
            EnterLevelTarget{sectorId, mode == 1 ? 1 : 0};
    }
}

int StratSquad::StartSectorEntry(StratSector* sector, StratAISquad* met, int mode,
                                 const ExitPoint* exit) {
    if (State == SquadState::InSector) {
        State = SquadState::Leaving;
        UnloadSector();
    }
    if (CommandQueue* queue = Installed<CommandQueue>::Find()) {
        queue->Remove(CommandType::LeaveLevel, -1);
    }
    StratWorld* world = StrategicWorld();
    if (!sector && world) sector = world->PlaceRandomLocation(Position.X, Position.Y, true);
    if (!sector || !world) return -1;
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
    for (int member : m_Members) {
        if (const Monster* character = FindMonsterById(MonsterId(member)))
            UpdateSnapshotMaxPH(*character);
    }
    if (GameRequests* requests = FindGameRequests()) {
        requests->AutoSaveOnEnteringSector(sector->Name);
    }
    EnterSector(sector->Id(), met, place, mode, false, exit);
    JustLeftSectorId = sector->Id();
    return sector->Id();
}

void StratSquad::PlaceInSector(int sectorId) {
    SectorId = JustLeftSectorId = sectorId;
    if (StratSector* sector = SectorOf(sectorId)) {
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
    if (!someone) AskPlayer(PromptKind::Ok, text::NobodyTired);
}

void StratSquad::EndSleeping() {
    SquadMembers& members = CurrentSquadMembers();
    int stillTired = -1;
    for (int member : m_Members) {
        if (!members.Asleep(member)) continue;
        if (members.Energy(member) >= (members.MaxEnergy(member) / 3 + 5) / 2) {
            members.SetAsleep(member, false);
        } else {
            stillTired = member;
        }
    }
    if (stillTired >= 0) {
        AskPlayer(
            PromptKind::Ok,
            members.SecondModelKind(stillTired) ? text::StillTiredSecondKind : text::StillTired,
            members.Name(stillTired));
    }
    Sleeping = stillTired >= 0;
}

}  // namespace w9
