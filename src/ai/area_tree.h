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

// The tree of the current level in place of the old one.
void BuildAreaTree();
void FreeAreaTree();
AreaTreeNode* AreaTreeRoot();
AreaTreeNode* FindAreaById(int id);
// The node of the subtree whose representative is seen from the point nearest, below the best
// distance; null when none.
AreaTreeNode* FindVisibleArea(AreaTreeNode* node, const Vector3& point, float& bestDistance);

}  // namespace w9
