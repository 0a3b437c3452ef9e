#include "monster/motion/move_planning.h"

#include <cmath>
#include <vector>

#include "ai/plans/retreat_plans.h"
#include "core/base/installed.h"
#include "core/math/angles.h"
#include "core/settings/config.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/motion/leg_checks.h"

namespace w9 {
namespace {

// The character's own questions of the search; where the walker counts in a level region, its
// group's plan says which edges are exposed, and a walker that avoids threats keeps off the
// edges its enemies cover.
class RegionRoutes : public CharacterNavHooks {
public:
    RegionRoutes(Level& level, Monster& walker)
        : CharacterNavHooks(level, walker), m_Walker(walker), m_Graph(level.Graph()) {}
    bool RouteAllowed(int, std::int32_t from, std::int32_t to, const NavEdge& edge) override {
        const CheckPoint* a = m_Graph.Node(from).Point;
        const CheckPoint* b = m_Graph.Node(to).Point;
        return !a || !b || RouteEdgeFilter(m_Walker, *a, *b, edge.Cost);
    }
    bool CheckEdge(NavEdgeRecord& record) override {
        const CheckPoint* a = m_Graph.Node(record.From).Point;
        const CheckPoint* b = m_Graph.Node(record.To).Point;
        if (a && b && IsRouteEdgeThreatened(m_Walker, *a, *b, record.Edge->Cost)) return false;
        return CharacterNavHooks::CheckEdge(record);
    }

private:
    const Monster& m_Walker;
    const NavGraph& m_Graph;
};

constexpr float AlreadyThere = 0.1f;
// Legs at least this costly are probed for ground along their length.
constexpr float LongLeg = 20.0f;
constexpr float MotionPointReach = 0.01f;
constexpr float ExactlyThere = 0.005f;
constexpr float LinkRadiusLimit = 75.0f;
constexpr int LongestPath = 200;
constexpr float DoorStopDistance = 0.5f;
constexpr float DoorStartNudge = 0.01f;
constexpr float ShortestEdge2 = 0.00001f;
// The height of a character's body above the rung it stands on.
constexpr float LadderOffset = 0.0f;

// Where planning starts: at the end of the queue, or now.
struct PlanStart {
    Vector3 Position;
    Vector3 Angles;
    Pose PoseValue = Pose::Stand;
    int Ladder = -1;
};

// Whether a point may be linked to a navigation point by the sides it faces.
bool Links(const CheckPoint& point, const Vector3& x) {
    Vector3 d = x - point.Position;
    return Dot(d, point.Axis[0]) >= 0 || Dot(d, point.Axis[1]) >= 0;
}

class PathBuilder {
public:
    PathBuilder(Monster& character, MoveMode mode, Pose pose)
        : m_Character(character), m_Mode(mode), m_Pose(pose) {}

    void Move(const Vector3& from, const Vector3& to) {
        ActionNode node{
            action::Move{
                ChooseAnimationForPose(MotionMove, m_Mode, m_Pose, m_Character.IsWounded()), 0, {}},
            from, to, 0};
        m_Character.SetActionDuration(node);
        Nodes.push_back(std::move(node));
    }
    // A leg walked round the characters that stand on it.
    void Leg(const Vector3& from, const Vector3& to, const BoundingBox& box) {
        std::unique_ptr<DetourNode> tree;
        BeginPlanPass(m_Character);
        if (CheckLegForCharacters(from, to, m_Character, true, box, &tree, false) !=
            LegCheck::Detoured)
            return Move(from, to);
        ActionList legs;
        BuildDetourNodes(from, to, tree.get(), m_Character, box, legs, m_Mode, m_Pose);
        Nodes.splice(Nodes.end(), legs);
    }
    void PushFront(ActionNode node) {
        m_Character.SetActionDuration(node);
        Nodes.push_front(std::move(node));
    }
    ActionNode Turn(const Vector3& angles, const Vector3& from, const Vector3& to) const {
        ActionNode turn = MakeTurnNode(angles, from, to, m_Mode);
        turn.As<action::Turn>()->Animation = ChooseAnimationForPose(MotionTurn, m_Mode, m_Pose);
        m_Character.SetActionDuration(turn);
        return turn;
    }

    // Stops in front of closed doors on the way; false when one of them is locked.
    bool InsertDoorSteps(const std::vector<std::int32_t>& doors) {
        Level* level = CurrentLevel();
        if (!level || doors.empty()) return true;
        bool passable = true;
        int pass = level->NextDoorPass();
        for (std::int32_t door : doors) {
            if (door < 0 || door >= level->DoorCount() || level->DoorPass(door) == pass) continue;
            level->DoorPass(door) = pass;
            const LevelDoor& record = level->Door(door);
            if (!InsertDoorStep(door, record.Box.Centre())) continue;
            if (!record.Open && record.Locked) passable = false;
        }
        return passable;
    }

    ActionList Nodes;

private:
    bool InsertDoorStep(int door, const Vector3& centre) {
        auto taken = Nodes.end();
        Vector3 crossing;
        float best = 1000000.0f;
        for (auto it = Nodes.begin(); it != Nodes.end(); ++it) {
            if (!it->Is(ActionKind::Move)) continue;
            Vector3 leg = it->Destination - it->Origin;
            float length2 = Dot(leg, leg);
            float t = length2 > 0 ? Dot(centre - it->Origin, leg) / length2 : 0;
            Vector3 x = it->Origin + leg * t;
            if (Dot(x - it->Origin, x - it->Destination) <= 0) {
                taken = it;
                crossing = x;
                break;
            }
            float nearest = std::min(Length(x - it->Origin), Length(x - it->Destination));
            if (nearest < best) {
                best = nearest;
                taken = it;
                crossing = x;
            }
        }
        if (taken == Nodes.end()) return false;
        ActionNode& leg = *taken;
        Vector3 span = leg.Destination - leg.Origin;
        float length = Length(span);
        float a = Length(crossing - leg.Origin);
        float b = Length(crossing - leg.Destination);
        Vector3 stop;
        if (length > DoorStopDistance && a >= DoorStopDistance && b >= DoorStopDistance)
            stop = leg.Origin + span * std::clamp((a - DoorStopDistance) / (a + b), 0.0f, 1.0f);
        else if (length > DoorStopDistance && a >= DoorStopDistance)
            stop = leg.Origin + span * 0.5f;
        else
            stop = leg.Origin + (length > 0 ? span * (DoorStartNudge / length) : Vector3{});
        ActionNode rest{leg.Data, stop, leg.Destination, 0};
        leg.Destination = stop;
        m_Character.SetActionDuration(leg);
        m_Character.SetActionDuration(rest);
        ActionNode use{action::UseDoor{door, 0}, stop, stop, 0};
        m_Character.SetActionDuration(use);
        auto next = std::next(taken);
        Nodes.insert(next, std::move(use));
        Nodes.insert(next, std::move(rest));
        return true;
    }

    Monster& m_Character;
    MoveMode m_Mode;
    Pose m_Pose;
};

const LevelLadder* LadderOf(const Level* level, int ladder) {
    if (!level || ladder < 0 || ladder >= int(level->Ladders().size())) return nullptr;
    return &level->Ladders()[std::size_t(ladder)];
}

// Player sides use every entry; computer sides only those marked usable.
bool UsableBy(const Monster& character, const CheckPoint& point) {
    return !character.IsComputerSide() || point.UsableByComputer();
}

// The entry of a point that is cheaper to walk to than the point itself, the cheapest one.
const CheckPoint* CheapestEntry(const CheckPoint& point, const Vector3& from,
                                const BoundingBox& box, float width) {
    const Level* level = CurrentLevel();
    if (!level || point.Children.empty()) return nullptr;
    float best = NavEdgeCost(level->Geometry(), from, point.StandPoint(width), box);
    const CheckPoint* chosen = nullptr;
    for (const auto& entry : point.Children) {
        float cost = NavEdgeCost(level->Geometry(), from, entry->StandPoint(width), box);
        if (cost < best) {
            best = cost;
            chosen = entry.get();
        }
    }
    return chosen;
}

// A plan made from the top of the ladder the character stands on: a way down this same ladder
// becomes one climb from where it is; any other way first climbs to the top.
void FinishOnLadder(Monster& character, ActionList& nodes, const PlanStart& start,
                    const LevelLadder& ladder) {
    int id = start.Ladder;
    auto climb = std::find_if(nodes.begin(), nodes.end(), [id](const ActionNode& node) {
        const auto* up = node.As<action::LadderUp>();
        return up && up->Ladder == id;
    });
    ActionList front;
    if (climb != nodes.end()) {
        nodes.erase(nodes.begin(), std::next(climb));
        Vector3 foot = ladder.Lower ? ladder.Lower->Position : start.Position;
        front.push_back(ActionNode{action::LadderUp{false, id}, start.Position, foot, 0});
    } else if (ladder.Upper) {
        Vector3 top{start.Position.X, ladder.Upper->Position.Y - LadderOffset, start.Position.Z};
        front.push_back(ActionNode{action::LadderUp{true, id}, start.Position, top, 0});
        front.push_back(ActionNode{action::LadderDown{true, id}, top, ladder.Upper->Position, 0});
    }
    for (ActionNode& node : front) character.SetActionDuration(node);
    nodes.splice(nodes.begin(), front);
}

// Every Move gets a Turn in front that faces its leg.
void AddFacingTurns(PathBuilder& builder, ActionList& nodes, Vector3 angles) {
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (!it->Is(ActionKind::Move) && !it->Is(ActionKind::PlayMotion)) continue;
        ActionNode turn = builder.Turn(angles, it->Origin, it->Destination);
        angles.Y = turn.Destination.Y;
        nodes.insert(it, std::move(turn));
    }
}

}  // namespace

BoundingBox PlanningBox(const BoundingBox& poseBox) {
    BoundingBox box = poseBox;
    box.Min.Y += 0.1875f;
    box.Refresh();
    box.InflateXZ(-0.15f);
    return box;
}

ActionList MonsterPlanning::PlanMove(const Vector3& target, int moveMode, bool fromNow,
                                     int motionPoints, const PlanRequest* request) {
    Monster& self = SelfOf(*this);
    PlanStart start;
    if (fromNow) {
        start = {self.Position(), self.Orientation(), self.CurrentPose(), self.OnLadderId()};
    } else {
        start = {self.GetQueuedEndPosition(), self.GetQueuedEndOrientation(), self.GetQueuedPose(),
                 self.GetQueuedLadder()};
    }
    MoveMode mode = static_cast<MoveMode>(std::clamp(moveMode, 0, 7));
    float maxCost = request ? request->MaxCost : BlockedCost;
    BoundingBox poseBox = PoseBoxOf(static_cast<PoseBoxKind>(int(PoseClass(int(start.PoseValue)))));
    BoundingBox box = PlanningBox(poseBox);
    Level* level = CurrentLevel();

    // A climber plans from the top of its ladder; the ladder finish joins the real start on.
    const LevelLadder* ladder = LadderOf(level, start.Ladder);
    Vector3 from = start.Position;
    if (ladder && ladder->Upper) from = ladder->Upper->StandPoint(box.HorizontalDiagonal);
    auto finish = [&](ActionList nodes) {
        if (ladder && !nodes.empty()) FinishOnLadder(self, nodes, start, *ladder);
        return nodes;
    };

    std::vector<std::int32_t> doors;
    std::vector<Vector3> corners;
    float cost = level ? NavEdgeCostWithDetour(level->Geometry(), from, target, box, maxCost,
                                               &doors, &corners)
                       : Length(target - from);
    if (cost <= AlreadyThere && doors.empty() && (self.IsComputerSide() || cost <= ExactlyThere)) {
        if (fromNow)
            self.SetPosition(target);
        else
            self.SetQueuedEndPosition(target);
        return {};
    }
    // A long leg may run over a gap that the sweep does not see.
    if (cost >= LongLeg && cost < BlockedCost && level && !IsGroundContinuous(*level, from, target))
        cost = BlockedCost;
    std::unique_ptr<DetourNode> tree;
    if (cost < BlockedCost && corners.empty()) {
        BeginPlanPass(self);
        if (CheckLegForCharacters(from, target, self, true, box, &tree, false) == LegCheck::Blocked)
            cost = BlockedCost;
    }

    // A point reached with a special motion is entered from the cheapest of its entries.
    if (motionPoints != 0 && level) {
        if (const CheckPoint* point =
                level->FindNearestNavPoint(target, level->WalkWidth(), MotionPointReach)) {
            const CheckPoint* entry = CheapestEntry(*point, from, box, level->WalkWidth());
            Vector3 entryPoint = entry ? entry->StandPoint(level->WalkWidth()) : Vector3{};
            ActionList nodes;
            if (entry && UsableBy(self, *entry)) {
                nodes = PlanMove(entryPoint, moveMode, fromNow, 0, nullptr);
                // Nothing to do only when the entry is where the plan starts: else no way.
                Vector3 now = fromNow ? self.Position() : self.GetQueuedEndPosition();
                if (nodes.empty() && LengthSquared(now - entryPoint) > AlreadyThere * AlreadyThere)
                    entry = nullptr;
            }
            if (entry && UsableBy(self, *entry)) {
                Vector3 angles = start.Angles;
                for (const ActionNode& node : nodes)
                    if (node.Is(ActionKind::Turn)) angles = node.Destination;
                Vector3 facing = FacingAngles(angles, entryPoint, target, mode);
                ActionNode step{
                    action::PlayMotion{ChooseAnimationForPose(MotionPlay, mode, start.PoseValue),
                                       DirectionPair{angles, facing}},
                    entryPoint, target, 0};
                self.SetActionDuration(step);
                nodes.push_back(std::move(step));
                return nodes;  // the plan to the entry already set off from the ladder
            }
            if (!point->Children.empty() || !UsableBy(self, *point)) cost = BlockedCost;
        }
    }

    PathBuilder builder(self, mode, start.PoseValue);
    if (cost < BlockedCost) {
        if (tree) {
            // The way round the characters on the leg, as it was found.
            BuildDetourNodes(from, target, tree.get(), self, box, builder.Nodes, mode,
                             start.PoseValue);
            if (!builder.InsertDoorSteps(doors) && self.IsLocalSide()) return {};
            // A way round sets off facing the target too, as a straight way does.
            builder.PushFront(builder.Turn(start.Angles, from, target));
            return finish(std::move(builder.Nodes));
        }
        // Each leg round the level's corners is walked round the characters on it.
        Vector3 at = from;
        for (const Vector3& corner : corners) {
            builder.Leg(at, corner, box);
            at = corner;
        }
        if (corners.empty())
            builder.Move(at, target);
        else
            builder.Leg(at, target, box);
        if (!builder.InsertDoorSteps(doors) && self.IsLocalSide()) return {};
        builder.PushFront(builder.Turn(start.Angles, from, target));
        return finish(std::move(builder.Nodes));
    }
    if (!level) return {};
    return finish(
        SearchGraph(*level, from, start.Angles, target, mode, start.PoseValue, box, maxCost));
}

ActionList MonsterPlanning::SearchGraph(Level& level, const Vector3& start, const Vector3& angles,
                                        const Vector3& target, MoveMode mode, Pose pose,
                                        const BoundingBox& box, float maxCost) {
    Monster& self = SelfOf(*this);
    NavGraph& graph = level.Graph();
    if (graph.SlotCount() < 2) return {};
    const Config* config = Installed<Config>::Find();
    bool restricted = !config || config->RestrictedPathfinding;
    if (maxCost == BlockedCost && !self.MoveFreely() && restricted)
        maxCost = 1.5f * Length(target - start) + 5 * std::fabs(start.Y - target.Y) + 15;
    float linkRadius = std::min(maxCost, LinkRadiusLimit);
    int startSlot = graph.StartSlot();
    int goalSlot = graph.GoalSlot();
    CheckPoint startPoint;
    startPoint.Position = start;
    CheckPoint goalPoint;
    goalPoint.Position = target;
    graph.SetNode(startSlot, &startPoint);
    graph.SetNode(goalSlot, &goalPoint);
    float width = box.Max.X - box.Min.X;
    for (int i = 0; i < startSlot; ++i) {
        const NavNode& node = graph.Node(i);
        if (!node.Point) continue;
        Vector3 walk = node.Point->StandPoint(width);
        if (Links(*node.Point, target)) {
            float d = CappedDistance(walk, target, linkRadius);
            if (d < BlockedCost) graph.AddEdge(i, goalSlot, d);
        }
        if (Links(*node.Point, start)) {
            float d = CappedDistance(start, walk, linkRadius);
            if (d < BlockedCost) graph.AddEdge(startSlot, i, d);
        }
    }
    NavSearcherSide side = !self.IsComputerSide() ? NavSearcherSide::Player
                           : self.SideType() == 2 ? NavSearcherSide::ComputerType2
                                                  : NavSearcherSide::Computer;
    RegionRoutes routes(level, self);
    graph.SetSearcher(&routes, side, self.LevelRegion());
    graph.SetBox(box);
    PathBuilder builder(self, mode, pose);
    std::vector<std::int32_t> doors;
    bool found = graph.FindPath(startSlot, goalSlot, maxCost);
    // The hooks live only as long as this search.
    graph.SetSearcher(nullptr, side);
    int steps = 0;
    if (found) {
        // Read from the goal back; each step's nodes go in front.
        for (int node = goalSlot; node != startSlot && found;) {
            int previous = graph.PathStep(node);
            const NavEdge* edge = graph.PathEdge(node);
            if (previous < 0 || !edge || ++steps > LongestPath) {
                found = false;
                break;
            }
            auto walkPoint = [&](int slot) {
                const NavNode& n = graph.Node(slot);
                if (slot == startSlot) return start;
                if (slot == goalSlot) return target;
                return n.Point ? n.Point->StandPoint(width) : graph.Position(slot);
            };
            Vector3 from = walkPoint(previous);
            Vector3 to = walkPoint(node);
            ActionList step;
            if (edge->Flags & nav_edge_flag::Ladder) {
                int ladder =
                    graph.Node(node).Point && graph.Node(node).Point->Ladder != -1
                        ? graph.Node(node).Point->Ladder
                        : (graph.Node(previous).Point ? graph.Node(previous).Point->Ladder : -1);
                if (to.Y > from.Y) {
                    Vector3 rung{from.X, to.Y - LadderOffset, from.Z};
                    step.push_back(ActionNode{action::LadderUp{true, ladder}, from, rung, 0});
                    step.push_back(ActionNode{action::LadderDown{true, ladder}, rung, to, 0});
                } else {
                    Vector3 rung{to.X, from.Y - LadderOffset, to.Z};
                    step.push_back(ActionNode{action::LadderDown{false, ladder}, from, rung, 0});
                    step.push_back(ActionNode{action::LadderUp{false, ladder}, rung, to, 0});
                }
                for (ActionNode& n : step) self.SetActionDuration(n);
            } else if (Dot(to - from, to - from) > ShortestEdge2) {
                PathBuilder legs(self, mode, pose);
                Vector3 at = from;
                bool round = edge->Flags & nav_edge_flag::CharacterDetour;
                for (const Vector3& way : edge->WayPoints) {
                    round ? legs.Leg(at, way, box) : legs.Move(at, way);
                    at = way;
                }
                round ? legs.Leg(at, to, box) : legs.Move(at, to);
                step.splice(step.end(), legs.Nodes);
            }
            for (std::int32_t id : edge->Switches)
                if (id > 0) doors.push_back(id - 1);
            builder.Nodes.splice(builder.Nodes.begin(), step);
            node = previous;
        }
    }
    graph.ClearNode(goalSlot);
    graph.ClearNode(startSlot);
    if (!found || builder.Nodes.empty()) return {};
    if (!builder.InsertDoorSteps(doors) && self.IsLocalSide()) return {};
    AddFacingTurns(builder, builder.Nodes, angles);
    return std::move(builder.Nodes);
}

}  // namespace w9
