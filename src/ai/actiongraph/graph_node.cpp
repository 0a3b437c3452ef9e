// Making, copying, finding and wiring the nodes of an action graph; running them is in
// graph_running.cpp and their text form in graph_text.cpp.
#include "ai/actiongraph/graph_node.h"

#include <utility>

namespace w9 {

std::int32_t& NextActionAuid() {
    static std::int32_t next = 0;
    return next;
}

// Links -------------------------------------------------------------------------------------

ActionLink::ActionLink() = default;
ActionLink::ActionLink(std::unique_ptr<StandartAction> node) : Node(std::move(node)) {}
ActionLink::ActionLink(ActionLink&&) noexcept = default;
ActionLink& ActionLink::operator=(ActionLink&&) noexcept = default;
ActionLink::~ActionLink() = default;

namespace {

bool ListContains(const ActionLinkList& list, const ActionLink& other) {
    for (const ActionLink& link : list)
        if (link.Contains(other)) return true;
    return false;
}

ActionLink EmptyLink(std::int32_t options = 0) {
    ActionLink link;
    link.Options = options;
    return link;
}

// An exception handler of a weapon without rounds, for the node that fires.
ActionLink NoAmmoHandler(StandartAction& failed) {
    std::unique_ptr<EventHandler> handler = MakeEventHandler(ActionGraphEventType::WeaponHasNoAmmo);
    SAEventData& data = handler->EventData();
    data.Exception = true;
    data.FailedAction = &failed;
    return ActionLink(std::move(handler));
}

bool IsClassNode(const StandartAction& node) {
    int type = static_cast<int>(node.Type);
    return type >= 1 && type <= 4;
}

bool TakesNoParameterRole(const StandartAction& node) {
    return node.Type == GraphNodeType::Event || node.Type == GraphNodeType::Control;
}

bool HasFollowingNode(const StandartAction& node) {
    for (const ActionLink& link : node.Next)
        if (link.Node) return true;
    return false;
}

// Copied exception handlers that named the source as the node they guard name the copy.
void RepointHandlers(ActionLinkList& links, const StandartAction& source, StandartAction& copy) {
    for (ActionLink& link : links) {
        if (!link.Node) continue;
        if (auto* data = std::get_if<SAEventData>(&link.Node->SAData))
            if (data->FailedAction == &source) data->FailedAction = &copy;
    }
}

}  // namespace

bool ActionLink::Contains(const ActionLink& other) const {
    if (&other == this) return true;
    if (!Node) return false;
    if (ListContains(Node->Next, other)) return true;
    if (const auto* continuous = dynamic_cast<const StandartActionContinuous*>(Node.get()))
        if (ListContains(continuous->SubActions, other)) return true;
    if (const StandartAction* inner = Node->Inner()) return ListContains(inner->Next, other);
    return false;
}

ActionLink ActionLink::Clone() const {
    ActionLink copy;
    if (Node) copy.Node = CloneActionNode(*Node);
    copy.Monster = Monster;
    copy.Options = Options;
    copy.Period = Period;
    copy.Time = Time;
    copy.Processing = Processing;
    copy.MasterActionType = MasterActionType;
    copy.StartAngle = StartAngle;
    copy.X = X;
    copy.Y = Y;
    return copy;
}

ActionLinkList CloneLinkList(const ActionLinkList& list) {
    ActionLinkList copy;
    for (const ActionLink& link : list) copy.push_back(link.Clone());
    return copy;
}

ActionLink* FindLinkByAuid(ActionLinkList& list, std::int32_t auid) {
    for (ActionLink& link : list) {
        if (!link.Node) continue;
        if (link.Node->Auid == auid) return &link;
        if (IsClassNode(*link.Node) && link.Node->Inner() && link.Node->Inner()->Auid == auid)
            return &link;
        if (ActionLink* found = link.Node->FindLinkByAuid(auid)) return found;
    }
    return nullptr;
}

StandartAction* FindNodeByAuid(ActionLinkList& list, std::int32_t auid) {
    std::vector<StandartAction*> path;
    for (ActionLink& link : list)
        if (link.Node && link.Node->FindPathToAuid(auid, path)) return path.back();
    return nullptr;
}

ActionLink* FindParentLink(ActionLink& link, const ActionLink& child) {
    if (!link.Node) return nullptr;
    auto search = [&](ActionLinkList& list) -> ActionLink* {
        for (ActionLink& below : list) {
            if (&below == &child) return &link;
            if (ActionLink* found = FindParentLink(below, child)) return found;
        }
        return nullptr;
    };
    if (ActionLink* found = search(link.Node->Next)) return found;
    if (auto* continuous = dynamic_cast<StandartActionContinuous*>(link.Node.get()))
        if (ActionLink* found = search(continuous->SubActions)) return found;
    if (link.Node->IsExceptionHandler() && link.Node->Inner())
        return search(link.Node->Inner()->Next);
    return nullptr;
}

// Nodes -------------------------------------------------------------------------------------

StandartAction::StandartAction(GraphNodeType type, bool)
    : Auid(NextActionAuid()++), Name(GraphNodeTypeName(type)), Type(type) {}

StandartAction::~StandartAction() = default;

void StandartAction::InitData(bool loading) {
    switch (Type) {
        case GraphNodeType::EndOfSubAction: SAData = SAEndOfSubActionData{}; break;
        case GraphNodeType::Primitive: SAData = SAPrimitiveData{}; break;
        case GraphNodeType::Go2Point:
        case GraphNodeType::StepTurn:
        case GraphNodeType::Fire: SAData = SAGoData{}; break;
        case GraphNodeType::Aim: SAData = SAAimData{}; break;
        case GraphNodeType::Wait:
        case GraphNodeType::Lay:
        case GraphNodeType::Sit:
        case GraphNodeType::Stand:
        case GraphNodeType::TakeAndDropGrenade:
        case GraphNodeType::Retreat: SAData = SASimpleData{}; break;
        case GraphNodeType::Skip:
        case GraphNodeType::ReloadAmmo: Value = ActionValue::Boolean(false); break;
        case GraphNodeType::GetLastViewedEnemy: Value = ActionValue::OfEnemy({}); break;
        case GraphNodeType::ChooseEnemy:
            SAData = SAGetEnemyData{};
            Value = ActionValue::OfEnemy({});
            break;
        case GraphNodeType::FollowPlayer: SAData = SAFollowData{}; break;
        case GraphNodeType::LookAround: SAData = SALookAroundData{}; break;
        default: break;
    }
    if (loading) return;
    Next.push_back(EmptyLink());
    if (Type == GraphNodeType::Fire) Next.push_back(NoAmmoHandler(*this));
}

void StandartAction::ClearContents() {
    SAData = std::monostate{};
    Next.clear();
}

void StandartAction::CopyTo(StandartAction& target) const {
    target.Value.Assign(Value);
    target.SAData = SAData;
    target.Next = CloneLinkList(Next);
    RepointHandlers(target.Next, *this, target);
}

bool StandartAction::IsConfigured() const {
    switch (Type) {
        case GraphNodeType::Go2Point:
        case GraphNodeType::Fire:
        case GraphNodeType::FollowPlayer: return IsSet(SAData);
        default: return true;
    }
}

PredictedEnd StandartAction::PredictEnd() const {
    PredictedEnd end;
    switch (Type) {
        case GraphNodeType::Go2Point:
            if (const auto* go = std::get_if<SAGoData>(&SAData)) {
                for (const ActionNode& step : go->Actions) {
                    if (step.Is(ActionKind::Move)) end.Position = step.Destination;
                    if (const auto* pose = step.As<action::SetPose>()) end.FinalPose = pose->Wanted;
                }
            }
            break;
        case GraphNodeType::Lay: end.FinalPose = Pose::Lay; break;
        case GraphNodeType::Sit: end.FinalPose = Pose::Sit; break;
        case GraphNodeType::Stand: end.FinalPose = Pose::Stand; break;
        default: break;
    }
    return end;
}

bool StandartAction::IsMoveAction() const {
    return Type == GraphNodeType::Go2Point || Type == GraphNodeType::StepTurn;
}

bool StandartAction::IsFireAction() const { return Type == GraphNodeType::Fire; }

bool StandartAction::CanTakeParameter(const StandartAction&) const { return false; }

std::unique_ptr<StandartAction> StandartAction::SetInner(std::unique_ptr<StandartAction> producer) {
    return producer;
}

std::unique_ptr<StandartAction> StandartAction::DetachInner(StandartAction&) { return nullptr; }

void StandartAction::SetParameterValue(const StandartAction&) {}

std::unique_ptr<StandartAction> StandartAction::SwapInner(std::unique_ptr<StandartAction>) {
    return nullptr;
}

std::unique_ptr<StandartAction> StandartAction::ClearInner(std::unique_ptr<StandartAction> node) {
    return node;
}

ActionLink* StandartAction::FindLinkByAuid(std::int32_t auid) {
    return w9::FindLinkByAuid(Next, auid);
}

bool StandartAction::FindPathToAuid(std::int32_t auid, std::vector<StandartAction*>& path) {
    path.push_back(this);
    if (Auid == auid) return true;
    if (StandartAction* inner = Inner())
        if (inner->FindPathToAuid(auid, path)) return true;
    auto search = [&](ActionLinkList& list) {
        for (ActionLink& link : list)
            if (link.Node && link.Node->FindPathToAuid(auid, path)) return true;
        return false;
    };
    if (auto* continuous = dynamic_cast<StandartActionContinuous*>(this))
        if (search(continuous->SubActions)) return true;
    if (search(Next)) return true;
    path.pop_back();
    return false;
}

bool StandartAction::IsExceptionHandler() const {
    const auto* data = std::get_if<SAEventData>(&SAData);
    return Type == GraphNodeType::Event && data && data->Exception;
}

ActionLink* StandartAction::FirstFollowing() {
    if (Next.empty()) return nullptr;
    ActionLink& first = Next.front();
    return first.Node && !first.Node->IsExceptionHandler() ? &first : nullptr;
}

void StandartAction::Notify() {
    if (ResultReceiver) ResultReceiver->SetParameterValue(*this);
}

// Continuous --------------------------------------------------------------------------------

StandartActionContinuous::StandartActionContinuous(GraphNodeType type, bool loading)
    : StandartAction(type, loading) {}

void StandartActionContinuous::CopyTo(StandartAction& target) const {
    StandartAction::CopyTo(target);
    if (auto* continuous = dynamic_cast<StandartActionContinuous*>(&target))
        continuous->SubActions = CloneLinkList(SubActions);
}

ActionLink* StandartActionContinuous::FindLinkByAuid(std::int32_t auid) {
    if (ActionLink* found = w9::FindLinkByAuid(SubActions, auid)) return found;
    return StandartAction::FindLinkByAuid(auid);
}

// Parametrized ------------------------------------------------------------------------------

ParametrizedAction::ParametrizedAction(GraphNodeType type, ParamActionType actionType, bool loading)
    : StandartAction(type, loading), ActionType(actionType) {
    if (type == GraphNodeType::Parametrized) Name = ParamActionTypeName(actionType);
}

void ParametrizedAction::InitData(bool loading) {
    switch (ActionType) {
        case ParamActionType::FireToMonster:
            SAData = SAFireData{};
            Parameter = ActionValue::OfEnemy({});
            break;
        case ParamActionType::GetRoleOfEnemy:
            SAData = SASimpleData{};
            Parameter = ActionValue::OfEnemy({});
            Value = ActionValue::Role(static_cast<int>(GraphRole::None));
            break;
        case ParamActionType::GetDistToEnemy:
            SAData = SASimpleData{};
            Parameter = ActionValue::OfEnemy({});
            Value = ActionValue::Distance(DistanceClass::None);
            break;
        default: break;
    }
    if (loading) return;
    Next.push_back(EmptyLink());
    if (ActionType == ParamActionType::FireToMonster) Next.push_back(NoAmmoHandler(*this));
}

void ParametrizedAction::CopyTo(StandartAction& target) const {
    StandartAction::CopyTo(target);
    auto* copy = dynamic_cast<ParametrizedAction*>(&target);
    if (!copy) return;
    copy->Preprocessing = Preprocessing;
    copy->Parameter.Assign(Parameter);
    copy->Action = Action ? CloneActionNode(*Action) : nullptr;
    if (copy->Action && Action->ResultReceiver == this) copy->Action->ResultReceiver = copy;
}

bool ParametrizedAction::IsConfigured() const {
    return ActionType != ParamActionType::FireToMonster || IsSet(SAData);
}

bool ParametrizedAction::CanTakeParameter(const StandartAction& producer) const {
    return !TakesNoParameterRole(producer) && producer.Value.Type == Parameter.Type;
}

bool ParametrizedAction::AppendToChain(std::unique_ptr<StandartAction>& producer) {
    StandartAction* last = Action.get();
    while (!last->Next.empty() && last->Next.front().Node) last = last->Next.front().Node.get();
    for (ActionLink& link : last->Next) {
        if (link.Node) continue;
        link.Node = std::move(producer);
        return true;
    }
    last->Next.push_back(ActionLink(std::move(producer)));
    return true;
}

std::unique_ptr<StandartAction> ParametrizedAction::SetInner(
    std::unique_ptr<StandartAction> producer) {
    if (!producer || HasFollowingNode(*producer) || !CanTakeParameter(*producer)) return producer;
    producer->ResultReceiver = this;
    if (!Action) {
        Action = std::move(producer);
        return nullptr;
    }
    AppendToChain(producer);
    return nullptr;
}

std::unique_ptr<StandartAction> ParametrizedAction::DetachInner(StandartAction& producer) {
    if (!Action) return nullptr;
    producer.ResultReceiver = nullptr;
    if (Action.get() == &producer) {
        std::unique_ptr<StandartAction> old = std::move(Action);
        if (!old->Next.empty()) Action = std::move(old->Next.front().Node);
        return old;
    }
    for (StandartAction* node = Action.get(); node && !node->Next.empty();
         node = node->Next.front().Node.get()) {
        ActionLink& link = node->Next.front();
        if (link.Node.get() != &producer) continue;
        std::unique_ptr<StandartAction> cut = std::move(link.Node);
        if (!cut->Next.empty()) link.Node = std::move(cut->Next.front().Node);
        return cut;
    }
    return nullptr;
}

void ParametrizedAction::SetParameterValue(const StandartAction& producer) {
    Parameter.Assign(producer.Value);
    if (ActionType != ParamActionType::FireToMonster) return;
    if (auto* fire = std::get_if<SAFireData>(&SAData)) fire->Target = Parameter.Enemy;
}

ActionLink* ParametrizedAction::FindLinkByAuid(std::int32_t auid) {
    if (Action)
        if (ActionLink* found = Action->FindLinkByAuid(auid)) return found;
    return StandartAction::FindLinkByAuid(auid);
}

// Control -----------------------------------------------------------------------------------

ActionValueType SwitchParameterType(ActionValueType produced) {
    return produced == ActionValueType::Enemy ? ActionValueType::Boolean : produced;
}

ControlNode::ControlNode(ControlType control, bool loading)
    : ParametrizedAction(GraphNodeType::Control, ParamActionType::Control, loading),
      Control(control) {}

void ControlNode::InitData(bool loading) {
    if (Control != ControlType::If) return;
    Parameter = ActionValue::Boolean(false);
    if (loading) return;
    Next.push_back(EmptyLink(1));
    Next.push_back(EmptyLink(0));
}

void ControlNode::CopyTo(StandartAction& target) const { ParametrizedAction::CopyTo(target); }

bool ControlNode::CanTakeParameter(const StandartAction& producer) const {
    bool branches = Control == ControlType::If || Control == ControlType::Switch;
    return branches && !TakesNoParameterRole(producer);
}

void ControlNode::MakeSwitchBranches() {
    Next.clear();
    auto branches = [&](std::initializer_list<int> options) {
        for (int option : options) Next.push_front(EmptyLink(option));
    };
    switch (Parameter.Type) {
        case ActionValueType::Role: branches({0, 1, 2, 3}); break;
        case ActionValueType::DistanceClass: branches({1, 2, 3}); break;
        default: branches({1, 0}); break;
    }
}

std::unique_ptr<StandartAction> ControlNode::SetInner(std::unique_ptr<StandartAction> producer) {
    if (!producer || Control == ControlType::Goto) return producer;
    if (Control != ControlType::Switch) return ParametrizedAction::SetInner(std::move(producer));
    if (HasFollowingNode(*producer) || !CanTakeParameter(*producer)) return producer;
    std::unique_ptr<StandartAction> old = std::move(Action);
    if (old) old->ResultReceiver = nullptr;
    producer->ResultReceiver = this;
    ActionValueType type = SwitchParameterType(producer->Value.Type);
    Parameter = {type, type == ActionValueType::Role ? -1 : 0, {}};
    Action = std::move(producer);
    MakeSwitchBranches();
    return old;
}

std::unique_ptr<StandartAction> ControlNode::DetachInner(StandartAction& producer) {
    if (Control == ControlType::Goto) return nullptr;
    std::unique_ptr<StandartAction> detached = ParametrizedAction::DetachInner(producer);
    if (Control == ControlType::Switch) {
        Parameter = ActionValue{};
        Next.clear();
    }
    return detached;
}

void ControlNode::SetParameterValue(const StandartAction& producer) {
    if (Control == ControlType::If && Action.get() != &producer) {
        Parameter.Value = Parameter.Value != 0 && producer.Value.Value != 0 ? 1 : 0;
        return;
    }
    Parameter.Assign(producer.Value);
}

// Event handler -----------------------------------------------------------------------------

EventHandler::EventHandler(ActionGraphEventType event, bool loading)
    : ParametrizedAction(GraphNodeType::Event, ParamActionType::Event, loading), EventType(event) {}

void EventHandler::InitData(bool) {
    SAData = SAEventData{};
    Parameter = EventType == ActionGraphEventType::WeaponHasNoAmmo ? ActionValue::Boolean(false)
                                                                   : ActionValue{};
}

void EventHandler::CopyTo(StandartAction& target) const { ParametrizedAction::CopyTo(target); }

void EventHandler::SetParameterValue(const StandartAction& producer) {
    if (EventType == ActionGraphEventType::WeaponHasNoAmmo) Parameter.Assign(producer.Value);
}

std::unique_ptr<StandartAction> EventHandler::SwapInner(std::unique_ptr<StandartAction> node) {
    std::unique_ptr<StandartAction> old = std::move(Action);
    if (node && node->Value.Type == Parameter.Type) node->ResultReceiver = this;
    Action = std::move(node);
    return old;
}

std::unique_ptr<StandartAction> EventHandler::ClearInner(std::unique_ptr<StandartAction>) {
    return std::move(Action);
}

SAEventData& EventHandler::EventData() {
    if (!std::holds_alternative<SAEventData>(SAData)) SAData = SAEventData{};
    return std::get<SAEventData>(SAData);
}

const SAEventData* EventHandler::EventDataIf() const { return std::get_if<SAEventData>(&SAData); }

// Custom action -----------------------------------------------------------------------------

CustomAction::CustomAction(bool loading)
    : ParametrizedAction(GraphNodeType::Custom, ParamActionType::Custom, loading) {}

void CustomAction::CopyTo(StandartAction& target) const {
    ParametrizedAction::CopyTo(target);
    if (auto* copy = dynamic_cast<CustomAction*>(&target)) {
        copy->CustomType = CustomType;
        copy->Name = Name;
    }
}

std::unique_ptr<StandartAction> CustomAction::SetInner(std::unique_ptr<StandartAction> producer) {
    std::unique_ptr<StandartAction> old = std::move(Action);
    Action = std::move(producer);
    return old;
}

// Makers ------------------------------------------------------------------------------------

namespace {

template <class T, class... Args>
std::unique_ptr<T> Made(bool loading, Args... args) {
    auto node = std::make_unique<T>(args..., loading);
    node->InitData(loading);
    return node;
}

}  // namespace

std::unique_ptr<EventHandler> MakeEventHandler(ActionGraphEventType event) {
    return Made<EventHandler>(false, event);
}

std::unique_ptr<ControlNode> MakeControlNode(ControlType control) {
    return Made<ControlNode>(false, control);
}

std::unique_ptr<ParametrizedAction> MakeParametrizedAction(ParamActionType actionType) {
    return Made<ParametrizedAction>(false, GraphNodeType::Parametrized, actionType);
}

std::unique_ptr<StandartAction> MakeActionNode(GraphNodeType type, bool loading) {
    switch (type) {
        case GraphNodeType::Event: return Made<EventHandler>(loading, ActionGraphEventType::None);
        case GraphNodeType::Control: return Made<ControlNode>(loading, ControlType::None);
        case GraphNodeType::Custom: return Made<CustomAction>(loading);
        case GraphNodeType::Parametrized:
            return Made<ParametrizedAction>(loading, type, ParamActionType::None);
        case GraphNodeType::Go2Point: return Made<StandartActionContinuous>(loading, type);
        default: return Made<StandartAction>(loading, type);
    }
}

std::unique_ptr<StandartAction> CloneActionNode(const StandartAction& node) {
    std::unique_ptr<StandartAction> copy;
    if (const auto* handler = dynamic_cast<const EventHandler*>(&node))
        copy = Made<EventHandler>(true, handler->EventType);
    else if (const auto* control = dynamic_cast<const ControlNode*>(&node))
        copy = Made<ControlNode>(true, control->Control);
    else if (dynamic_cast<const CustomAction*>(&node))
        copy = Made<CustomAction>(true);
    else if (const auto* parametrized = dynamic_cast<const ParametrizedAction*>(&node))
        copy = Made<ParametrizedAction>(true, node.Type, parametrized->ActionType);
    else if (node.Type == GraphNodeType::Go2Point)
        copy = Made<StandartActionContinuous>(true, node.Type);
    else
        copy = Made<StandartAction>(true, node.Type);
    node.CopyTo(*copy);
    return copy;
}

}  // namespace w9
