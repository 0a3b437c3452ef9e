// The nodes of an action graph: a designer-made tree of steps that drives one character beside
// its queue. A node owns its sub-action data, its inner node (the producer of its parameter) and
// the links to the steps that follow it; a link owns the node it leads to. Running a node is in
// graph_running.cpp, the text form in graph_text.cpp, the per-character runner in
// action_graph_runner.h.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/actiongraph/action_value.h"
#include "ai/actiongraph/sub_action_data.h"
#include "core/math/vector.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

class ActionGraphRunner;
class GraphReader;
class TextStream;
class StandartAction;

inline constexpr float NeverPeriod = 1000000.0f;  // seconds: a sub-action that never fires
inline constexpr std::size_t NodeNameLimit = 79;  // characters of a node's name

// An edge from a node to a following node, a periodic sub-action or a graph root. A link
// without a node is a free place that the editor shows as a slot.
struct ActionLink {
    std::unique_ptr<StandartAction> Node;
    MonsterId Monster;
    std::int32_t Options = 0;            // the branch value under a ControlNode
    float Period = NeverPeriod;          // seconds between firings of a periodic sub-action
    float Time = 0;                      // seconds gathered towards the next firing
    bool Processing = true;              // the sub-action may fire; cleared while it runs
    std::int32_t MasterActionType = -1;  // the queue head's kind the sub-action waits for
    Vector3 StartAngle;                  // the character's facing when the sub-action last fired
    std::int32_t X = 0;                  // editor position
    std::int32_t Y = 0;
    bool Collapsed = false;  // editor only; not stored

    ActionLink();
    explicit ActionLink(std::unique_ptr<StandartAction> node);
    ActionLink(ActionLink&&) noexcept;
    ActionLink& operator=(ActionLink&&) noexcept;
    ~ActionLink();

    // Whether other is this link or lies anywhere below it.
    bool Contains(const ActionLink& other) const;
    // A copy of every stored field, with a copy of the node (new AUIDs).
    ActionLink Clone() const;
};

// A list of links; links keep their addresses while others are added or removed around them.
using ActionLinkList = std::list<ActionLink>;

// A deep copy of a list: every stored field of every link, each node copied with new AUIDs.
ActionLinkList CloneLinkList(const ActionLinkList& list);
// The first link, in list order and depth first, whose node has the AUID, or whose node is a
// class node (Event, Control, Custom, Parametrized) whose inner node has it.
ActionLink* FindLinkByAuid(ActionLinkList& list, std::int32_t auid);
// The node with the AUID anywhere in the list: in links, inner nodes and sub-actions.
StandartAction* FindNodeByAuid(ActionLinkList& list, std::int32_t auid);
// The link under which child hangs (looking into the inner node of an exception handler).
ActionLink* FindParentLink(ActionLink& link, const ActionLink& child);

// The AUID the next node takes; loading a file leaves it just above the largest AUID read.
std::int32_t& NextActionAuid();

// Where a step leaves the character: the end of its walk and its pose.
struct PredictedEnd {
    std::optional<Vector3> Position;
    std::optional<Pose> FinalPose;
};

// Every node: one step of the graph.
class StandartAction {
public:
    // A node of the type with the type's defaults; loading leaves out the links that a file
    // brings itself (the empty first link, the exception handlers, the two links of an "If").
    explicit StandartAction(GraphNodeType type, bool loading = false);
    virtual ~StandartAction();
    StandartAction(const StandartAction&) = delete;
    StandartAction& operator=(const StandartAction&) = delete;

    std::int32_t Auid;
    std::string Name;
    GraphNodeType Type;
    ActionValue Value = ActionValue::Boolean(false);
    StandartAction* ResultReceiver = nullptr;  // a node of the same graph that takes Value
    bool SubAction = false;                    // the step of a periodic sub-action
    SubActionData SAData;
    ActionLinkList Next;

    // The text form: reads the fields of this class and its bases after the class keyword.
    virtual void Load(GraphReader& in);
    virtual void Save(TextStream& out, bool withNext) const;
    // The per-type defaults; loading leaves out the links a file brings.
    virtual void InitData(bool loading);
    // Drops the sub-action data and the Next links.
    virtual void ClearContents();

    // Starts the node on the runner's character; the result of handing an event made on the
    // way to the runner (0 when none was made).
    virtual int Execute(ActionGraphRunner& runner, StandartAction* caller, bool resume, bool skip);
    // Whether the node may start as an event handler's action.
    virtual bool CanStart(ActionGraphRunner& runner);
    // The node's steps are done: it leaves the stack; false when it started itself again.
    virtual bool OnFinished(ActionGraphRunner& runner);
    // The graph is stopped while the node is on the stack.
    virtual void OnStop(ActionGraphRunner& runner);
    // Goes on after the node: the next node, or back to the parent.
    virtual void Continue(ActionGraphRunner& runner);
    // Copies settings, data, links and inner node (deeply, with new AUIDs) into target.
    virtual void CopyTo(StandartAction& target) const;

    // False for a Go2Point, Fire or Follow-player step (and a "Fire to monster") not yet set.
    virtual bool IsConfigured() const;
    virtual PredictedEnd PredictEnd() const;
    virtual bool IsMoveAction() const;
    virtual bool IsFireAction() const;
    virtual bool IsContinuous() const { return false; }
    // Advances the periodic sub-actions by the frame time.
    virtual void TickSubActions(ActionGraphRunner&, float) {}

    // Parameter wiring (editor): refused or replaced nodes are handed back.
    virtual bool CanTakeParameter(const StandartAction& producer) const;
    virtual std::unique_ptr<StandartAction> SetInner(std::unique_ptr<StandartAction> producer);
    virtual std::unique_ptr<StandartAction> DetachInner(StandartAction& producer);
    virtual void SetParameterValue(const StandartAction& producer);
    // (Event handler) makes node the inner node and hands the previous one back.
    virtual std::unique_ptr<StandartAction> SwapInner(std::unique_ptr<StandartAction> node);
    // (Event handler) drops the inner node; elsewhere hands node back.
    virtual std::unique_ptr<StandartAction> ClearInner(std::unique_ptr<StandartAction> node);

    // The link below this node (inner node, sub-actions, Next) whose node has the AUID.
    virtual ActionLink* FindLinkByAuid(std::int32_t auid);
    // The nodes from this one down to the node with the AUID; empty when it is not below.
    bool FindPathToAuid(std::int32_t auid, std::vector<StandartAction*>& path);

    // The inner node of a class node, or null.
    virtual StandartAction* Inner() const { return nullptr; }
    // Whether this is an event handler that handles the events of the one node it hangs under.
    bool IsExceptionHandler() const;
    // The first Next link whose node is a following step (not an exception handler), or null.
    ActionLink* FirstFollowing();
    // The receiver takes this node's Value.
    void Notify();

protected:
    // The fields of StandartAction in the text form.
    // With typeDefaults, the node takes the type read and that type's data.
    void LoadBase(GraphReader& in, bool typeDefaults);
    void SaveBase(TextStream& out, bool withNext) const;
    // The common start: the not-configured check, the push, the queue put aside.
    bool BeginExecute(ActionGraphRunner& runner, ActionList& aside);
    // The common end: the marker, the queue put back, the event handed on.
    int EndExecute(ActionGraphRunner& runner, StandartAction* caller, ActionList& aside,
                   std::unique_ptr<ActionGraphEvent> event);
    void ContinueAfter(ActionGraphRunner& runner);
};

// A step that runs periodic sub-actions while it runs (a Go2Point walk).
class StandartActionContinuous : public StandartAction {
public:
    explicit StandartActionContinuous(GraphNodeType type, bool loading = false);

    ActionLinkList SubActions;

    void Load(GraphReader& in) override;
    void Save(TextStream& out, bool withNext) const override;
    int Execute(ActionGraphRunner& runner, StandartAction* caller, bool resume, bool skip) override;
    void CopyTo(StandartAction& target) const override;
    bool IsContinuous() const override { return true; }
    void TickSubActions(ActionGraphRunner& runner, float seconds) override;
    ActionLink* FindLinkByAuid(std::int32_t auid) override;
};

// A step that first computes its parameter by running its inner node, then acts on it.
class ParametrizedAction : public StandartAction {
public:
    ParametrizedAction(GraphNodeType type, ParamActionType actionType, bool loading = false);

    std::unique_ptr<StandartAction> Action;  // the producer of the parameter
    ParamActionType ActionType;
    bool Preprocessing = true;  // the parameter must still be computed
    ActionValue Parameter = ActionValue::Boolean(false);

    void Load(GraphReader& in) override;
    void Save(TextStream& out, bool withNext) const override;
    void InitData(bool loading) override;
    int Execute(ActionGraphRunner& runner, StandartAction* caller, bool resume, bool skip) override;
    bool OnFinished(ActionGraphRunner& runner) override;
    void OnStop(ActionGraphRunner& runner) override;
    void Continue(ActionGraphRunner& runner) override;
    void CopyTo(StandartAction& target) const override;
    bool IsConfigured() const override;
    bool IsMoveAction() const override { return false; }
    bool IsFireAction() const override { return ActionType == ParamActionType::FireToMonster; }
    bool CanTakeParameter(const StandartAction& producer) const override;
    std::unique_ptr<StandartAction> SetInner(std::unique_ptr<StandartAction> producer) override;
    std::unique_ptr<StandartAction> DetachInner(StandartAction& producer) override;
    void SetParameterValue(const StandartAction& producer) override;
    ActionLink* FindLinkByAuid(std::int32_t auid) override;
    StandartAction* Inner() const override { return Action.get(); }

protected:
    void LoadParametrized(GraphReader& in);
    void SaveParametrized(TextStream& out, bool withNext) const;
    // Puts producer at the end of the chain of producers; false when no place was free.
    bool AppendToChain(std::unique_ptr<StandartAction>& producer);
};

// The kind of parameter a "Switch" takes from a producer of the kind: an enemy is told apart
// only by whether there is one.
ActionValueType SwitchParameterType(ActionValueType produced);

// A branch: "If" on the truth of its parameter, "Switch" on its value, "Goto" (never matches).
class ControlNode : public ParametrizedAction {
public:
    explicit ControlNode(ControlType control, bool loading = false);

    ControlType Control;

    void Load(GraphReader& in) override;
    void Save(TextStream& out, bool withNext) const override;
    void InitData(bool loading) override;
    int Execute(ActionGraphRunner& runner, StandartAction* caller, bool resume, bool skip) override;
    void Continue(ActionGraphRunner& runner) override;
    void CopyTo(StandartAction& target) const override;
    bool CanTakeParameter(const StandartAction& producer) const override;
    std::unique_ptr<StandartAction> SetInner(std::unique_ptr<StandartAction> producer) override;
    std::unique_ptr<StandartAction> DetachInner(StandartAction& producer) override;
    void SetParameterValue(const StandartAction& producer) override;

private:
    // The branch links of a "Switch" for its parameter's type.
    void MakeSwitchBranches();
};

// A handler of one event type: its inner node is what it does.
class EventHandler : public ParametrizedAction {
public:
    explicit EventHandler(ActionGraphEventType event, bool loading = false);

    ActionGraphEventType EventType;

    void Load(GraphReader& in) override;
    void Save(TextStream& out, bool withNext) const override;
    void InitData(bool loading) override;
    bool OnFinished(ActionGraphRunner& runner) override;
    void Continue(ActionGraphRunner& runner) override;
    void CopyTo(StandartAction& target) const override;
    void SetParameterValue(const StandartAction& producer) override;
    std::unique_ptr<StandartAction> SwapInner(std::unique_ptr<StandartAction> node) override;
    std::unique_ptr<StandartAction> ClearInner(std::unique_ptr<StandartAction> node) override;

    SAEventData& EventData();
    const SAEventData* EventDataIf() const;
};

// A named step whose body is its inner node; saved alone as a custom-action file.
class CustomAction : public ParametrizedAction {
public:
    explicit CustomAction(bool loading = false);

    std::int32_t CustomType = 0;

    void Load(GraphReader& in) override;
    void Save(TextStream& out, bool withNext) const override;
    int Execute(ActionGraphRunner& runner, StandartAction* caller, bool resume, bool skip) override;
    void Continue(ActionGraphRunner& runner) override;
    void CopyTo(StandartAction& target) const override;
    bool IsMoveAction() const override { return false; }
    std::unique_ptr<StandartAction> SetInner(std::unique_ptr<StandartAction> producer) override;
};

// A new node of the type with its defaults: the class by type (an Event handler of no event,
// a Control node of no kind, a Parametrized step of no kind for 1, 2 and 4).
// With loading, the links that a file brings are left out.
std::unique_ptr<StandartAction> MakeActionNode(GraphNodeType type, bool loading = false);
std::unique_ptr<EventHandler> MakeEventHandler(ActionGraphEventType event);
std::unique_ptr<ControlNode> MakeControlNode(ControlType control);
std::unique_ptr<ParametrizedAction> MakeParametrizedAction(ParamActionType actionType);
// A node of the same class, kind and settings with a new AUID.
std::unique_ptr<StandartAction> CloneActionNode(const StandartAction& node);

}  // namespace w9
