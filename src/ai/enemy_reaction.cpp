#include "ai/enemy_reaction.h"

#include <algorithm>
#include <vector>

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/group_fire_orders.h"
#include "ai/orders/personal_order.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "core/math/random.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr std::uint32_t SightMask = trace_mask::Ground;
constexpr float NearMissSq = 9;          // squared metres from the guess
constexpr float OutdoorSpreadSq = 2500;  // squared metres: a wrong guess lies farther
constexpr float ThreatStep = 5;          // metres from the character toward the guess
constexpr float GrenadeReach = 6;        // metres from the guess a throw may land
constexpr float MinSilencerCondition = 0.15f;
constexpr float NearShot = 75;  // metres within which a shot is easier to place
constexpr int GrenadeReactionsPerFrame = 2;
constexpr int GuardKind = 1;
constexpr int HoldKind = 4;

struct Loudness {
    float Level = 0;
    float Factor = 0;
};

// How loud a silenced shot of the weapon is, by the weapon and its rounds. Silencers the item
// data names as a weapon's own would count as (100, 0.2); the data lists none.
Loudness SilencedLoudness(const Item& weapon) {
    WeaponClass weaponClass = weapon.Type().Firing.Class;
    if (weaponClass == WeaponClass::Pistol || weaponClass == WeaponClass::Smg) return {110, 0.3f};
    const ItemType* ammo = weapon.GetAmmoType();
    float speed = ammo ? ammo->Ammo.MuzzleSpeed : 0;
    if (speed > 550) return {500, 1.0f};
    if (speed > 330) return {200, 0.6f};
    return {125, 0.4f};
}

const Item* WorkingSilencer(const Monster& shooter) {
    const Item* weapon = shooter.ItemInHand();
    const Item* silencer = weapon ? weapon->FindAttachment(AttachmentKind::Silencer) : nullptr;
    if (!silencer || silencer->GetCondition() < MinSilencerCondition) return nullptr;
    if (silencer->Type().Silencing <= 0) return nullptr;
    return silencer;
}

// The guess point lies in view, or the view is cut close to it.
bool IsNearlyVisible(const Monster& character, const Vector3& guess) {
    Level* level = CurrentLevel();
    if (!level) return true;
    Vector3 eye = character.GetEyePoint();
    Vector3 target = guess + Vector3{0, 0.5f, 0};
    TraceResult result;
    if (!level->TraceSegment(eye, target, SightMask, trace_mode::None, result)) return true;
    float missSq = LengthSquared(result.Point - guess);
    return missSq < NearMissSq && missSq < 2 * LengthSquared(result.Point - eye);
}

AiGroup* GroupOf(const Monster& character) {
    SquadAiState* state = SquadAi();
    return state ? state->Group(character.SideIndex(), character.AssignedToGroup()) : nullptr;
}

// The calm top plans of the side's groups, with their groups.
std::vector<std::pair<AiGroup*, Plan*>> CalmPlans(int side) {
    std::vector<std::pair<AiGroup*, Plan*>> plans;
    SideAiState* state = SquadAi() ? SquadAi()->Side(side) : nullptr;
    if (!state) return plans;
    for (const auto& group : state->Groups) {
        Plan* plan = group ? group->TopPlan() : nullptr;
        if (plan && plan->State() == PlanState::Calm) plans.emplace_back(group.get(), plan);
    }
    return plans;
}

// The guess is sent to the nearest two calm groups; the character's own counts ten times as far.
void CallLeaders(Monster& character, const Vector3& destination, const Vector3& guess) {
    struct Ranked {
        float Distance;
        Plan* Target;
    };
    std::vector<Ranked> ranked;
    AiGroup* own = GroupOf(character);
    for (auto [group, plan] : CalmPlans(character.SideIndex())) {
        Monster* leader = plan->GetLeader();
        if (!leader) continue;
        float distance = LengthSquared(leader->Position() - guess);
        if (group == own) distance *= 10;
        ranked.push_back({distance, plan});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.Distance < b.Distance; });
    if (ranked.size() > 2) ranked.resize(2);
    for (const Ranked& entry : ranked) {
        entry.Target->SetDestination(destination);
        Monster* leader = entry.Target->GetLeader();
        if (leader && leader != &character) FreePersonalOrder(*leader);
    }
}

// Whether the order holds a value that keeps it going after its first run.
bool HoldsData(const CharacterOrder& order) {
    if (std::holds_alternative<std::monostate>(order.Data)) return false;
    if (const std::int32_t* number = order.DataAs<std::int32_t>()) return *number != 0;
    return true;
}

}  // namespace

float SilencedLocateChance(float loudness, float factor, float distance) {
    float k = (2.4f * loudness - distance) * 0.41666666f;
    float p = k > 0 ? factor - factor * 50 / k : 0;
    if (p < 1 && distance < NearShot) p += (1 - distance / NearShot) * (1 - p);
    return p;
}

bool IsLeaderOfIdleGroupPlan(const Monster& character) {
    for (auto [group, plan] : CalmPlans(character.SideIndex()))
        if (plan->GetLeader() == &character) return true;
    return false;
}

void ReactToAiEvent(Monster& c, Monster& e, int alertedFlag) {
    if (HasPersonalOrder(c)) return;
    bool alerted = alertedFlag != 0;
    c.CancelActions(CancelScope::KeepUncancellable);
    PersonalOrder& personal = ReplacePersonalOrder(c);
    OrderList& orders = personal.Orders;

    float d = Length(e.Position() - c.Position());
    Vector3 guess = e.Position();
    guess.X += (RandomUnit() - 0.5f) * 0.2f * d;
    guess.Z += (RandomUnit() - 0.5f) * 0.2f * d;
    bool located = true;
    const CheckPoint* guessed = nullptr;

    if (WorkingSilencer(e)) {
        Loudness loud = SilencedLoudness(*e.ItemInHand());
        if (RandomUnit() > SilencedLocateChance(loud.Level, loud.Factor, d)) {
            located = false;
            std::vector<const CheckPoint*> spots =
                CollectVisibleOutdoorCheckPoints(c, OutdoorSpreadSq);
            if (!spots.empty()) guessed = spots[RandomInt(int(spots.size()))];
        }
    }
    if (located) guessed = FindCheckPointAt(guess, true);
    if (guessed) guess = guessed->StandPoint(PoseScale(e));

    bool nearlyVisible = IsNearlyVisible(c, guess);
    bool watch = !alerted || RandomUnit() <= 0.2f || !nearlyVisible;
    if (watch) {
        MakeWatchPointOrder(orders, guess);
    } else if (RandomUnit() < 0.3f) {
        if (const CheckPoint* spot = FindNearestUnwatchedSpot(c, {e.Id()}))
            MakeGoToPointCautiouslyOrder(orders, spot->StandPoint(PoseScale(c)), 0);
    }

    bool busy = false;
    if (!orders.empty()) {
        CharacterOrder& first = orders.front();
        bool running = first.Callbacks.Update && first.Callbacks.Update(c, first, 0, GameRandom());
        busy = HoldsData(first);
        if (!running) orders.pop_front();
        if (!alerted && RandomUnit() < 0.8f)
            PushOrder(orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Lay));
    }

    if (nearlyVisible && MakeFireAlongLineOrder(orders, c, guess, false)) {
        PushOrder(orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Sit));
        if (alerted && !(RandomUnit() > 0.8f)) busy = true;
    }

    AiGroup* group = GroupOf(c);
    int kind = group ? group->Behaviour().Kind : -1;
    bool kindOk = kind != HoldKind && kind != GuardKind;
    bool takeCover = !busy && kindOk;
    if (!takeCover && !located) takeCover = RandomUnit() < 0.5f || IsLeaderOfIdleGroupPlan(c);
    if (takeCover) {
        Vector3 threat = c.Position() + Normalize(guess - c.Position()) * ThreatStep;
        if (const CheckPoint* cover = FindCoverCheckPoint(threat, c, 100, 10000)) {
            Vector3 stand = cover->StandPoint(PoseScale(c));
            c.CancelActions(CancelScope::KeepUncancellable);
            orders.clear();
            MakeWatchPointOrder(orders, guess);
            MakeGoToPointCautiouslyOrder(orders, stand, 0);
            PushOrder(orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Stand));
            for (auto [ownGroup, plan] : CalmPlans(c.SideIndex()))
                if (plan->GetLeader() == &c) {
                    plan->SetDestination(stand);
                    plan->ApplyDestination();
                    break;
                }
        }
    }

    if (!alerted && located) CallLeaders(c, guessed ? guess : e.Position(), guess);

    personal.TimeLeft = located ? 15 : 8;
    personal.EndWhenDone = true;
    personal.Delay = alerted ? 2 * RandomUnit() + 1 : RandomUnit() + 0.5f;

    SquadAiState* state = SquadAi();
    if (located && state && state->ReactionCount < GrenadeReactionsPerFrame) {
        if (Item* grenade = c.FindGrenade(false)) {
            Vector3 landing = guess;
            float seed = 0;
            ScatterAimPoint(c, landing, seed, false, GameRandom());
            ComputeShotGeometry(c, landing, c.CurrentPose(), grenade);
            if (Length(landing - guess) < GrenadeReach &&
                IsPointUnseenBySide(c.SideIndex(), landing + Vector3{0, 0.1f, 0})) {
                MakeThrowAtPointOrder(orders, landing, c.Position());
                ++state->ReactionCount;
            }
        }
    }
    if (orders.empty()) FreePersonalOrder(c);
}

}  // namespace w9
