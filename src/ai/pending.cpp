// Neutral bodies of the squad AI's operations that are not written yet.
#include "ai/enemy_reaction.h"
#include "ai/item_scoring.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/attack_character_order.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/group_fire_orders.h"
#include "ai/orders/idle_watch_order.h"
#include "ai/orders/pose_orders.h"
#include "ai/orders/step_out_order.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai.h"
#include "ai/squad_ai_driver.h"
#include "ai/subplans/sub_plan.h"

namespace w9 {

OrderCallbacks GoToOrderCallbacks(CharacterOrderType) { return {}; }
OrderCallbacks ApproachOrderCallbacks(CharacterOrderType) { return {}; }
OrderCallbacks StepOutOrderCallbacks() { return {}; }
OrderCallbacks GroupFireOrderCallbacks(CharacterOrderType) { return {}; }
OrderCallbacks AimOrderCallbacks(CharacterOrderType) { return {}; }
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
void MakeTakeCoverOrder(OrderList&, Monster&, float, float) {}
CharacterOrder& MakeSearchGroundAndWaitOrder(OrderList& list, float seconds) {
    return PushOrder(list, CharacterOrderType::SearchGroundAndWait, {seconds, seconds, seconds});
}
Item* FindInHandBayonet(const Monster&) { return nullptr; }
Item* FindBayonet(const Monster&) { return nullptr; }
Item* FindLoadedLauncher(const Monster&) { return nullptr; }
bool MakeStepOutToFireOrderAt(Monster&, Monster&, OrderList&) { return false; }
CharacterOrder& MakeWatchPointOrder(OrderList& list, const Vector3& point) {
    return PushOrder(list, CharacterOrderType::WatchPoint, point);
}
OrderCallbacks TakeCoverCallbacks() { return {}; }
CharacterOrder& MakeAimAtPointOrder(OrderList& list, const Vector3& point, int aimMode) {
    return PushOrder(list, CharacterOrderType::AimAtPoint, point, std::int32_t(aimMode));
}
void MakeFireAlongLineOrder(OrderList&, Monster&, const Vector3&, bool) {}
OrderCallbacks WaitStoredTimeCallbacks() { return {}; }
OrderCallbacks HoldWhileTargetedCallbacks() { return {}; }
OrderCallbacks SearchGroundCallbacks() { return {}; }

float ScoreWeaponForRole(const Item&, int, bool) { return 0; }
bool HasCompatibleRounds(const Monster&, const Item&) { return false; }
GroundPick FindBestGroundItem(const Monster&, GroundItemScore, const Item*, int, float) {
    return {};
}
bool FindSideMemberWithOrder(int, int) { return false; }
float ScoreGroundWeapon(int, const Item*, int, float) { return -1000000.0f; }
float ScoreGroundAmmo(int, const Item*, int, float) { return -1000000.0f; }

void PushFlankAttackPlan(AiGroup&, MemberList) {}
std::unique_ptr<SubPlan> MakePeekFireSubPlan(Plan*) { return nullptr; }
std::unique_ptr<SubPlan> MakeSuppressSubPlan(Plan*) { return nullptr; }
std::unique_ptr<SubPlan> MakeGrenadeSubPlan(Plan*) { return nullptr; }
std::unique_ptr<SubPlan> MakeMoveToPointSubPlan(Plan*) { return nullptr; }

void ReactToAiEvent(Monster&, Monster&, int) {}

}  // namespace w9
