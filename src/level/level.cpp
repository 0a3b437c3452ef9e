#include "level/level.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "core/files/package_reader.h"
#include "core/files/text_reader.h"
#include "level/level_frame.h"
#include "level/rooms/clip_volume.h"
#include "model/mesh/mesh_chain.h"
#include "model/mesh/mesh_node.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/perception/squad_member_table.h"
#include "scene/effects/effect_world.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/lights/game_lights.h"

namespace w9 {

std::string PieceChainEntry(std::string_view pieceName) {
    std::string name(pieceName);
    // Characters a package name cannot hold become underscores.
    for (char& c : name)
        if (c == ' ' || c == '/' || c == '\\' || c == ':') c = '_';
    return "mat_" + name + ".bin";
}

Level::~Level() = default;

std::unique_ptr<Level> Level::Load(std::string_view name, std::int32_t sector,
                                   const Progress& progress, std::optional<FileError>* error) {
    std::string packageName = std::string(LevelPackageFolder) + std::string(name);
    PackageReader package = PackageReader::OpenGame(packageName);
    std::unique_ptr<Level> level = LoadFromPackage(package, name, sector, progress, error);
    if (!level) return nullptr;
    level->m_Package = std::make_unique<PackageReader>(std::move(package));
    MaterialMap materials;
    TextReader materialText(GamePath("INI\\Materials."));
    if (materialText.HasSource()) materials.Read(materialText);
    MatDescTable descs;
    TextReader descText(GamePath("INI\\MatDesc."));
    if (descText.HasSource()) descs.Read(descText);
    level->SetMaterials(std::move(materials), std::move(descs));
    return level;
}

bool Level::Fail(std::optional<FileError>* error, FileError problem) {
    LogMessage(LogLevel::Serious, "The level {} cannot be loaded: {}", m_Name, problem.Text());
    if (error) *error = std::move(problem);
    return false;
}

std::unique_ptr<Level> Level::LoadFromPackage(PackageReader& package, std::string_view name,
                                              std::int32_t sector, const Progress& progress,
                                              std::optional<FileError>* error) {
    std::unique_ptr<Level> level(new Level);
    level->m_Name = std::string(LevelPackageFolder) + std::string(name);
    level->m_Sector = sector;
    std::string file = package.DataFile().string();
    if (!package.IsOpen()) {
        FileError problem = package.Error().value_or(FileError{file, 0, "the package is missing"});
        level->Fail(error, problem);
        return nullptr;
    }
    std::optional<std::vector<std::uint8_t>> indexBytes = package.ReadEntry(LevelIndexEntry);
    if (!indexBytes) {
        level->Fail(error, {file, 0, "the entry \"Level.\" is missing or damaged"});
        return nullptr;
    }
    TextReader indexText = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(indexBytes->data()), indexBytes->size()),
        file + "\\Level.");
    if (auto problem = ReadLevelIndex(indexText, level->m_Index)) {
        level->Fail(error, *problem);
        return nullptr;
    }
    level->m_Geometry.Reset(level->m_Index.HalfExtent);
    if (auto problem = level->LoadPieces(package, progress)) {
        level->Fail(error, *problem);
        return nullptr;
    }
    level->ReadDim(package);
    if (auto problem = level->LoadMarks(package)) {
        level->Fail(error, *problem);
        return nullptr;
    }
    if (auto problem = level->LoadSceneObjects(package, name)) {
        level->Fail(error, *problem);
        return nullptr;
    }
    if (progress) progress(1.0f);
    LogMessage(LogLevel::Info, "Level {}: {} pieces, {} triangles, {} check points", level->m_Name,
               level->m_Pieces.size(), level->m_Geometry.Triangles().size(),
               level->m_Marks.Points.Size());
    return level;
}

std::optional<FileError> Level::LoadPieces(PackageReader& package, const Progress& progress) {
    const std::vector<LevelPieceRecord>& records = m_Index.Pieces;
    m_Pieces.resize(records.size());
    int collisionPieces = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        LevelPiece& piece = m_Pieces[i];
        piece.Record = records[i];
        std::string entry = PieceChainEntry(piece.Record.Name);
        std::optional<std::vector<std::uint8_t>> bytes = package.ReadEntry(entry);
        if (!bytes)
            return FileError{package.DataFile().string(), 0, entry + " is missing or damaged"};
        piece.Node = std::make_unique<MeshNode>();
        if (auto problem = ReadMeshChain(*bytes, entry, false, *piece.Node)) return problem;
        // Pieces are modelled in the level's space: their box is where they stand.
        for (MeshNode* node : {piece.Node.get(), piece.Node->Next.get()})
            if (node && node->LocalBox.Min == node->LocalBox.Max) node->ComputeBoxFromMesh();
        piece.Node->LevelName = piece.Record.Name;
        piece.Node->GroupIndex = piece.Record.Group;
        piece.CollisionPiece[0] = collisionPieces++;
        if (piece.Node->Next) piece.CollisionPiece[1] = collisionPieces++;
        if (progress) progress(0.9f * static_cast<float>(i + 1) / records.size());
    }
    m_Doors.clear();
    for (std::size_t d = 0; d < m_Index.Doors.size(); ++d) {
        const LevelDoorRecord& record = m_Index.Doors[d];
        LevelDoor door;
        door.Piece = record.Piece;
        door.Locked = record.Locked;
        door.ClosesBehind = record.ClosesBehind;
        door.LightMapMask = record.LightMapMask;
        m_Pieces[record.Piece].Door = static_cast<std::int32_t>(d);
        m_Doors.push_back(door);
    }
    m_Geometry.SetPieceCount(collisionPieces);
    for (std::size_t i = 0; i < m_Pieces.size(); ++i) {
        const LevelPiece& piece = m_Pieces[i];
        AddPieceTriangles(*piece.Node, static_cast<int>(i), piece.CollisionPiece[0]);
        if (piece.Node->Next)
            AddPieceTriangles(*piece.Node->Next, static_cast<int>(i), piece.CollisionPiece[1]);
    }
    m_Geometry.Build();
    for (LevelPiece& piece : m_Pieces) piece.Box = m_Geometry.PieceBounds(piece.CollisionPiece[0]);
    for (std::size_t d = 0; d < m_Doors.size(); ++d) {
        const LevelPiece& piece = m_Pieces[m_Doors[d].Piece];
        BoundingBox box = piece.Box;
        if (piece.CollisionPiece[1] >= 0) {
            BoundingBox open = m_Geometry.PieceBounds(piece.CollisionPiece[1]);
            box.Set({std::min(box.Min.X, open.Min.X), std::min(box.Min.Y, open.Min.Y),
                     std::min(box.Min.Z, open.Min.Z)},
                    {std::max(box.Max.X, open.Max.X), std::max(box.Max.Y, open.Max.Y),
                     std::max(box.Max.Z, open.Max.Z)});
        }
        m_Doors[d].Box = box;
        ShowDoorState(static_cast<int>(d));
    }
    m_SwitchStates.assign(m_Doors.size(), 0);
    m_SwitchMasks.clear();
    for (const LevelDoor& door : m_Doors) m_SwitchMasks.push_back(door.LightMapMask);
    m_Panes.clear();
    for (std::int32_t window : m_Index.Windows) m_Panes.push_back({window, 0, false});
    std::vector<RoomPiece> roomPieces;
    for (const LevelPiece& piece : m_Pieces)
        roomPieces.push_back({piece.Record.Room, piece.Record.Building, piece.Record.Floor,
                              piece.Record.Group, piece.Box});
    m_Visibility.Build(m_Index, std::move(roomPieces));
    m_CutAway.assign(m_Pieces.size(), false);
    return std::nullopt;
}

void Level::AddPieceTriangles(const MeshNode& node, int piece, int collisionPiece) {
    const LevelPiece& owner = m_Pieces[piece];
    const Mesh& mesh = node.Geometry;
    std::span<const std::uint32_t> indices = mesh.Indices();
    std::span<const std::uint32_t> attributes = mesh.Attributes();
    std::uint32_t vertexCount = mesh.VertexCount();
    for (std::uint32_t face = 0; face < mesh.FaceCount(); ++face) {
        if (3 * face + 2 >= indices.size()) break;
        std::uint32_t a = indices[3 * face], b = indices[3 * face + 1], c = indices[3 * face + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        CollisionTriangle triangle =
            MakeCollisionTriangle(mesh.Position(a), mesh.Position(b), mesh.Position(c));
        if (IsZeroVector(triangle.Normal)) continue;  // no area: nothing can touch it
        std::uint32_t subset = face < attributes.size() ? attributes[face] : 0;
        triangle.MaterialWord =
            subset < node.SubsetCount() ? node.SurfaceMaterialOf(subset) : NoMaterial;
        triangle.Class = owner.Record.Class;
        triangle.Piece = collisionPiece;
        triangle.Switch = owner.Door;
        std::int32_t id = m_Geometry.AddTriangle(triangle);
        if (node.LightMapIndex >= 0)
            SetTriangleLightMap(id,
                                {node.LightMapIndex,
                                 {mesh.TexCoord(a, 1), mesh.TexCoord(b, 1), mesh.TexCoord(c, 1)}});
    }
}

std::optional<FileError> Level::LoadMarks(PackageReader& package) {
    m_Marks = {};
    m_Ladders.clear();
    if (!package.HasEntry(LevelMarksEntry)) {
        m_Graph = NavGraph(2);
        return std::nullopt;
    }
    std::string file = package.DataFile().string() + "\\MARKS.CP";
    std::optional<std::vector<std::uint8_t>> bytes = package.ReadEntry(LevelMarksEntry);
    if (!bytes) return FileError{file, 0, "the entry is damaged"};
    TextReader text = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file);
    if (auto problem = ReadLevelMarks(text, m_Marks)) return problem;

    const auto& points = m_Marks.Points.Points();
    m_Graph = NavGraph(static_cast<int>(points.size()) + 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i]->Node = static_cast<std::int32_t>(i);
        m_Graph.SetNode(static_cast<int>(i), points[i].get());
    }
    for (const MarkEdgeRecord& record : m_Marks.Edges) {
        const CheckPoint* from = m_Marks.Points.FindById(record.From);
        const CheckPoint* to = m_Marks.Points.FindById(record.To);
        if (from->Node < 0 || to->Node < 0)
            return FileError{file, 0, "an edge joins an entry point, not a mark"};
        for (std::int32_t id : record.Switches)
            if (std::abs(id) < 1 || std::abs(id) > DoorCount())
                return FileError{file, 0, "an edge names a door that is not there"};
        float cost = record.Cost > 0 ? record.Cost : VectorDistance(from->Position, to->Position);
        NavEdge& edge = m_Graph.AddEdge(from->Node, to->Node, cost, record.Flags, record.Switches);
        edge.WayPoints = record.WayPoints;
        edge.FixedWayPoints = !record.WayPoints.empty();
    }
    for (std::size_t l = 0; l < m_Index.Ladders.size(); ++l) {
        const LevelLadderRecord& record = m_Index.Ladders[l];
        CheckPoint* upper = m_Marks.Points.EditById(record.UpperPoint);
        CheckPoint* lower = m_Marks.Points.EditById(record.LowerPoint);
        if (!upper || !lower) return FileError{file, 0, "a ladder names a point that is not there"};
        upper->Ladder = static_cast<std::int32_t>(l);
        lower->Ladder = static_cast<std::int32_t>(l);
        m_Ladders.push_back({upper, lower});
    }
    return std::nullopt;
}

std::optional<FileError> Level::LoadSceneObjects(PackageReader& package, std::string_view name) {
    std::string entry = SceneObjectEntry(name);
    m_SceneObjects.clear();
    if (!package.HasEntry(entry)) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = package.ReadEntry(entry);
    std::string file = package.DataFile().string() + "\\" + entry;
    if (!bytes) return FileError{file, 0, "the entry is damaged"};
    TextReader text = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file);
    return ReadSceneObjects(text, m_SceneObjects);
}

void Level::ReadDim(PackageReader& package) {
    m_LightMapSize = 256;
    m_DoubleDim = false;
    if (!package.HasEntry("Dim")) return;
    std::optional<std::vector<std::uint8_t>> bytes = package.ReadEntry("Dim");
    if (!bytes) return;
    TextReader text = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), "Dim");
    int size = text.GetInt();
    if (size >= 1 && size <= 4096) m_LightMapSize = size;
    m_DoubleDim = text.HasMoreData() && text.ReadWord() == "DOUBLE";
}

std::vector<std::uint8_t> Level::ReadEntry(std::string_view name) const {
    if (!m_Package || !m_Package->HasEntry(name)) return {};
    return m_Package->ReadEntry(name).value_or(std::vector<std::uint8_t>{});
}

const LevelPiece* Level::PieceOfTriangle(const CollisionTriangle* triangle) const {
    if (!triangle) return nullptr;
    for (const LevelPiece& piece : m_Pieces)
        if (piece.CollisionPiece[0] == triangle->Piece ||
            piece.CollisionPiece[1] == triangle->Piece)
            return &piece;
    return nullptr;
}

MeshNode* Level::ShownNode(int piece) const {
    const LevelPiece& p = m_Pieces[piece];
    bool open = p.Door >= 0 && m_Doors[p.Door].Open && p.Node->Next;
    return open ? p.Node->Next.get() : p.Node.get();
}

void Level::UpdateFloorCutaway(const std::optional<Vector3>& tracked) {
    std::vector<bool> before = m_CutAway;
    m_Visibility.UpdateFloorCutaway(tracked, m_CutAway);
    if (m_CutAway == before) return;
    for (std::size_t p = 0; p < m_Pieces.size(); ++p)
        for (std::int32_t collision : m_Pieces[p].CollisionPiece)
            if (collision >= 0) m_Geometry.SetPieceCutAway(collision, m_CutAway[p]);
}

void Level::CollectVisiblePieces(const Matrix4& viewProjection, const Vector3& eye,
                                 const std::optional<Vector3>& tracked,
                                 std::vector<MeshNode*>& out) {
    m_Visibility.NextStamp();
    UpdateFloorCutaway(tracked);
    ClipVolume frustum = ClipVolume::FromViewProjection(viewProjection);
    m_Visibility.CullGroups(frustum);
    std::vector<std::int32_t> pieces;
    m_Visibility.CollectVisiblePieces(frustum, 0, eye, m_CutAway, pieces);
    if (std::int32_t room = m_Visibility.RoomAt(eye); room > 0)
        m_Visibility.CollectVisiblePieces(frustum, room, eye, m_CutAway, pieces);
    // Seen from above through the cut-away storeys: the tracked character's floor.
    if (tracked) {
        std::int32_t room = m_Visibility.RoomAt(*tracked);
        if (room > 0) {
            const LevelRoomRecord& record = m_Index.Rooms[room - 1];
            for (std::int32_t other : m_Visibility.RoomsOfFloor(record.Building, record.Floor))
                m_Visibility.CollectVisiblePieces(frustum, other, eye, m_CutAway, pieces);
        }
    }
    for (std::int32_t piece : pieces) {
        const LevelPiece& p = m_Pieces[piece];
        if (!p.Node) continue;
        bool open = p.Door >= 0 && m_Doors[p.Door].Open && p.Node->Next;
        // A broken pane is gone.
        if (!m_Geometry.IsPieceActive(p.CollisionPiece[open ? 1 : 0])) continue;
        out.push_back(ShownNode(piece));
    }
}

void Level::AddEnemyHint(MonsterId character, const Vector3& position) {
    std::erase_if(m_NoiseMarkers,
                  [&](const NoiseMarker& marker) { return marker.Source == character; });
    m_NoiseMarkers.insert(m_NoiseMarkers.begin(), NoiseMarker(character, position));
}

void Level::FocusCharacter(MonsterId character, bool isMain, float frameTime) {
    if (isMain || character == m_Focus) {
        m_Focus = character;
        m_FocusLeft = FocusHold;
        m_FocusWait = 0;
        return;
    }
    if (character != m_FocusCandidate) {
        m_FocusCandidate = character;
        m_FocusWait = FocusDelay;
    }
    m_FocusWait -= frameTime;
    if (m_FocusWait > 0) return;
    m_Focus = character;
    m_FocusLeft = FocusHold;
}

void Level::TickFocus(float frameTime) {
    if (m_FocusLeft > 0) m_FocusLeft = std::max(0.0f, m_FocusLeft - frameTime);
}

SceneObject& Level::AddSceneObject(std::unique_ptr<SceneObject> object) {
    m_SceneObjectList.push_back(std::move(object));
    return *m_SceneObjectList.back();
}

SceneObject& Level::LoadSceneObject(std::int32_t id, std::string_view file,
                                    const Matrix4& placement, float health) {
    return AddSceneObject(w9::LoadSceneObject(id, file, placement, health));
}

SceneObject* Level::FindSceneObject(std::int32_t id) const {
    for (const std::unique_ptr<SceneObject>& object : m_SceneObjectList)
        if (object->Id() == id) return object.get();
    return nullptr;
}

void Level::SetMaterials(MaterialMap map, MatDescTable descs) {
    m_Materials = std::move(map);
    m_MatDescs = std::move(descs);
}

SurfaceMaterial Level::SurfaceMaterialOf(std::string_view textureName) const {
    return m_Materials.Find(textureName);
}

void Level::ShowDoorState(int door) {
    const LevelPiece& piece = m_Pieces[m_Doors[door].Piece];
    bool open = m_Doors[door].Open;
    m_Geometry.SetPieceActive(piece.CollisionPiece[0], !open);
    m_Geometry.SetPieceActive(piece.CollisionPiece[1], open);
}

bool Level::ToggleSwitch(int door, bool moveCharacters, bool /*local*/) {
    if (door < 0 || door >= DoorCount()) return false;
    LevelDoor& state = m_Doors[door];
    if (moveCharacters && !state.Open && state.Locked) return false;
    state.Open = !state.Open;
    m_SwitchStates[door] = state.Open ? 1 : 0;
    ShowDoorState(door);
    if (moveCharacters) MoveCharactersOutOfDoor(door);
    ResetSquadMemberTable();  // sight lines through the doorway have changed
    // Baked light passes the doorway now, or no longer.
    std::uint32_t maps = m_SwitchMasks[door] | state.LightMapMask;
    for (int bit = 0; bit < 32; ++bit)
        if (maps & (1u << bit)) ClearLightmapSlots(bit);
    if (m_SwitchListener) m_SwitchListener(door, maps);
    return true;
}

void Level::MoveCharactersOutOfDoor(int door) {
    MonsterRegistry* characters = Characters();
    if (!characters) return;
    const LevelPiece& piece = m_Pieces[m_Doors[door].Piece];
    BoundingBox shown = m_Geometry.PieceBounds(piece.CollisionPiece[m_Doors[door].Open ? 1 : 0]);
    for (MonsterId id : characters->Ids()) {
        Monster* character = characters->Find(id);
        if (!character) continue;
        // The leaf is thin: a character is in its way when its body reaches it.
        float reach = std::max(character->CollisionSize() / 2, DoorClearance);
        BoundingBox way = shown;
        way.InflateXZ(reach);
        Vector3 out = PushOutOfBox(way, character->Position(), 0.01f);
        if (out != character->Position()) character->SetPosition(out);
    }
}

bool Level::ActivateWallSwitch(int wallSwitch, bool local) {
    if (wallSwitch < 0 || wallSwitch >= static_cast<int>(m_Index.Switches.size())) return false;
    std::int32_t door = m_Index.Switches[wallSwitch].Door;
    if (door >= 0 && !ToggleSwitch(door, true, local)) return false;
    ToggleWallSwitchLights(wallSwitch);
    if (door < 0) ResetSquadMemberTable();  // the light changed what the sides see
    return true;
}

void Level::SetDoorLocked(int door, bool locked) {
    if (door >= 0 && door < DoorCount()) m_Doors[door].Locked = locked;
}

void Level::UnblockDoors() {
    for (LevelDoor& door : m_Doors) door.Locked = false;
}

std::vector<DoorState> Level::SaveDoorStates() const {
    std::vector<DoorState> states;
    for (const LevelDoor& door : m_Doors) states.push_back({door.Open, door.Locked});
    return states;
}

bool Level::RestoreDoorStates(const std::vector<DoorState>& states) {
    if (states.size() != m_Doors.size()) return false;
    for (std::size_t d = 0; d < states.size(); ++d) {
        if (m_Doors[d].Open != states[d].Open) ToggleSwitch(static_cast<int>(d), false, false);
        m_Doors[d].Locked = states[d].Locked;
    }
    return true;
}

namespace {

// Shots on their way to glass that is gone fly on through the opening.
void ForgetPaneObstacle(const LevelGeometry& geometry, std::int32_t collisionPiece) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return;
    for (const CollisionTriangle& triangle : geometry.Triangles())
        if (triangle.Piece == collisionPiece) world->ForgetObstacle(triangle.Id);
}

}  // namespace

bool Level::HitPanes(std::int32_t piece, float damage) {
    bool broke = false;
    for (WindowPane& pane : m_Panes) {
        if (pane.Piece != piece || pane.Broken) continue;
        pane.Damage += damage;
        if (pane.Damage < PaneBreakDamage) continue;
        pane.Broken = true;
        broke = true;
        m_Geometry.SetPieceActive(m_Pieces[piece].CollisionPiece[0], false);
        ForgetPaneObstacle(m_Geometry, m_Pieces[piece].CollisionPiece[0]);
    }
    return broke;
}

bool Level::ApplyBlast(std::int32_t piece, const Vector3& point) {
    if (piece < 0 || piece >= static_cast<std::int32_t>(m_Pieces.size())) return false;
    const BoundingBox& box = m_Pieces[piece].Box;
    float distance = VectorDistance(point, box.Centre());
    return HitPanes(piece, std::max(0.0f, 2.0f - 0.25f * distance));
}

bool Level::IsPaneBroken(std::int32_t piece) const {
    for (const WindowPane& pane : m_Panes)
        if (pane.Piece == piece) return pane.Broken;
    return false;
}

bool Level::SetPaneState(std::size_t pane, float damage, bool broken) {
    if (pane >= m_Panes.size()) return false;
    WindowPane& state = m_Panes[pane];
    state.Broken = broken;
    // A whole pane keeps what it took, short of breaking.
    if (std::isnan(damage)) damage = 0;
    state.Damage = broken ? std::max(damage, PaneBreakDamage)
                          : std::clamp(damage, 0.0f, std::nextafter(PaneBreakDamage, 0.0f));
    m_Geometry.SetPieceActive(m_Pieces[state.Piece].CollisionPiece[0], !broken);
    return true;
}

std::vector<std::uint8_t> Level::SavePaneStates() const {
    std::vector<std::uint8_t> broken;
    for (const WindowPane& pane : m_Panes) broken.push_back(pane.Broken ? 1 : 0);
    return broken;
}

bool Level::RestorePaneStates(const std::vector<std::uint8_t>& broken) {
    if (broken.size() != m_Panes.size()) return false;
    for (std::size_t i = 0; i < broken.size(); ++i) {
        WindowPane& pane = m_Panes[i];
        pane.Broken = broken[i] != 0;
        pane.Damage = pane.Broken ? PaneBreakDamage : 0;
        m_Geometry.SetPieceActive(m_Pieces[pane.Piece].CollisionPiece[0], !pane.Broken);
    }
    return true;
}

const CheckPoint* Level::FindCheckPointById(std::int32_t id) const {
    return m_Marks.Points.FindById(id);
}

const CheckPoint* Level::FindNearestNavPoint(const Vector3& position, float scale,
                                             float radius) const {
    return m_Marks.Points.FindNearest(position, scale, radius);
}

void Level::CollectNavPointsNear(const Vector3& position, float radius,
                                 std::vector<const CheckPoint*>& list) const {
    m_Marks.Points.CollectNear(position, radius, list);
}

std::vector<std::uint8_t> ReadLevelPackageEntry(const Level& level, std::string_view name) {
    return level.ReadEntry(name);
}

int LevelLightMapSize(const Level& level) { return level.LightMapSize(); }

Vector3 PushOutOfBox(const BoundingBox& box, const Vector3& position, float clearance) {
    if (position.X < box.Min.X || position.X > box.Max.X || position.Z < box.Min.Z ||
        position.Z > box.Max.Z || position.Y < box.Min.Y || position.Y > box.Max.Y)
        return position;
    const float ways[4] = {position.X - box.Min.X, box.Max.X - position.X, position.Z - box.Min.Z,
                           box.Max.Z - position.Z};
    int shortest = static_cast<int>(std::min_element(ways, ways + 4) - ways);
    Vector3 out = position;
    switch (shortest) {
        case 0: out.X = box.Min.X - clearance; break;
        case 1: out.X = box.Max.X + clearance; break;
        case 2: out.Z = box.Min.Z - clearance; break;
        default: out.Z = box.Max.Z + clearance; break;
    }
    return out;
}

bool LevelNavHooks::CheckEdge(NavEdgeRecord& record) {
    for (std::int32_t id : record.Edge->Switches) {
        if (id <= 0 || id > m_Level.DoorCount()) continue;
        const LevelDoor& door = m_Level.Door(id - 1);
        if (!door.Open && door.Locked) return false;
    }
    return true;
}

}  // namespace w9
