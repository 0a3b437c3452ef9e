// The areas of the level: a quadtree over its check points. Every node covers a rectangle in x
// and z, keeps the check points inside it and names the one nearest to their centroid as the
// area's representative; groups remember their area and saves name it by id.
#pragma once

#include <array>
#include <memory>
#include <vector>

namespace w9 {

class AiGroup;
struct CheckPoint;
struct Vector3;

struct AreaTreeNode {
    int Id = 0;  // 0 for the root, then in the order of making
    const CheckPoint* Representative = nullptr;
    std::vector<const CheckPoint*> Points;  // the others, newest first
    AreaTreeNode* Parent = nullptr;
    std::array<std::unique_ptr<AreaTreeNode>, 4> Children;
    float MinX = 0, MinZ = 0, MaxX = 0, MaxZ = 0;  // half-open
    int Count = 0;
    const AiGroup* Owner = nullptr;  // the group whose sweep claimed the area
};

// The root's square, in metres either way of the origin.
inline constexpr float AreaTreeHalfSize = 150.0f;

// The tree of the current level in place of the old one.
void BuildAreaTree();
void FreeAreaTree();
AreaTreeNode* AreaTreeRoot();
// Fills an empty node from the outdoor points of the list that lie in its rectangle, and with
// split its quadrants below it, cut at the centroid. Ids come from the counter.
void BuildAreaNode(AreaTreeNode& node, bool split, const std::vector<const CheckPoint*>& points,
                   int& idCounter);
// The tree over the points, with the root's square.
std::unique_ptr<AreaTreeNode> MakeAreaTree(const std::vector<const CheckPoint*>& points);
AreaTreeNode* FindAreaById(int id);
// Depth first, a node before its children; null when no node has the id.
AreaTreeNode* FindAreaByIdFrom(AreaTreeNode* node, int id);
// The node of the subtree whose representative is seen from the point nearest, below the best
// distance; null when none.
AreaTreeNode* FindVisibleArea(AreaTreeNode* node, const Vector3& point, float& bestDistance);

}  // namespace w9
