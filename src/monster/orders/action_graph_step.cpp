#include "ai/actiongraph/action_graph_runner.h"
#include "ai/squad_ai_state.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {

void MonsterOrders::AdvanceActionGraph(float seconds) {
    Monster& self = SelfOf(*this);
    CountDownCharacterAi(self, seconds);
    TickActionGraph(self, seconds);
}

}  // namespace w9
