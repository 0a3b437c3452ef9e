#include "ai/area_tree.h"

#include <algorithm>
#include <cmath>

#include "ai/squad_ai_state.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"

namespace w9 {

namespace {

constexpr float SightScale = 0.3f;
constexpr float SightLift = 0.3f;

bool Inside(const AreaTreeNode& node, const CheckPoint& point) {
    const Vector3& p = point.Position;
    return p.X >= node.MinX && p.X < node.MaxX && p.Z >= node.MinZ && p.Z < node.MaxZ;
}

}  // namespace

void BuildAreaNode(AreaTreeNode& node, bool split, const std::vector<const CheckPoint*>& points,
                   int& idCounter) {
    // Nodes are always built fresh.
    if (node.Representative || !node.Points.empty()) return;
    double sumX = 0, sumZ = 0;
    for (const CheckPoint* point : points) {
        if (!point || point->Room >= 1 || !Inside(node, *point)) continue;
        node.Points.push_back(point);
        sumX += point->Position.X;
        sumZ += point->Position.Z;
    }
    if (node.Points.empty()) return;
    // Each point went to the head of the list: the last taken is first.
    std::reverse(node.Points.begin(), node.Points.end());
    float cx = float(sumX / double(node.Points.size()));
    float cz = float(sumZ / double(node.Points.size()));
    auto nearest = node.Points.begin();
    float nearestDistance = 0;
    for (auto at = node.Points.begin(); at != node.Points.end(); ++at) {
        float dx = cx - (*at)->Position.X, dz = cz - (*at)->Position.Z;
        float distance = std::sqrt(dx * dx + dz * dz);
        if (at == node.Points.begin() || distance < nearestDistance) {
            nearest = at;
            nearestDistance = distance;
        }
    }
    node.Representative = *nearest;
    node.Points.erase(nearest);
    node.Count = int(node.Points.size());
    if (!split || node.Count <= 2) return;
    const float xs[3] = {node.MinX, cx, node.MaxX};
    const float zs[3] = {node.MinZ, cz, node.MaxZ};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        auto child = std::make_unique<AreaTreeNode>();
        child->Id = ++idCounter;
        child->MinX = xs[quadrant % 2];
        child->MaxX = xs[quadrant % 2 + 1];
        child->MinZ = zs[quadrant / 2];
        child->MaxZ = zs[quadrant / 2 + 1];
        BuildAreaNode(*child, true, node.Points, idCounter);
        if (!child->Representative) continue;
        child->Parent = &node;
        node.Children[quadrant] = std::move(child);
    }
}

std::unique_ptr<AreaTreeNode> MakeAreaTree(const std::vector<const CheckPoint*>& points) {
    auto root = std::make_unique<AreaTreeNode>();
    root->MinX = root->MinZ = -AreaTreeHalfSize;
    root->MaxX = root->MaxZ = AreaTreeHalfSize;
    int counter = 0;
    BuildAreaNode(*root, true, points, counter);
    return root;
}

void BuildAreaTree() {
    SquadAiState* state = SquadAi();
    if (!state) return;
    std::vector<const CheckPoint*> points;
    if (Level* level = CurrentLevel())
        for (const auto& point : level->CheckPoints().Points()) points.push_back(point.get());
    state->AreaRoot = MakeAreaTree(points);
}

void FreeAreaTree() {
    if (SquadAiState* state = SquadAi()) state->AreaRoot.reset();
}

AreaTreeNode* AreaTreeRoot() {
    SquadAiState* state = SquadAi();
    return state ? state->AreaRoot.get() : nullptr;
}

AreaTreeNode* FindAreaById(int id) { return FindAreaByIdFrom(AreaTreeRoot(), id); }

AreaTreeNode* FindAreaByIdFrom(AreaTreeNode* node, int id) {
    if (!node) return nullptr;
    if (node->Id == id) return node;
    for (auto& child : node->Children)
        if (AreaTreeNode* found = FindAreaByIdFrom(child.get(), id)) return found;
    return nullptr;
}

AreaTreeNode* FindVisibleArea(AreaTreeNode* node, const Vector3& point, float& bestDistance) {
    Level* level = CurrentLevel();
    // A level without outdoor check points has a root without a representative: no area.
    if (!node || !level || !node->Representative) return nullptr;
    AreaTreeNode* result = nullptr;
    Vector3 target = node->Representative->StandPoint(SightScale) + Vector3{0, SightLift, 0};
    float distance = ClearDistanceWithin(level->Geometry(), point, target, bestDistance);
    if (distance < bestDistance) {
        bestDistance = distance;
        result = node;
    }
    for (auto& child : node->Children)
        if (AreaTreeNode* found = FindVisibleArea(child.get(), point, bestDistance)) result = found;
    return result;
}

}  // namespace w9
