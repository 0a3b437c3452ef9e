// A player squad's car: who drives it, how it changes hands, and its scene object in the level.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/objects/scene_object.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "quest/quest_state.h"
#include "strategy/sector.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

bool IsTutorialGame() {
    GameMode* mode = FindGameMode();
    return mode && mode->Type() == GameType::Tutorial;
}

// Whether the squad's sector is the loaded level and the player stands in it.
bool InLoadedSectorWithPlayer(int sectorId) {
    const Level* level = CurrentLevel();
    if (!level || sectorId < 0 || level->SectorIndex() != sectorId) return false;
    return IsTutorialGame() || IsPlayerSquadInSector(sectorId);
}

Matrix4 PlacementOf(const SceneObject& object) {
    Matrix4 placement = object.World;
    placement.SetTranslation(object.Position);
    return placement;
}

}  // namespace

void StratSquad::ChooseDriver() {
    if (!m_Car) return;
    SquadMembers& members = CurrentSquadMembers();
    int driver = -1;
    float most = 0;
    for (int member : m_Members) {
        float energy = members.Energy(member);
        if (driver < 0 || energy > most) {
            driver = member;
            most = energy;
        }
    }
    m_Car->Driver = driver;
}

StratCar& StratSquad::SetCarByName(const std::string& name) {
    SetCar(std::make_unique<StratCar>(name));
    return *m_Car;
}

void StratSquad::SetCar(std::unique_ptr<StratCar> car) {
    if (!car) return;
    Level* level = CurrentLevel();
    const bool here = level && InLoadedSectorWithPlayer(SectorId);
    const int objectId = m_Id + CarObjectIdBase;
    SceneObject* oldObject = here ? level->FindSceneObject(objectId) : nullptr;
    std::unique_ptr<StratCar> old = std::exchange(m_Car, std::move(car));

    if (here && !m_Car->Type().ObjectFile.empty()) {
        for (const std::unique_ptr<SceneObject>& object : level->SceneObjectList()) {
            if (object.get() == oldObject ||
                object->File().find(m_Car->Type().ObjectFile) == std::string::npos) {
                continue;
            }
            object->State = SceneObject::CarState;
            object->SetId(objectId);
            m_Car->Transform = PlacementOf(*object);
            m_Car->Health = object->Health;
            if (oldObject) {
                // The new car takes the old one's place, and the old one is left where it stood.
                oldObject->State = 0;
                oldObject->AssignNewId();
                Matrix4 newWorld = object->World;
                Vector3 newPosition = object->Position;
                object->SetPlacement(oldObject->World, oldObject->Position);
                oldObject->SetPlacement(newWorld, newPosition);
                m_Car->Transform = PlacementOf(*object);
            }
            break;
        }
    }
    if (old) m_Car->SwapTrunk(*old);
    ChooseDriver();
    UpdateStats();
}

void StratSquad::CreateCarObject() {
    Level* level = CurrentLevel();
    StratWorld* world = StrategicWorld();
    if (!m_Car || !level || !world || m_Members.empty()) return;
    const StratSector* sector = world->Sector(SectorId);
    if (!sector || level->SectorIndex() != SectorId) return;
    const ExitPoint* exit = EntryExit ? &*EntryExit : nullptr;
    if (!exit && InLoadedSectorWithPlayer(SectorId)) {
        const Monster* first = FindMonsterById(MonsterId(m_Members.front()));
        Vector3 at = first ? first->Position() : Vector3{};
        exit = FindNearestExitPoint(*sector, at, Quests().Variables().WarStarted != 0);
    }
    if (!exit) return;

    Matrix4 transform = Matrix4::Identity();
    if (exit->CarPoint) {
        TranslateMatrix(transform, exit->CarPosition.X, exit->CarPosition.Y, exit->CarPosition.Z);
        RotateMatrixX(transform, exit->CarRotation.X);
        RotateMatrixY(transform, exit->CarRotation.Y);
        RotateMatrixZ(transform, exit->CarRotation.Z);
    } else {
        Vector3 centre = ExitCentre(*exit);
        transform = Matrix4::RotationY(std::atan2(centre.X, centre.Z));
        transform.SetTranslation(centre);
    }
    m_Car->Transform = transform;
    if (m_Car->Type().ObjectFile.empty()) return;
    SceneObject& object = level->LoadSceneObject(m_Id + CarObjectIdBase, m_Car->Type().ObjectFile,
                                                 transform, m_Car->Health);
    object.State = SceneObject::CarState;
    object.Health = m_Car->Health;
    object.ApplyPendingModel();
}

}  // namespace w9
