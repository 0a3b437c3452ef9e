// A computer side's squad on the map in every step: its order's bookkeeping, the walk along its
// route, the look-out for other squads, the fights by numbers and the rest.
#include "strategy/ai/ai_squads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "strategy/ai/strat_orders.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

constexpr int Enemy = 1;
constexpr int Friend = 0;
constexpr float MinPosition = 10;
constexpr float MaxPosition = 1000;
constexpr float WaypointRadius = 2;
constexpr float ArrivalRadius = 3;
constexpr float FightRadius = 3;
constexpr float NeighbourRadius = 10;
constexpr float NearTargetRadius = 15;  // the route is made again at every step this near
constexpr float DirectRouteRadius = 20;
constexpr float ChaseLeash = 50;  // how far a chase may lead from the order it was left for
constexpr float MaxSpeed = 20;
constexpr float ExhaustedFatigue = 150;
constexpr float LossesPerMember = 4;
constexpr float BreakOffShare = 0.66f;
constexpr float SightDistanceScale = 163.333f;
constexpr float SightExposureScale = 0.444f;
constexpr float SightMargin = 10;
constexpr std::uint8_t MaxVisibility = 255;

constexpr int PlayerSide = static_cast<int>(StratSideIndex::Player);

bool AttacksOrDefends(const StratOrder* order) {
    return order && (order->Kind == OrderKind::AttackLocation || order->Kind == OrderKind::Defend);
}

StratSide* SideOf(const StratAISquad& squad) {
    AIManager* manager = StrategicAi();
    return manager ? manager->Side(squad.Side) : nullptr;
}

StratAISquad* EnemyOf(const StratAISquad& squad) {
    AIManager* manager = StrategicAi();
    return manager && squad.Enemy >= 0 ? manager->FindSquadByCode(squad.Enemy) : nullptr;
}

void ResumeBySide(StratAISquad& squad) {
    if (StratSide* side = SideOf(squad)) ResumeSquadOrder(*side, squad);
}

// The squad walks to its route's first point, or stands where it is.
void TakeFirstWaypoint(StratAISquad& squad) {
    squad.TargetX = squad.Route.empty() ? squad.X : squad.Route.front().X;
    squad.TargetY = squad.Route.empty() ? squad.Y : squad.Route.front().Y;
}

// The order's values for the squad from its place: working off, free, the route made anew (or
// left to be made by the caller).
void StartOnOrder(StratSide& side, StratAISquad& squad, bool planRoute = true) {
    squad.Working = false;
    if (squad.Order >= 0) squad.SectorId = -1;
    squad.TimeOnOrder = 0;
    squad.State = ai_squad::Free;
    if (!planRoute) return squad.Route.clear();
    PlanSquadRoute(side, squad);
}

bool GameTimeRuns() {
    PauseState* pause = FindPause();
    return !pause || !pause->IsPaused();
}

void Move(StratSide& side, StratAISquad& squad, float s) {
    StratOrder* order = CurrentOrder(side, squad);
    const StratWorld* world = StrategicWorld();
    float vx = 0, vy = 0;
    if (order && squad.State == ai_squad::Free && !squad.Route.empty()) {
        float p = world ? world->Terrain().PassabilityAt(squad.X, squad.Y) : 0;
        p = std::max(p, 10.0f);
        float dx = squad.Route.front().X - squad.X, dy = squad.Route.front().Y - squad.Y;
        float length = MapDistance(dx, dy);
        if (length > 0) {
            vx = dx / length * p * 0.1f;
            vy = dy / length * p * 0.1f;
        }
    }
    float scale = squad.Fatigue >= ExhaustedFatigue
                      ? 0.3f
                      : (1 - squad.Fatigue * 0.7f / ExhaustedFatigue) +
                            StrategicAi()->Draws().Unit() * 0.033333335f;
    vx *= scale;
    vy *= scale;
    float speed = MapDistance(vx, vy);
    if (speed > MaxSpeed) {
        vx *= MaxSpeed / speed;
        vy *= MaxSpeed / speed;
    }
    squad.X = std::clamp(squad.X + vx * s, MinPosition, MaxPosition);
    squad.Y = std::clamp(squad.Y + vy * s, MinPosition, MaxPosition);
    if (!squad.Route.empty() && MapDistance(squad.Route.front().X - squad.X,
                                            squad.Route.front().Y - squad.Y) < WaypointRadius) {
        squad.Route.erase(squad.Route.begin());
        if (!squad.Route.empty()) {
            squad.TargetX = squad.Route.front().X;
            squad.TargetY = squad.Route.front().Y;
        }
    }
    if (squad.Route.empty()) vx = vy = 0;
    squad.VelocityX = vx;
    squad.VelocityY = vy;
    if (order) squad.Fatigue += s * order->FatigueFactor;
    if (squad.Working || !order || squad.State != ai_squad::Free || !squad.Route.empty()) return;
    Vector2 target = OrderTargetPoint(side, *order);
    if (MapDistance(target.X - squad.X, target.Y - squad.Y) >= ArrivalRadius || !GameTimeRuns())
        return;
    squad.X = target.X;
    squad.Y = target.Y;
    StartSquadOnOrder(side, order->Id, squad);
    squad.VelocityX = squad.VelocityY = 0;
}

// The side of a that sighted b weighs it: an enemy is chased or fled, a friend on the same task
// lifts the morale.
void HandleSighting(StratSide& side, StratAISquad& a, StratAISquad& b, float d, int relation) {
    AIManager* manager = StrategicAi();
    float u = manager->Coefficients(OrderKind::Chase).Urgency;
    // Without an urgency nor a distance the weight is nothing rather than undefined.
    float w = u + d > 0 ? u / (u + d) * (b.AmbushBonus + b.DefenceFactor) : 0;
    StratOrder* own = CurrentOrder(side, a);
    if (relation == Enemy) {
        if (own && own->Kind == OrderKind::AttackLocation && own->TargetSector == b.SectorId)
            return;
        float share = static_cast<float>(a.Strength) / static_cast<float>(a.Strength + b.Strength);
        bool stronger = share * (a.SmoothedStrength / b.SmoothedStrength) > 0.5f;
        side.GetOrCreateOrder(stronger ? OrderKind::Chase : OrderKind::Retreat, b.Code());
        a.Morale -= w * static_cast<float>(b.Strength);
        return;
    }
    if (relation != Friend || !own) return;
    StratSide* other = manager->Side(b.Side);
    StratOrder* theirs = other ? CurrentOrder(*other, b) : nullptr;
    if (!theirs) return;
    bool squadTargets = own->Kind == OrderKind::Chase || own->Kind == OrderKind::Retreat;
    bool theirSquadTargets = theirs->Kind == OrderKind::Chase || theirs->Kind == OrderKind::Retreat;
    bool same = squadTargets == theirSquadTargets &&
                (squadTargets ? own->TargetSquad == theirs->TargetSquad
                              : own->TargetSector == theirs->TargetSector);
    if (same) a.Morale += w * static_cast<float>(b.Strength);
}

void Sight(StratSide& side, StratAISquad& a) {
    AIManager* manager = StrategicAi();
    const StratWorld* world = StrategicWorld();
    if (!manager || !world) return;
    const TerrainLayers& terrain = world->Terrain();
    float va = terrain.VisibilityAt(a.X, a.Y);
    // The farthest any squad can be seen from here: one standing where it is most exposed.
    float reach = va * a.Alertness / (SightDistanceScale - MaxVisibility * SightExposureScale) +
                  SightMargin + 1;
    manager->Grid().ForEachNear(a.X, a.Y, reach, [&](StratAISquad& b) {
        if (b.Side == a.Side || b.Removed) return;
        if (!Sights(a, b, va, terrain.VisibilityAt(b.X, b.Y))) return;
        float d = MapDistance(a.X - b.X, a.Y - b.Y);
        int relation = AreSquadsHostile(a, b);
        if (side.Index != PlayerSide) HandleSighting(side, a, b, d, relation);
        b.SeenThisStep[side.Index] = true;
        if (relation == Enemy && a.Side != PlayerSide && b.Side != PlayerSide &&
            a.State == ai_squad::Free && d < FightRadius)
            StartSquadFight(a, b);
    });
}

void EndFight(StratAISquad& squad) {
    squad.Enemy = -1;
    squad.Working = false;
    ResumeBySide(squad);
}

void FightStep(StratSide& side, StratAISquad& squad, float s) {
    AIManager* manager = StrategicAi();
    int hostile = 0, friendly = 0;
    manager->Grid().ForEachNear(squad.X, squad.Y, NeighbourRadius, [&](StratAISquad& other) {
        if (&other == &squad || other.Removed) return;
        if (MapDistance(other.X - squad.X, other.Y - squad.Y) >= NeighbourRadius) return;
        int relation = AreSquadsHostile(squad, other);
        if (relation == Enemy) hostile += other.Strength;
        if (relation == Friend) friendly += other.Strength;
    });
    float e = static_cast<float>(hostile);
    int f = static_cast<int>(static_cast<float>(squad.Strength) *
                                 (squad.AmbushBonus + squad.DefenceFactor) +
                             static_cast<float>(friendly));
    squad.HostileNear = hostile;
    squad.FriendlyNear = f;
    if (hostile <= 0) {
        squad.SmoothedStrength += static_cast<float>(squad.Strength) * 0.5f;
        EndFight(squad);
        return;
    }
    squad.Fatigue += 3 * s;
    float r = e / (static_cast<float>(f) + e);
    if (manager->Draws().Unit() < 0.7f * r + 0.3f) squad.Losses += s * 2 * e / 3;
    if (squad.Losses <= LossesPerMember) return;
    LoseSquadMember(squad);
    StratAISquad* enemy = EnemyOf(squad);
    if (squad.Strength <= 0) {
        squad.Removed = true;
        if (enemy && enemy->Enemy == squad.Code()) {
            enemy->Enemy = -1;
            ResumeBySide(*enemy);
        }
        return;
    }
    squad.Losses -= 2;
    squad.SmoothedStrength -= r + 1;
    if (r <= BreakOffShare) return;
    squad.Morale -= 1;
    squad.SmoothedStrength = static_cast<float>(squad.Strength) * 0.5f;
    if (enemy) side.GetOrCreateOrder(OrderKind::Retreat, enemy->Code());
    squad.Enemy = -1;
    SetSquadOrder(side, squad, -1);
    if (enemy) {
        if (enemy->Enemy == squad.Code()) enemy->Enemy = -1;
        ResumeBySide(*enemy);
    }
    side.Redistribute = true;
}

void RestStep(StratSide& side, StratAISquad& squad, float s) {
    if (squad.Strength < squad.FullStrength && side.Money > side.MemberCost) {
        side.Money -= side.MemberCost;
        ++squad.Strength;
        if (StratOrder* order = CurrentOrder(side, squad)) ++order->AssignedStrength;
    }
    if (squad.Fatigue > 0) squad.Fatigue -= 3 * s;
    if (squad.Losses > 0) squad.Losses -= s;
    if (squad.Fatigue > 0 || squad.Losses > 0) return;
    squad.Fatigue = 0;
    squad.Losses = 0;
    SetSquadOrder(side, squad, -1);
    side.Redistribute = true;
}

void KeepOrderBooks(StratSide& side, StratAISquad& squad) {
    if (StratOrder* order = CurrentOrder(side, squad)) {
        if (std::find(order->AssignedSquads.begin(), order->AssignedSquads.end(), squad.Id) ==
            order->AssignedSquads.end())
            order->AssignedSquads.push_back(squad.Id);
    }
    if (StratOrder* deferred = DeferredOrderOf(side, squad)) {
        if (std::find(deferred->DeferredSquads.begin(), deferred->DeferredSquads.end(), squad.Id) ==
            deferred->DeferredSquads.end())
            deferred->DeferredSquads.push_back(squad.Id);
    }
}

// A chase that led too far from the sector the squad attacks or holds is given up.
void KeepChaseOnLeash(StratSide& side, StratAISquad& squad) {
    StratOrder* deferred = DeferredOrderOf(side, squad);
    StratOrder* current = CurrentOrder(side, squad);
    if (!AttacksOrDefends(deferred) || !current || current->Kind != OrderKind::Chase) return;
    const StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->Sector(deferred->TargetSector) : nullptr;
    if (!sector || MapDistance(sector->X - squad.X, sector->Y - squad.Y) <= ChaseLeash) return;
    int chaseId = current->Id;
    SetSquadOrder(side, squad, -1);
    if (StratOrder* chase = side.FindOrder(chaseId); chase && chase->AssignedStrength <= 0)
        chase->Closed = true;
}

void FollowOrder(StratSide& side, StratAISquad& squad, float s) {
    StratOrder* order = CurrentOrder(side, squad);
    if (!order || squad.State != ai_squad::Free) return;
    if (order->Closed ||
        (!CanAccept(side, *order, squad) && squad.TimeOnOrder > order->Values.MinChangeTime)) {
        SetSquadOrder(side, squad, -1);
        return;
    }
    // Near its target point the squad keeps to it as it moves (a chased squad runs); a retreat
    // measures its distance from the threat, but leads to the base.
    Vector2 target = OrderTargetPoint(side, *order);
    if (MapDistance(target.X - squad.X, target.Y - squad.Y) < NearTargetRadius) {
        RebuildSquadRoute(side, squad);
        TakeFirstWaypoint(squad);
    }
    squad.TimeOnOrder += s;
    if (order->Kind != OrderKind::Ambush && squad.AmbushBonus > 0)
        squad.AmbushBonus = std::max(0.0f, squad.AmbushBonus - s);
}

}  // namespace

bool OnSectorSign(float x, float y, int sectorId) {
    const StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->Sector(sectorId) : nullptr;
    return sector && std::abs(static_cast<int>(x - sector->X)) < world->SignWidth / 2 &&
           std::abs(static_cast<int>(y - sector->Y)) < world->SignHeight / 2;
}

void RebuildSquadRoute(StratSide& side, StratAISquad& squad) {
    squad.Route.clear();
    StratOrder* order = CurrentOrder(side, squad);
    if (!order) return;
    Vector2 target = OrderTargetPoint(side, *order);
    float d = MapDistance(target.X - squad.X, target.Y - squad.Y);
    StratWorld* world = StrategicWorld();
    if (d > DirectRouteRadius && world) {
        squad.Route = world->FindRoute(1 - order->RouteBlend, squad.X, squad.Y, target.X, target.Y);
    }
    // Nearer, the target point is the whole route.
    squad.Route.push_back(StratWaypoint{target.X, target.Y});
}

void PlanSquadRoute(StratSide& side, StratAISquad& squad) {
    RebuildSquadRoute(side, squad);
    TakeFirstWaypoint(squad);
}

void ResumeSquadOrder(StratSide& side, StratAISquad& squad) { StartOnOrder(side, squad); }

void SetSquadOrder(StratSide& side, StratAISquad& squad, int orderId, bool planRoute) {
    StratOrder* next = orderId < 0 ? nullptr : side.FindOrder(orderId);
    bool hadDeferred = squad.DeferredOrder >= 0;
    if (StratOrder* current = CurrentOrder(side, squad)) {
        const StratAISquad* target = nullptr;
        if (next && next->Kind == OrderKind::Chase) {
            AIManager* manager = StrategicAi();
            target = manager ? manager->FindSquadByCode(next->TargetSquad) : nullptr;
        }
        if (target && AttacksOrDefends(current) &&
            (OnSectorSign(target->X, target->Y, current->TargetSector) ||
             target->SectorId == current->TargetSector)) {
            current->Deferred = true;
            if (std::find(current->DeferredSquads.begin(), current->DeferredSquads.end(),
                          squad.Id) == current->DeferredSquads.end())
                current->DeferredSquads.push_back(squad.Id);
            squad.DeferredOrder = current->Id;
        } else {
            UnassignSquad(*current, squad);
        }
    }
    squad.Order = next ? next->Id : -1;
    if (next) AssignSquad(*next, squad);
    StratOrder* deferred = DeferredOrderOf(side, squad);
    const bool resumes = hadDeferred && deferred;
    StartOnOrder(side, squad, planRoute && !resumes);
    if (!resumes) return;
    // Back to the order that waited; the order taken in its place lets the squad go.
    if (next && next != deferred) UnassignSquad(*next, squad);
    std::erase(deferred->DeferredSquads, squad.Id);
    deferred->Deferred = false;
    squad.DeferredOrder = -1;
    squad.Order = deferred->Id;
    StartOnOrder(side, squad, planRoute);
}

void StartSquadFight(StratAISquad& a, StratAISquad& b) {
    a.State = b.State = ai_squad::Fighting;
    a.Enemy = b.Code();
    b.Enemy = a.Code();
}

void LoseSquadMember(StratAISquad& squad) {
    --squad.Strength;
    if (StratSide* side = SideOf(squad)) {
        if (StratOrder* order = CurrentOrder(*side, squad)) OnOrderMemberLost(*order);
        if (StratOrder* order = DeferredOrderOf(*side, squad)) OnOrderMemberLost(*order);
    }
    if (squad.Strength <= 0) squad.Removed = true;
}

void UpdateAiSquad(StratSide& side, StratAISquad& squad, float s) {
    if (side.Index == PlayerSide) return Sight(side, squad);
    KeepOrderBooks(side, squad);
    if (squad.Strength < 1) squad.Removed = true;
    if (squad.Removed) return;
    KeepChaseOnLeash(side, squad);
    const StratWorld* world = StrategicWorld();
    if (StratSector* sector = world ? world->Sector(squad.SectorId) : nullptr;
        sector && squad.SeenBy[PlayerSide] && squad.Side >= 0 && squad.Side < StratSideSlots)
        ++sector->Presence[squad.Side];
    FollowOrder(side, squad, s);
    if (squad.State == ai_squad::Resting) return RestStep(side, squad, s);
    Move(side, squad, s);
    squad.SmoothedStrength =
        0.05f * static_cast<float>(squad.Strength) + 0.95f * squad.SmoothedStrength;
    float kept = std::trunc(squad.Morale);
    squad.Morale = squad.SmoothedStrength;
    Sight(side, squad);
    squad.Morale = 0.95f * kept + 0.05f * squad.Morale;
    if (squad.State == ai_squad::Fighting && EnemyOf(squad)) FightStep(side, squad, s);
}

void ForgetAiSquad(StratSide& side, StratAISquad& squad) {
    squad.Route.clear();
    if (StratOrder* order = CurrentOrder(side, squad)) UnassignSquad(*order, squad);
    if (StratOrder* order = DeferredOrderOf(side, squad)) {
        UnassignSquad(*order, squad);
        std::erase(order->DeferredSquads, squad.Id);
    }
    squad.Order = squad.DeferredOrder = -1;
    const int code = squad.Code();
    if (AIManager* manager = StrategicAi()) {
        for (int i = 0; i < StratSideSlots; ++i) {
            StratSide* other = manager->Side(i);
            if (!other || other == &side) continue;
            for (auto& each : other->Squads) {
                if (each->Enemy != code) continue;
                each->Enemy = -1;
                if (squad.State == ai_squad::Fighting) ResumeSquadOrder(*other, *each);
            }
        }
    }
    for (auto& player : StratSquads()) {
        if (side.Index == PlayerSide && player->MirrorSquad == squad.Id) player->MirrorSquad = -1;
        for (StratWaypoint& waypoint : player->Waypoints)
            if (waypoint.FollowedSquad == code) waypoint.FollowedSquad = -1;
    }
}

}  // namespace w9
