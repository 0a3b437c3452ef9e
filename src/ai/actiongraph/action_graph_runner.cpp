#include "ai/actiongraph/action_graph_runner.h"

#include <algorithm>

#include "ai/actiongraph/node_configuration.h"
#include "ai/squad_ai_state.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

// How many markers at the head of the queue one tick runs at most.
constexpr int MarkersPerTick = 11;

bool IsGraphMarker(const ActionNode* node) {
    const auto* marker = node ? node->As<action::CustomAction>() : nullptr;
    return marker && (marker->Action == static_cast<int>(GraphMarkerWord::Continue) ||
                      marker->Action == static_cast<int>(GraphMarkerWord::RetimeSubActions));
}

}  // namespace

ActionGraphRunner::ActionGraphRunner() { Action.emplace_back(); }

ActionGraphRunner::~ActionGraphRunner() = default;

Monster* ActionGraphRunner::MasterCharacter() const { return FindMonsterById(Master); }

bool ActionGraphRunner::HasGraph() const {
    if (!Action.empty() && Action.front().Node) return true;
    return std::any_of(Events2Handle.begin(), Events2Handle.end(),
                       [](const ActionLink& link) { return link.Node != nullptr; });
}

void ActionGraphRunner::SetGraph(ActionLinkList graph, ActionLinkList handlers) {
    Stop();
    Reset();
    FreeRetired();
    Action = std::move(graph);
    if (Action.empty()) Action.emplace_back();
    Events2Handle = std::move(handlers);
}

// The stack ----------------------------------------------------------------------------------

StandartAction* ActionGraphRunner::Top() const {
    return Current.empty() ? nullptr : Current.back().Node;
}

void ActionGraphRunner::Push(StandartAction& node) { Current.push_back({&node, nullptr}); }

void ActionGraphRunner::PushOwned(std::unique_ptr<StandartAction> node) {
    StandartAction* raw = node.get();
    Current.push_back({raw, std::move(node)});
}

void ActionGraphRunner::Pop() {
    if (Current.empty()) return;
    if (Current.back().Owned) m_Retired.push_back(std::move(Current.back().Owned));
    Current.pop_back();
}

bool ActionGraphRunner::HasExceptionHandlerOnStack() const {
    return std::any_of(Current.begin(), Current.end(), [](const StackEntry& entry) {
        return entry.Node && entry.Node->IsExceptionHandler();
    });
}

ActionLink* ActionGraphRunner::FindLinkByAuid(std::int32_t auid) {
    if (ActionLink* found = w9::FindLinkByAuid(Action, auid)) return found;
    return w9::FindLinkByAuid(Events2Handle, auid);
}

StandartAction* ActionGraphRunner::FindNodeByAuid(std::int32_t auid) {
    if (StandartAction* found = w9::FindNodeByAuid(Action, auid)) return found;
    return w9::FindNodeByAuid(Events2Handle, auid);
}

// Running ------------------------------------------------------------------------------------

void ActionGraphRunner::Start() {
    if (Action.empty()) return;
    Reset();
    State = GraphRunState::Running;
    if (StandartAction* root = Action.front().Node.get()) root->Execute(*this, root, false, false);
}

void ActionGraphRunner::Stop() {
    if (State == GraphRunState::Idle || IsNodeConfigurationOpen()) return;
    State = GraphRunState::Idle;
    for (auto it = Current.rbegin(); it != Current.rend(); ++it)
        if (it->Node) it->Node->OnStop(*this);
    if (Monster* character = MasterCharacter()) {
        ActionList& queue = character->Actions();
        auto last = std::find_if(queue.rbegin(), queue.rend(),
                                 [](const ActionNode& node) { return IsGraphMarker(&node); });
        if (last != queue.rend()) {
            ActionList dropped;
            dropped.splice(dropped.end(), queue, queue.begin(), last.base());
            character->ForgetNodes(dropped);
        }
    }
    Reset();
}

void ActionGraphRunner::Suspend() {
    if (State != GraphRunState::Running) return;
    State = GraphRunState::Suspended;
    if (Monster* character = MasterCharacter())
        PausedActions.splice(PausedActions.end(), character->Actions());
}

void ActionGraphRunner::Resume() {
    if (State != GraphRunState::Suspended) return;
    State = GraphRunState::Running;
    const SAEventData* failed = FailedHandler ? FailedHandler->EventDataIf() : nullptr;
    if (failed && failed->FailedAction) {
        StandartAction* node = failed->FailedAction;
        FailedHandler = nullptr;
        node->Execute(*this, node, true, false);
    } else if (failed && failed->FailedSubAction) {
        ActionLink* link = failed->FailedSubAction;
        FailedHandler = nullptr;
        FireSubActionLink(*link, *this, true, false);
    } else if (NonInitializedAction) {
        StandartAction* node = std::exchange(NonInitializedAction, nullptr);
        node->Execute(*this, node, true, false);
    }
    if (Monster* character = MasterCharacter())
        character->Actions().splice(character->Actions().end(), PausedActions);
    PausedActions.clear();
}

void ActionGraphRunner::Reset() {
    RunningSubAction = nullptr;
    FailedHandler = nullptr;
    NonInitializedAction = nullptr;
    State = GraphRunState::Idle;
    if (auto* top = dynamic_cast<ParametrizedAction*>(Top())) top->Preprocessing = true;
    while (!Current.empty()) Pop();
    ProcessingEventsStack.clear();
    Recording = false;
    RecordActions.clear();
    PausedActions.clear();
    MasterLightness = 0;
    LightnessLiminal = 0.5f;
    LightnessTooMuch = false;
    KnownEnemies.clear();
}

void ActionGraphRunner::Tick(float seconds) {
    FreeRetired();
    Monster* character = MasterCharacter();
    if (State != GraphRunState::Running || !character || !character->IsRunHere()) return;
    CheckLight(*character);
    if (State == GraphRunState::Running) ScanEnemies(*character);
    if (StandartAction* top = Top()) top->TickSubActions(*this, seconds);
    for (int i = 0; i < MarkersPerTick && State == GraphRunState::Running; ++i) {
        ActionNode* head = character->Head();
        if (!IsGraphMarker(head) || !RunGraphMarker(*this, *character, *head)) break;
    }
    // Someone else (the squad AI, a script) took the graph's steps: the running nodes are
    // forgotten and the handlers wait for the next event.
    if (State == GraphRunState::Running && !Current.empty() &&
        std::none_of(character->Actions().begin(), character->Actions().end(),
                     [](const ActionNode& node) { return IsGraphMarker(&node); })) {
        while (!Current.empty()) Pop();
        ProcessingEventsStack.clear();
        RunningSubAction = nullptr;
    }
}

bool ActionGraphRunner::RunCustomAction(Monster& character, ActionNode& marker) {
    return RunGraphMarker(*this, character, marker);
}

void ActionGraphRunner::CheckLight(Monster& character) {
    MasterLightness = character.GetLightLevel();
    if (MasterLightness > LightnessLiminal) {
        if (LightnessTooMuch) return;
        LightnessTooMuch = true;
        HandleEvent(ActionGraphEvent::Make(ActionGraphEventType::LightnessExceedLiminal));
    } else if (LightnessTooMuch) {
        LightnessTooMuch = false;
        HandleEvent(ActionGraphEvent::Make(ActionGraphEventType::LightnessBecameNormal));
    }
}

void ActionGraphRunner::LookRound(Monster& character, bool tell) {
    auto busy = [&](ActionGraphEventType type) {
        return std::any_of(ProcessingEventsStack.begin(), ProcessingEventsStack.end(),
                           [&](const HandledEntry& entry) { return entry.Type == type; });
    };
    for (Monster* member : CharactersInSideOrder()) {
        if (member == &character || !member->HasSide() || !character.HasSide()) continue;
        if (SideRelation(character.SideIndex(), member->SideIndex()) != Relation::Enemy) continue;
        if (member->IsIncapacitated() || member->IsDead()) continue;
        if (!character.CheckFireLine(*member, true, false)) continue;
        bool known =
            std::find(KnownEnemies.begin(), KnownEnemies.end(), member->Id()) != KnownEnemies.end();
        if (!known) KnownEnemies.push_back(member->Id());
        if (!tell || State != GraphRunState::Running) continue;
        if (known) {
            if (busy(ActionGraphEventType::LookAtSomeEnemy) ||
                busy(ActionGraphEventType::EncounteredEnemy))
                continue;
            auto event = ActionGraphEvent::Make(ActionGraphEventType::LookAtSomeEnemy);
            event->Position = member->Position();
            HandleEvent(std::move(event));
        } else {
            auto event = ActionGraphEvent::Make(ActionGraphEventType::EncounteredEnemy);
            event->Data = member->Id();
            event->Position = member->Position();
            HandleEvent(std::move(event));
        }
    }
    std::erase_if(KnownEnemies, [](MonsterId id) {
        const Monster* enemy = FindMonsterById(id);
        return !enemy || enemy->IsIncapacitated() || enemy->IsDead();
    });
}

void ActionGraphRunner::ScanEnemies(Monster& character) { LookRound(character, true); }

void ActionGraphRunner::RefreshKnownEnemies(Monster& character) { LookRound(character, false); }

// Events -------------------------------------------------------------------------------------

namespace {

EventHandler* EligibleHandler(StandartAction* node, const ActionGraphEvent& event,
                              ActionGraphRunner& runner) {
    auto* handler = dynamic_cast<EventHandler*>(node);
    if (!handler || handler->EventType != event.Type || !handler->Inner()) return nullptr;
    return handler->Inner()->CanStart(runner) ? handler : nullptr;
}

}  // namespace

EventHandler* ActionGraphRunner::FindHandler(const ActionGraphEvent& event,
                                             EventHandler* fromHandler, bool& local) {
    bool passed = fromHandler == nullptr;
    auto consider = [&](StandartAction* node) -> EventHandler* {
        if (!node) return nullptr;
        if (!passed) {
            if (node == fromHandler) passed = true;
            return nullptr;
        }
        return EligibleHandler(node, event, *this);
    };
    auto localIn = [&](StandartAction& owner) -> EventHandler* {
        for (ActionLink& link : owner.Next) {
            if (!link.Node || !link.Node->IsExceptionHandler()) continue;
            if (EventHandler* found = consider(link.Node.get())) return found;
        }
        return nullptr;
    };
    local = true;
    if (StandartAction* top = Top()) {
        if (EventHandler* found = localIn(*top)) return found;
        if (top->Type == GraphNodeType::Custom && top->Inner())
            if (EventHandler* found = localIn(*top->Inner())) return found;
    }
    local = false;
    for (ActionLink& link : Events2Handle)
        if (EventHandler* found = consider(link.Node.get())) return found;
    return nullptr;
}

EventResult ActionGraphRunner::HandleEvent(std::unique_ptr<ActionGraphEvent> event,
                                           EventHandler* fromHandler) {
    Monster* character = MasterCharacter();
    if (!event || !character || State != GraphRunState::Running) return EventResult::NotHandled;
    if (character->IsControlled()) return EventResult::NotHandled;
    for (const HandledEntry& entry : ProcessingEventsStack)
        if (entry.Type == event->Type) return EventResult::SameTypeBusy;
    bool local = false;
    EventHandler* handler = FindHandler(*event, fromHandler, local);
    if (!handler) return EventResult::NotHandled;
    if (!local) {
        for (const HandledEntry& entry : ProcessingEventsStack)
            if (entry.Priority > event->Priority) return EventResult::MoreUrgentBusy;
    }
    EventPosition = event->Position;
    SAEventData& data = handler->EventData();
    if (!fromHandler) {
        data.FailedAction = Top();
        data.FailedSubAction = nullptr;
        data.PausedActions.clear();
    } else {
        // The event and what it interrupted pass on to the next handler; the first keeps none.
        SAEventData& from = fromHandler->EventData();
        data.FailedAction = std::exchange(from.FailedAction, nullptr);
        data.FailedSubAction = std::exchange(from.FailedSubAction, nullptr);
        data.PausedActions = std::move(from.PausedActions);
        from.PausedActions.clear();
    }
    data.HandledEvent = std::move(event);
    StartHandler(*handler, fromHandler);
    return EventResult::Started;
}

bool ActionGraphRunner::HandleEvent(Monster& character, int eventType) {
    if (!IsActionGraphEventType(eventType) || eventType == 0) return false;
    auto event = ActionGraphEvent::Make(static_cast<ActionGraphEventType>(eventType));
    event->Position = character.Position();
    return HandleEvent(std::move(event)) == EventResult::Started;
}

void ActionGraphRunner::StartHandler(EventHandler& handler, EventHandler* fromHandler) {
    Monster* character = MasterCharacter();
    const ActionGraphEvent& event = *handler.EventData().HandledEvent;
    ProcessingEventsStack.push_back({event.Euid, event.Type, event.Priority});
    ActionList& queue = character->Actions();
    if (!queue.empty()) {
        if (!fromHandler) {
            // The interrupted node's own steps go (it is started again when the handler has
            // done); what waited behind them is put aside.
            auto marker = std::find_if(queue.begin(), queue.end(), [](const ActionNode& node) {
                const auto* data = node.As<action::CustomAction>();
                return data && data->Action == static_cast<int>(GraphMarkerWord::Continue);
            });
            if (marker != queue.end()) {
                ActionList dropped;
                dropped.splice(dropped.end(), queue, queue.begin(), std::next(marker));
                character->ForgetNodes(dropped);
            }
            SAEventData& data = handler.EventData();
            data.PausedActions.splice(data.PausedActions.end(), queue);
        } else {
            character->CancelActions(CancelScope::All);
        }
    }
    if (!fromHandler) Pop();
    handler.Execute(*this, &handler, false, false);
}

void ActionGraphRunner::ReturnFromHandler(EventHandler& handler) {
    SAEventData& data = handler.EventData();
    if (!handler.Value.IsTrue()) {
        std::unique_ptr<ActionGraphEvent> event = std::move(data.HandledEvent);
        if (event && HandleEvent(std::move(event), &handler) == EventResult::Started) return;
    }
    Monster* character = MasterCharacter();
    StandartAction* failed = data.FailedAction;
    ActionLink* failedSub = data.FailedSubAction;
    ActionList paused = std::move(data.PausedActions);
    data.PausedActions.clear();
    bool skip = handler.IsExceptionHandler() && SkipResume;
    SkipResume = false;
    if (failed)
        failed->Execute(*this, failed, true, skip);
    else if (failedSub)
        FireSubActionLink(*failedSub, *this, true, skip);
    if (!skip && character) character->Actions().splice(character->Actions().end(), paused);
}

// Finding the runner -------------------------------------------------------------------------

ActionGraphRunner* GraphOf(const Monster& character) {
    SquadAiState* state = SquadAi();
    return state ? &state->For(character.Id()).Graph : nullptr;
}

void TickActionGraph(Monster& character, float seconds) {
    SquadAiState* state = SquadAi();
    if (CharacterAi* ai = state ? state->Find(character.Id()) : nullptr) ai->Graph.Tick(seconds);
}

}  // namespace w9
