#include "strategy/strategic_world.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/base/log.h"
#include "core/files/resource_file.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "platform/gfx/image.h"
#include "save/load_fixups.h"

namespace w9 {

namespace {

constexpr float NoEdge = -1.0f;

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

StratWorld::StratWorld()
    : m_PassWeights(MaxWorldVertices * MaxWorldVertices, NoEdge),
      m_VisWeights(MaxWorldVertices * MaxWorldVertices, NoEdge),
      m_Terrain(std::make_unique<TerrainLayers>()) {}

StratWorld::~StratWorld() { Clear(); }

void StratWorld::LoadGraph(const std::string& file) {
    TextReader world{GamePath(file), true};
    world.SkipKeyword("PointMapBMP");
    LoadTerrainPicture(world.ReadDelimited());
    world.SkipKeyword("PathWeightsGraph");
    std::string graphFile = world.ReadDelimited();
    if (graphFile.empty()) return;
    TextReader graph{GamePath(graphFile), true};
    ReadGraph(graph);
}

void StratWorld::LoadTerrainPicture(const std::string& file) {
    if (file.empty()) return;
    std::unique_ptr<ResourceFile> resource = OpenResource(file);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (resource) bytes = resource->ReadBytes();
    if (!bytes) {
        LogMessage(LogLevel::Serious, "The map's terrain picture {} is missing", file);
        return;
    }
    std::string error;
    std::optional<gfx::Image> image =
        gfx::DecodeImage(std::as_bytes(std::span(*bytes)), file, error);
    if (!image) {
        LogMessage(LogLevel::Serious, "The map's terrain picture {} cannot be read: {}", file,
                   error);
        return;
    }
    TerrainPicture picture{image->Width, image->Height, image->Pixels};
    if (auto refused = m_Terrain->Fill(picture)) {
        LogMessage(LogLevel::Serious, "The map's terrain picture {} is refused: {}", file,
                   *refused);
    }
}

bool StratWorld::ReadGraph(TextReader& reader) {
    reader.SkipKeyword("VerticesNum:");
    int count = reader.GetInt();
    if (count < 0 || count > MaxWorldVertices) {
        LogMessage(LogLevel::Serious, "{}: {} vertices, more than the {} the map holds",
                   reader.ErrorHere("the route graph").Text(), count, MaxWorldVertices);
        return false;
    }
    std::vector<Vector2> positions(count);
    std::vector<float> pass(m_PassWeights.size(), NoEdge);
    std::vector<float> vis(m_VisWeights.size(), NoEdge);
    while (reader.TestKeyword("Vertex:")) {
        int v = reader.GetInt();
        if (v < 0 || v >= count) {
            LogMessage(
                LogLevel::Serious, "{}",
                reader.ErrorHere("a vertex id outside 0 to " + std::to_string(count - 1)).Text());
            return false;
        }
        reader.SkipKeyword("Pos:");
        positions[v].X = reader.GetFloat();
        positions[v].Y = reader.GetFloat();
        reader.SkipKeyword("PassWeights:");
        for (int j = 0; j < count; ++j) pass[Cell(v, j)] = reader.GetFloat();
        reader.SkipKeyword("VisWeights:");
        for (int j = 0; j < count; ++j) vis[Cell(v, j)] = reader.GetFloat();
    }
    m_VertexCount = count;
    m_VertexPositions = std::move(positions);
    m_PassWeights = std::move(pass);
    m_VisWeights = std::move(vis);
    m_Graph = NavGraph(count + 2);
    for (int i = 0; i < count; ++i) m_Graph.SetNode(i, nullptr, i);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            if (PassWeight(i, j) > 0) m_Graph.AddDualEdge(i, j, PassWeight(i, j), VisWeight(i, j));
        }
    }
    return true;
}

void StratWorld::LoadTowns(const std::string& file) {
    TextReader reader{GamePath(file), true};
    reader.SkipKeyword("PointMapBMP");
    reader.ReadDelimited();
    reader.SkipKeyword("PathWeightsGraph");
    reader.ReadDelimited();
    while (reader.TestKeyword("Town")) {
        m_Towns.insert(m_Towns.begin(), std::make_unique<StratTown>());
        m_Towns.front()->Read(reader, *this, true);
    }
    // Read for every game, the tutorial too, which never enters a sector by its places: the
    // world is reloaded when a game is left, before the type of the next game is known, so a
    // campaign that follows a tutorial would otherwise find no places.
    TextReader places{GamePath(std::string(AttackDefendPlacesFile)), true};
    ReadAttackDefendPlaces(places);
}

void StratWorld::ReadAttackDefendPlaces(TextReader& reader) {
    while (reader.TestKeyword("Sector")) {
        StratSector* sector = FindSectorByName(reader.ReadDelimited());
        if (!sector) return;
        for (;;) {
            bool defend = reader.TestKeyword("DefendPlace");
            if (!defend && !reader.TestKeyword("AttackPlace")) break;
            SectorPlace place;
            reader.SkipKeyword("Center");
            place.Centre = reader.GetVector3();
            reader.SkipKeyword("Radius");
            place.Radius = reader.GetFloat();
            auto& list = defend ? sector->DefendPlaces : sector->AttackPlaces;
            list.insert(list.begin(), place);
        }
    }
}

void StratWorld::Clear() {
    // Owners that a later load would set belong to sectors that no longer exist.
    DropSectorOwnerFixups();
    m_Towns.clear();
    for (auto& sector : m_Sectors) sector.reset();
    m_NextSectorId = 0;
}

StratSector* StratWorld::Sector(int id) const {
    if (id < 0 || id >= MaxSectors) return nullptr;
    return m_Sectors[id].get();
}

StratSector* StratWorld::CreateSector(const std::string& name) {
    if (m_NextSectorId >= MaxSectors || m_Sectors[m_NextSectorId]) {
        LogMessage(LogLevel::Serious, "The sector {} is one more than the {} the world holds", name,
                   MaxSectors);
        return nullptr;
    }
    int id = m_NextSectorId++;
    m_Sectors[id] = std::make_unique<StratSector>(id, name);
    return m_Sectors[id].get();
}

int StratWorld::SectorCount() const {
    return static_cast<int>(std::count_if(m_Sectors.begin(), m_Sectors.end(),
                                          [](const auto& sector) { return sector != nullptr; }));
}

StratSector* StratWorld::FindSectorByName(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const auto& sector : m_Sectors) {
        if (sector && sector->Name == name) return sector.get();
    }
    return nullptr;
}

StratSector* StratWorld::FindSectorInText(std::string_view text) const {
    std::string upper = UpperCase(text);
    for (const auto& sector : m_Sectors) {
        if (sector && !sector->PackName.empty() &&
            upper.find(sector->PackName) != std::string::npos) {
            return sector.get();
        }
    }
    return nullptr;
}

std::string StratWorld::GetSectorPackPath(int id) const {
    const StratSector* sector = Sector(id);
    return "Media.pack\\" + (sector ? sector->PackName : std::string());
}

StratSector* StratWorld::FindSectorAt(float x, float y, float radius) const {
    for (const auto& sector : m_Sectors) {
        if (!sector || !sector->Visible) continue;
        float dx = x - sector->X;
        float dy = y - sector->Y;
        if (radius >= 0) {
            if (dx * dx + dy * dy <= radius * radius) return sector.get();
        } else if (std::abs(static_cast<int>(dx)) < SignWidth / 2 &&
                   std::abs(static_cast<int>(dy)) < SignHeight / 2) {
            return sector.get();
        }
    }
    return nullptr;
}

StratTown* StratWorld::FindTown(std::string_view name) const {
    for (const auto& town : m_Towns) {
        if (town->Name == name) return town.get();
    }
    return nullptr;
}

void StratWorld::WriteTowns(TextStream& out) const {
    out.WriteKeyword("TownSection");
    for (const auto& town : m_Towns) {
        out.WriteKeyword("Town");
        town->Write(out, *this);
    }
}

void StratWorld::ReadTowns(TextReader& reader) {
    reader.SkipWord();
    while (reader.TestKeyword("Town")) {
        reader.SkipKeyword("Name");
        std::string name = reader.ReadDelimited();
        if (StratTown* town = FindTown(name)) {
            town->Read(reader, *this, false);
            continue;
        }
        // A town this world does not have: its record is read to its end all the same, so that
        // the block after it stays in step. Sectors the world has, found by their names, take
        // their saved state; the others are not made.
        LogMessage(LogLevel::Note, "The saved town {} is not in the world", name);
        StratTown stranger(name);
        stranger.Read(reader, *this, false, false);
    }
}

}  // namespace w9
