// The loaded level: its pieces and their collision surface in the cell grid, doors with their
// locks, breakable windows, wall switches, ladders, the check points with the navigation graph,
// and the material tables. A level is loaded from its package "Media.pack\<name>"; a package
// that is missing or damaged gives no level and a message that names the file and the place.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/box.h"
#include "level/format/level_index.h"
#include "level/geometry/level_geometry.h"
#include "level/level_model_scene.h"
#include "level/materials/surface_material.h"
#include "level/nav/check_point.h"
#include "level/nav/nav_graph.h"
#include "level/noise_marker.h"
#include "level/objects/scene_object.h"
#include "level/rooms/level_rooms.h"
#include "world/monster_id.h"

namespace w9 {

class MeshNode;
class PackageReader;

inline constexpr std::string_view LevelPackageFolder = "Media.pack\\";

// The mesh chain of a piece in the level's package.
std::string PieceChainEntry(std::string_view pieceName);

struct LevelPiece {
    LevelPieceRecord Record;
    std::unique_ptr<MeshNode> Node;  // with the door's second state as its next node
    // The collision pieces of the chain's two states (-1 when the chain has no second).
    std::array<std::int32_t, 2> CollisionPiece{-1, -1};
    std::int32_t Door = -1;
    BoundingBox Box;  // of the first state
};

struct LevelDoor {
    std::int32_t Piece = -1;
    bool Open = false;
    bool Locked = false;
    bool ClosesBehind = false;
    std::uint32_t LightMapMask = 0;
    BoundingBox Box;         // of both states; its centre is where a character uses it
    std::int32_t Pass = -1;  // the planner's pass that last handled the door
};

struct WindowPane {
    std::int32_t Piece = -1;
    float Damage = 0;  // breaks at 1
    bool Broken = false;
};

struct LevelLadder {
    const CheckPoint* Upper = nullptr;  // the upper exit
    const CheckPoint* Lower = nullptr;
};

// Where a surface under a probed point reads its light map: the map and the texel coordinates
// (texels from the map's top left corner).
struct LightMapSample {
    std::int32_t LightMap = -1;
    float X = 0;
    float Y = 0;
};

// The light map of a collision triangle and the light-map coordinates (0..1) of its corners.
struct TriangleLightMap {
    std::int32_t LightMap = -1;
    Vector2 Uv[3];
};

// What a level saves of its doors: open and locked per door.
struct DoorState {
    bool Open = false;
    bool Locked = false;
    friend bool operator==(const DoorState&, const DoorState&) = default;
};

// Where a character standing inside a door's new box goes: out along the shortest horizontal
// way, the given clearance beyond the side; a position outside the box stays.
Vector3 PushOutOfBox(const BoundingBox& box, const Vector3& position, float clearance);

// How far a character keeps from a door leaf that swings into its way, at the least.
inline constexpr float DoorClearance = 0.3f;

// Damage that breaks a pane.
inline constexpr float PaneBreakDamage = 1.0f;
inline constexpr float BulletPaneDamage = 0.7f;

class Level {
public:
    using Progress = std::function<void(float)>;
    // Told after a door switched: the door and the light maps that change with it.
    using SwitchListener = std::function<void(std::int32_t door, std::uint32_t lightMapMask)>;

    // Loads "Media.pack\" + name through the game folder. Null when it fails; the error (also
    // logged) says why.
    static std::unique_ptr<Level> Load(std::string_view name, std::int32_t sector,
                                       const Progress& progress = {},
                                       std::optional<FileError>* error = nullptr);
    static std::unique_ptr<Level> LoadFromPackage(PackageReader& package, std::string_view name,
                                                  std::int32_t sector,
                                                  const Progress& progress = {},
                                                  std::optional<FileError>* error = nullptr);
    ~Level();

    // "Media.pack\" + the level's name, as sectors compare it.
    const std::string& Name() const { return m_Name; }
    std::int32_t SectorIndex() const { return m_Sector; }
    void SetSectorIndex(std::int32_t sector) { m_Sector = sector; }
    float HalfExtent() const { return m_Index.HalfExtent; }
    float Height() const { return m_Index.Height; }
    float WalkWidth() const { return m_Index.WalkWidth; }
    // The period of the day (0 to 15) whose light maps show.
    void SetDayPeriod(int period) { m_DayPeriod = std::clamp(period, 0, 15); }
    int DayPeriod() const { return m_DayPeriod; }

    // The model instances placed in the level, registered in its grid.
    LevelModelScene& Models() { return m_Models; }
    LevelGeometry& Geometry() { return m_Geometry; }
    const LevelGeometry& Geometry() const { return m_Geometry; }
    bool TraceSegment(const Vector3& start, const Vector3& end, std::uint32_t mask,
                      std::int32_t mode, TraceResult& result) const {
        return m_Geometry.TraceSegment(start, end, mask, mode, result);
    }

    const std::vector<LevelPiece>& Pieces() const { return m_Pieces; }
    LevelPiece& EditPiece(int piece) { return m_Pieces[piece]; }
    const LevelPiece* PieceOfTriangle(const CollisionTriangle* triangle) const;

    // Materials: the map from texture names and the descriptions.
    void SetMaterials(MaterialMap map, MatDescTable descs);
    SurfaceMaterial SurfaceMaterialOf(std::string_view textureName) const;
    const MatDescTable& MatDescs() const { return m_MatDescs; }

    // Doors.
    int DoorCount() const { return static_cast<int>(m_Doors.size()); }
    const LevelDoor& Door(int door) const { return m_Doors[door]; }
    void SetSwitchListener(SwitchListener listener) { m_SwitchListener = std::move(listener); }
    // Flips the door to its other state; a shut, locked door refuses when characters are to be
    // moved (a character's own use), and then the characters in the way of the new state step
    // out of it. False when it did not switch.
    bool ToggleSwitch(int door, bool moveCharacters, bool local);
    void SetDoorLocked(int door, bool locked);
    // Every door's lock is taken off (the console's unblock command).
    void UnblockDoors();
    std::vector<DoorState> SaveDoorStates() const;
    // Brings every door to the saved state; false (and nothing changed) for a list of the wrong
    // length.
    bool RestoreDoorStates(const std::vector<DoorState>& states);
    int NextDoorPass() { return ++m_DoorPass; }
    // What the light maps read of the doors: per door 1 open, and the light maps whose files
    // mention it (bit k for map k), which grows as the files are read.
    std::span<const std::uint8_t> SwitchStates() const { return m_SwitchStates; }
    std::span<std::uint32_t> SwitchLightMasks() { return m_SwitchMasks; }
    std::int32_t& DoorPass(int door) { return m_Doors[door].Pass; }

    // Windows.
    const std::vector<WindowPane>& Panes() const { return m_Panes; }
    // Every pane of the piece takes the damage; true when one broke now.
    bool HitPanes(std::int32_t piece, float damage);
    // A blast at the point: each pane takes max(0, 2 - 0.25 x its distance).
    bool ApplyBlast(std::int32_t piece, const Vector3& point);
    bool IsPaneBroken(std::int32_t piece) const;
    // Gives the pane (by its number) the damage and the broken state a save kept; false for a
    // pane that is not there.
    bool SetPaneState(std::size_t pane, float damage, bool broken);
    std::vector<std::uint8_t> SavePaneStates() const;
    bool RestorePaneStates(const std::vector<std::uint8_t>& broken);

    // An entry of the level's package, read when asked (the light maps' blend files); empty when
    // the package has none or the level was not loaded from the game folder.
    std::vector<std::uint8_t> ReadEntry(std::string_view name) const;
    // Texels per side of the light maps, from the package's "Dim" (256 without one), and whether
    // their planes store 16-bit rectangles.
    int LightMapSize() const { return m_LightMapSize; }
    bool DoubleDim() const { return m_DoubleDim; }
    // The light-mapped surfaces from 0.5 above the point down to 10 below it, nearest first,
    // with where each reads its light map.
    void TraceLightMaps(const Vector3& point, std::vector<LightMapSample>& out) const;
    // By triangle id; a triangle of a piece without a light map has none.
    void SetTriangleLightMap(std::int32_t triangle, const TriangleLightMap& map);

    // The scene objects the level places, as its package lists them.
    const std::vector<SceneObjectRecord>& SceneObjects() const { return m_SceneObjects; }
    // The scene objects standing in the level now; they go when the level is left.
    std::vector<std::unique_ptr<SceneObject>>& SceneObjectList() { return m_SceneObjectList; }
    const std::vector<std::unique_ptr<SceneObject>>& SceneObjectList() const {
        return m_SceneObjectList;
    }
    SceneObject& AddSceneObject(std::unique_ptr<SceneObject> object);
    // Makes a scene object from "objects\" + the file with the id (-1: the next running id) and
    // the placement, and stands it in the level.
    SceneObject& LoadSceneObject(std::int32_t id, std::string_view file, const Matrix4& placement,
                                 float health = 100);
    // The object of the level with that id, or null.
    SceneObject* FindSceneObject(std::int32_t id) const;

    // Rooms (room n is Rooms()[n - 1]; 0 is outdoors) and the portals between them.
    const std::vector<LevelRoomRecord>& Rooms() const { return m_Index.Rooms; }
    const std::vector<LevelPortalRecord>& Portals() const { return m_Index.Portals; }

    // What the camera sees this frame: the pieces' nodes in their current state (a door open or
    // shut), without broken panes and without the storeys cut away above the tracked point.
    // Groups outside the view are passed over whole.
    void CollectVisiblePieces(const Matrix4& viewProjection, const Vector3& eye,
                              const std::optional<Vector3>& tracked, std::vector<MeshNode*>& out);
    // Hides the storeys above the tracked point's floor in its building, for drawing and for
    // traces with the cut-away bit.
    void UpdateFloorCutaway(const std::optional<Vector3>& tracked);
    bool IsPieceCutAway(int piece) const {
        return piece >= 0 && piece < static_cast<int>(m_CutAway.size()) && m_CutAway[piece];
    }
    LevelRooms& Visibility() { return m_Visibility; }
    // The node a piece shows now: a door's open state when it is open.
    MeshNode* ShownNode(int piece) const;

    // The character the camera follows through the buildings: the main character at once,
    // another once it stayed under the cursor for FocusDelay seconds; it stays so for
    // FocusHold seconds.
    static constexpr float FocusDelay = 1.5f;
    static constexpr float FocusHold = 5.0f;
    void FocusCharacter(MonsterId character, bool isMain, float frameTime);
    void TickFocus(float frameTime);
    std::optional<MonsterId> FocusedCharacter() const {
        return m_FocusLeft > 0 ? std::optional<MonsterId>(m_Focus) : std::nullopt;
    }

    // Navigation.
    const CheckPointSet& CheckPoints() const { return m_Marks.Points; }
    NavGraph& Graph() { return m_Graph; }
    const CheckPoint* FindCheckPointById(std::int32_t id) const;
    const CheckPoint* FindNearestNavPoint(const Vector3& position, float scale, float radius) const;
    void CollectNavPointsNear(const Vector3& position, float radius,
                              std::vector<const CheckPoint*>& list) const;
    const std::vector<LevelLadder>& Ladders() const { return m_Ladders; }
    const std::vector<LevelSwitchRecord>& WallSwitches() const { return m_Index.Switches; }
    // Works the wall switch: its door (when it has one) switches as a character's own use would,
    // and its lamps go on or off. False for a switch that is not there or a door that is shut
    // and locked.
    bool ActivateWallSwitch(int wallSwitch, bool local);
    int& PlanningCounter() { return m_PlanningCounter; }

    // The markers of heard enemies, newest first.
    std::vector<NoiseMarker>& NoiseMarkers() { return m_NoiseMarkers; }
    // Points the player to an enemy unseen for long: a fresh marker at its position heads the
    // list, in place of any the character had.
    void AddEnemyHint(MonsterId character, const Vector3& position);
    // Queues the signs along the borders of the sector's exit zones for this frame's pass.
    void QueueZoneMarkers();

    // The view-area overlay of the selected character: whether it shows, and which fan (1 the
    // field of view from the eye, 0 the field of fire from the weapon).
    struct ViewAreaSetting {
        std::uint8_t On = 0;
        std::uint8_t Mode = 0;
    };
    const ViewAreaSetting& ViewArea() const { return m_ViewArea; }
    // Shows the overlay in the mode (any mode but 1 is the field of fire).
    void SetViewAreaMode(int mode);
    void HideViewArea() { m_ViewArea.On = 0; }

private:
    Level() = default;
    bool Fail(std::optional<FileError>* error, FileError problem);
    std::optional<FileError> LoadPieces(PackageReader& package, const Progress& progress);
    std::optional<FileError> LoadMarks(PackageReader& package);
    std::optional<FileError> LoadSceneObjects(PackageReader& package, std::string_view name);
    void AddPieceTriangles(const MeshNode& node, int piece, int collisionPiece);
    void ShowDoorState(int door);
    // Characters in the way of the door's new state step out of it.
    void MoveCharactersOutOfDoor(int door);
    void ReadDim(PackageReader& package);

    std::string m_Name;
    std::int32_t m_Sector = -1;
    std::unique_ptr<PackageReader> m_Package;
    int m_LightMapSize = 256;
    bool m_DoubleDim = false;
    std::vector<TriangleLightMap> m_TriangleLightMaps;
    LevelIndex m_Index;
    LevelGeometry m_Geometry;
    LevelModelScene m_Models{m_Geometry};
    std::vector<LevelPiece> m_Pieces;
    std::vector<NoiseMarker> m_NoiseMarkers;
    ViewAreaSetting m_ViewArea;
    std::int32_t m_ZoneMarkerSector = -1;  // whose zones the points below outline
    std::vector<Vector3> m_ZoneMarkerPoints;
    float m_ZoneMarkerClock = 0;  // real seconds, for the signs' bobbing
    std::vector<LevelDoor> m_Doors;
    std::vector<std::uint8_t> m_SwitchStates;
    std::vector<std::uint32_t> m_SwitchMasks;
    std::vector<WindowPane> m_Panes;
    std::vector<LevelLadder> m_Ladders;
    LevelMarks m_Marks;
    std::vector<SceneObjectRecord> m_SceneObjects;
    // After the models: an object takes its model off the level's scene as it goes.
    std::vector<std::unique_ptr<SceneObject>> m_SceneObjectList;
    NavGraph m_Graph;
    MaterialMap m_Materials;
    MatDescTable m_MatDescs;
    SwitchListener m_SwitchListener;
    LevelRooms m_Visibility;
    std::vector<bool> m_CutAway;
    MonsterId m_Focus;
    float m_FocusLeft = 0;
    MonsterId m_FocusCandidate;
    float m_FocusWait = 0;
    int m_DoorPass = 0;
    int m_DayPeriod = 0;
    int m_PlanningCounter = 0;
};

// The level's own check of an edge: one through a shut, locked door is not taken.
class LevelNavHooks : public NavSearchHooks {
public:
    explicit LevelNavHooks(const Level& level) : m_Level(level) {}
    bool CheckEdge(NavEdgeRecord& record) override;

private:
    const Level& m_Level;
};

}  // namespace w9
