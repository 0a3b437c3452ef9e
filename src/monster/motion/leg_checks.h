// Whether a straight leg can be walked, and the ways round a character standing on it: ground
// probes along the leg, the check of the leg against the other characters with detours round
// one that blocks, the Move nodes of a detour, and the navigation search's questions about the
// characters on its edges.
#pragma once

#include <array>
#include <memory>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "level/nav/nav_graph.h"
#include "monster/actions/action_node.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

class Level;
class Monster;

// What a leg check found.
enum class LegCheck : int { Free = 0, Blocked = 1, Detoured = 2 };

// The way round a character that blocks a leg: one corner, two corners, or a corner at a
// navigation point on the leg's end (kind 4) or start (kind 3); each leg of the detour keeps
// the detour of its own.
struct DetourNode {
    int Kind = -1;
    std::array<Vector3, 3> Points{};  // the way points in walking order
    int PointCount = 0;
    MonsterId Blocker;
    std::array<std::unique_ptr<DetourNode>, 3> Legs;  // start to first corner, between, to end
};

// A new pass of leg checks: the mover takes a fresh plan stamp.
void BeginPlanPass(Monster& mover);
// Every ground probe along the leg, at least 2 m apart, finds the level within 0.3 m.
bool IsGroundContinuous(const Level& level, const Vector3& from, const Vector3& to);

// The leg against the other characters. With allowDetour a blocking character is walked round
// when a way is found (the tree takes it). Tolerant checks count the blocker's width 0.75 of
// itself.
LegCheck CheckLegForCharacters(const Vector3& from, const Vector3& to, Monster& mover,
                               bool allowDetour, const BoundingBox& box,
                               std::unique_ptr<DetourNode>* tree, bool tolerant);
// The way round the blocker of a leg: 0 none, else the kind built (1 or 2).
int BuildDetour(const Vector3& start, const Vector3& end, Monster& mover, Monster& blocker,
                float clearance, const Vector3& closest, const BoundingBox& box,
                std::unique_ptr<DetourNode>& tree, bool tolerant);
// The Move nodes of the leg and its detour go in front of the list.
void BuildDetourNodes(const Vector3& from, const Vector3& to, const DetourNode* tree,
                      Monster& mover, const BoundingBox& box, ActionList& list, MoveMode mode,
                      Pose pose);
// The variant for the edges of the navigation graph: 0 free, -1 blocked with no way round,
// else the kind of the detour found.
int CheckLegAtNavPoints(const Vector3& from, const Vector3& to, Monster& mover,
                        const BoundingBox& box, std::unique_ptr<DetourNode>* tree);

// The corner region of a navigation point at the leg's end (beyond the middle) or start, for a
// blocker that no corner walks round: -1 when there is none.
int DetourAtNavPoint(const Vector3& from, const Vector3& to, Monster& mover, Monster& blocker,
                     float clearance, float t, const BoundingBox& box,
                     std::unique_ptr<DetourNode>& tree);

// The navigation search as a character asks it: the corpses it would rather not pass, the
// careful checks at the ends of the way, and the characters standing on an edge.
class CharacterNavHooks : public NavSearchHooks {
public:
    CharacterNavHooks(Level& level, Monster& searcher) : m_Level(level), m_Searcher(searcher) {}
    float Heuristic(const NavGraph& graph, std::int32_t node, std::int32_t goal) override;
    bool CheckEdge(NavEdgeRecord& record) override;
    bool WantsCharacterChecks() const override;
    int CheckCharacters(std::int32_t from, std::int32_t to, const NavEdge& edge) override;

private:
    Vector3 WalkPoint(const NavGraph& graph, std::int32_t node) const;

    Level& m_Level;
    Monster& m_Searcher;
};

}  // namespace w9
