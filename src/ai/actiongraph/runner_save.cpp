// The runner's record inside a character's record of a save: the graph and its handlers whole,
// the stacks by node and event numbers, the recorded steps and the steps put aside. A record
// that does not read whole is refused and the character keeps no graph; stack entries whose
// node or event is not found are left out.
#include <algorithm>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_text.h"
#include "ai/squad_ai_state.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/monster.h"
#include "save/records/action_record.h"

namespace w9 {

void ActionGraphRunner::Save(TextStream& out) const {
    out.WriteKeyword("Action");
    SaveActionLinks(out, Action);
    out.WriteKeyword("Events2Handle");
    SaveActionLinks(out, Events2Handle);
    out.WriteKeyword("Master");
    out.WriteInt(Master.Value);
    out.WriteKeyword("Current");
    for (auto it = Current.rbegin(); it != Current.rend(); ++it) {
        if (!it->Node) continue;
        if (it->Node->Type == GraphNodeType::EndOfSubAction) {
            out.WriteKeyword("EndOfSubAction");
            it->Node->Save(out, false);
        } else {
            out.WriteKeyword("NodeAUID");
            out.WriteInt(it->Node->Auid);
        }
    }
    out.WriteKeyword("ProcessingEventsStack");
    for (auto it = ProcessingEventsStack.rbegin(); it != ProcessingEventsStack.rend(); ++it) {
        out.WriteKeyword("EventEUID");
        out.WriteInt(it->Euid);
    }
    out.WriteKeyword("Recording");
    out.WriteByte(Recording ? 1 : 0);
    out.WriteKeyword("RecordActions");
    SaveNodeRefs(out, RecordActions);
    out.WriteKeyword("State");
    out.WriteInt(static_cast<int>(State));
    out.WriteKeyword("PausedActions");
    for (const ActionNode& step : PausedActions) WriteActionRecord(step, out);
    if (FailedHandler) {
        out.WriteKeyword("FailedHandler");
        out.WriteInt(FailedHandler->Auid);
    }
    if (NonInitializedAction) {
        out.WriteKeyword("NonInitializedAction");
        out.WriteInt(NonInitializedAction->Auid);
    }
    out.WriteKeyword("MasterLightness");
    out.WriteFloat(MasterLightness);
    out.WriteKeyword("LightnessLiminal");
    out.WriteFloat(LightnessLiminal);
    out.WriteKeyword("LightnessTooMuch");
    out.WriteByte(LightnessTooMuch ? 1 : 0);
}

namespace {

// The handler on the stack whose event has the number.
const ActionGraphEvent* HandledEventOnStack(const std::vector<ActionGraphRunner::StackEntry>& stack,
                                            std::int32_t euid) {
    for (const ActionGraphRunner::StackEntry& entry : stack) {
        const auto* handler = dynamic_cast<const EventHandler*>(entry.Node);
        const SAEventData* data = handler ? handler->EventDataIf() : nullptr;
        if (data && data->HandledEvent && data->HandledEvent->Euid == euid)
            return data->HandledEvent.get();
    }
    return nullptr;
}

}  // namespace

std::optional<FileError> ActionGraphRunner::Load(TextReader& text) {
    SetGraph({});
    GraphReader in(text, this);
    in.Expect("Action");
    ActionLinkList graph = LoadActionLinks(in);
    in.Expect("Events2Handle");
    ActionLinkList handlers = LoadActionLinks(in);
    in.Expect("Master");
    in.ReadIntChecked();  // the record belongs to the character that reads it
    if (!in.Ok()) return in.Error();
    Action = std::move(graph);
    if (Action.empty()) Action.emplace_back();
    Events2Handle = std::move(handlers);

    // Entries are written innermost first.
    std::vector<StackEntry> stack;
    in.Expect("Current");
    while (in.Ok()) {
        if (text.TestKeyword("NodeAUID")) {
            if (StandartAction* node = FindNodeByAuid(in.ReadIntChecked()))
                stack.insert(stack.begin(), {node, nullptr});
        } else if (text.TestKeyword("EndOfSubAction")) {
            std::unique_ptr<StandartAction> node = LoadActionNode(in);
            if (!node || node->Type != GraphNodeType::EndOfSubAction) {
                in.Fail("expected the node that ends a sub-action");
                break;
            }
            StandartAction* raw = node.get();
            stack.insert(stack.begin(), {raw, std::move(node)});
        } else {
            break;
        }
    }
    Current = std::move(stack);
    in.Expect("ProcessingEventsStack");
    while (in.Ok() && text.TestKeyword("EventEUID")) {
        if (const ActionGraphEvent* event = HandledEventOnStack(Current, in.ReadIntChecked()))
            ProcessingEventsStack.insert(ProcessingEventsStack.begin(),
                                         {event->Euid, event->Type, event->Priority});
    }
    in.Expect("Recording");
    Recording = in.ReadByte();
    in.Expect("RecordActions");
    RecordActions = LoadNodeRefs(in, *this);
    in.Expect("State");
    int state = in.ReadIntChecked();
    if (state < 0 || state > 2) in.Fail("unknown state");
    in.Expect("PausedActions");
    Monster* owner = MasterCharacter();
    while (in.Ok() && text.TestKeyword("WType", false)) {
        if (static_cast<int>(PausedActions.size()) >= MaxRecordedSteps) {
            in.Fail("too many steps");
            break;
        }
        if (!ReadActionRecord(PausedActions.emplace_back(), text, owner)) in.Fail("a damaged step");
    }
    if (text.TestKeyword("FailedHandler"))
        FailedHandler = dynamic_cast<EventHandler*>(FindNodeByAuid(in.ReadIntChecked()));
    if (text.TestKeyword("NonInitializedAction"))
        NonInitializedAction = FindNodeByAuid(in.ReadIntChecked());
    in.Expect("MasterLightness");
    MasterLightness = in.ReadFloat();
    in.Expect("LightnessLiminal");
    LightnessLiminal = in.ReadFloat();
    in.Expect("LightnessTooMuch");
    LightnessTooMuch = in.ReadByte();
    // The end nodes of sub-actions on the stack name their links in the graph.
    if (in.Ok()) in.Resolve(Action, &Events2Handle);
    if (!in.Ok()) {
        std::optional<FileError> error = in.Error();
        Current.clear();
        ProcessingEventsStack.clear();
        SetGraph({});
        return error;
    }
    State = static_cast<GraphRunState>(state);
    return std::nullopt;
}

void WriteCharacterGraph(const Monster& character, TextStream& out) {
    SquadAiState* state = SquadAi();
    const CharacterAi* ai = state ? state->Find(character.Id()) : nullptr;
    if (ai) return ai->Graph.Save(out);
    ActionGraphRunner idle;
    idle.Master = character.Id();
    idle.Save(out);
}

bool ReadCharacterGraph(Monster& character, TextReader& in) {
    SquadAiState* state = SquadAi();
    if (!state) {
        // Without the squad AI (a record read outside a game) the block is only passed over.
        ActionGraphRunner passed;
        return !passed.Load(in);
    }
    CharacterAi& ai = state->For(character.Id());
    // The saved graph is the character's, not the one the level's file names.
    ai.GraphLookedUp = true;
    if (std::optional<FileError> error = ai.Graph.Load(in)) {
        LogMessage(LogLevel::Important, "The action graph of \"{}\" is refused: {}",
                   character.Name(), error->Text());
        return false;
    }
    return true;
}

}  // namespace w9
