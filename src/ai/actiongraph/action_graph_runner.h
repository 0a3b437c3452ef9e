// The runner of a character's action graph: the authored steps it follows beside its queue, the
// stack of running nodes, the events being handled and the steps put aside while the graph
// waits. Every character has one; it stays idle until a graph is given and started. Graphs run
// only for characters of the local side, so that each program of a network game runs its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ai/actiongraph/graph_node.h"
#include "core/files/file_error.h"
#include "core/math/vector.h"
#include "monster/actions/action_node.h"
#include "world/monster_id.h"

namespace w9 {

class EventHandler;
class Monster;
class TextReader;
class TextStream;

// Stored values of the runner's state.
enum class GraphRunState : std::int32_t { Idle = 0, Running = 1, Suspended = 2 };

// What became of an event handed to the runner.
enum class EventResult : int {
    NotHandled = 0,
    Started = 1,
    SameTypeBusy = 3,   // an event of its type is being handled
    MoreUrgentBusy = 4  // a global handler waits for a more urgent event
};

// The words of a graph marker (a step of kind CustomAction in the queue).
enum class GraphMarkerWord : int { Continue = 0, RetimeSubActions = 1, HoldQueue = 2 };
inline constexpr float GraphMarkerTime = 0.1f;  // seconds

class ActionGraphRunner {
public:
    // An entry of the stack of running nodes; an "EndOfSubAction" node is owned by its entry.
    struct StackEntry {
        StandartAction* Node = nullptr;
        std::unique_ptr<StandartAction> Owned;
    };
    // An event being handled, as the stack keeps it (the event itself is the handler's).
    struct HandledEntry {
        std::int32_t Euid = 0;
        ActionGraphEventType Type = ActionGraphEventType::None;
        int Priority = 0;
    };

    ActionGraphRunner();
    ~ActionGraphRunner();
    ActionGraphRunner(const ActionGraphRunner&) = delete;
    ActionGraphRunner& operator=(const ActionGraphRunner&) = delete;

    MonsterId Master;
    ActionLinkList Action;                       // the graph; the first link's node is the root
    ActionLinkList Events2Handle;                // the global event handlers
    std::vector<StandartAction*> RecordActions;  // steps recorded since "StartRecord"
    bool Recording = false;
    GraphRunState State = GraphRunState::Idle;
    ActionList PausedActions;         // the character's steps put aside while suspended
    std::vector<StackEntry> Current;  // running nodes, the innermost last
    ActionLink* RunningSubAction = nullptr;
    std::vector<HandledEntry> ProcessingEventsStack;  // the innermost last
    EventHandler* FailedHandler = nullptr;
    StandartAction* NonInitializedAction = nullptr;
    bool SkipResume = false;
    float MasterLightness = 0;
    float LightnessLiminal = 0.5f;
    bool LightnessTooMuch = false;
    std::vector<MonsterId> KnownEnemies;  // in the order they were first seen
    Vector3 EventPosition;

    // The character, or null when it has gone.
    Monster* MasterCharacter() const;

    bool IsRunning() const { return State == GraphRunState::Running; }
    bool IsSuspended() const { return State == GraphRunState::Suspended; }
    bool HasGraph() const;

    // Runs the root of the graph from the start.
    void Start();
    // Ends the graph: the running nodes are told, the graph's steps leave the queue.
    void Stop();
    void Suspend();
    void Resume();
    void Reset();
    // Replaces the graph and its handlers; the runner is stopped first.
    void SetGraph(ActionLinkList graph, ActionLinkList handlers = {});

    // The frame's step: light and enemy checks, periodic sub-actions, markers at the queue head.
    void Tick(float seconds);
    // The event for the graph's handlers; the runner takes it.
    EventResult HandleEvent(std::unique_ptr<ActionGraphEvent> event,
                            EventHandler* fromHandler = nullptr);
    // A new event of the type at the character's place; whether a handler was started.
    bool HandleEvent(Monster& character, int eventType);
    // Called by the handler's Continue when it is done.
    void ReturnFromHandler(EventHandler& handler);
    // A graph marker whose time has run out; false keeps it at the head of the queue.
    bool RunCustomAction(Monster& character, ActionNode& marker);
    // Scans the enemy sides for enemies in the character's sight: a new one is remembered and
    // told as EncounteredEnemy, a known one as LookAtSomeEnemy; the fallen are forgotten.
    void ScanEnemies(Monster& character);
    // The same look round, without telling: for the steps that ask for an enemy while they run.
    void RefreshKnownEnemies(Monster& character);

    ActionLink* FindLinkByAuid(std::int32_t auid);
    StandartAction* FindNodeByAuid(std::int32_t auid);

    // The runner's record inside the character's record of a save.
    void Save(TextStream& out) const;
    std::optional<FileError> Load(TextReader& in);

    // Stack helpers of the running nodes.
    StandartAction* Top() const;
    void Push(StandartAction& node);
    void PushOwned(std::unique_ptr<StandartAction> node);
    void Pop();
    bool HasExceptionHandlerOnStack() const;

private:
    void StartHandler(EventHandler& handler, EventHandler* fromHandler);
    EventHandler* FindHandler(const ActionGraphEvent& event, EventHandler* fromHandler,
                              bool& local);
    void CheckLight(Monster& character);
    // Enemies in sight; each new one is remembered and, when tell is set, told.
    void LookRound(Monster& character, bool tell);
    void FreeRetired() { m_Retired.clear(); }

    // Owned stack entries that left the stack during this frame; freed at the next tick, as
    // the node may still be running the code that popped it.
    std::vector<std::unique_ptr<StandartAction>> m_Retired;
};

// Runs a graph marker that reached the head of the character's queue; false keeps it there.
bool RunGraphMarker(ActionGraphRunner& runner, Monster& character, ActionNode& marker);
// Starts a periodic sub-action: it runs in front of the rest of its master's walk and gives the
// link back when its "EndOfSubAction" node finishes.
void FireSubActionLink(ActionLink& link, ActionGraphRunner& runner, bool resume, bool skip);
// Seconds of the Move step (the given one, else the queue head), or -1 for another step.
float EstimateStepTime(const Monster& character, const ActionNode* step);

// The character's runner takes its step of the frame.
void TickActionGraph(Monster& character, float seconds);
// The runner of the character, or null between games.
ActionGraphRunner* GraphOf(const Monster& character);
// The runner's block of the character's record in a save (an idle runner's when the character
// has none). A block read replaces the graph that the level's graph file would give; a damaged
// one is logged with its place, the character keeps no graph and false refuses the record.
void WriteCharacterGraph(const Monster& character, TextStream& out);
bool ReadCharacterGraph(Monster& character, TextReader& in);

}  // namespace w9
