#include "ai/actiongraph/action_graph_runner.h"

#include "ai/squad_ai_state.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

ActionGraphRunner::ActionGraphRunner() { Action.emplace_back(); }

ActionGraphRunner::~ActionGraphRunner() = default;

Monster* ActionGraphRunner::MasterCharacter() const { return FindMonsterById(Master); }

bool ActionGraphRunner::HasGraph() const {
    if (!Action.empty() && Action.front().Node) return true;
    for (const ActionLink& link : Events2Handle)
        if (link.Node) return true;
    return false;
}

void ActionGraphRunner::SetGraph(ActionLinkList graph, ActionLinkList handlers) {
    Stop();
    Reset();
    Action = std::move(graph);
    if (Action.empty()) Action.emplace_back();
    Events2Handle = std::move(handlers);
}

StandartAction* ActionGraphRunner::Top() const {
    return Current.empty() ? nullptr : Current.back().Node;
}

void ActionGraphRunner::Push(StandartAction& node) { Current.push_back({&node, nullptr}); }

void ActionGraphRunner::PushOwned(std::unique_ptr<StandartAction> node) {
    StandartAction* raw = node.get();
    Current.push_back({raw, std::move(node)});
}

void ActionGraphRunner::Pop() {
    if (!Current.empty()) Current.pop_back();
}

ActionLink* ActionGraphRunner::FindLinkByAuid(std::int32_t auid) {
    if (ActionLink* found = w9::FindLinkByAuid(Action, auid)) return found;
    return w9::FindLinkByAuid(Events2Handle, auid);
}

StandartAction* ActionGraphRunner::FindNodeByAuid(std::int32_t auid) {
    ActionLink* link = FindLinkByAuid(auid);
    if (!link || !link->Node) return nullptr;
    StandartAction* inner = link->Node->Inner();
    if (link->Node->Auid != auid && inner && inner->Auid == auid) return inner;
    return link->Node.get();
}

ActionGraphRunner* GraphOf(const Monster& character) {
    SquadAiState* state = SquadAi();
    return state ? &state->For(character.Id()).Graph : nullptr;
}

void TickActionGraph(Monster& character, float seconds) {
    SquadAiState* state = SquadAi();
    if (CharacterAi* ai = state ? state->Find(character.Id()) : nullptr) ai->Graph.Tick(seconds);
}

}  // namespace w9
