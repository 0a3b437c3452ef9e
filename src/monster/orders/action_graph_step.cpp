#include "ai/actiongraph/action_graph_runner.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {

void MonsterOrders::AdvanceActionGraph(float seconds) { TickActionGraph(SelfOf(*this), seconds); }

}  // namespace w9
