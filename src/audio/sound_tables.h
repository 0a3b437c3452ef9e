// The weighted lists of sound names that game events draw from, read once from the text data
// file "INI\\Sounds": event sounds (shots and bullets passing near, doors, lights, blows, death
// cries), collision sounds by weight class and surface, body falls by surface, and the footstep
// folders by pose and surface.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "level/materials/surface_material.h"

namespace w9 {

class Random;
class TextReader;

// A name with its chance. Behind the first name of a list the weights ascend; a new name goes
// before an old one of equal weight.
struct WeightedName {
    std::string Name;
    float Weight = 0.0f;
};
using WeightedNameList = std::vector<WeightedName>;

void InsertWeightedName(WeightedNameList& list, std::string name, float weight);
// A name drawn by the weights; the last name takes what they leave over. Empty for an empty
// list.
const std::string& PickWeightedName(const WeightedNameList& list, Random& random);

enum class SoundEvent : int {
    None = 0,
    TorchCracked = 1,
    BulletNearFar = 2,
    BulletNearNear = 3,
    ShotNearNear = 4,
    ShotNearFar = 5,
    LightOn = 6,
    LightOff = 7,
    DoorOpen = 8,
    DoorClose = 9,
    Rpg = 10,
    Stroke = 11,
    ManDeath = 12,
    WomanDeath = 13,
};
inline constexpr int SoundEventCount = 14;
inline constexpr int CollideSoundClassCount = 7;  // class 0 has no sounds
inline constexpr int StepPoseCount = 4;           // Run, Walk, Sit, Lay
inline constexpr int MaxStepItems = 15;

struct StepSoundItem {
    std::string Folder;
    int FileCount = 0;
};

struct StepSoundRow {
    std::vector<StepSoundItem> Items;
    // The item of each surface material.
    std::array<int, SurfaceMaterialCount> ItemOfMaterial{};
};

struct SoundTables {
    std::array<WeightedNameList, SoundEventCount> Events;
    std::array<std::array<WeightedNameList, SurfaceMaterialCount>, CollideSoundClassCount> Collide;
    std::array<WeightedNameList, SurfaceMaterialCount> FallBody;
    std::array<StepSoundRow, StepPoseCount> Steps;
    // A bullet striking a surface: glancing off it, and stopping in it or going on through.
    std::array<WeightedNameList, SurfaceMaterialCount> BulletRicochet;
    std::array<WeightedNameList, SurfaceMaterialCount> BulletImpact;

    const std::string& PickEvent(SoundEvent event) const;
    // Empty for class 0, a class or material out of range, or an empty list.
    const std::string& PickCollideSound(int collideClass, int material) const;
    // Empty for a material out of range or an empty list.
    const std::string& PickBulletSound(int material, bool ricochet) const;
};

// A reader that is empty or lacks sections leaves those lists empty.
SoundTables ReadSoundTables(TextReader& reader);

// The game's tables, "INI\\Sounds".
SoundTables ReadGameSoundTables();
// The world's tables, read with its contents (empty before).
const SoundTables& CurrentSoundTables();

}  // namespace w9
