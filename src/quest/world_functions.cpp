// Game functions of the strategic world that quests read and change from a level: the sectors'
// owners, flags and map positions, the sectors and towns of characters, the computer sides'
// squads, and the key places' states and distances.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/display/appearance.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "quest/game_functions.h"
#include "quest/key_places.h"
#include "quest/quest_characters.h"
#include "quest/quest_state.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"
#include "strategy/ai_manager.h"
#include "strategy/level_squad_records.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"

namespace w9 {
namespace {

// Quest programs give map positions in units of the map picture.
constexpr float MapPositionScale = 1.6276041f;
constexpr int MapPositionTries = 100;
constexpr int StandingInSector = 3;
constexpr float HalfDegree = 0.0087263889f;

StratSector* SectorNamed(const std::string& name) {
    StratWorld* world = StrategicWorld();
    return world ? world->FindSectorByName(name) : nullptr;
}

std::string SectorName(int id) {
    StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->Sector(id) : nullptr;
    return sector ? sector->Name : std::string();
}

void SetCanBeAttacked(QuestState&, ScriptArguments arguments, ScriptValue&) {
    StratSector* sector = SectorNamed(arguments.Text(0));
    std::int32_t value = arguments.Int(1);
    if (sector && (value == 0 || value == 1)) sector->CanBeAttacked = value == 1;
}

// A code of no strategic side, -1 among them, leaves the sector to nobody.
void SetOwner(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (StratSector* sector = SectorNamed(arguments.Text(0))) {
        sector->OwnerSide = SideIndexOfGlobalCode(arguments.Int(1));
    }
}

void Owner(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    const StratSector* sector = SectorNamed(arguments.Text(0));
    if (!sector) return;
    int code = GlobalCodeOfSideIndex(sector->OwnerSide);
    result.SetInt(code < 0 ? GlobalCodeOfSideIndex(0) : code);
}

void SetVisible(QuestState&, ScriptArguments arguments, ScriptValue&) {
    StratSector* sector = SectorNamed(arguments.Text(0));
    if (!sector) return;
    bool visible = arguments.Int(1) != 0;
    sector->Visible = visible;
    if (!visible) sector->ForceHidden = true;
}

void SetMapPosition(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (StratSector* sector = SectorNamed(arguments.Text(0))) {
        sector->X = static_cast<float>(arguments.Int(1)) * MapPositionScale;
        sector->Y = static_cast<float>(arguments.Int(2)) * MapPositionScale;
    }
}

// A random point of the box that the terrain lets a squad stand on; the last one tried when
// none is found.
void SetRandomMapPosition(QuestState&, ScriptArguments arguments, ScriptValue&) {
    StratSector* sector = SectorNamed(arguments.Text(0));
    StratWorld* world = StrategicWorld();
    if (!sector || !world) return;
    float x1 = static_cast<float>(arguments.Int(1));
    float x2 = static_cast<float>(arguments.Int(2));
    float y1 = static_cast<float>(arguments.Int(3));
    float y2 = static_cast<float>(arguments.Int(4));
    for (int attempt = 0; attempt < MapPositionTries; ++attempt) {
        float x = x1 + (x2 - x1) * RandomUnit();
        float y = y1 + (y2 - y1) * RandomUnit();
        sector->X = x * MapPositionScale;
        sector->Y = y * MapPositionScale;
        if (world->Terrain().PassabilityAt(sector->X, sector->Y) != 0) return;
    }
}

// The sector of a character by its name: where its roster entry is, else where it died.
int SectorOfCharacter(const std::string& name) {
    if (const SectorActorEntry* entry = FindSectorActorByName(name)) return entry->Sector;
    for (const DeadActorRecord& dead : SectorActors().Dead()) {
        if (dead.Name == name) return dead.SectorId;
    }
    return -1;
}

void CharacterSector(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    result.SetText(SectorName(SectorOfCharacter(arguments.Text(0))));
}

void CharacterTown(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    result.SetText("");
    int sector = SectorOfCharacter(arguments.Text(0));
    StratWorld* world = StrategicWorld();
    if (sector < 0 || !world) return;
    for (const auto& town : world->Towns()) {
        const auto& ids = town->SectorIds;
        if (std::find(ids.begin(), ids.end(), sector) != ids.end()) {
            return result.SetText(town->Name);
        }
    }
}

StratAISquad* SideSquad(ScriptArguments& arguments) {
    AIManager* manager = StrategicAi();
    StratSide* side = manager ? manager->SideByCode(arguments.Int(0)) : nullptr;
    return side ? side->FindSquad(arguments.Int(1)) : nullptr;
}

void SquadSector(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    const StratAISquad* squad = SideSquad(arguments);
    result.SetText(squad ? SectorName(squad->SectorId) : std::string());
}

void SquadStandsInSector(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    const StratSector* sector = SectorNamed(arguments.Text(0));
    AIManager* manager = StrategicAi();
    const StratSide* side = manager ? manager->SideByCode(arguments.Int(1)) : nullptr;
    if (!sector || !side) return;
    for (const auto& squad : side->Squads) {
        if (!squad->Removed && squad->SectorId == sector->Id() &&
            squad->State == StandingInSector) {
            return result.SetInt(1);
        }
    }
}

// The quest group of the squad's soldiers in the level.
void SquadQuestGroup(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    LevelSquadRecords* records = SquadRecords();
    if (!records) return;
    for (const LevelSquadRecord& record : records->All()) {
        if (record.Key == arguments.Int(0)) return result.SetInt(record.QuestGroup);
    }
}

void CurrentKeyPlaceName(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    result.SetText("");
    const SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0));
    const Monster* character = entry ? entry->Character() : nullptr;
    if (!character) return;
    if (const KeyPlace* place = KeyPlaces().FindById(character->CurrentKeyPlace)) {
        result.SetText(place->Name);
    }
}

void SetKeyPlaceState(QuestState&, ScriptArguments arguments, ScriptValue&) {
    KeyPlace* place = KeyPlaces().Find(arguments.Text(0));
    if (!place) return;
    place->Text = arguments.Text(1);
    place->State = arguments.Int(2) >= 1;
}

void DistanceToKeyPlace(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    const SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0));
    const Monster* character = entry ? entry->Character() : nullptr;
    const KeyPlace* place = FindKeyPlace(arguments.Text(1));
    if (!character || !place) return;
    result.SetInt(static_cast<std::int32_t>(Length(character->Position() - place->Centre)));
}

void KeyPlaceSector(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    const KeyPlace* place = FindKeyPlace(arguments.Text(0));
    result.SetText(place ? SectorName(place->Sector) : std::string());
}

// An object of "objects\\" placed at the point, turned about the vertical by half a degree per
// unit of the angle. A name that would leave the folder places nothing.
void PlaceSceneObject(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Level* level = CurrentLevel();
    const std::string name = arguments.Text(0);
    if (!level || name.empty() || !IsSafeResourceName(name)) return;
    Vector3 at{static_cast<float>(arguments.Int(1)), static_cast<float>(arguments.Int(2)),
               static_cast<float>(arguments.Int(3))};
    Matrix4 placement = Matrix4::RotationY(static_cast<float>(arguments.Int(4)) * HalfDegree);
    placement.SetTranslation(at);
    level->LoadSceneObject(-1, name, placement);
}

// Every light of the level that is off goes on (on 1), or every light that is on goes off (0).
void SwitchLevelLights(QuestState&, ScriptArguments arguments, ScriptValue&) {
    LightManager* lights = CurrentLightManager();
    if (!lights) return;
    bool on = arguments.Int(0) != 0;
    std::vector<LightId> level(lights->LevelLights().begin(), lights->LevelLights().end());
    for (LightId id : level) {
        const Light* light = lights->Find(id);
        if (!light || light->On == on) continue;
        if (on) {
            lights->SwitchLightOn(id, true);
        } else {
            lights->SwitchLightOff(id, true);
        }
    }
}

// Locks (locked 1) or unlocks (0) the doors that the test picks; any other value changes none.
template <typename Picks>
void LockDoors(std::int32_t locked, Picks picks) {
    Level* level = CurrentLevel();
    if (!level || (locked != 0 && locked != 1)) return;
    for (int door = 0; door < level->DoorCount(); ++door) {
        const LevelDoor& record = level->Door(door);
        if (record.Locked != (locked == 1) && picks(record.Box)) {
            level->SetDoorLocked(door, locked == 1);
        }
    }
}

void LockDoorsNearCharacter(QuestState&, ScriptArguments arguments, ScriptValue&) {
    const SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0));
    const Monster* character = entry ? entry->Character() : nullptr;
    if (!character || !IsPlayerInLoadedSector(entry->Sector)) return;
    float radius = static_cast<float>(arguments.Int(1));
    Vector3 at = character->Position();
    LockDoors(arguments.Int(2),
              [&](const BoundingBox& box) { return Length(box.Centre() - at) < radius; });
}

// Around a key place a door counts from the middle of its floor, and only on the place's level
// (less than a metre above or below its centre).
void LockDoorsNearKeyPlace(QuestState&, ScriptArguments arguments, ScriptValue&) {
    const KeyPlace* place = FindKeyPlace(arguments.Text(0));
    if (!place || !IsPlayerInLoadedSector(place->Sector)) return;
    float radius = static_cast<float>(arguments.Int(1));
    Vector3 centre = place->Centre;
    LockDoors(arguments.Int(2), [&](const BoundingBox& box) {
        Vector3 floor{box.Centre().X, box.Min.Y, box.Centre().Z};
        return std::abs(floor.Y - centre.Y) < 1.0f && Length(floor - centre) < radius;
    });
}

}  // namespace

void AddWorldFunctions(GameFunctionTable& table) {
    for (int code : {89,  90,  91,  92,  93,  94,  132, 104, 143, 111, 112, 122, 123, 124,
                     114, 115, 116, 117, 118, 119, 121, 125, 120, 129, 145, 146, 147}) {
        table[code].Recorded = true;
    }
    table[105].Run = CharacterSector;
    table[106].Run = CharacterTown;
    table[171].Run = DistanceToKeyPlace;
    table[173].Run = KeyPlaceSector;
    table[140].Run = CurrentKeyPlaceName;
    table[143].Run = SetKeyPlaceState;
    table[111].Run = SetCanBeAttacked;
    table[112].Run = SetOwner;
    table[113].Run = Owner;
    table[122].Run = SetVisible;
    table[123].Run = SetMapPosition;
    table[124].Run = SetRandomMapPosition;
    table[119].Run = SquadSector;
    table[121].Run = SquadStandsInSector;
    table[125].Run = SquadQuestGroup;
    table[129].Run = PlaceSceneObject;
    table[145].Run = SwitchLevelLights;
    table[146].Run = LockDoorsNearCharacter;
    table[147].Run = LockDoorsNearKeyPlace;
}

}  // namespace w9
