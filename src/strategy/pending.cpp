// Neutral bodies of the strategic world's operations that are not written yet.
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strategic_time.h"

namespace w9 {

void ShowWholeMapWhenNoLevel() {}
void CreateSectorMapParams() {}
void CreateSectorMapObject() {}
void DeleteSectorMapObject() {}
void DeleteSectorMapParams() {}
void StratSide::Update(float) {}
void StratSide::CheckOrders() {}

}  // namespace w9
