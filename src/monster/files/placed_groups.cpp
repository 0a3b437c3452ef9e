#include "monster/files/placed_groups.h"

#include <cmath>

#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

constexpr float ObserverDistance = 60.0f;
constexpr float ShortestStretch = 10.0f;
constexpr float LongestStretch = 30.0f;
constexpr float LevelStretch = 0.5f;
constexpr float SameSpot = 0.2f;

// The point of a node of the level's part of the graph; null for an empty slot.
const CheckPoint* PointOf(const NavGraph& graph, int index, int levelNodes) {
    if (index < 0 || index >= levelNodes || !graph.HasNode(index)) return nullptr;
    return graph.Node(index).Point;
}

// Where the character stands at a node: its point moved into the node's box by the width of
// the character's pose box.
Vector3 StandPointFor(const CheckPoint& point, const Monster& character) {
    return point.StandPoint(character.CollisionSize());
}

const Monster* FirstMemberOf(int side) {
    for (MonsterId id : MembersOfSide(side))
        if (const Monster* member = FindMonsterById(id, false)) return member;
    return nullptr;
}

// Whom the group must not be seen by: the first member of an enemy side, else of the local side.
const Monster* FindObserver(const Monster& first) {
    if (first.HasSide()) {
        for (int side = 0; side < SideCount(); ++side) {
            if (RelationBetweenSides(first.SideIndex(), side) != Relation::Enemy) continue;
            if (const Monster* member = FirstMemberOf(side)) return member;
        }
    }
    return FirstMemberOf(LocalSideIndex());
}

struct Stretch {
    const CheckPoint* Walked = nullptr;
    const CheckPoint* Neighbour = nullptr;
};

// The first edge of the node that makes a stretch the group may stand on.
Stretch FindStretchAt(const NavGraph& graph, int index, int levelNodes, const Monster* observer) {
    const CheckPoint* walked = PointOf(graph, index, levelNodes);
    if (!walked) return {};
    if (observer && VectorDistance(observer->Position(), walked->Position) < ObserverDistance)
        return {};
    for (const NavEdge& edge : graph.Node(index).Edges) {
        if (edge.Cost <= ShortestStretch || edge.Cost >= LongestStretch) continue;
        const CheckPoint* neighbour = PointOf(graph, edge.To, levelNodes);
        if (!neighbour || std::fabs(neighbour->Position.Y - walked->Position.Y) >= LevelStretch)
            continue;
        if (observer) {
            if (VectorDistance(observer->Position(), neighbour->Position) < ObserverDistance)
                continue;
            Vector3 middle =
                (StandPointFor(*walked, *observer) + StandPointFor(*neighbour, *observer)) * 0.5f;
            if (observer->IsPointInSight(middle)) continue;
        }
        return {walked, neighbour};
    }
    return {};
}

}  // namespace

void PlaceGroupOnRoute(const std::vector<MonsterId>& group, bool avoidEnemies) {
    std::vector<Monster*> members;
    for (MonsterId id : group)
        if (Monster* member = FindMonsterById(id, true)) members.push_back(member);
    Level* level = CurrentLevel();
    if (members.empty() || !level) return;
    const NavGraph& graph = level->Graph();
    // The last two slots belong to the searches (their start and goal), not to the level.
    int levelNodes = graph.SlotCount() - 2;
    if (levelNodes <= 0) return;
    const Monster* observer = avoidEnemies ? FindObserver(*members.front()) : nullptr;

    Stretch stretch;
    int start = RandomInt(levelNodes);
    int index = start;
    do {
        stretch = FindStretchAt(graph, index, levelNodes, observer);
        index = (index + 1) % levelNodes;
    } while (!stretch.Walked && index != start);
    if (!stretch.Walked) return;

    // n members split the stretch into n + 2 equal steps: nobody stands on a node itself.
    const float steps = float(members.size() + 2);
    for (std::size_t k = 1; k <= members.size(); ++k) {
        Monster& member = *members[k - 1];
        Vector3 from = StandPointFor(*stretch.Neighbour, member);
        Vector3 to = StandPointFor(*stretch.Walked, member);
        member.SetPosition(from + (to - from) * (float(k) / steps));
    }
}

void RemovePlacedDuplicates(const std::vector<MonsterId>& placed) {
    MonsterRegistry* registry = Characters();
    const SideManager* sides = Sides();
    if (!registry || !sides) return;
    for (MonsterId id : placed) {
        const Monster* character = registry->Find(id);
        if (!character || character->RoomName().empty()) continue;
        for (int side = 0; side < sides->Count(); ++side) {
            for (MonsterId otherId : sides->Members(side)) {
                // A listed character stands on a side too: it does not double itself.
                if (otherId == id || SectorActors().Find(otherId)) continue;
                Monster* other = registry->Find(otherId);
                if (!other || other->RoomName() != character->RoomName() ||
                    VectorDistance(other->Position(), character->Position()) >= SameSpot)
                    continue;
                other->LeaveSector(false, false);
                registry->RequestDelete(otherId);
            }
        }
    }
}

}  // namespace w9
