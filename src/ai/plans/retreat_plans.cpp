#include "ai/plans/retreat_plans.h"

#include <cmath>

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/item_scoring.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/plans/plan_helpers.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_driver.h"
#include "ai/squad_ai_save.h"
#include "ai/squad_ai_state.h"
#include "ai/subplans/sub_plan.h"
#include "ai/weapon_review.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr float ReplanTime = 8.0f;
constexpr float LostAwareness = 3.0f;
constexpr float Steady = 0.5f;
constexpr float RouteScale = 0.2f;
constexpr float CloseSq = 100.0f;
constexpr float ExposingChance = 0.25f;

// A threat covers an edge it lies ahead of: within 10 m of it, or with a fair chance to hit
// at its distance from it.
bool CoversEdge(const Monster& threat, const CheckPoint& from, const CheckPoint& to) {
    Vector3 start = from.StandPoint(RouteScale);
    Vector3 direction = to.StandPoint(RouteScale) - start;
    SegmentDistance near = DistanceToSegment(threat.Position(), start, direction);
    if (near.T <= 0) return false;
    if (near.DistanceSquared < CloseSq) return true;
    return ComputeHitChanceWithRange(threat, nullptr, FireMode::AimFire, nullptr,
                                     std::sqrt(near.DistanceSquared), 1)
               .Chance > ExposingChance;
}
constexpr float NoCost = 1000000.0f;

std::vector<MonsterId> MemberIds(const AiGroup* group) {
    return group ? MemberSnapshot(*group) : std::vector<MonsterId>{};
}

// Whether the point lies inside the quadrilateral, seen from above.
bool Encloses(const std::array<Vector3, 4>& corners, const Vector3& point) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = corners[i];
        const Vector3& b = corners[(i + 1) % 4];
        float cross = (b.X - a.X) * (point.Z - a.Z) - (b.Z - a.Z) * (point.X - a.X);
        int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (side == 0) continue;
        if (sign == 0) sign = side;
        if (side != sign) return false;
    }
    return true;
}

// A pause of up to three seconds before the member is looked at again.
void WaitAMoment(Monster& character) {
    character.QueueAction(action::Wait{}, character.Position(), character.Position(),
                          3 * RandomUnit());
}

}  // namespace

RetreatPlan::RetreatPlan(PlanType type) {
    m_Type = type;
    m_State = PlanState::Retreating;
    UsesLevelGraph = false;
    KeepFlag = false;
    AttackStart = false;
    AcceptsTargets = true;
}

RetreatPlan::RetreatPlan(AiGroup& group, PlanType type) : RetreatPlan(type) {
    SetGroup(&group);
    StopMembers(group, true);
}

RetreatPlan::~RetreatPlan() {
    m_Threats.clear();
    if (!SquadAi() || SquadAi()->Destroying) return;
    SquadAi()->ForgetRouteOwner(this);
    if (!Group()) return;
    StopMembers(*Group(), true);
    ReleaseNavRegion(MemberIds(Group()));
}

void RetreatPlan::RemoveMember(MonsterId character) {
    Plan::RemoveMember(character);
    ReleaseNavRegion({character});
}

void RetreatPlan::OnMemberAdded(MonsterId character) {
    Monster* added = FindMonsterById(character, true);
    if (AiGroup* group = Group(); group && added) {
        // The newcomer heads the list: the region is that of the member before it.
        for (const GroupMember& member : group->Members()) {
            if (member.Character == character) continue;
            if (Monster* first = member.Find()) added->SetLevelRegion(first->LevelRegion());
            break;
        }
        if (SquadAi()) SquadAi()->For(character).RouteOwner = this;
    }
    Plan::OnMemberAdded(character);
}

bool RetreatPlan::Update(float frameTime) {
    switch (m_Type) {
        case PlanType::Retreat: return Retreat(frameTime);
        case PlanType::NoWeapon: return LookForWeapons(frameTime);
        default: break;
    }
    if (AiGroup* group = Group())
        for (MonsterId id : MemberSnapshot(*group))
            if (GroupMember* member = FindGroupMember(Group(), id))
                if (Monster* character = member->Find()) RunOrders(*character, member->Orders, 0);
    return true;
}

void RetreatPlan::SendAway(Monster& character, GroupMember& member) {
    if (std::optional<ExitRectangle> exit = FindExitZone(character))
        MakeLeaveSectorOrder(member.Orders, *exit);
    else if (!SendToRetreatPoint(character, member) && !m_Threats.empty())
        ChooseAttackOrder(character, m_Threats, 0, member.Orders, GameRandom());
    if (member.Orders.empty()) WaitAMoment(character);
}

bool RetreatPlan::SendToRetreatPoint(Monster& character, GroupMember& member) {
    const CheckPoint* point = ChooseRetreatCheckPoint(character, m_Threats);
    if (!point) return false;
    MakeGoToPointCautiouslyOrder(member.Orders, point->StandPoint(PoseScale(character)), 0);
    MakeChangePoseOrder(member.Orders, character, int(Pose::Stand));
    return true;
}

bool RetreatPlan::Retreat(float frameTime) {
    Timer -= frameTime;
    if (Timer <= 0) RebuildRoutes(false);
    PruneThreats();
    AiGroup* group = Group();
    if (!group) return true;
    for (MonsterId id : MemberSnapshot(*group)) {
        GroupMember* member = FindGroupMember(Group(), id);
        Monster* character = member ? member->Find() : nullptr;
        if (!character || !member->Orders.empty() || character->HasActions()) continue;
        SendAway(*character, *member);
    }
    if (AiGroup* current = Group()) StandAndRunOrders(*current);
    return true;
}

bool RetreatPlan::LookForWeapons(float frameTime) {
    PruneThreats();
    AiGroup* group = Group();
    if (!group) return true;
    for (MonsterId id : MemberSnapshot(*group)) {
        GroupMember* member = FindGroupMember(Group(), id);
        Monster* character = member ? member->Find() : nullptr;
        if (!character) continue;
        bool steady = character->Steadiness() >= Steady;
        if (character->IsHeldWeaponReady() && steady) {
            // Armed again: back to a normal group. The lists change, so the update ends here.
            ChooseGroupForCharacter(*character);
            return true;
        }
        if (steady && !HasOrderOfType(member->Orders, CharacterOrderType::PickUpGroundObject)) {
            CharacterAi& ai = AiOf(*character);
            if (ai.OrderTimer > 0) ai.OrderTimer -= frameTime;
            if (ai.OrderTimer <= 0) {
                ReviewCharacterWeapons(*character, member->Orders);
                if (ai.OrderTimer > 0) ai.OrderTimer = 1 + 3 * RandomUnit();
            }
        }
        if (member->Orders.empty() && !character->HasActions()) {
            if (const CheckPoint* point = ChooseRetreatCheckPoint(*character, m_Threats)) {
                MakeGoToPointCautiouslyOrder(member->Orders,
                                             point->StandPoint(PoseScale(*character)), 0);
                MakeChangePoseOrder(member->Orders, *character, int(Pose::Stand));
            } else {
                character->QueueAction(action::Wait{}, character->Position(), character->Position(),
                                       3 * RandomUnit());
            }
        }
    }
    if (AiGroup* current = Group()) StandAndRunOrders(*current);
    return true;
}

void RetreatPlan::OnCharacterEvent(Monster& character) {
    Plan::OnCharacterEvent(character);
    std::size_t before = m_Threats.size();
    m_Threats.remove_if(
        [&](const GroupMember& entry) { return entry.Character == character.Id(); });
    if (m_Threats.size() != before) RebuildRoutes(true);
}

bool RetreatPlan::AcceptAttackTargets(MemberList& entries) {
    if (AddNewTargets(*this, m_Threats, entries, false)) RebuildRoutes(true);
    return true;
}

void RetreatPlan::OnNoise(Monster& source, float radius) {
    if (FindMember(m_Threats, source.Id())) return;
    AiGroup* group = Group();
    if (!group) return;
    for (GroupMember& member : group->Members()) {
        Monster* character = member.Find();
        if (!character) continue;
        if (HearsNoise(Length(source.Position() - character->Position()), radius))
            WatchNoise(*character, member, source.Position());
    }
}

NavGraph* RetreatPlan::GetNavGraph() {
    if (!UsesLevelGraph && !m_Threats.empty() && m_RouteGraph) return m_RouteGraph;
    return Plan::GetNavGraph();
}

void RetreatPlan::Save(TextStream& stream) const {
    Plan::Save(stream);
    SaveMemberList(stream, m_Threats);
}

void RetreatPlan::Load(TextReader& reader) {
    Plan::Load(reader);
    m_Threats = LoadMemberList(reader);
}

void RetreatPlan::PruneThreats() {
    AiGroup* group = Group();
    Monster* first = group && !group->Members().empty() ? group->Members().front().Find() : nullptr;
    if (!first) return;
    int side = first->SideIndex();
    m_Threats.remove_if([&](const GroupMember& entry) {
        Monster* threat = entry.Find();
        return !threat || threat->AwarenessOf(side) > LostAwareness;
    });
}

void RetreatPlan::RebuildRoutes(bool install) {
    AiGroup* group = Group();
    if (group) StopMembers(*group, true);
    if (install) {
        Level* level = CurrentLevel();
        if (!m_Threats.empty()) {
            ClaimNavRegion(MemberIds(group), this);
            m_RouteGraph = level ? &level->Graph() : nullptr;
        } else {
            ReleaseNavRegion(MemberIds(group));
            m_RouteGraph = nullptr;
        }
    }
    Timer = ReplanTime;
}

bool RetreatPlan::IsRouteEdgeExposed(const CheckPoint& from, const CheckPoint& to,
                                     float cost) const {
    if (cost < 2) return false;
    for (const GroupMember& entry : m_Threats)
        if (Monster* threat = entry.Find(); threat && CoversEdge(*threat, from, to)) return true;
    return false;
}

bool RouteEdgeFilter(const Monster& walker, const CheckPoint& from, const CheckPoint& to,
                     float cost) {
    SquadAiState* state = SquadAi();
    CharacterAi* ai = state ? state->Find(walker.Id()) : nullptr;
    const Plan* plan = ai ? ai->RouteOwner : nullptr;
    return !plan || !plan->IsRouteEdgeExposed(from, to, cost);
}

bool IsRouteEdgeThreatened(const Monster& walker, const CheckPoint& from, const CheckPoint& to,
                           float cost) {
    if (cost < 2 || !walker.HasSide() || !AvoidsThreats(walker)) return false;
    for (int side = 0; side < SideCount(); ++side) {
        if (SideRelation(walker.SideIndex(), side) != Relation::Enemy) continue;
        for (MonsterId id : SideMemberIds(side)) {
            Monster* enemy = FindMonsterById(id, true);
            if (enemy && !enemy->IsDead() && !enemy->IsIncapacitated() &&
                CoversEdge(*enemy, from, to))
                return true;
        }
    }
    return false;
}

std::optional<ExitRectangle> FindExitZone(Monster& character) {
    if (FindGameMode()->Type() == GameType::Multiplayer) return std::nullopt;
    Level* level = CurrentLevel();
    StratWorld* world = StrategicWorld();
    StratSector* sector = level && world ? world->Sector(level->SectorIndex()) : nullptr;
    if (!sector) return std::nullopt;
    std::optional<ExitRectangle> best;
    float bestCost = NoCost;
    for (const ExitPoint& exit : sector->ExitPoints) {
        if (Encloses(exit.Corners, character.Position())) return ExitRectangle{exit.Corners};
        Vector3 middle = (exit.Corners[0] + exit.Corners[2]) * 0.5f;
        ActionList route = character.PlanMove(middle, int(MoveMode::Walk), true, 0);
        if (route.empty()) continue;
        float cost = RouteLength(route);
        if (cost < bestCost) {
            bestCost = cost;
            best = ExitRectangle{exit.Corners};
        }
    }
    return best;
}

const CheckPoint* ChooseRetreatCheckPoint(const Monster& character, const MemberList& threats) {
    Level* level = CurrentLevel();
    if (threats.empty() || !level) return nullptr;
    const Vector3& from = character.Position();
    float scale = PoseScale(character);
    float bestEscape = 0;
    float bestDanger = NoCost;
    const CheckPoint* best = nullptr;
    for (const auto& point : level->CheckPoints().Points()) {
        Vector3 way = point->Position - from;
        if (LengthSquared(way) < 1) continue;
        Vector3 v = Normalize(way);
        float danger = 0;
        float escape = 0;
        for (const GroupMember& entry : threats) {
            Monster* threat = entry.Find();
            if (!threat) continue;
            float k = Dot(Normalize(threat->Position() - from), v);
            if (k > 0) {
                float gap = DistanceToSegment(threat->Position(), from, way).DistanceSquared;
                danger += gap >= CloseSq ? k * k : std::sqrt(CloseSq - gap) + 5;
            } else {
                escape -= k;
            }
        }
        if (escape < bestEscape || danger > bestDanger) continue;
        if (!CanWalkStraightTo(character, from, point->StandPoint(scale))) continue;
        best = point.get();
        bestEscape = escape;
        bestDanger = danger;
    }
    return best;
}

}  // namespace w9
