#include "ai/check_point_path.h"

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai_state.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

// The longest leg that links the start or the goal into the graph, in metres.
constexpr float LinkReach = 75.0f;
constexpr float FirstLimit = 10.0f;
constexpr float LimitStep = 5.0f;
constexpr int LimitedTries = 10;

bool OnFrontSide(const CheckPoint& point, const Vector3& position) {
    Vector3 offset = position - point.Position;
    return Dot(offset, point.Axis[0]) >= 0 || Dot(offset, point.Axis[1]) >= 0;
}

// The graph the character's group plan offers, or the level's.
NavGraph* GraphFor(const Monster& character) {
    SquadAiState* state = SquadAi();
    if (state && character.HasSide() && IsComputerSideIndex(character.SideIndex()))
        if (AiGroup* group = state->Group(character.SideIndex(), character.AssignedToGroup()))
            if (Plan* plan = group->TopPlan())
                if (NavGraph* graph = plan->GetNavGraph()) return graph;
    Level* level = CurrentLevel();
    return level ? &level->Graph() : nullptr;
}

// The reserved slots hold the temporary start and goal until the guard goes; then they and every
// edge to or from them are cleared, before the records themselves go.
class ReservedSlots {
public:
    ReservedSlots(NavGraph& graph, const Vector3& start, const Vector3& goal) : m_Graph(graph) {
        m_Start.Position = start;
        m_Goal.Position = goal;
        graph.SetNode(graph.StartSlot(), &m_Start);
        graph.SetNode(graph.GoalSlot(), &m_Goal);
    }
    ~ReservedSlots() {
        m_Graph.ClearNode(m_Graph.GoalSlot());
        m_Graph.ClearNode(m_Graph.StartSlot());
    }
    ReservedSlots(const ReservedSlots&) = delete;
    ReservedSlots& operator=(const ReservedSlots&) = delete;

private:
    NavGraph& m_Graph;
    CheckPoint m_Start;
    CheckPoint m_Goal;
};

bool Search(NavGraph& graph) {
    int start = graph.StartSlot(), goal = graph.GoalSlot();
    for (int attempt = 0; attempt < LimitedTries; ++attempt)
        if (graph.FindPath(start, goal, FirstLimit + LimitStep * float(attempt))) return true;
    return graph.FindPath(start, goal);
}

}  // namespace

ActionList RequestCheckPointPathOn(NavGraph& graph, Monster& character, const Vector3& goal,
                                   int style) {
    if (graph.SlotCount() < 2) return {};
    const Vector3 from = character.Position();
    ReservedSlots reserved(graph, from, goal);
    int start = graph.StartSlot(), end = graph.GoalSlot();
    float scale = PoseScale(character);
    for (int i = 0; i < start; ++i) {
        const CheckPoint* point = graph.Node(i).Point;
        if (!point) continue;
        Vector3 stand = point->StandPoint(scale);
        if (OnFrontSide(*point, from)) {
            float cost = CappedDistance(from, stand, LinkReach);
            if (cost > 0 && cost < BlockedCost) graph.AddEdge(start, i, cost);
        }
        if (OnFrontSide(*point, goal)) {
            float cost = CappedDistance(goal, stand, LinkReach);
            if (cost > 0 && cost < BlockedCost) graph.AddEdge(i, end, cost);
        }
    }
    graph.SetBox(WalkingBox(character));
    graph.SetSearcher(
        nullptr, character.IsComputerSide() ? NavSearcherSide::Computer : NavSearcherSide::Player);
    ActionList path;
    if (!Search(graph)) return path;
    int animation = ChooseAnimationForPose(MotionMove, MoveMode(style), character.CurrentPose(),
                                           character.IsWounded());
    Vector3 legEnd = goal;
    int steps = 0;
    for (int node = end; node != start;) {
        int previous = graph.PathStep(node);
        if (previous < 0 || ++steps > graph.SlotCount()) return {};
        const CheckPoint* point = graph.Node(previous).Point;
        Vector3 legStart = previous == start ? from
                           : point           ? point->StandPoint(scale)
                                             : graph.Position(previous);
        ActionNode leg{action::Move{animation, 0, {}}, legStart, legEnd, 0};
        character.SetActionDuration(leg);
        path.push_front(std::move(leg));
        legEnd = legStart;
        node = previous;
    }
    return path;
}

ActionList RequestCheckPointPath(Monster& character, const Vector3& goal, int style) {
    NavGraph* graph = GraphFor(character);
    return graph ? RequestCheckPointPathOn(*graph, character, goal, style) : ActionList{};
}

bool AiReachabilityTest(Monster& character, const Monster& other) {
    // The character's own planner: it checks the legs into and out of the graph too.
    return !character.PlanMove(other.Position(), int(character.CurWalkType()), true, 0).empty();
}

void KeepOnlyMoveActions(ActionList& list) {
    list.remove_if([](const ActionNode& node) { return !node.Is(ActionKind::Move); });
}

}  // namespace w9
