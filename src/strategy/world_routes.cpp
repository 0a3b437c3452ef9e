// Routes across the strategic map and the placing of random locations.
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/base/log.h"
#include "core/math/random.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

constexpr float RouteCostLimit = 1000000.0f;
constexpr int RandomLocationKinds = 10;
constexpr int RandomLocationTries = 100;

// The template sector of each kind of open country, from kind 1 (Windows-1250 names).
constexpr std::array<std::string_view, RandomLocationKinds> RandomLocationNames = {"Kanion",
                                                                                   "Las-step",
                                                                                   "Pustynia",
                                                                                   "Oaza",
                                                                                   "W\xb9wozy",
                                                                                   "Dolina rzeki",
                                                                                   "Wzg\xf3rza",
                                                                                   "Las",
                                                                                   "Wielka droga",
                                                                                   "Rozdro\xbf"
                                                                                   "a"};

struct KindRow {
    int Pass, Vis;
    std::array<float, RandomLocationKinds> Weights;
};

constexpr float D = 0.05f;  // the weight of a kind that the row does not set
constexpr KindRow KindRows[] = {
    {30, 30, {D, 0.25f, D, D, D, D, 0.25f, 0.25f, 0.25f, D}},
    {220, 225, {D, D, 0.32f, 0.32f, D, D, D, D, 0.18f, 0.18f}},
    {190, 230, {D, D, 0.18f, 0.18f, D, D, D, D, 0.32f, 0.32f}},
    {120, 100, {0.25f, 0.25f, D, D, 0.25f, 0.25f, D, D, D, D}},
    {120, 180, {D, 0.2f, 0.1f, 0.1f, 0.2f, 0.2f, D, D, D, 0.2f}},
    {140, 180, {D, 0.13f, 0.24f, 0.24f, 0.13f, 0.13f, D, D, D, 0.13f}},
};

bool Near(int value, int target) { return std::abs(value - target) < 5; }

}  // namespace

StratRoute StratWorld::FindRoute(float weight, float x1, float y1, float x2, float y2) {
    if (m_Graph.SlotCount() < 2) m_Graph = NavGraph(2);  // no route graph was read
    int start = m_Graph.StartSlot();
    int goal = m_Graph.GoalSlot();
    m_Graph.SetNode(start, nullptr, start);
    m_Graph.SetNode(goal, nullptr, goal);
    const TerrainLayers& terrain = *m_Terrain;
    LineCost direct = TerrainLineCost(terrain, x1, y1, x2, y2);
    if (direct.Pass >= 0) m_Graph.AddDualEdge(start, goal, direct.Pass, direct.Visibility);
    for (int i = 0; i < m_VertexCount; ++i) {
        const Vector2& v = m_VertexPositions[i];
        LineCost in = TerrainLineCost(terrain, x1, y1, v.X, v.Y);
        if (in.Pass > 0) m_Graph.AddDualEdge(start, i, in.Pass, in.Visibility);
        LineCost out = TerrainLineCost(terrain, v.X, v.Y, x2, y2);
        if (out.Pass > 0) m_Graph.AddDualEdge(i, goal, out.Pass, out.Visibility);
    }
    StratRoute route;
    if (m_Graph.FindBlendedPath(weight, start, goal, RouteCostLimit)) {
        for (int node = goal; node != start && node >= 0; node = m_Graph.PathStep(node)) {
            StratWaypoint point;
            if (node == goal) {
                point.X = x2;
                point.Y = y2;
            } else {
                point.X = m_VertexPositions[node].X;
                point.Y = m_VertexPositions[node].Y;
            }
            route.insert(route.begin(), point);
            if (route.size() > static_cast<std::size_t>(m_Graph.SlotCount())) break;
        }
    }
    m_Graph.ClearNode(start);
    m_Graph.ClearNode(goal);
    return route;
}

StratSector* StratWorld::PlaceRandomLocation(float x, float y, bool visible) {
    int p = m_Terrain->PassabilityAt(x, y);
    int v = m_Terrain->VisibilityAt(x, y);
    std::array<float, RandomLocationKinds> weights;
    weights.fill(D);
    for (const KindRow& row : KindRows) {
        if (Near(p, row.Pass) && Near(v, row.Vis)) {
            weights = row.Weights;
            break;
        }
    }
    float sum = 0;
    for (float w : weights) sum += w;

    StratSector* taken = nullptr;
    for (int attempt = 1; attempt <= RandomLocationTries; ++attempt) {
        float r = RandomUnit() * sum;
        float running = 0;
        int kind = RandomLocationKinds - 1;
        for (int k = 0; k < RandomLocationKinds; ++k) {
            running += weights[k];
            if (running > r) {
                kind = k;
                break;
            }
        }
        StratSector* sector = FindSectorByName(RandomLocationNames[kind]);
        if (!sector) continue;  // a world without that template: draw again
        sector->RandomLocation = true;
        taken = sector;
        if (!sector->Visible) break;
    }
    if (!taken) {
        LogMessage(LogLevel::Serious, "The world has no template sector for a random location");
        return nullptr;
    }

    taken->X = x;
    taken->Y = y;
    // The sector is moved out of the signs of neighbours it would cover.
    const int w = SignWidth;
    const int h = SignHeight;
    StratSector* right = nullptr;
    StratSector* left = nullptr;
    StratSector* below = nullptr;
    StratSector* above = nullptr;
    for (const auto& t : m_Sectors) {
        if (!t || !t->Visible || t.get() == taken) continue;
        int dx = static_cast<int>(t->X - x);
        int dy = static_cast<int>(t->Y - y);
        bool besideY = std::abs(dy) < (h + h) / 2;
        bool besideX = std::abs(dx) < (w + w) / 2;
        if (!right && dx > 0 && dx < (w + w) / 2 && besideY &&
            std::abs(static_cast<int>(x - (t->X - w - 1))) < w / 2)
            right = t.get();
        if (!left && -dx > 0 && -dx < (w + w) / 2 && besideY &&
            std::abs(static_cast<int>(x - (t->X + w + 1))) < w / 2)
            left = t.get();
        if (!below && dy > 0 && dy < (h + h) / 2 && besideX &&
            std::abs(static_cast<int>(y - (t->Y - h - 1))) < h / 2)
            below = t.get();
        if (!above && -dy > 0 && -dy < (h + h) / 2 && besideX &&
            std::abs(static_cast<int>(y - (t->Y + h + 1))) < h / 2)
            above = t.get();
    }
    if (right && left) return right;
    if (below && above) return below;
    if (right) x = right->X - w - 1;
    if (left) x = left->X + w + 1;
    if (below) y = below->Y - h - 1;
    if (above) y = above->Y + h + 1;
    taken->X = x;
    taken->Y = y;
    taken->HiddenUntilVisited = true;
    taken->Visible = visible;
    return taken;
}

}  // namespace w9
