// The text form of nodes and link lists. Each class writes its own keyword and fields and then
// those of its base, so a record reads from the most derived class inwards; every fixed keyword
// is checked on reading, so that a damaged file is refused at the place it goes wrong.
#include "ai/actiongraph/graph_text.h"

#include <limits>

#include "ai/actiongraph/action_graph_runner.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

// The reader --------------------------------------------------------------------------------

GraphReader::GraphReader(TextReader& in, ActionGraphRunner* runner) : m_In(in), m_Runner(runner) {}

void GraphReader::Fail(std::string_view what) {
    if (!m_Error) m_Error = m_In.ErrorHere(what);
}

bool GraphReader::Expect(std::string_view keyword) {
    if (!Ok()) return false;
    if (m_In.TestKeyword(keyword)) return true;
    Fail(std::string("expected ") + std::string(keyword));
    return false;
}

int GraphReader::ReadIntChecked() {
    if (!Ok()) return 0;
    std::string word = m_In.ReadWord();
    if (word.empty()) {
        Fail("a number is missing");
        return 0;
    }
    return LeadingInt(word);
}

float GraphReader::ReadFloat() { return Ok() ? m_In.GetFloat() : 0.0f; }

bool GraphReader::ReadByte() { return Ok() && m_In.GetInt() != 0; }

Vector3 GraphReader::ReadVector() { return Ok() ? m_In.GetVector3() : Vector3{}; }

int GraphReader::ReadCount(int limit) {
    int count = ReadIntChecked();
    if (count < 0 || count > limit) {
        Fail("count out of range");
        return 0;
    }
    return count;
}

bool GraphReader::Enter() {
    if (++m_Depth <= MaxGraphDepth) return true;
    Fail("nodes nested too deep");
    return false;
}

void GraphReader::DeferReceiver(StandartAction& node, std::int32_t auid) {
    m_Deferred.push_back({Deferred::Kind::Receiver, &node, auid});
}
void GraphReader::DeferFailedAction(StandartAction& handler, std::int32_t auid) {
    m_Deferred.push_back({Deferred::Kind::FailedAction, &handler, auid});
}
void GraphReader::DeferFailedSubAction(StandartAction& handler, std::int32_t auid) {
    m_Deferred.push_back({Deferred::Kind::FailedSubAction, &handler, auid});
}
void GraphReader::DeferSubActionLink(StandartAction& endNode, std::int32_t auid) {
    m_Deferred.push_back({Deferred::Kind::SubActionLink, &endNode, auid});
}

void GraphReader::Resolve(ActionLinkList& graph, ActionLinkList* handlers) {
    auto node = [&](std::int32_t auid) {
        StandartAction* found = FindNodeByAuid(graph, auid);
        return found || !handlers ? found : FindNodeByAuid(*handlers, auid);
    };
    auto link = [&](std::int32_t auid) {
        ActionLink* found = FindLinkByAuid(graph, auid);
        return found || !handlers ? found : FindLinkByAuid(*handlers, auid);
    };
    for (const Deferred& entry : m_Deferred) {
        bool resolved = false;
        switch (entry.What) {
            case Deferred::Kind::Receiver:
                entry.Node->ResultReceiver = node(entry.Auid);
                resolved = entry.Node->ResultReceiver && entry.Node->ResultReceiver != entry.Node;
                if (!resolved) entry.Node->ResultReceiver = nullptr;
                break;
            case Deferred::Kind::FailedAction:
                if (auto* data = std::get_if<SAEventData>(&entry.Node->SAData))
                    resolved = (data->FailedAction = node(entry.Auid)) != nullptr;
                break;
            case Deferred::Kind::FailedSubAction:
                if (auto* data = std::get_if<SAEventData>(&entry.Node->SAData))
                    resolved = (data->FailedSubAction = link(entry.Auid)) != nullptr;
                break;
            case Deferred::Kind::SubActionLink:
                if (auto* data = std::get_if<SAEndOfSubActionData>(&entry.Node->SAData))
                    resolved = (data->SubActionLink = link(entry.Auid)) != nullptr;
                break;
        }
        if (!resolved && !m_Error)
            m_Error = FileError{m_In.Name(), 0,
                                "a reference names no node: " + std::to_string(entry.Auid)};
    }
    m_Deferred.clear();
}

void GraphReader::DropDeferred() { m_Deferred.clear(); }

namespace {

void WriteValueFields(TextStream& out, const ActionValue& value) {
    out.WriteKeyword("Type");
    out.WriteInt(static_cast<int>(value.Type));
    int type = static_cast<int>(value.Type);
    if (type >= 1 && type <= 3) {
        out.WriteKeyword("Value");
        out.WriteInt(value.Value);
    } else if (value.Type == ActionValueType::Enemy && value.Enemy) {
        out.WriteKeyword("EnemyID");
        out.WriteInt(value.Enemy.Value);
    }
}

ActionValue ReadValueFields(GraphReader& in) {
    ActionValue value;
    in.Expect("Type");
    value.Type = in.ReadCode<ActionValueType>(IsActionValueType, ActionValueType::None);
    int type = static_cast<int>(value.Type);
    if (type >= 1 && type <= 3) {
        in.Expect("Value");
        value.Value = in.ReadIntChecked();
    } else if (value.Type == ActionValueType::Enemy && in.In().TestKeyword("EnemyID")) {
        value = ActionValue::OfEnemy(MonsterId(in.ReadIntChecked()));
    }
    return value;
}

void ReadAuid(GraphReader& in, StandartAction& node) {
    in.Expect("AUID");
    node.Auid = in.ReadIntChecked();
    std::int32_t& next = NextActionAuid();
    if (node.Auid < 0 || node.Auid == std::numeric_limits<std::int32_t>::max()) {
        in.Fail("a node number out of range");
        node.Auid = 0;
    }
    if (node.Auid >= next) next = node.Auid + 1;
}

// Whether a node of the class may carry the type.
bool TypeFitsClass(const StandartAction& node, GraphNodeType type) {
    if (dynamic_cast<const EventHandler*>(&node)) return type == GraphNodeType::Event;
    if (dynamic_cast<const ControlNode*>(&node)) return type == GraphNodeType::Control;
    if (dynamic_cast<const CustomAction*>(&node)) return type == GraphNodeType::Custom;
    if (dynamic_cast<const ParametrizedAction*>(&node)) return type == GraphNodeType::Parametrized;
    int value = static_cast<int>(type);
    return value == 0 || value >= 5;
}

}  // namespace

// Nodes -------------------------------------------------------------------------------------

void StandartAction::SaveBase(TextStream& out, bool withNext) const {
    out.WriteKeyword("StandartAction");
    out.WriteKeyword("AUID");
    out.WriteInt(Auid);
    out.WriteKeyword("Type");
    out.WriteInt(static_cast<int>(Type));
    WriteValueFields(out, Value);
    out.WriteKeyword("SubAction");
    out.WriteByte(SubAction ? 1 : 0);
    if (ResultReceiver) {
        out.WriteKeyword("ResultReceiver");
        out.WriteInt(ResultReceiver->Auid);
    }
    if (!std::holds_alternative<std::monostate>(SAData)) {
        out.WriteKeyword("SAData");
        SaveSubActionData(out, SAData);
    }
    if (withNext) {
        out.WriteKeyword("Next");
        SaveActionLinks(out, Next);
    }
}

void StandartAction::LoadBase(GraphReader& in, bool typeDefaults) {
    in.Expect("StandartAction");
    ReadAuid(in, *this);
    in.Expect("Type");
    GraphNodeType type = in.ReadCode<GraphNodeType>(IsGraphNodeType, GraphNodeType::None);
    if (!TypeFitsClass(*this, type)) in.Fail("a node type that its class cannot carry");
    if (typeDefaults && in.Ok()) {
        Type = type;
        Name = GraphNodeTypeName(type);
        StandartAction::InitData(true);
    }
    Value = ReadValueFields(in);
    in.Expect("SubAction");
    SubAction = in.ReadByte();
    if (in.In().TestKeyword("ResultReceiver")) in.DeferReceiver(*this, in.ReadIntChecked());
    if (in.In().TestKeyword("SAData")) {
        if (std::optional<SubActionData> data = LoadSubActionData(in, *this))
            SAData = std::move(*data);
    }
    if (in.In().TestKeyword("Next")) Next = LoadActionLinks(in);
}

void StandartAction::Save(TextStream& out, bool withNext) const { SaveBase(out, withNext); }
void StandartAction::Load(GraphReader& in) { LoadBase(in, true); }

void StandartActionContinuous::Save(TextStream& out, bool withNext) const {
    out.WriteKeyword("StandartActionContinuous");
    out.WriteKeyword("SubActions");
    SaveActionLinks(out, SubActions);
    SaveBase(out, withNext);
}

void StandartActionContinuous::Load(GraphReader& in) {
    in.Expect("StandartActionContinuous");
    in.Expect("SubActions");
    SubActions = LoadActionLinks(in);
    LoadBase(in, true);
}

void ParametrizedAction::SaveParametrized(TextStream& out, bool withNext) const {
    out.WriteKeyword("ParametrizedAction");
    if (Action) {
        out.WriteKeyword("Action");
        Action->Save(out, withNext);
    }
    out.WriteKeyword("ActionType");
    out.WriteInt(static_cast<int>(ActionType));
    out.WriteKeyword("Preprocessing");
    out.WriteByte(Preprocessing ? 1 : 0);
    WriteValueFields(out, Parameter);
    SaveBase(out, withNext);
}

void ParametrizedAction::LoadParametrized(GraphReader& in) {
    in.Expect("ParametrizedAction");
    if (in.In().TestKeyword("Action")) {
        Action = LoadActionNode(in);
        if (!Action) in.Fail("expected a node");
    }
    in.Expect("ActionType");
    ActionType = in.ReadCode<ParamActionType>(IsParamActionType, ParamActionType::None);
    if (Type == GraphNodeType::Parametrized) {
        Name = ParamActionTypeName(ActionType);
        ParametrizedAction::InitData(true);
    }
    in.Expect("Preprocessing");
    Preprocessing = in.ReadByte();
    Parameter = ReadValueFields(in);
    LoadBase(in, false);
}

void ParametrizedAction::Save(TextStream& out, bool withNext) const {
    SaveParametrized(out, withNext);
}
void ParametrizedAction::Load(GraphReader& in) { LoadParametrized(in); }

void ControlNode::Save(TextStream& out, bool withNext) const {
    out.WriteKeyword("ControlNode");
    out.WriteKeyword("ControlType");
    out.WriteInt(static_cast<int>(Control));
    SaveParametrized(out, withNext);
}

void ControlNode::Load(GraphReader& in) {
    in.Expect("ControlNode");
    in.Expect("ControlType");
    Control = in.ReadCode<ControlType>(IsControlType, ControlType::None);
    LoadParametrized(in);
}

void EventHandler::Save(TextStream& out, bool withNext) const {
    out.WriteKeyword("EventHandler");
    out.WriteKeyword("EventType");
    out.WriteInt(static_cast<int>(EventType));
    SaveParametrized(out, withNext);
}

void EventHandler::Load(GraphReader& in) {
    in.Expect("EventHandler");
    in.Expect("EventType");
    EventType =
        in.ReadCode<ActionGraphEventType>(IsActionGraphEventType, ActionGraphEventType::None);
    LoadParametrized(in);
    if (!std::holds_alternative<SAEventData>(SAData)) SAData = SAEventData{};
}

void CustomAction::Save(TextStream& out, bool withNext) const {
    out.WriteKeyword("CustomAction");
    out.WriteKeyword("Name");
    out.WriteQuoted(Name);
    out.WriteKeyword("CustomType");
    out.WriteInt(CustomType);
    SaveParametrized(out, withNext);
}

void CustomAction::Load(GraphReader& in) {
    in.Expect("CustomAction");
    in.Expect("Name");
    std::string name = in.Ok() ? in.In().ReadDelimited() : std::string{};
    if (name.size() > NodeNameLimit) name.resize(NodeNameLimit);
    Name = std::move(name);
    in.Expect("CustomType");
    CustomType = in.ReadIntChecked();
    LoadParametrized(in);
}

std::unique_ptr<StandartAction> LoadActionNode(GraphReader& in) {
    if (!in.Ok()) return nullptr;
    TextReader& text = in.In();
    std::unique_ptr<StandartAction> node;
    if (text.TestKeyword("StandartAction", false))
        node = MakeActionNode(GraphNodeType::None, true);
    else if (text.TestKeyword("StandartActionContinuous", false))
        node = MakeActionNode(GraphNodeType::Go2Point, true);
    else if (text.TestKeyword("ParametrizedAction", false))
        node = MakeActionNode(GraphNodeType::Parametrized, true);
    else if (text.TestKeyword("CustomAction", false))
        node = MakeActionNode(GraphNodeType::Custom, true);
    else if (text.TestKeyword("ControlNode", false))
        node = MakeActionNode(GraphNodeType::Control, true);
    else if (text.TestKeyword("EventHandler", false))
        node = MakeActionNode(GraphNodeType::Event, true);
    if (!node) return nullptr;
    --NextActionAuid();
    if (!in.Enter()) return nullptr;
    node->Load(in);
    in.Leave();
    return node;
}

// Links -------------------------------------------------------------------------------------

namespace {

void SaveLinkFields(TextStream& out, const ActionLink& link) {
    out.WriteKeyword("ActionList");
    out.WriteKeyword("Options");
    out.WriteInt(link.Options);
    if (link.Monster) {
        out.WriteKeyword("Monster");
        out.WriteInt(link.Monster.Value);
    }
    out.WriteKeyword("Period");
    out.WriteFloat(link.Period);
    out.WriteKeyword("Time");
    out.WriteFloat(link.Time);
    out.WriteKeyword("Processing");
    out.WriteByte(link.Processing ? 1 : 0);
    out.WriteKeyword("MasterActionType");
    out.WriteInt(link.MasterActionType);
    out.WriteKeyword("StartAngle");
    out.WriteVector3(link.StartAngle);
    out.WriteKeyword("X");
    out.WriteInt(link.X);
    out.WriteKeyword("Y");
    out.WriteInt(link.Y);
}

void LoadLinkFields(GraphReader& in, ActionLink& link) {
    in.Expect("ActionList");
    in.Expect("Options");
    link.Options = in.ReadIntChecked();
    if (in.In().TestKeyword("Monster")) link.Monster = MonsterId(in.ReadIntChecked());
    in.Expect("Period");
    link.Period = in.ReadFloat();
    in.Expect("Time");
    link.Time = in.ReadFloat();
    in.Expect("Processing");
    link.Processing = in.ReadByte();
    in.Expect("MasterActionType");
    link.MasterActionType = in.ReadIntChecked();
    in.Expect("StartAngle");
    link.StartAngle = in.ReadVector();
    in.Expect("X");
    link.X = in.ReadIntChecked();
    in.Expect("Y");
    link.Y = in.ReadIntChecked();
}

}  // namespace

void SaveActionLinks(TextStream& out, const ActionLinkList& list, bool byAuid) {
    out.WriteKeyword("Count");
    out.WriteInt(static_cast<int>(list.size()));
    for (const ActionLink& link : list) {
        SaveLinkFields(out, link);
        if (!link.Node) continue;
        if (byAuid) {
            out.WriteKeyword("ActionAUID");
            out.WriteInt(link.Node->Auid);
        } else {
            out.WriteKeyword("Action");
            link.Node->Save(out, true);
        }
    }
}

ActionLinkList LoadActionLinks(GraphReader& in) {
    ActionLinkList list;
    in.Expect("Count");
    int count = in.ReadCount(MaxGraphLinks);
    for (int i = 0; i < count && in.Ok(); ++i) {
        ActionLink& link = list.emplace_back();
        LoadLinkFields(in, link);
        if (in.In().TestKeyword("Action")) {
            link.Node = LoadActionNode(in);
            if (!link.Node) in.Fail("expected a node");
        } else if (in.In().TestKeyword("ActionAUID")) {
            in.Fail("a link that names a node where it should hold one");
        }
    }
    return list;
}

void SaveNodeRefs(TextStream& out, const std::vector<StandartAction*>& nodes) {
    out.WriteKeyword("Count");
    out.WriteInt(static_cast<int>(nodes.size()));
    for (const StandartAction* node : nodes) {
        SaveLinkFields(out, ActionLink{});
        if (!node) continue;
        out.WriteKeyword("ActionAUID");
        out.WriteInt(node->Auid);
    }
}

std::vector<StandartAction*> LoadNodeRefs(GraphReader& in, ActionGraphRunner& runner) {
    std::vector<StandartAction*> nodes;
    in.Expect("Count");
    int count = in.ReadCount(MaxGraphLinks);
    for (int i = 0; i < count && in.Ok(); ++i) {
        ActionLink fields;
        LoadLinkFields(in, fields);
        if (!in.In().TestKeyword("ActionAUID")) continue;
        ActionLink* found = FindLinkByAuid(runner.Action, in.ReadIntChecked());
        if (found && found->Node) nodes.push_back(found->Node.get());
    }
    return nodes;
}

// Whole texts -------------------------------------------------------------------------------

GraphReadResult ReadGraphText(std::string_view text, std::string name, ActionGraphRunner* runner) {
    TextReader reader = TextReader::OverMemory(text, std::move(name));
    GraphReader in(reader, runner);
    GraphReadResult result;
    result.Links = LoadActionLinks(in);
    if (in.Ok()) in.Resolve(result.Links);
    if (!in.Ok()) {
        result.Error = in.Error();
        result.Links.clear();
    }
    return result;
}

NodeReadResult ReadNodeText(std::string_view text, std::string name) {
    TextReader reader = TextReader::OverMemory(text, std::move(name));
    GraphReader in(reader, nullptr);
    NodeReadResult result;
    ActionLinkList holder;
    holder.emplace_back(LoadActionNode(in));
    if (in.Ok() && !holder.front().Node) in.Fail("expected a node");
    if (in.Ok()) in.Resolve(holder);
    if (in.Ok())
        result.Node = std::move(holder.front().Node);
    else
        result.Error = in.Error();
    return result;
}

}  // namespace w9
