#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {

bool MonsterOrders::AppendMoveTo(const Vector3& point, int moveMode, int option) {
    Monster& self = SelfOf(*this);
    ActionList plan = self.PlanMove(point, moveMode, false, option);
    if (plan.empty()) return false;
    self.EnqueueActions(std::move(plan));
    return true;
}

bool MonsterOrders::OrderMoveTo(const Vector3& point, int moveMode, int option) {
    SelfOf(*this).CancelActions(CancelScope::KeepUncancellable);
    return AppendMoveTo(point, moveMode, option);
}

}  // namespace w9
