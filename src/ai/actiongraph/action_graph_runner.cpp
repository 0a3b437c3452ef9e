#include "ai/actiongraph/action_graph_runner.h"

#include "ai/squad_ai_state.h"
#include "monster/monster.h"

namespace w9 {

// No graph is loaded into a runner yet: it stays idle and hands every event back.
bool ActionGraphRunner::Update(Monster&, float) { return m_Running && !m_Suspended; }

bool ActionGraphRunner::HandleEvent(Monster&, int) { return false; }

void TickActionGraph(Monster& character, float seconds) {
    SquadAiState* state = SquadAi();
    if (CharacterAi* ai = state ? state->Find(character.Id()) : nullptr)
        ai->Graph.Update(character, seconds);
}

}  // namespace w9
