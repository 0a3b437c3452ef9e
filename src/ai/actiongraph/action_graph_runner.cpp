#include "ai/actiongraph/action_graph_runner.h"

namespace w9 {

// No graph is loaded into a runner yet: it stays idle and hands every event back.
bool ActionGraphRunner::Update(Monster&, float) { return m_Running && !m_Suspended; }

bool ActionGraphRunner::HandleEvent(Monster&, int) { return false; }

}  // namespace w9
