// The strategic world's life from world set-up to shutdown, and its step in every frame.
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "multiplayer/gameplay_recorder.h"
#include "quest/quest_events.h"
#include "strategy/ai_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_map_values.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

// The roster keeps the player's own character under this id.
constexpr int HeroId = 0;

std::unique_ptr<StratWorld>& Owner() {
    StrategicGame* game = FindStrategicGame();
    if (!game) std::abort();
    return game->Map;
}

}  // namespace

void SetSavedSectorOwner(int sectorId, int sideIndex) {
    StratWorld* world = StrategicWorld();
    StratSector* sector = world ? world->Sector(sectorId) : nullptr;
    if (!sector) return;
    AIManager* manager = StrategicAi();
    if (sideIndex < 0 || sideIndex >= StratSideSlots || !manager || !manager->Side(sideIndex)) {
        LogMessage(LogLevel::Serious, "The sector {} is owned by side {}, which does not exist",
                   sector->Name, sideIndex);
        return;
    }
    sector->OwnerSide = sideIndex;
}

StratWorld* StrategicWorld() {
    StrategicGame* game = FindStrategicGame();
    return game ? game->Map.get() : nullptr;
}

void CreateStrategicWorld() {
    Owner() = std::make_unique<StratWorld>();
    Owner()->LoadGraph();
    Owner()->LoadTowns();
}

void DeleteStrategicWorld() {
    ClearStratSquads();
    Owner().reset();
}

bool StrategicWorldExists() { return StrategicWorld() != nullptr; }

namespace {

// What the strategic step changes in a character's body.
struct MapBody {
    MonsterId Id;
    float Health = 0;
    float Energy = 0;
    bool Asleep = false;
};

std::vector<MapBody> MapBodies() {
    std::vector<MapBody> bodies;
    MonsterRegistry* characters = Characters();
    if (!characters) return bodies;
    for (MonsterId id : characters->Ids())
        if (const Monster* character = characters->Find(id)) {
            const MonsterBody& body = character->Body();
            bodies.push_back({id, body.Health, body.StrategicEnergy, body.Sleeping});
        }
    return bodies;
}

// A replay runs no strategic time: the record keeps what the step did to the characters.
void RecordMapStepChanges(const std::vector<MapBody>& before) {
    for (const MapBody& was : before) {
        const Monster* character = FindMonsterById(was.Id);
        if (!character) continue;
        const MonsterBody& body = character->Body();
        if (body.Health != was.Health || body.StrategicEnergy != was.Energy ||
            body.Sleeping != was.Asleep)
            RecordMapStep(was.Id.Value, body.Health, body.StrategicEnergy, body.Sleeping);
    }
}

}  // namespace

void UpdateStrategicWorld(float gameFrameTime) {
    GameMode* mode = FindGameMode();
    if (mode && mode->Type() == GameType::Tutorial) return;
    PauseState* pause = FindPause();
    if (pause && pause->AutoPause()) return;
    float s = gameFrameTime / StrategicTimeUnit;
    std::vector<MapBody> before = IsRecording() ? MapBodies() : std::vector<MapBody>{};
    if (AIManager* manager = StrategicAi()) manager->Update(s);
    // A squad may be removed by its own step: the list is walked by index.
    auto& squads = StratSquads();
    for (std::size_t i = 0; i < squads.size(); ++i) squads[i]->Update(s);
    if (IsRecording()) RecordMapStepChanges(before);
}

std::string SectorPackPath(int sector) {
    StratWorld* world = StrategicWorld();
    return world ? world->GetSectorPackPath(sector) : std::string("Media.pack\\");
}

void ClearStrategicGame() {
    ClearStratSquads();
    if (StrategicMapValues* values = FindStrategicMapValues()) values->Reset();
}

void ReloadStrategicWorld() {
    StratWorld* world = StrategicWorld();
    if (!world) return;
    world->Clear();
    world->LoadTowns();
}

bool IsHeroAlive() {
    const SectorActorEntry* hero = SectorActors().Find(MonsterId(HeroId));
    const Monster* character = hero ? hero->Character() : nullptr;
    return character && character->Body().Health > 0;
}

void OnDayPassed() {
    PostQuestEvent("Day passed");
    for (const auto& entry : SectorActors().Entries())
        if (Monster* character = entry->Character()) character->Skills().ClearDailyProgress();
}

bool IsPlayerSquadInLoadedSector() {
    Level* level = CurrentLevel();
    return level && IsPlayerInLoadedSector(level->SectorIndex());
}

}  // namespace w9
