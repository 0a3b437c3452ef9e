// The kinds of orders of a computer side: what each is worth to a squad, whom it takes, where it
// leads and what a squad does on arrival.
#include "strategy/ai/strat_orders.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <string>

#include "quest/quest_events.h"
#include "strategy/ai/ai_squads.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/squads_in_level.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

constexpr int EnemyStrikesFirstText = 502;
constexpr float QuestValueFactor = 1.5f;
constexpr float NearFullShare = 0.8f;
constexpr float NearTheSameDistance = 0.8f;  // a change of order must bring the squad this near
constexpr float NoDistanceFactorUrgency = 500;
constexpr float PatrolMinDistance = 60;
constexpr float MaxReadiness = 3;
constexpr float ChaseMaxTimeAssigned = 10;
constexpr float RestMinLosses = 3;
constexpr float RestMinFatigue = 500;
constexpr int Enemy = 1;
constexpr int AmbushedEntry = 1;

StratSector* SectorOf(int id) {
    StratWorld* world = StrategicWorld();
    return world ? world->Sector(id) : nullptr;
}

StratAISquad* TargetSquad(const StratOrder& order) {
    AIManager* manager = StrategicAi();
    StratAISquad* squad = manager ? manager->FindSquadByCode(order.TargetSquad) : nullptr;
    return squad && !squad->Removed ? squad : nullptr;
}

bool Owns(const StratSide& side, int sectorId) {
    const StratSector* sector = SectorOf(sectorId);
    return sector && sector->OwnerSide == side.Index;
}

bool ForceHidden(int sectorId) {
    const StratSector* sector = SectorOf(sectorId);
    return !sector || sector->ForceHidden;
}

float Distance(Vector2 a, float x, float y) { return MapDistance(a.X - x, a.Y - y); }

// The strength the side's orders of the kinds on the sector hold, with delta more.
int HeldOnSector(const StratSide& side, int sectorId, bool defendToo) {
    int held = 0;
    for (const StratOrder& order : side.Orders) {
        if (order.Closed || order.TargetSector != sectorId) continue;
        if (order.Kind == OrderKind::AttackLocation ||
            (defendToo && order.Kind == OrderKind::Defend))
            held += order.AssignedStrength;
    }
    return held;
}

float BaseValue(const StratOrder& order, int delta) {
    if (order.Closed) return -1;
    float p = (order.Quest ? QuestValueFactor : 1.0f) * order.Values.MaxPriority;
    int minMercs = static_cast<int>(order.Values.MinMercs);
    int maxMercs = static_cast<int>(order.Values.MaxMercs);
    int nearFull = static_cast<int>(order.Values.MaxMercs * NearFullShare);
    int a = order.AssignedStrength;
    int after = a + delta;
    bool adding = delta > 0;
    if (a < minMercs) return adding && after < minMercs ? 0 : p;
    if (!adding) return after < minMercs ? p : 0;
    if (a >= nearFull) return after <= maxMercs ? 0.3f * p : 0;
    if (after < nearFull) return p;
    return after <= maxMercs ? 0.8f * p : 0;
}

// Whether the squad stands in the sector: on its map sign, or with its id.
bool StandsIn(const StratAISquad& squad, int sectorId) {
    return squad.SectorId == sectorId || OnSectorSign(squad.X, squad.Y, sectorId);
}

void DefendArrival(StratSide& side, StratOrder& order, StratAISquad& squad) {
    order.Unbreakable = false;
    squad.SectorId = order.TargetSector;
    StratSector* sector = SectorOf(order.TargetSector);
    if (!sector) return;
    if (IsPlayerInLoadedSector(sector->Id())) {
        EnterLoadedSector(squad);
        return;
    }
    int code = GlobalCodeOfSideIndex(side.Index);
    if (sector->OwnerSide != side.Index) {
        AIManager* manager = StrategicAi();
        if (StratSide* owner = manager ? manager->Side(sector->OwnerSide) : nullptr) {
            for (const auto& guard : owner->Squads)
                if (!guard->Removed && guard->SectorId == sector->Id()) return;
        }
        sector->OwnerSide = side.Index;
        PostQuestEvent(fmt::format("Sector {} captured by {}", sector->Name, code));
    }
    PostQuestEvent(fmt::format("SECTOR {} SECURED BY {}", sector->Name, code));
}

void AttackArrival(StratSide& side, int orderId, StratAISquad& squad) {
    StratOrder* attack = side.FindOrder(orderId);
    if (!attack) return;
    int defendId = -1;
    if (attack->Quest) {
        StratOrder copy = *attack;
        const StratSector* sector = SectorOf(copy.TargetSector);
        StratOrder& defend = side.GetOrCreateOrder(OrderKind::Defend, copy.TargetSector,
                                                   copy.OuterPriority, copy.OuterUrgency);
        defend.RouteBlend = 0.9f;
        defend.Quest = true;
        defend.Values.Urgency = defend.OuterUrgency;
        defend.QuestText =
            fmt::format("After AL : Defend sector {} order", sector ? sector->Name : std::string());
        defend.QuestCounter = copy.QuestCounter;
        defend.Values.MinMercs = copy.Values.MinMercs;
        defend.Values.MaxMercs = copy.Values.MaxMercs;
        defendId = defend.Id;
    } else {
        defendId = side.GetOrCreateOrder(OrderKind::Defend, attack->TargetSector).Id;
    }
    SetSquadOrder(side, squad, defendId);
}

// The player's squad that the chase caught: the one the target mirrors, else the first.
StratSquad* CaughtPlayerSquad(const StratAISquad* target) {
    auto& squads = StratSquads();
    for (auto& squad : squads)
        if (target && squad->MirrorSquad == target->Id) return squad.get();
    return squads.empty() ? nullptr : squads.front().get();
}

void ChaseArrival(StratSide& side, StratOrder& order, StratAISquad& squad) {
    StratAISquad* target = TargetSquad(order);
    SetSquadOrder(side, squad, -1);
    StratWorld* world = StrategicWorld();
    StratSector* p = world ? world->FindSectorAt(squad.X, squad.Y, -1) : nullptr;
    constexpr int Player = static_cast<int>(StratSideIndex::Player);
    bool mirror = target && target->Side == Player;
    bool involved = mirror;
    if (!involved && p && IsPlayerSquadInSector(p->Id())) {
        StratSide* playerSide = PlayerStratSide();
        if (playerSide && !playerSide->Squads.empty() &&
            AreSquadsHostile(*playerSide->Squads.front(), squad) == Enemy)
            involved = true;
    }
    bool playerThere = p && IsPlayerInLoadedSector(p->Id());
    if (involved) {
        // A squad that caught the player's own squad always strikes: letting it go would have it
        // chase the same squad again at every step.
        if (p && !mirror && !SquadWillEnterSector(squad, p->Id())) {
            if (target) StartSquadFight(squad, *target);
            return;
        }
        squad.AttackedByPlayer = true;
        if (!playerThere) {
            AskPlayer(PromptKind::Ok, EnemyStrikesFirstText);
            if (StratSquad* caught = CaughtPlayerSquad(target))
                squad.SectorId = caught->StartSectorEntry(p, &squad, AmbushedEntry);
            return;
        }
        squad.SectorId = p->Id();
        EnterLoadedSector(squad);
        return;
    }
    if (!playerThere) {
        if (target) StartSquadFight(squad, *target);
        return;
    }
    squad.SectorId = p->Id();
    EnterLoadedSector(squad);
}

}  // namespace

StratOrder* CurrentOrder(StratSide& side, const StratAISquad& squad) {
    return squad.Order < 0 ? nullptr : side.FindOrder(squad.Order);
}

StratOrder* DeferredOrderOf(StratSide& side, const StratAISquad& squad) {
    return squad.DeferredOrder < 0 ? nullptr : side.FindOrder(squad.DeferredOrder);
}

namespace {

// Whether a squad of the side that no enemy troubles stands in the sector.
bool SquadStandsIn(const StratSide& side, int sectorId) {
    for (const auto& other : side.Squads) {
        if (!other->Removed && other->SectorId == sectorId && other->HostileNear <= 0) return true;
    }
    return false;
}

}  // namespace

void HandOutMemo::Forget() {
    for (auto& known : m_HeldKnown) known.fill(false);
    m_Stands.fill(0);
    m_PointOf = nullptr;
}

int HandOutMemo::HeldOnSector(const StratSide& side, int sectorId, bool defendToo) {
    if (sectorId < 0 || sectorId >= Sectors) return w9::HeldOnSector(side, sectorId, defendToo);
    const int kinds = defendToo ? 1 : 0;
    if (!m_HeldKnown[kinds][sectorId]) {
        m_Held[kinds][sectorId] = w9::HeldOnSector(side, sectorId, defendToo);
        m_HeldKnown[kinds][sectorId] = true;
    }
    return m_Held[kinds][sectorId];
}

bool HandOutMemo::SquadStandsIn(const StratSide& side, int sectorId) {
    if (sectorId < 0 || sectorId >= Sectors) return w9::SquadStandsIn(side, sectorId);
    if (m_Stands[sectorId] == 0) m_Stands[sectorId] = w9::SquadStandsIn(side, sectorId) ? 2 : 1;
    return m_Stands[sectorId] == 2;
}

Vector2 HandOutMemo::TargetPoint(StratSide& side, StratOrder& order) {
    if (m_PointOf != &order) {
        m_Point = OrderTargetPoint(side, order);
        m_PointOf = &order;
    }
    return m_Point;
}

float ValueForStrength(StratSide& side, StratOrder& order, int delta, const StratAISquad& squad,
                       HandOutMemo* memo) {
    if (order.Closed) return -1;
    auto held = [&](bool defendToo) {
        return memo ? memo->HeldOnSector(side, order.TargetSector, defendToo)
                    : HeldOnSector(side, order.TargetSector, defendToo);
    };
    switch (order.Kind) {
        case OrderKind::AttackLocation:
            return Owns(side, order.TargetSector) ? 0 : BaseValue(order, delta);
        case OrderKind::Defend:
            if (held(false) + delta > order.Values.MaxMercs) return 0;
            return BaseValue(order, delta);
        case OrderKind::Chase: {
            // A chase of an enemy in the sector that the squad attacks or holds is worth that
            // order's priority more.
            order.Values.MaxPriority = order.BasePriority;
            const StratOrder* current = CurrentOrder(side, squad);
            const StratAISquad* target = TargetSquad(order);
            if (current && target &&
                (current->Kind == OrderKind::AttackLocation ||
                 current->Kind == OrderKind::Defend) &&
                StandsIn(*target, current->TargetSector))
                order.Values.MaxPriority += current->Values.MaxPriority;
            return BaseValue(order, delta);
        }
        case OrderKind::Patrol: {
            if (held(true) + delta > order.Values.MaxMercs) return 0;
            if (memo ? memo->SquadStandsIn(side, order.TargetSector)
                     : SquadStandsIn(side, order.TargetSector))
                return 0;
            return BaseValue(order, delta) * order.Readiness / MaxReadiness;
        }
        default: return BaseValue(order, delta);
    }
}

bool TakesAnySquad(StratSide& side, const StratOrder& order) {
    if (order.Closed) return false;
    if (order.Kind != OrderKind::Chase && order.Kind != OrderKind::Retreat) return true;
    const StratAISquad* target = TargetSquad(order);
    if (!target) return false;
    if (order.Kind == OrderKind::Retreat) return true;
    return order.TimeAssigned <= ChaseMaxTimeAssigned && target->SeenBy[side.Index];
}

namespace {

bool OnSquad(const StratOrder& order) {
    return order.Kind == OrderKind::Chase || order.Kind == OrderKind::Retreat;
}

// The same rules with a chase's or a retreat's target squad looked up once.
bool CanAcceptWith(StratSide& side, const StratOrder& order, const StratAISquad& squad,
                   const StratAISquad* target) {
    if (order.Closed) return false;
    switch (order.Kind) {
        case OrderKind::Ambush:
        case OrderKind::Defend: return !ForceHidden(order.TargetSector);
        case OrderKind::AttackLocation:
            return !Owns(side, order.TargetSector) && !ForceHidden(order.TargetSector);
        case OrderKind::Chase:
            if (!target || order.TimeAssigned > ChaseMaxTimeAssigned) return false;
            if (MapDistance(target->X - squad.X, target->Y - squad.Y) > 2 * order.Values.Urgency)
                return false;
            return target->SeenBy[side.Index];
        case OrderKind::Retreat:
            // While the threat is an enemy that has the squad in sight.
            return target && squad.SeenBy[target->Side] &&
                   AreSquadsHostile(squad, *target) == Enemy;
        default: return true;
    }
}

float DistanceWith(StratSide& side, StratOrder& order, const StratAISquad& squad,
                   const StratAISquad* target) {
    if (order.Kind == OrderKind::Retreat)
        return target ? MapDistance(target->X - squad.X, target->Y - squad.Y) : 0;
    if (order.Kind == OrderKind::Chase)
        return target ? MapDistance(target->X - squad.X, target->Y - squad.Y)
                      : MapDistance(squad.X, squad.Y);
    return Distance(OrderTargetPoint(side, order), squad.X, squad.Y);
}

}  // namespace

bool CanAccept(StratSide& side, const StratOrder& order, const StratAISquad& squad) {
    return CanAcceptWith(side, order, squad, OnSquad(order) ? TargetSquad(order) : nullptr);
}

namespace {

bool ChasesWith(const StratOrder& order, const StratOrder* current) {
    return order.Kind == OrderKind::Chase || (current && current->Kind == OrderKind::Chase);
}

// The score with the order's target squad, the squad's current order and the distance between
// them given; the memo, when there is one, answers the side's questions.
float ScoreWith(StratSide& side, StratOrder& order, const StratAISquad& squad,
                const StratAISquad* target, StratOrder* current, float d, HandOutMemo* memo) {
    if (current && squad.TimeOnOrder < current->Values.MinChangeTime &&
        order.Values.MaxPriority < current->Values.MaxPriority)
        return -1;
    if (!CanAcceptWith(side, order, squad, target)) return -1;
    switch (order.Kind) {
        case OrderKind::AttackLocation:
            if (Owns(side, order.TargetSector)) return 0;
            break;
        case OrderKind::Chase:
            if (!target || AreSquadsHostile(squad, *target) != Enemy) return 0;
            break;
        case OrderKind::Rest:
            if (squad.Losses < RestMinLosses || squad.Fatigue < RestMinFatigue) return 0;
            break;
        default: break;
    }
    float urgency = order.Values.Urgency;
    // Out of reach the worth need not be weighed, unless a chase takes its priority from it.
    bool chases = ChasesWith(order, current);
    if (d > urgency && !chases) return 0;
    float g = ValueForStrength(side, order, squad.Strength, squad, memo);
    if (order.Kind == OrderKind::Patrol && d < PatrolMinDistance) return 0;
    float v = g;
    if (current) {
        float l = ValueForStrength(side, *current, -squad.Strength, squad, memo);
        if (g != l) {
            v = g - l;
        } else {
            // A change between orders of one worth must bring the squad clearly nearer.
            float ratio = d / OrderDistanceToSquad(side, *current, squad);
            v = ratio >= NearTheSameDistance ? 0 : g;
        }
    }
    if (d > urgency) return 0;
    // An order without urgency weighs no distance (and scores only on its target point).
    float k = urgency > 0 && urgency < NoDistanceFactorUrgency ? 1 / urgency : 0;
    return ((urgency - d) * k + 1) * v * static_cast<float>(squad.Strength);
}

}  // namespace

float ScoreSquad(StratSide& side, StratOrder& order, const StratAISquad& squad) {
    if (order.Closed || squad.DeferredOrder >= 0) return -1;
    const StratAISquad* target = OnSquad(order) ? TargetSquad(order) : nullptr;
    return ScoreWith(side, order, squad, target, CurrentOrder(side, squad),
                     DistanceWith(side, order, squad, target), nullptr);
}

const StratAISquad* OrderTargetSquad(const StratOrder& order) {
    return OnSquad(order) ? TargetSquad(order) : nullptr;
}

float ScoreSquadForHandOut(StratSide& side, StratOrder& order, const StratAISquad& squad,
                           const StratAISquad* target, StratOrder* current, HandOutMemo& memo) {
    if (order.Closed || squad.DeferredOrder >= 0) return -1;
    const float d = OnSquad(order) ? DistanceWith(side, order, squad, target)
                                   : Distance(memo.TargetPoint(side, order), squad.X, squad.Y);
    // Beyond the urgency nothing but a chase scores, and a chase refuses a squad beyond twice
    // its urgency from the target; the rules before those tests change nothing.
    if (!ChasesWith(order, current) && d > order.Values.Urgency) return 0;
    if (order.Kind == OrderKind::Chase && d > 2 * order.Values.Urgency) return -1;
    return ScoreWith(side, order, squad, target, current, d, &memo);
}

Vector2 OrderTargetPoint(StratSide& side, StratOrder& order) {
    int sectorId = order.TargetSector;
    if (order.Kind == OrderKind::Chase) {
        if (const StratAISquad* target = TargetSquad(order)) return {target->X, target->Y};
        return {0, 0};
    }
    if (order.Kind == OrderKind::Retreat) sectorId = side.Base;
    const StratSector* sector = SectorOf(sectorId);
    return sector ? Vector2{sector->X, sector->Y} : Vector2{0, 0};
}

float OrderDistanceToSquad(StratSide& side, StratOrder& order, const StratAISquad& squad) {
    return DistanceWith(side, order, squad, OnSquad(order) ? TargetSquad(order) : nullptr);
}

void UpdateOrder(StratSide& /*side*/, StratOrder& order, float s) {
    switch (order.Kind) {
        case OrderKind::Chase:
        case OrderKind::Retreat:
            if (!TargetSquad(order)) {
                order.Closed = true;
                return;
            }
            break;
        case OrderKind::Patrol:
            order.Readiness = std::min(order.Readiness + s, MaxReadiness);
            break;
        case OrderKind::Rest: return;
        default: break;
    }
    order.TimeAssigned = order.AssignedSquads.empty() ? 0 : order.TimeAssigned + s;
}

void AssignSquad(StratOrder& order, StratAISquad& squad) {
    if (std::find(order.AssignedSquads.begin(), order.AssignedSquads.end(), squad.Id) ==
        order.AssignedSquads.end())
        order.AssignedSquads.push_back(squad.Id);
    order.AssignedStrength += squad.Strength;
    switch (order.Kind) {
        case OrderKind::Ambush: squad.AmbushBonus = 3; break;
        case OrderKind::Defend: squad.AmbushBonus = 2; break;
        case OrderKind::Chase: order.TimeAssigned = 0; break;
        default: break;
    }
}

void UnassignSquad(StratOrder& order, const StratAISquad& squad) {
    std::erase(order.AssignedSquads, squad.Id);
    order.AssignedStrength -= squad.Strength;
}

void OnOrderMemberLost(StratOrder& order) {
    --order.AssignedStrength;
    if (order.Quest && --order.QuestCounter <= 0) order.Closed = true;
}

void StartSquadOnOrder(StratSide& side, int orderId, StratAISquad& squad) {
    StratOrder* order = side.FindOrder(orderId);
    if (!order) return;
    squad.Working = true;
    switch (order->Kind) {
        case OrderKind::Ambush:
            squad.SectorId = order->TargetSector;
            if (IsPlayerInLoadedSector(order->TargetSector)) EnterLoadedSector(squad);
            break;
        case OrderKind::AttackLocation: AttackArrival(side, orderId, squad); break;
        case OrderKind::Chase: ChaseArrival(side, *order, squad); break;
        case OrderKind::Patrol:
            squad.SectorId = order->TargetSector;
            order->Readiness = 0;
            SetSquadOrder(side, squad, -1);
            break;
        case OrderKind::Defend: DefendArrival(side, *order, squad); break;
        case OrderKind::Rest:
            squad.State = ai_squad::Resting;
            squad.SectorId = order->TargetSector;
            break;
        default: break;
    }
}

}  // namespace w9
