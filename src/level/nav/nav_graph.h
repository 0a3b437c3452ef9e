// The navigation graph: node slots joined by directed edges with costs, searched with A* for
// the walking routes of characters and with a two-cost search for the strategic map. The last
// two slots of a level's graph are kept for a search's start and goal. A search knows no game:
// what it must ask about characters, doors and exposure it asks its hooks.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"

namespace w9 {

struct CheckPoint;
class NavGraph;

// The cost of what cannot be walked.
inline constexpr float BlockedCost = 1000000.0f;
inline constexpr int NavRegionCount = 13;  // regions 1 to 13

namespace nav_edge_flag {
inline constexpr std::uint32_t Ladder = 1u << 28;
inline constexpr std::uint32_t CharacterDetour = 1u << 29;
// Region r (1 to 13) has yet to ask its route hook about the edge.
constexpr std::uint32_t RegionUnchecked(int region) { return 1u << (region + 14); }
}  // namespace nav_edge_flag

struct NavEdge {
    std::int32_t To = -1;
    float Cost = 0;
    float SecondCost = 0;  // the blended search's second cost
    std::uint32_t Flags = 0;
    // Switches on the way, 1-based; a positive id is a door that must be open.
    std::vector<std::int32_t> Switches;
    std::vector<Vector3> WayPoints;
    bool FixedWayPoints = false;  // stored with the level: a detour never replaces them
    // The search that last checked the edge, and what it found.
    std::uint32_t CheckedIn = 0;
    bool CheckPassed = false;
};

struct NavNode {
    const CheckPoint* Point = nullptr;  // not owned
    std::int32_t Data = -1;             // the owner's own index, for graphs without points
    std::uint32_t RegionBits = 0;       // bit r: region r keeps out
    std::vector<NavEdge> Edges;
};

// Which side searches decides how many edges at its ends get the careful check.
enum class NavSearcherSide : std::uint8_t { Player, Computer, ComputerType2 };

// What an edge check is told; it may replace the edge's way points and count down the two
// budgets of careful checks at the search's start and goal.
struct NavEdgeRecord {
    std::int32_t From = -1;
    std::int32_t To = -1;
    NavEdge* Edge = nullptr;
    const BoundingBox* Box = nullptr;
    std::int32_t Start = -1;
    std::int32_t Goal = -1;
    std::uint8_t* StartCountdown = nullptr;
    std::uint8_t* GoalCountdown = nullptr;
};

// The game's part of a search. The defaults give a plain shortest-path search.
class NavSearchHooks {
public:
    virtual ~NavSearchHooks() = default;
    // The estimate of the cost from the node to the goal; the default is their distance.
    virtual float Heuristic(const NavGraph& graph, std::int32_t node, std::int32_t goal);
    // Whether the edge may be taken; asked once per search, when it would first improve a node.
    virtual bool CheckEdge(NavEdgeRecord&) { return true; }
    // For an edge without switches: positive = a detour around a character is needed; 0 or -1
    // = none. Asked only when WantsCharacterChecks.
    virtual bool WantsCharacterChecks() const { return false; }
    virtual int CheckCharacters(std::int32_t, std::int32_t, const NavEdge&) { return 0; }
    // The route hook of a region: false for an exposed edge, which is then not used.
    virtual bool RouteAllowed(int /*region*/, std::int32_t, std::int32_t, const NavEdge&) {
        return true;
    }
};

class NavGraph {
public:
    explicit NavGraph(int slotCount = 0);

    int SlotCount() const { return static_cast<int>(m_Nodes.size()); }
    int StartSlot() const { return SlotCount() - 2; }
    int GoalSlot() const { return SlotCount() - 1; }

    void SetNode(int index, const CheckPoint* point, std::int32_t data = -1);
    // Empties the slot, with its edges and every edge into it.
    void ClearNode(int index);
    bool HasNode(int index) const;
    const NavNode& Node(int index) const { return m_Nodes[index]; }
    NavNode& EditNode(int index) { return m_Nodes[index]; }
    // The node's position: its point's position, or the origin.
    Vector3 Position(int index) const;

    NavEdge& AddEdge(int from, int to, float cost, std::uint32_t flags = 0,
                     std::vector<std::int32_t> switches = {});
    // An edge with two costs for the blended search; a cost not above 0 becomes 0.01.
    NavEdge& AddDualEdge(int from, int to, float costA, float costB, std::uint32_t flags = 0);

    // What the next search is for.
    void SetSearcher(NavSearchHooks* hooks, NavSearcherSide side, int region = 0);
    void SetBox(const BoundingBox& box) { m_Box = box; }
    const BoundingBox& Box() const { return m_Box; }

    // A* from start to goal over edges whose total stays below the limit.
    bool FindPath(int start, int goal, float limit = BlockedCost);
    // A shortest path where an edge costs (1 - w) x cost + w x second cost; edges whose
    // blended cost reaches the limit are skipped.
    bool FindBlendedPath(float weight, int start, int goal, float limit = BlockedCost);
    // The cost of the path the last search found.
    float FoundCost() const { return m_FoundCost; }
    // The node before this one on the found path, -1 at the start (or off the path): the path
    // is read from the goal back.
    int PathStep(int node) const;
    // The edge that led to the node on the found path; null at the start.
    const NavEdge* PathEdge(int node) const;

    // Regions: the members counted in each, and the nodes each keeps out of.
    int& RegionMembers(int region) { return m_RegionMembers[region - 1]; }
    void MarkNodesForRegion(const std::vector<int>& nodes, int region);
    // For the region, every edge of every node but the reserved two must ask its route hook
    // again, and no node keeps the region out any more.
    void ResetRegionMarks(int region);

private:
    bool Search(int start, int goal, float limit, bool blended, float weight);

    std::vector<NavNode> m_Nodes;
    NavSearchHooks* m_Hooks = nullptr;
    NavSearcherSide m_Side = NavSearcherSide::Player;
    int m_Region = 0;
    BoundingBox m_Box;
    int m_RegionMembers[NavRegionCount] = {};
    float m_FoundCost = BlockedCost;
    // Scratch of the searches, kept to spare allocations.
    struct Visit {
        float Cost;
        std::int32_t Previous;
        std::int32_t Edge;
        std::uint32_t Stamp;
        bool Closed;
    };
    std::vector<Visit> m_Visits;
    std::vector<std::pair<float, std::int32_t>> m_Open;
    std::uint32_t m_SearchStamp = 0;
};

}  // namespace w9
