// A computer side in every step: it earns from its sectors and pays for its squads, disbands what
// it cannot keep, makes new squads at its production centre, merges squads that share a task and
// hands its open orders to the squads that suit them best.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "quest/quest_events.h"
#include "strategy/ai/ai_squads.h"
#include "strategy/ai/strat_orders.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

constexpr float SecondsPerDay = 86400;
constexpr float DistributionPeriod = 0.3f;
constexpr float HeldThisPass = 1000000;  // time on order of a squad given an order in this pass
constexpr float MapTimerPeriod = 3;
constexpr float MergeRadius = 2;
constexpr int SmallestSquad = 6;
constexpr int SquadSizeSpread = 6;

bool Alive(const StratAISquad& squad) { return !squad.Removed && squad.Strength > 0; }

bool SameTask(const StratOrder& a, const StratOrder& b) {
    return &a == &b ||
           (a.Kind == b.Kind && a.TargetSector == b.TargetSector && a.TargetSquad == b.TargetSquad);
}

// Earns, pays and disbands; the income that counts, or 0 for a side of fewer than two sectors.
void KeepAccounts(StratSide& side, float days) {
    StratWorld* world = StrategicWorld();
    float income = 0;
    int owned = 0;
    for (int id = 0; world && id < MaxSectors; ++id) {
        const StratSector* sector = world->Sector(id);
        if (!sector || sector->OwnerSide != side.Index) continue;
        side.Money += days * static_cast<float>(sector->Income);
        income += static_cast<float>(sector->Income);
        ++owned;
    }
    int living = 0;
    for (const auto& squad : side.Squads) {
        if (!Alive(*squad)) continue;
        side.Money -= days;
        ++living;
    }
    if (owned < 2) income = 0;
    if (income >= static_cast<float>(living)) return;
    side.Money = 0;
    const auto& players = StratSquads();
    if (players.empty()) return;
    const Vector2 player = players.front()->Position;
    const float limit = income + (income < 1 ? 1 : 3);
    while (static_cast<float>(living) >= limit) {
        StratAISquad* farthest = nullptr;
        float farthestDistance = -1;
        for (const auto& squad : side.Squads) {
            if (!Alive(*squad)) continue;
            float dx = squad->X - player.X, dy = squad->Y - player.Y;
            float d = dx * dx + dy * dy;
            if (d > farthestDistance) {
                farthest = squad.get();
                farthestDistance = d;
            }
        }
        if (!farthest) break;
        farthest->Removed = true;
        --living;
    }
}

void ChooseProductionCentre(StratSide& side, Random& draws) {
    StratWorld* world = StrategicWorld();
    if (!world) return;
    const StratSector* centre = world->Sector(side.ProductionCenter);
    if (centre && centre->OwnerSide == side.Index) return;
    std::vector<int> owned;
    for (int id = 0; id < MaxSectors; ++id) {
        const StratSector* sector = world->Sector(id);
        if (sector && sector->OwnerSide == side.Index) owned.push_back(id);
    }
    side.ProductionCenter = owned.empty() ? -1 : owned[draws.Int(static_cast<int>(owned.size()))];
}

void Produce(StratSide& side, Random& draws) {
    StratWorld* world = StrategicWorld();
    const StratSector* centre = world ? world->Sector(side.ProductionCenter) : nullptr;
    if (!centre || side.Money <= side.MemberCost) return;
    if (side.NextProducedSize <= 0)
        side.NextProducedSize = SmallestSquad + draws.Int(SquadSizeSpread);
    float price = static_cast<float>(side.NextProducedSize) * side.MemberCost;
    if (side.Money < price) return;
    side.Money -= price;
    side.AddSquad(centre->X, centre->Y, side.NextProducedSize);
    side.Redistribute = true;
    side.NextProducedSize = -1;
}

void Merge(StratSide& side) {
    auto& squads = side.Squads;
    for (std::size_t i = 0; i < squads.size(); ++i) {
        StratAISquad& p = *squads[i];
        StratOrder* pOrder = Alive(p) ? CurrentOrder(side, p) : nullptr;
        if (!pOrder) continue;
        for (std::size_t j = i + 1; j < squads.size(); ++j) {
            StratAISquad& q = *squads[j];
            if (!Alive(q) || std::abs(p.X - q.X) >= MergeRadius ||
                std::abs(p.Y - q.Y) >= MergeRadius)
                continue;
            StratOrder* qOrder = CurrentOrder(side, q);
            if (!qOrder || !SameTask(*pOrder, *qOrder)) continue;
            if (static_cast<float>(p.Strength + q.Strength) >= pOrder->Values.MaxMercs) continue;
            if (MapDistance(p.X - q.X, p.Y - q.Y) >= MergeRadius) continue;
            p.Strength += q.Strength;
            float sum = static_cast<float>(p.Strength);
            float t = static_cast<float>(q.Strength);
            p.Morale = (t * q.Morale + sum * p.Morale) / (sum + t);
            p.SmoothedStrength = (t * q.SmoothedStrength + sum * p.SmoothedStrength) / (sum + t);
            q.Removed = true;
        }
    }
}

void Distribute(StratSide& side, float s) {
    side.NotDistributedFor += s;
    if (side.NotDistributedFor <= DistributionPeriod && !side.Redistribute && !side.OrdersChanged)
        return;
    HandOutMemo memo;
    // The squads' current orders, kept up to date as squads take orders: the pass adds and
    // removes no order or squad.
    std::vector<StratOrder*> currents;
    currents.reserve(side.Squads.size());
    for (const auto& squad : side.Squads) currents.push_back(CurrentOrder(side, *squad));
    // Taking an order leaves a squad alive and free: the squads that may take one stay these.
    std::vector<std::size_t> free;
    for (std::size_t j = 0; j < side.Squads.size(); ++j) {
        if (Alive(*side.Squads[j]) && side.Squads[j]->State == ai_squad::Free) free.push_back(j);
    }
    for (std::size_t i = 0; i < side.Orders.size(); ++i) {
        StratOrder& order = side.Orders[i];
        if (order.Closed || order.Deferred || !TakesAnySquad(side, order)) continue;
        StratAISquad* best = nullptr;
        std::size_t bestIndex = 0;
        float bestScore = 0;
        // Scoring moves no squad and changes no order's squads: the order's target squad and
        // what the memo learns stay true until a squad takes the order.
        const StratAISquad* target = OrderTargetSquad(order);
        memo.Forget();
        for (std::size_t j : free) {
            StratAISquad& squad = *side.Squads[j];
            if (squad.Order == order.Id) continue;
            float score = ScoreSquadForHandOut(side, order, squad, target, currents[j], memo);
            if (score > bestScore) {
                best = &squad;
                bestIndex = j;
                bestScore = score;
            }
        }
        if (!best) continue;
        // A squad may take several orders in one pass: it finds its way once, to the last.
        SetSquadOrder(side, *best, order.Id, false);
        currents[bestIndex] = CurrentOrder(side, *best);
        best->TimeOnOrder = HeldThisPass;
    }
    for (auto& squad : side.Squads) {
        if (squad->TimeOnOrder != HeldThisPass) continue;
        squad->TimeOnOrder = 0;
        PlanSquadRoute(side, *squad);
    }
    side.NotDistributedFor = 0;
    side.Redistribute = side.OrdersChanged = false;
}

}  // namespace

StratOrder& StratSide::GetOrCreateOrder(OrderKind kind, int target, float outerPriority,
                                        float outerUrgency) {
    OrdersChanged = true;
    const bool onSquad = kind == OrderKind::Chase || kind == OrderKind::Retreat;
    for (StratOrder& order : Orders) {
        if (order.Closed || order.Kind != kind) continue;
        if ((onSquad ? order.TargetSquad : order.TargetSector) == target) return order;
    }
    StratOrder order;
    order.Id = NextOrderId++;
    order.Kind = kind;
    (onSquad ? order.TargetSquad : order.TargetSector) = target;
    order.OuterPriority = outerPriority;
    order.OuterUrgency = outerUrgency;
    if (const AIManager* manager = Manager ? Manager : StrategicAi())
        order.Values = manager->Coefficients(kind);
    order.BasePriority = order.Values.MaxPriority;
    order.BaseUrgency = order.Values.Urgency;
    if (kind == OrderKind::Defend) {
        StratWorld* world = StrategicWorld();
        if (const StratSector* sector = world ? world->Sector(target) : nullptr) {
            order.Values.MinMercs = std::trunc(sector->DefenceFactor);
            order.Values.MaxMercs = std::trunc(3 * sector->DefenceFactor);
        }
    }
    SetOrderKindValues(order);
    Orders.insert(Orders.begin(), std::move(order));
    return Orders.front();
}

void StratSide::UpdateComputerSide(float s) {
    AIManager* manager = StrategicAi();
    if (!manager) return;
    Random& draws = manager->Draws();
    KeepAccounts(*this, s * StrategicTimeUnit / SecondsPerDay);
    ChooseProductionCentre(*this, draws);
    Produce(*this, draws);
    MapTimer += s;
    if (MapTimer > MapTimerPeriod) MapTimer = 0;
    Merge(*this);
    // A squad's step may add squads or orders to the side: the squads are walked by id.
    std::vector<int> ids;
    ids.reserve(Squads.size());
    for (const auto& squad : Squads)
        if (Alive(*squad)) ids.push_back(squad->Id);
    for (int id : ids)
        if (StratAISquad* squad = FindSquad(id); squad && Alive(*squad))
            UpdateAiSquad(*this, *squad, s);
    Distribute(*this, s);
    for (std::size_t i = 0; i < Orders.size(); ++i)
        if (!Orders[i].Closed) UpdateOrder(*this, Orders[i], s);
}

void StratSide::CheckOrders() {
    AIManager* manager = StrategicAi();
    for (StratOrder& order : Orders) {
        if (order.Closed || !order.ClosesWithTarget) continue;
        StratAISquad* target = manager ? manager->FindSquadByCode(order.TargetSquad) : nullptr;
        if (!target || target->Removed) order.Closed = true;
    }
    for (auto& squad : Squads) {
        StratOrder* order = CurrentOrder(*this, *squad);
        if (order && order->Closed) SetSquadOrder(*this, *squad, -1);
    }
}

void StratSide::RemoveDeadAndClosed() {
    for (auto& squad : Squads)
        if (squad->Removed || squad->Strength <= 0) ForgetAiSquad(*this, *squad);
    std::erase_if(Squads, [](const auto& squad) { return squad->Removed || squad->Strength <= 0; });
    for (StratOrder& order : Orders) {
        if (!order.Closed) continue;
        if (order.Quest) PostQuestEvent(fmt::format("Order canceled {}", order.QuestText));
        for (auto& squad : Squads) {
            if (squad->Order == order.Id) squad->Order = -1;
            if (squad->DeferredOrder == order.Id) squad->DeferredOrder = -1;
        }
    }
    std::erase_if(Orders, [](const StratOrder& order) { return order.Closed; });
}

}  // namespace w9
