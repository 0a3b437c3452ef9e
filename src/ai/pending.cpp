// Neutral bodies of the squad AI's operations that are not written yet.
#include "ai/item_scoring.h"
#include "ai/orders/idle_watch_order.h"
#include "ai/orders/step_out_order.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_driver.h"
#include "ai/subplans/peek_fire_sub_plan.h"
#include "ai/subplans/sub_plan.h"

namespace w9 {

// Until the watcher's everyday life is written, a watcher just stands and watches.
OrderCallbacks IdleWatchCallbacks() {
    OrderCallbacks callbacks;
    callbacks.Update = [](Monster&, CharacterOrder&, int) { return true; };
    return callbacks;
}
void AlertIdleWatch(CharacterOrder&) {}
CharacterOrder& MakeIdleWatchOrder(OrderList& list) {
    return PushOrder(list, CharacterOrderType::IdleWatch, {}, IdleWatchRecord{});
}

bool IsScenarioObjectiveItem(const Item&) { return false; }

void SuspendAiForTalk(MonsterId) {}
void RebuildAttackGraph(Plan&) {}
void DropPeekPair(Plan&, const CheckPoint*) {}

}  // namespace w9
