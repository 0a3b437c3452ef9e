// Running the nodes of an action graph on the runner's character. Starting a node pushes it on
// the runner's stack, puts its steps at the front of the character's queue and a graph marker
// behind them; when the queue reaches the marker the node finishes and the graph goes on with
// its following node, with its parent, or not at all.
#include <cmath>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/enemy_steps.h"
#include "ai/actiongraph/node_configuration.h"
#include "ai/actiongraph/reload_step.h"
#include "ai/ai_group.h"
#include "core/math/random.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr float ReplayStartTolerance = 0.1f;  // metres from the first recorded step

ActionNode MakeMarker(const Monster& character, const StandartAction* payload,
                      GraphMarkerWord word) {
    ActionNode marker{action::CustomAction{static_cast<int>(word), payload ? payload->Auid : -1},
                      character.Position(), character.Position(), GraphMarkerTime};
    marker.Total = marker.Remaining = GraphMarkerTime;
    return marker;
}

// The character's whole queue, taken aside (the queue becomes empty).
ActionList TakeQueue(Monster& character) {
    ActionList aside;
    aside.splice(aside.end(), character.Actions());
    return aside;
}

void PutBack(Monster& character, ActionList& aside) {
    character.Actions().splice(character.Actions().end(), aside);
}

Monster* LivingEnemy(MonsterId id) {
    Monster* enemy = FindMonsterById(id);
    return enemy && !enemy->IsIncapacitated() && !enemy->IsDead() ? enemy : nullptr;
}

// The node a configuration is aimed at: the deepest Go2Point, fire or follow step on the chain
// of first links from the node; a branch whose producer is such a step ends the search there.
StandartAction* ConfigurationAim(StandartAction& start) {
    StandartAction* aim = nullptr;
    for (StandartAction* node = &start; node;) {
        bool wanted = node->IsMoveAction() || node->IsFireAction() ||
                      node->Type == GraphNodeType::FollowPlayer;
        if (node->Type == GraphNodeType::Control && node->Inner() &&
            (node->Inner()->IsMoveAction() || node->Inner()->IsFireAction())) {
            return node;
        }
        if (wanted && !node->IsConfigured()) aim = node;
        if (node->Next.empty() || !node->Next.front().Node) break;
        node = node->Next.front().Node.get();
    }
    return aim ? aim : &start;
}

void RefuseUnconfigured(ActionGraphRunner& runner, Monster& character, StandartAction& node) {
    character.CancelActions(CancelScope::All);
    runner.NonInitializedAction = &node;
    runner.Suspend();
    ReportGraphProblem(character, "Action not initialized");
    // Only the player's own characters can be configured; another's graph waits.
    if (character.IsLocalSide()) StartNodeConfiguration(*ConfigurationAim(node), runner);
}

std::unique_ptr<ActionGraphEvent> NoAmmoEvent(const Monster& character) {
    auto event = ActionGraphEvent::Make(ActionGraphEventType::WeaponHasNoAmmo);
    event->Position = character.Position();
    return event;
}

// Plans a walk after the followed character and keeps its first half.
void FollowStep(Monster& character, SAFollowData& data) {
    if (data.Mode != 1) return;
    Monster* followed = FindMonsterById(data.Followed);
    if (!followed) return;
    float distance = Length(followed->Position() - character.Position());
    if (distance <= data.Distance) return;
    ActionList walk = character.PlanMove(followed->Position(),
                                         static_cast<int>(followed->CurWalkType()), true, 0);
    float total = 0;
    for (const ActionNode& step : walk)
        if (step.Is(ActionKind::Move)) total += Length(step.Destination - step.Origin);
    float left = total / 2;
    for (auto it = walk.begin(); it != walk.end(); ++it) {
        if (!it->Is(ActionKind::Move)) continue;
        float length = Length(it->Destination - it->Origin);
        if (length < left) {
            left -= length;
            continue;
        }
        if (length > 0) {
            float share = left / length;
            it->Destination = it->Origin + (it->Destination - it->Origin) * share;
            it->Total *= share;
            it->Remaining = it->Total;
        }
        walk.erase(std::next(it), walk.end());
        break;
    }
    character.QueueSetPose(followed->CurrentPose(), followed->CurWalkType(), true);
    character.EnqueueActions(std::move(walk));
}

}  // namespace

// Starting -----------------------------------------------------------------------------------

bool StandartAction::BeginExecute(ActionGraphRunner& runner, ActionList& aside) {
    Monster* character = runner.MasterCharacter();
    if (!character) return false;
    runner.Push(*this);
    aside = TakeQueue(*character);
    return true;
}

int StandartAction::EndExecute(ActionGraphRunner& runner, StandartAction* caller, ActionList& aside,
                               std::unique_ptr<ActionGraphEvent> event) {
    Monster* character = runner.MasterCharacter();
    if (!character) return 0;
    character->Actions().push_back(MakeMarker(*character, caller, GraphMarkerWord::Continue));
    PutBack(*character, aside);
    if (!event) return 0;
    return static_cast<int>(runner.HandleEvent(std::move(event)));
}

namespace {

// Whether the node's steps are recorded while the runner records.
bool IsRecordedType(GraphNodeType type) {
    switch (type) {
        case GraphNodeType::Go2Point:
        case GraphNodeType::StepTurn:
        case GraphNodeType::Lay:
        case GraphNodeType::Sit:
        case GraphNodeType::Stand: return true;
        default: return false;
    }
}

void Record(ActionGraphRunner& runner, StandartAction& node) {
    if (runner.Recording && !runner.RunningSubAction && IsRecordedType(node.Type))
        runner.RecordActions.push_back(&node);
}

Pose PoseOfType(GraphNodeType type) {
    if (type == GraphNodeType::Lay) return Pose::Lay;
    if (type == GraphNodeType::Sit) return Pose::Sit;
    return Pose::Stand;
}

}  // namespace

int StandartAction::Execute(ActionGraphRunner& runner, StandartAction* caller, bool, bool skip) {
    Monster* character = runner.MasterCharacter();
    if (!character) return 0;
    if (!skip && !IsConfigured()) {
        RefuseUnconfigured(runner, *character, *this);
        return 0;
    }
    ActionList aside;
    BeginExecute(runner, aside);
    std::unique_ptr<ActionGraphEvent> event;
    if (!skip) {
        switch (Type) {
            case GraphNodeType::StartRecord:
                runner.Recording = true;
                runner.RecordActions.clear();
                break;
            case GraphNodeType::EndRecord: runner.Recording = false; break;
            case GraphNodeType::Replay:
                runner.Recording = false;
                ReportGraphProblem(*character, "Replay called");
                break;
            case GraphNodeType::StepTurn: character->QueueTurnTo(runner.EventPosition, true); break;
            case GraphNodeType::Fire:
                if (!character->IsHeldWeaponReady()) event = NoAmmoEvent(*character);
                if (const auto* go = std::get_if<SAGoData>(&SAData)) {
                    ActionList copy = go->Actions;
                    character->Actions().splice(character->Actions().end(), copy);
                }
                break;
            case GraphNodeType::Lay:
            case GraphNodeType::Sit:
            case GraphNodeType::Stand:
                if (auto* simple = std::get_if<SASimpleData>(&SAData))
                    simple->Options = static_cast<int>(character->CurrentPose());
                character->QueueSetPose(PoseOfType(Type), MoveMode::Walk, true);
                break;
            case GraphNodeType::TakeAndDropGrenade:
                character->QueueThrowAwayNearestExplosive();
                break;
            case GraphNodeType::Retreat:
            case GraphNodeType::Skip:
                if (runner.HasExceptionHandlerOnStack() && runner.IsRunning())
                    runner.SkipResume = true;
                Value.Assign(ActionValue::Boolean(true));
                Notify();
                break;
            case GraphNodeType::ReloadAmmo:
                Value.Assign(ActionValue::Boolean(TryReloadWeapon(*character)));
                Notify();
                break;
            case GraphNodeType::GetLastViewedEnemy:
                Value.Assign(ActionValue::OfEnemy(GetLastViewedEnemy(runner, *character)));
                Notify();
                break;
            case GraphNodeType::ChooseEnemy: {
                const auto* wanted = std::get_if<SAGetEnemyData>(&SAData);
                int band = wanted ? wanted->NeededDist : 0;
                Value.Assign(ActionValue::OfEnemy(ChooseEnemy(runner, *character, band)));
                Notify();
                break;
            }
            case GraphNodeType::FollowPlayer:
                if (auto* follow = std::get_if<SAFollowData>(&SAData))
                    FollowStep(*character, *follow);
                break;
            case GraphNodeType::LookAround:
                if (const auto* look = std::get_if<SALookAroundData>(&SAData))
                    character->QueueLookAround(look->Time, look->Range);
                break;
            default: break;
        }
    }
    Record(runner, *this);
    return EndExecute(runner, caller, aside, std::move(event));
}

int StandartActionContinuous::Execute(ActionGraphRunner& runner, StandartAction* caller, bool,
                                      bool skip) {
    Monster* character = runner.MasterCharacter();
    if (!character) return 0;
    if (!skip && !IsConfigured()) {
        RefuseUnconfigured(runner, *character, *this);
        return 0;
    }
    ActionList aside;
    BeginExecute(runner, aside);
    const auto* go = std::get_if<SAGoData>(&SAData);
    if (!skip && Type == GraphNodeType::Go2Point && go) {
        ActionList copy = go->Actions;
        auto firstMove = std::find_if(copy.begin(), copy.end(), [](const ActionNode& step) {
            return step.Is(ActionKind::Move);
        });
        // A character away from where the walk was recorded first walks to its start.
        if (firstMove != copy.end() &&
            Length(firstMove->Origin - character->Position()) > ReplayStartTolerance) {
            character->OrderMoveTo(firstMove->Origin, static_cast<int>(character->CurWalkType()),
                                   0);
        }
        for (auto it = copy.begin(); it != copy.end(); ++it)
            if (it->Is(ActionKind::Move))
                copy.insert(it, MakeMarker(*character, this, GraphMarkerWord::RetimeSubActions));
        character->Actions().splice(character->Actions().end(), copy);
    }
    for (ActionLink& link : SubActions) link.Processing = true;
    runner.RunningSubAction = nullptr;
    Record(runner, *this);
    return EndExecute(runner, caller, aside, nullptr);
}

int ParametrizedAction::Execute(ActionGraphRunner& runner, StandartAction* caller, bool resume,
                                bool skip) {
    Monster* character = runner.MasterCharacter();
    if (!character) return 0;
    runner.Push(*this);
    if (skip || Preprocessing) {
        bool computeFirst = !skip && Preprocessing && Action;
        Preprocessing = false;
        Parameter.Value = 0;
        if (computeFirst) return Action->Execute(runner, Action.get(), resume, false);
        if (OnFinished(runner)) Continue(runner);
        return 0;
    }
    Preprocessing = true;
    ActionList aside = TakeQueue(*character);
    std::unique_ptr<ActionGraphEvent> event;
    Monster* enemy =
        Parameter.Type == ActionValueType::Enemy ? LivingEnemy(Parameter.Enemy) : nullptr;
    switch (ActionType) {
        case ParamActionType::FireToMonster: {
            auto* fire = std::get_if<SAFireData>(&SAData);
            if (!enemy || !fire) break;
            auto aim = static_cast<FireMode>(fire->AimingType);
            auto trigger = static_cast<TriggerMode>(fire->BurstType);
            character->FindAvailableFireMode(aim, trigger);
            fire->AimingType = static_cast<int>(aim);
            fire->BurstType = static_cast<int>(trigger);
            if (!character->IsHeldWeaponReady()) event = NoAmmoEvent(*character);
            character->SetAimModeOnly(aim);
            character->AimTriggerMode = trigger;
            Vector3 point = fire->BodyPart == 1 ? enemy->GetEyePoint() : enemy->GetAnchorPoint();
            character->QueueFireAction(enemy, point, false, false, false, GameRandom());
            break;
        }
        case ParamActionType::GetRoleOfEnemy:
            if (!enemy) break;
            Value.Assign(ActionValue::Role(GetBestRole(*enemy)));
            Notify();
            break;
        case ParamActionType::GetDistToEnemy:
            if (!enemy) break;
            Value.Assign(ActionValue::Distance(
                ClassOfDistance(Length(enemy->Position() - character->Position()))));
            Notify();
            break;
        default: break;
    }
    return EndExecute(runner, caller, aside, std::move(event));
}

int ControlNode::Execute(ActionGraphRunner& runner, StandartAction* caller, bool resume,
                         bool skip) {
    Monster* character = runner.MasterCharacter();
    if (!character) return 0;
    runner.Push(*this);
    if (Action && !skip) return Action->Execute(runner, Action.get(), resume, false);
    character->Actions().push_back(MakeMarker(*character, caller, GraphMarkerWord::Continue));
    return 0;
}

int CustomAction::Execute(ActionGraphRunner& runner, StandartAction* caller, bool resume, bool) {
    Monster* character = runner.MasterCharacter();
    if (!character) return 0;
    runner.Push(*this);
    if (!Preprocessing || !Action) {
        // Nothing to run: the graph goes on when the queue reaches the marker.
        character->Actions().push_back(MakeMarker(*character, caller, GraphMarkerWord::Continue));
        return 0;
    }
    Preprocessing = false;
    Parameter.Value = 0;
    return Action->Execute(runner, Action.get(), resume, false);
}

bool StandartAction::CanStart(ActionGraphRunner& runner) {
    if (Type != GraphNodeType::TakeAndDropGrenade) return true;
    Monster* character = runner.MasterCharacter();
    if (!character) return false;
    // The try must not cost the character the steps it has.
    ActionList aside = TakeQueue(*character);
    bool found = character->QueueThrowAwayNearestExplosive() && character->HasActions();
    character->CancelActions(CancelScope::All);
    character->Actions().clear();
    PutBack(*character, aside);
    return found;
}

// Finishing ----------------------------------------------------------------------------------

bool StandartAction::OnFinished(ActionGraphRunner& runner) {
    runner.Pop();
    switch (Type) {
        case GraphNodeType::EndOfSubAction:
            if (auto* end = std::get_if<SAEndOfSubActionData>(&SAData))
                if (end->SubActionLink) end->SubActionLink->Processing = true;
            runner.RunningSubAction = nullptr;
            return true;
        case GraphNodeType::ReloadAmmo:
        case GraphNodeType::GetLastViewedEnemy:
        case GraphNodeType::ChooseEnemy: return true;
        case GraphNodeType::FollowPlayer: {
            const auto* follow = std::get_if<SAFollowData>(&SAData);
            if (!follow || !LivingEnemy(follow->Followed)) {
                OnStop(runner);
                return true;
            }
            Execute(runner, this, false, false);
            return false;
        }
        default:
            Value.Assign(ActionValue::Boolean(true));
            Notify();
            return true;
    }
}

bool ParametrizedAction::OnFinished(ActionGraphRunner& runner) {
    runner.Pop();
    if (!Preprocessing) return true;
    switch (ActionType) {
        case ParamActionType::Control:
            Value.Assign(ActionValue::Boolean(true));
            Notify();
            break;
        case ParamActionType::Custom:
            if (Action) Value.Assign(Action->Value);
            Notify();
            break;
        case ParamActionType::FireToMonster: {
            if (!Parameter.IsTrue()) {
                Value.Assign(ActionValue::Boolean(false));
                Notify();
                break;
            }
            Value.Assign(ActionValue::Boolean(true));
            Notify();
            const auto* fire = std::get_if<SAFireData>(&SAData);
            if (fire && fire->TillDefeated && LivingEnemy(Parameter.Enemy)) {
                Execute(runner, this, false, false);
                return false;
            }
            break;
        }
        default: break;
    }
    return true;
}

bool EventHandler::OnFinished(ActionGraphRunner& runner) {
    runner.Pop();
    if (!runner.ProcessingEventsStack.empty()) runner.ProcessingEventsStack.pop_back();
    bool done = Parameter.Type != ActionValueType::Boolean || Parameter.Value == 1;
    Value.Assign(ActionValue::Boolean(done));
    Notify();
    return true;
}

void StandartAction::OnStop(ActionGraphRunner&) {
    if (Type == GraphNodeType::Fire) {
        if (auto* go = std::get_if<SAGoData>(&SAData)) go->Actions.clear();
    } else if (Type == GraphNodeType::FollowPlayer) {
        if (auto* follow = std::get_if<SAFollowData>(&SAData)) follow->Followed = MonsterId{};
    }
}

void ParametrizedAction::OnStop(ActionGraphRunner&) { Preprocessing = true; }

// Going on -----------------------------------------------------------------------------------

void StandartAction::ContinueAfter(ActionGraphRunner& runner) {
    if (ActionLink* next = FirstFollowing()) {
        next->Node->Execute(runner, next->Node.get(), false, false);
        return;
    }
    StandartAction* parent = runner.Top();
    if (parent && parent->OnFinished(runner)) parent->Continue(runner);
}

void StandartAction::Continue(ActionGraphRunner& runner) {
    if (Type == GraphNodeType::EndOfSubAction) return;
    ContinueAfter(runner);
}

void ParametrizedAction::Continue(ActionGraphRunner& runner) {
    if (!Preprocessing) {
        Execute(runner, this, false, false);
        return;
    }
    ContinueAfter(runner);
}

void CustomAction::Continue(ActionGraphRunner& runner) {
    Preprocessing = true;
    ContinueAfter(runner);
}

void ControlNode::Continue(ActionGraphRunner& runner) {
    if (!Preprocessing) {
        Execute(runner, this, false, false);
        return;
    }
    ActionLink* match = nullptr;
    if (Control != ControlType::Goto) {
        for (ActionLink& link : Next) {
            if (!link.Node || link.Node->IsExceptionHandler()) continue;
            bool matches = Action ? ActionValue{Action->Value.Type, link.Options, {}} == Parameter
                                  : Control == ControlType::If && link.Options == 1;
            if (matches) {
                match = &link;
                break;
            }
        }
    }
    if (match) {
        match->Node->Execute(runner, match->Node.get(), false, false);
        return;
    }
    StandartAction* parent = runner.Top();
    if (parent && parent->OnFinished(runner)) parent->Continue(runner);
}

void EventHandler::Continue(ActionGraphRunner& runner) {
    Preprocessing = true;
    if (IsExceptionHandler() && !Value.IsTrue()) {
        runner.FailedHandler = this;
        runner.Suspend();
        if (Monster* character = runner.MasterCharacter())
            ReportGraphProblem(*character, "Устраните неисправность и попробуйте еще раз :P");
        return;
    }
    runner.ReturnFromHandler(*this);
}

// Markers and sub-actions --------------------------------------------------------------------

float EstimateStepTime(const Monster& character, const ActionNode* step) {
    if (!step) step = character.Head();
    if (!step || !step->Is(ActionKind::Move)) return -1;
    if (step->Total > 0 && step->Total != TimeFromAnimation) return step->Total;
    return character.EstimateActionTime(*step);
}

void FireSubActionLink(ActionLink& link, ActionGraphRunner& runner, bool resume, bool skip) {
    Monster* character = runner.MasterCharacter();
    if (!link.Node || !character) return;
    runner.RunningSubAction = &link;
    link.Processing = false;
    auto end = std::make_unique<StandartAction>(GraphNodeType::EndOfSubAction);
    end->InitData(false);
    std::get<SAEndOfSubActionData>(end->SAData).SubActionLink = &link;
    runner.PushOwned(std::move(end));
    link.StartAngle = character->Orientation();
    link.Node->Execute(runner, link.Node.get(), resume, skip);
}

void StandartActionContinuous::TickSubActions(ActionGraphRunner& runner, float seconds) {
    Monster* character = runner.MasterCharacter();
    if (!character) return;
    for (ActionLink& link : SubActions) {
        if (!link.Processing) continue;
        link.Time += seconds;
        if (!std::isfinite(link.Time)) link.Time = 0;
        const ActionNode* head = character->Head();
        if (!(link.Time >= link.Period) || !head) continue;
        if (link.MasterActionType != static_cast<int>(head->Kind())) continue;
        // After a firing the time starts below zero; a period of none fires every tick.
        if (link.Period > 0 && link.Time >= 0)
            link.Time -= (std::floor(link.Time / link.Period) + 1) * link.Period;
        else
            link.Time = 0;
        FireSubActionLink(link, runner, false, false);
        return;  // the sub-action is the top of the stack now
    }
}

bool RunGraphMarker(ActionGraphRunner& runner, Monster& character, ActionNode& marker) {
    const auto* data = marker.As<action::CustomAction>();
    if (!data) return true;
    auto word = static_cast<GraphMarkerWord>(data->Action);
    if (word == GraphMarkerWord::RetimeSubActions) {
        auto* top = dynamic_cast<StandartActionContinuous*>(runner.Top());
        const ActionNode* next = nullptr;
        auto& queue = character.Actions();
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (&*it != &marker) continue;
            if (std::next(it) != queue.end()) next = &*std::next(it);
            break;
        }
        if (top) {
            for (ActionLink& link : top->SubActions) {
                if (link.Node && link.Node->IsFireAction())
                    if (auto* fire = std::get_if<SAFireData>(&link.Node->SAData))
                        fire->ActionType = 0;
                float t = EstimateStepTime(character, next);
                if (!(t > 0)) continue;
                link.Period = link.Period <= t ? t : std::ceil(link.Period / t - 1e-4f) * t;
            }
        }
        if (character.Head() == &marker) character.PopHeadAction();
        return true;
    }
    if (word != GraphMarkerWord::Continue) return true;  // its pick-up has used it
    if (runner.State == GraphRunState::Idle) {
        // A marker of a graph that was stopped or replaced.
        if (character.Head() == &marker) character.PopHeadAction();
        return true;
    }
    if (runner.IsSuspended()) return false;
    if (StandartAction* top = runner.Top())
        if (!top->OnFinished(runner)) return false;
    std::int32_t payload = data->Node;
    if (character.Head() == &marker) character.PopHeadAction();
    if (StandartAction* node = runner.FindNodeByAuid(payload)) node->Continue(runner);
    return true;
}

}  // namespace w9
