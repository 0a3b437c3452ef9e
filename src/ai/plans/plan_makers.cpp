// The makers of the plan types: a group's new plan by its type number, and the plans a save
// names, made with their defaults before they read their fields.
#include "ai/ai_group.h"
#include "ai/plans/area_sweep_plans.h"
#include "ai/plans/check_point_round_plan.h"
#include "ai/plans/flank_attack_plan.h"
#include "ai/plans/investigate_plan.h"
#include "ai/plans/own_orders_plans.h"
#include "ai/plans/retreat_plans.h"
#include "ai/squad_ai_driver.h"
#include "ai/subplans/sub_plan.h"
#include "monster/monster.h"

namespace w9 {

std::unique_ptr<Plan> MakeOtherPlanOfType(PlanType type) {
    switch (type) {
        case PlanType::OwnOrders: return std::make_unique<OwnOrdersPlan>();
        case PlanType::CheckPointRound: return std::make_unique<CheckPointRoundPlan>();
        case PlanType::AreaSweep: return std::make_unique<AreaSweepPlan>();
        case PlanType::CarefulAreaSweep: return std::make_unique<CarefulAreaSweepPlan>();
        case PlanType::BoundingAdvance: return std::make_unique<BoundingAdvancePlan>();
        case PlanType::Retreat: return std::make_unique<RetreatPlan>();
        case PlanType::NoWeapon: return std::make_unique<NoWeaponPlan>();
        case PlanType::HoldOrders: return std::make_unique<HoldOrdersPlan>();
        case PlanType::Investigate: return std::make_unique<InvestigatePlan>();
        case PlanType::FlankAttack: return std::make_unique<FlankAttackPlan>();
        case PlanType::Watch: return std::make_unique<WatchPlan>();
        case PlanType::ScriptedIdle: return std::make_unique<ScriptedIdlePlan>();
        case PlanType::ScriptedPursuit: return std::make_unique<ScriptedPursuitPlan>();
        default: return nullptr;
    }
}

void PushGroupPlan(AiGroup& group, int type, AreaTreeNode*& area, int areaShare) {
    switch (PlanType(type)) {
        case PlanType::OwnOrders: group.PushPlan(std::make_unique<OwnOrdersPlan>(group)); break;
        case PlanType::CheckPointRound:
            group.PushPlan(std::make_unique<CheckPointRoundPlan>(group));
            break;
        case PlanType::AreaSweep:
            group.PushPlan(std::make_unique<AreaSweepPlan>(group, area, areaShare));
            break;
        case PlanType::CarefulAreaSweep:
            group.PushPlan(std::make_unique<CarefulAreaSweepPlan>(group, area, areaShare));
            break;
        case PlanType::BoundingAdvance:
            group.PushPlan(std::make_unique<BoundingAdvancePlan>(group, area, areaShare));
            break;
        case PlanType::Retreat: group.PushPlan(std::make_unique<RetreatPlan>(group)); break;
        case PlanType::NoWeapon: group.PushPlan(std::make_unique<NoWeaponPlan>(group)); break;
        case PlanType::Watch: group.PushPlan(std::make_unique<WatchPlan>(group)); break;
        case PlanType::ScriptedIdle:
            group.PushPlan(std::make_unique<ScriptedIdlePlan>(group));
            break;
        default: break;
    }
}

void PushFlankAttackPlan(AiGroup& group, MemberList batch) {
    group.PushPlan(std::make_unique<FlankAttackPlan>(group, std::move(batch)));
}

void PushInvestigatePlan(AiGroup& group, Monster& body, Monster& finder) {
    group.PushPlan(
        std::make_unique<InvestigatePlan>(group, body.Position(), body.Id(), finder.Id()));
}

void PushPursuitPlan(AiGroup& group, Monster& character) {
    group.PushPlan(std::make_unique<ScriptedPursuitPlan>(group, character.Id()));
}

}  // namespace w9
