#include "level/nav/nav_graph.h"

#include <algorithm>
#include <functional>

#include "level/nav/check_point.h"

namespace w9 {

namespace {

// How many edges at the start and at the goal get the careful check, by side.
std::uint8_t CarefulChecks(NavSearcherSide side) {
    switch (side) {
        case NavSearcherSide::Player: return 10;
        case NavSearcherSide::Computer: return 3;
        case NavSearcherSide::ComputerType2: return 0;
    }
    return 0;
}

}  // namespace

float NavSearchHooks::Heuristic(const NavGraph& graph, std::int32_t node, std::int32_t goal) {
    return VectorDistance(graph.Position(node), graph.Position(goal));
}

NavGraph::NavGraph(int slotCount) : m_Nodes(static_cast<std::size_t>(std::max(slotCount, 0))) {}

void NavGraph::SetNode(int index, const CheckPoint* point, std::int32_t data) {
    if (index < 0 || index >= SlotCount()) return;
    ClearNode(index);
    m_Nodes[index].Point = point;
    m_Nodes[index].Data = data;
}

void NavGraph::ClearNode(int index) {
    if (index < 0 || index >= SlotCount()) return;
    m_Nodes[index] = {};
    for (NavNode& node : m_Nodes)
        std::erase_if(node.Edges, [index](const NavEdge& edge) { return edge.To == index; });
}

bool NavGraph::HasNode(int index) const {
    return index >= 0 && index < SlotCount() && (m_Nodes[index].Point || m_Nodes[index].Data >= 0);
}

Vector3 NavGraph::Position(int index) const {
    const CheckPoint* point = m_Nodes[index].Point;
    return point ? point->Position : Vector3{};
}

NavEdge& NavGraph::AddEdge(int from, int to, float cost, std::uint32_t flags,
                           std::vector<std::int32_t> switches) {
    NavEdge edge;
    edge.To = to;
    edge.Cost = cost;
    edge.SecondCost = cost;
    edge.Flags = flags;
    edge.Switches = std::move(switches);
    m_Nodes[from].Edges.push_back(std::move(edge));
    return m_Nodes[from].Edges.back();
}

NavEdge& NavGraph::AddDualEdge(int from, int to, float costA, float costB, std::uint32_t flags) {
    NavEdge& edge = AddEdge(from, to, costA > 0 ? costA : 0.01f, flags);
    edge.SecondCost = costB > 0 ? costB : 0.01f;
    return edge;
}

void NavGraph::SetSearcher(NavSearchHooks* hooks, NavSearcherSide side, int region) {
    m_Hooks = hooks;
    m_Side = side;
    m_Region = region >= 1 && region <= NavRegionCount ? region : 0;
}

bool NavGraph::FindPath(int start, int goal, float limit) {
    return Search(start, goal, limit, false, 0);
}

bool NavGraph::FindBlendedPath(float weight, int start, int goal, float limit) {
    return Search(start, goal, limit, true, weight);
}

bool NavGraph::Search(int start, int goal, float limit, bool blended, float weight) {
    m_FoundCost = BlockedCost;
    int count = SlotCount();
    if (start < 0 || goal < 0 || start >= count || goal >= count) return false;
    if (m_Visits.size() != m_Nodes.size()) {
        m_Visits.assign(m_Nodes.size(), {BlockedCost, -1, -1, 0, false});
        m_SearchStamp = 0;
    }
    if (++m_SearchStamp == 0) {
        for (Visit& visit : m_Visits) visit.Stamp = 0;
        for (NavNode& node : m_Nodes)
            for (NavEdge& edge : node.Edges) edge.CheckedIn = 0;
        m_SearchStamp = 1;
    }
    std::uint32_t stamp = m_SearchStamp;
    auto visit = [&](int node) -> Visit& {
        Visit& v = m_Visits[node];
        if (v.Stamp != stamp) v = {BlockedCost, -1, -1, stamp, false};
        return v;
    };
    NavSearchHooks plain;
    NavSearchHooks& hooks = m_Hooks ? *m_Hooks : plain;
    auto estimate = [&](int node) { return blended ? 0.0f : hooks.Heuristic(*this, node, goal); };
    std::uint8_t startCountdown = CarefulChecks(m_Side);
    std::uint8_t goalCountdown = startCountdown;
    std::uint32_t regionBit = m_Region ? 1u << m_Region : 0;
    std::uint32_t regionEdgeBit = m_Region ? nav_edge_flag::RegionUnchecked(m_Region) : 0;
    int reserved = count - 2;

    // The open list is a binary heap of (estimated total, node); stale entries are skipped.
    m_Open.clear();
    auto later = [](const std::pair<float, std::int32_t>& a,
                    const std::pair<float, std::int32_t>& b) { return a.first > b.first; };
    visit(start).Cost = 0;
    m_Open.push_back({estimate(start), start});
    while (!m_Open.empty()) {
        std::pop_heap(m_Open.begin(), m_Open.end(), later);
        auto [total, node] = m_Open.back();
        m_Open.pop_back();
        Visit& current = visit(node);
        if (current.Closed) continue;
        current.Closed = true;
        if (node == goal) {
            m_FoundCost = current.Cost;
            return true;
        }
        NavNode& from = m_Nodes[node];
        for (std::size_t e = 0; e < from.Edges.size(); ++e) {
            NavEdge& edge = from.Edges[e];
            int to = edge.To;
            if (to < 0 || to >= count) continue;
            if (regionBit && to < reserved && (m_Nodes[to].RegionBits & regionBit)) continue;
            float step = blended ? (1 - weight) * edge.Cost + weight * edge.SecondCost : edge.Cost;
            if (step >= limit) continue;
            float cost = current.Cost + step;
            if (cost >= limit || cost >= BlockedCost) continue;
            Visit& next = visit(to);
            if (cost >= next.Cost) continue;
            if (!blended) {
                if (edge.CheckedIn != stamp) {
                    edge.CheckedIn = stamp;
                    edge.CheckPassed = true;
                    if ((edge.Flags & regionEdgeBit) &&
                        !hooks.RouteAllowed(m_Region, node, to, edge))
                        edge.CheckPassed = false;
                    if (edge.CheckPassed) {
                        NavEdgeRecord record{node,  to,   &edge,           &m_Box,
                                             start, goal, &startCountdown, &goalCountdown};
                        edge.CheckPassed = hooks.CheckEdge(record);
                    }
                    if (edge.CheckPassed && edge.Switches.empty() && hooks.WantsCharacterChecks()) {
                        if (hooks.CheckCharacters(node, to, edge) > 0)
                            edge.Flags |= nav_edge_flag::CharacterDetour;
                        else
                            edge.Flags &= ~nav_edge_flag::CharacterDetour;
                    }
                }
                if (!edge.CheckPassed) continue;
            }
            next.Cost = cost;
            next.Previous = node;
            next.Edge = static_cast<std::int32_t>(e);
            next.Closed = false;  // an estimate that ran high may reopen a node
            m_Open.push_back({cost + estimate(to), to});
            std::push_heap(m_Open.begin(), m_Open.end(), later);
        }
    }
    return false;
}

int NavGraph::PathStep(int node) const {
    if (node < 0 || node >= static_cast<int>(m_Visits.size())) return -1;
    const Visit& v = m_Visits[node];
    return v.Stamp == m_SearchStamp ? v.Previous : -1;
}

const NavEdge* NavGraph::PathEdge(int node) const {
    int previous = PathStep(node);
    if (previous < 0) return nullptr;
    int edge = m_Visits[node].Edge;
    const std::vector<NavEdge>& edges = m_Nodes[previous].Edges;
    return edge >= 0 && edge < static_cast<int>(edges.size()) ? &edges[edge] : nullptr;
}

void NavGraph::MarkNodesForRegion(const std::vector<int>& nodes, int region) {
    if (region < 1 || region > NavRegionCount) return;
    for (int node : nodes)
        if (node >= 0 && node < SlotCount()) m_Nodes[node].RegionBits |= 1u << region;
}

void NavGraph::ResetRegionMarks(int region) {
    if (region < 1 || region > NavRegionCount) return;
    for (int i = 0; i < SlotCount() - 2; ++i) {
        m_Nodes[i].RegionBits &= ~(1u << region);
        for (NavEdge& edge : m_Nodes[i].Edges) edge.Flags |= nav_edge_flag::RegionUnchecked(region);
    }
}

}  // namespace w9
