#include "control/orders/order_targets.h"

#include "ai/squad_ai_state.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "monster/monster.h"
#include "monster/selection.h"

namespace w9 {

std::vector<Monster*> OrderedCharacters() {
    // The order preview tries the order out on the main character alone.
    Monster* main = MainSelectedCharacter();
    if (main && main->TrialKind() == OrderTrialKind::Preview) return {main};
    return SelectedCharacters();
}

MoveMode ApproachGait(const Monster& character) {
    MoveMode mode = character.CurWalkType();
    bool fast = mode == MoveMode::Run || mode == MoveMode::Sprint || mode == MoveMode::RunCreep;
    return fast ? MoveMode::Run : MoveMode::Walk;
}

namespace {

ActionGraphRunner* RunningGraph(const Monster& character) {
    SquadAiState* state = SquadAi();
    CharacterAi* ai = state ? state->Find(character.Id()) : nullptr;
    return ai && ai->Graph.IsRunning() ? &ai->Graph : nullptr;
}

}  // namespace

bool SuspendRunningGraph(Monster& character) {
    ActionGraphRunner* graph = RunningGraph(character);
    if (!graph) return false;
    graph->Suspend();
    return true;
}

void StopRunningGraph(Monster& character) {
    if (ActionGraphRunner* graph = RunningGraph(character)) graph->Stop();
}

void ResumeSuspendedGraph(Monster& character, bool suspended) {
    if (suspended) character.QueueResumeActionGraph();
}

}  // namespace w9
