// Neutral bodies of the strategic world's operations that are not written yet.
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"

namespace w9 {

// A computer side's economy, production, orders and squads.
void StratSide::UpdateComputerSide(float /*s*/) {}
void StratSide::ReadSideFile(const std::string& /*file*/, bool /*refresh*/) {}
void StratSide::CheckOrders() {}

}  // namespace w9
