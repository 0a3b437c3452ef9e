// The sectors of the strategic world and the towns that group them: where each lies on the map,
// who owns it, what the player knows of it, where characters leave and enter its level and
// where its guards stand. Both are described in the towns of "WorldINI\\World.ini".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ai/orders/character_order.h"
#include "core/math/vector.h"

namespace w9 {

class TextReader;
class TextStream;
class StratWorld;

inline constexpr int MaxSectors = 100;
inline constexpr int MaxTownSectors = 30;
inline constexpr int StrategicSideCount = 4;
// The guards' files, one per global side code from 1001 (Player) to 1007 (Contra).
inline constexpr int GuardSideCodes = 7;
inline constexpr int FirstGlobalSideCode = 1001;

// Map positions in the data files are pixels of a picture 615 pixels wide for 1000 world units.
float SectorMapPixelToWorld(float pixel);
float TownMapPixelToWorld(float pixel);
float SectorWorldToMapPixel(float world);

// Where characters leave and enter a sector's level: four corners in the order (min x, min z),
// (min x, max z), (max x, max z), (max x, min z) for a rectangle.
struct ExitPoint {
    std::array<Vector3, 4> Corners{};
    bool Unsafe = false;
    bool CarPoint = false;
    Vector3 CarPosition;
    Vector3 CarRotation;
};

// Orders four corners in the x-z plane as exit points keep them, then turns them to the
// optional direction.
std::array<Vector3, 4> OrderExitCorners(const std::array<Vector3, 4>& points,
                                        const std::optional<Vector3>& direction);

struct SectorPlace;
// The exit point by which a squad enters through an attack or defend place: the square of the
// place's radius round its centre, at the centre's height, safe and without a car point.
ExitPoint ExitPointFromPlace(const SectorPlace& place);

struct GuardPlace {
    Vector3 Position;
    Vector3 Target;  // the point the guard faces
    // The character file of each side code; the placeholder means none.
    std::array<std::string, GuardSideCodes> Files;
};
// What a guard's file slot holds until a side is given one (Windows-1251).
inline constexpr std::string_view GuardPlaceholder =
    "\xcd\xe5\xef\xee\xed\xff\xf2\xed\xe5\xed\xfc\xea\xee";

struct SectorPlace {
    Vector3 Centre;
    float Radius = 0;
};

struct SectorTask {
    int Key = 0;
    int Value = 0;
};

class StratSector {
public:
    StratSector(int id, std::string name) : Name(std::move(name)), m_Id(id) {}

    int Id() const { return m_Id; }

    // Reads a description (or a save record) from the reader; see docs/data-formats.md.
    void Read(TextReader& reader, StratWorld& world);
    void Write(TextStream& out) const;

    // A random attack place (kind 2) or defend place (other kinds); null for an empty list.
    const SectorPlace* PickPlace(int kind) const;
    // Whether the player's squads may leave: in the loaded sector no living enemy of the local
    // side is left (which the leavable flag then records) and the quest allows it; elsewhere the
    // sector is leavable, no hostile strategic squad stands in it and no character recorded in
    // it is an enemy of the player's first character.
    bool IsFreeOfEnemies();
    // Leavable when no living character of any side is an enemy of the local side.
    void UpdateLeavable();
    SectorTask& FindOrAddTask(int key, int value);

    bool RandomLocation = false;
    float X = 0;
    float Y = 0;
    std::string Name;
    std::string DisplayName;
    std::string Description;
    bool Visible = false;
    bool HiddenUntilVisited = false;
    bool ForceHidden = false;
    bool Visited = false;
    std::string PackName;  // upper-cased
    int Income = 0;
    float DefenceFactor = 0;
    int SquadProductionRate = 0;
    int OwnerSide = -1;  // strategic side index, -1 when nobody holds it
    std::array<int, StrategicSideCount> Presence{};
    std::vector<SectorTask> Tasks;
    std::vector<ExitPoint> ExitPoints;  // newest first
    std::vector<SectorPlace> AttackPlaces;
    std::vector<SectorPlace> DefendPlaces;
    std::pair<int, int> OldCoord{0, 0};
    std::vector<GuardPlace> GuardPlaces;  // newest first
    bool CanBeAttacked = false;
    bool Leavable = true;

private:
    void ReadKeys(TextReader& reader, StratWorld& world);
    void ReadExitPoints(TextReader& reader);
    void ReadGuardPlaces(TextReader& reader);

    int m_Id;
};

class StratTown {
public:
    explicit StratTown(std::string name = {}) : Name(std::move(name)) { SectorIds.fill(-1); }

    // Reads the town and its sectors: a sector of a name the world does not have is created in
    // the world's next free slot, or, without createSectors, read and dropped. The world file is
    // read in full mode, a save in save mode (which makes no map signs).
    void Read(TextReader& reader, StratWorld& world, bool full, bool createSectors = true);
    void Write(TextStream& out, const StratWorld& world) const;
    bool IsVisible(const StratWorld& world) const;

    float X = 0;
    float Y = 0;
    std::string Name;
    std::string DisplayName;
    std::string Description;
    bool Visible = false;
    std::array<int, MaxTownSectors> SectorIds;
    std::array<float, StrategicSideCount> SideRelations{-1000, -1000, -1000, -1000};
    float PlayerReputation = 0;
    int Population = -1;
};

// The exit point of the sector whose centre lies nearest to the level point, among the safe
// ones with safe set, else among the unsafe ones; the nearest of all when none of those is.
const ExitPoint* FindNearestExitPoint(const StratSector& sector, const Vector3& point, bool safe);
// The average of an exit point's corners.
Vector3 ExitCentre(const ExitPoint& exit);
// The point of the sector's level towards which a squad coming from the map position enters.
Vector3 EntryPointFrom(const StratSector& sector, Vector2 from);
// The first exit area of the sector whose corners' bounding box holds the position strictly
// inside, seen from above; null when none does.
const ExitPoint* FindExitArea(const StratSector& sector, const Vector3& position);
// The same for the sector of the loaded level; null without a level or a strategic world.
const ExitPoint* FindLoadedSectorExitArea(const Vector3& position);

// The exit rectangles of the loaded level's sector, in the sector's order (newest first).
std::vector<ExitRectangle> CurrentSectorExits();
// The route out of the loaded level's sector that characters sent away follow: its first exit
// rectangle; none when the sector has none.
std::optional<ExitRectangle> CurrentSectorExit();

}  // namespace w9
