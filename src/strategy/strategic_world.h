// The one strategic world of a game: the 100 sector slots, the towns that group them, the route
// graph of the map with its weight tables and the two terrain layers. Created at world set-up,
// reset from its data files whenever a game is left; the map screens only read it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/nav/nav_graph.h"
#include "strategy/sector.h"
#include "strategy/terrain_layers.h"

namespace w9 {

class TextReader;
class TextStream;

inline constexpr int MaxWorldVertices = 500;
inline constexpr std::string_view WorldFile = "WorldINI\\World.ini";
inline constexpr std::string_view AttackDefendPlacesFile = "WorldINI\\AttackDefendPlaces.ini";

// A waypoint of a squad's route, in world units.
struct StratWaypoint {
    float X = 0;
    float Y = 0;
    bool PlayerPlaced = false;  // set by the player, or the end of the player's order
    int FollowedSquad = -1;     // the code of an AI squad this waypoint follows
};
using StratRoute = std::vector<StratWaypoint>;

class StratWorld {
public:
    StratWorld();
    ~StratWorld();
    StratWorld(const StratWorld&) = delete;
    StratWorld& operator=(const StratWorld&) = delete;

    // The terrain picture and the route graph named by the world file.
    void LoadGraph(const std::string& file = std::string(WorldFile));
    // The towns with their sectors, then the attack and defend places.
    void LoadTowns(const std::string& file = std::string(WorldFile));
    // The route graph from an open reader (the graph file's contents); refused whole, with a
    // logged reason, when its tables would not fit.
    bool ReadGraph(TextReader& reader);
    void ReadAttackDefendPlaces(TextReader& reader);
    // Frees every town and sector and starts the sector ids at 0 again.
    void Clear();

    StratSector* Sector(int id) const;
    // A new sector in the next slot; null (and logged) when every slot is taken.
    StratSector* CreateSector(const std::string& name);
    StratSector* FindSectorByName(std::string_view name) const;
    // The first sector whose pack name occurs in the text, compared upper-cased.
    StratSector* FindSectorInText(std::string_view text) const;
    std::string GetSectorPackPath(int id) const;
    // With a radius of 0 or more, the first visible sector within it; with a negative radius,
    // the first visible sector whose map sign covers the point.
    StratSector* FindSectorAt(float x, float y, float radius) const;
    int SectorCount() const;

    std::vector<std::unique_ptr<StratTown>>& Towns() { return m_Towns; }
    const std::vector<std::unique_ptr<StratTown>>& Towns() const { return m_Towns; }
    StratTown* FindTown(std::string_view name) const;
    void ReadTowns(TextReader& reader);
    void WriteTowns(TextStream& out) const;

    // The route from one map point to another, weighted between the easiest way (0) and the
    // most hidden one (1); empty when there is none.
    StratRoute FindRoute(float weight, float x1, float y1, float x2, float y2);
    // Where a fight in open country takes place: a template sector moved to the point.
    StratSector* PlaceRandomLocation(float x, float y, bool visible);

    TerrainLayers& Terrain() { return *m_Terrain; }
    const TerrainLayers& Terrain() const { return *m_Terrain; }
    int VertexCount() const { return m_VertexCount; }
    float PassWeight(int from, int to) const { return m_PassWeights[Cell(from, to)]; }
    float VisWeight(int from, int to) const { return m_VisWeights[Cell(from, to)]; }
    const NavGraph& Graph() const { return m_Graph; }

    // The pixel size of a sector's map sign, which the map screen sets.
    int SignWidth = 16;
    int SignHeight = 16;

private:
    static int Cell(int from, int to) { return from * MaxWorldVertices + to; }
    void LoadTerrainPicture(const std::string& file);

    std::array<std::unique_ptr<StratSector>, MaxSectors> m_Sectors;
    int m_NextSectorId = 0;
    std::vector<std::unique_ptr<StratTown>> m_Towns;  // newest first
    int m_VertexCount = 0;
    NavGraph m_Graph;
    std::vector<Vector2> m_VertexPositions;
    std::vector<float> m_PassWeights;
    std::vector<float> m_VisWeights;
    std::unique_ptr<TerrainLayers> m_Terrain;
};

// The world while it exists (from world set-up to shutdown), else null.
StratWorld* StrategicWorld();
// A saved owner of a sector: the strategic side of that index, once every side exists. A sector
// or a side that does not exist is logged and changes nothing.
void SetSavedSectorOwner(int sectorId, int sideIndex);
// The strategic map screen's block of a save ("StratMapHUD"): the player's squads, the screen's
// time controls, filters and messages, and which sectors the map shows. Reading answers null when
// the block is whole, else what is wrong with it.
void SaveStrategicMapHud(TextStream& out);
std::optional<std::string> LoadStrategicMapHud(TextReader& in);

}  // namespace w9
