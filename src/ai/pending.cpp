// Neutral bodies of the squad AI's operations that are not written yet.
#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_text.h"
#include "ai/item_scoring.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_driver.h"
#include "ai/subplans/sub_plan.h"
#include "core/files/text_reader.h"

namespace w9 {

bool ActionGraphRunner::RunCustomAction(Monster&, ActionNode&) { return true; }
void ActionGraphRunner::Start() {}
void ActionGraphRunner::Stop() {}
void ActionGraphRunner::Suspend() {}
void ActionGraphRunner::Resume() {}
void ActionGraphRunner::Reset() {}
void ActionGraphRunner::Tick(float) {}
EventResult ActionGraphRunner::HandleEvent(std::unique_ptr<ActionGraphEvent>, EventHandler*) {
    return EventResult::NotHandled;
}
bool ActionGraphRunner::HandleEvent(Monster&, int) { return false; }
void ActionGraphRunner::ReturnFromHandler(EventHandler&) {}
void ActionGraphRunner::ScanEnemies(Monster&) {}
void ActionGraphRunner::Save(TextStream&) const {}
std::optional<FileError> ActionGraphRunner::Load(TextReader&) { return std::nullopt; }
bool ActionGraphRunner::HasExceptionHandlerOnStack() const { return false; }

int StandartAction::Execute(ActionGraphRunner&, StandartAction*, bool, bool) { return 0; }
bool StandartAction::CanStart(ActionGraphRunner&) { return true; }
bool StandartAction::OnFinished(ActionGraphRunner&) { return true; }
void StandartAction::OnStop(ActionGraphRunner&) {}
void StandartAction::Continue(ActionGraphRunner&) {}
void StandartAction::Load(GraphReader&) {}
void StandartAction::Save(TextStream&, bool) const {}
void StandartActionContinuous::Load(GraphReader&) {}
void StandartActionContinuous::Save(TextStream&, bool) const {}
int StandartActionContinuous::Execute(ActionGraphRunner&, StandartAction*, bool, bool) { return 0; }
void StandartActionContinuous::TickSubActions(ActionGraphRunner&, float) {}
void ParametrizedAction::Load(GraphReader&) {}
void ParametrizedAction::Save(TextStream&, bool) const {}
int ParametrizedAction::Execute(ActionGraphRunner&, StandartAction*, bool, bool) { return 0; }
bool ParametrizedAction::OnFinished(ActionGraphRunner&) { return true; }
void ParametrizedAction::OnStop(ActionGraphRunner&) {}
void ParametrizedAction::Continue(ActionGraphRunner&) {}
void ControlNode::Load(GraphReader&) {}
void ControlNode::Save(TextStream&, bool) const {}
int ControlNode::Execute(ActionGraphRunner&, StandartAction*, bool, bool) { return 0; }
void ControlNode::Continue(ActionGraphRunner&) {}
void EventHandler::Load(GraphReader&) {}
void EventHandler::Save(TextStream&, bool) const {}
bool EventHandler::OnFinished(ActionGraphRunner&) { return true; }
void EventHandler::Continue(ActionGraphRunner&) {}
void CustomAction::Load(GraphReader&) {}
void CustomAction::Save(TextStream&, bool) const {}
int CustomAction::Execute(ActionGraphRunner&, StandartAction*, bool, bool) { return 0; }
void CustomAction::Continue(ActionGraphRunner&) {}

GraphReader::GraphReader(TextReader& in, ActionGraphRunner* runner) : m_In(in), m_Runner(runner) {}
std::unique_ptr<StandartAction> LoadActionNode(GraphReader&) { return nullptr; }
void SaveActionLinks(TextStream&, const ActionLinkList&, bool) {}
ActionLinkList LoadActionLinks(GraphReader&) { return {}; }
void SaveSubActionData(TextStream&, const SubActionData&) {}
std::optional<SubActionData> LoadSubActionData(GraphReader&) { return std::nullopt; }
GraphReadResult ReadGraphText(std::string_view, std::string, ActionGraphRunner*) { return {}; }

}  // namespace w9
