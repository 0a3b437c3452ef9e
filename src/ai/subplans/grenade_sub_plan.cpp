#include "ai/subplans/grenade_sub_plan.h"

#include <array>
#include <optional>

#include "ai/ai_frame.h"
#include "ai/check_point_queries.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/group_fire_orders.h"
#include "ai/orders/personal_order.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "monster/combat/combat.h"
#include "monster/display/standing_at.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr float AttemptEvery = 6;         // seconds
constexpr float ThrowReach = 15;          // metres, horizontally
constexpr float DoorReach = 3;            // metres from the target to a door's foot
constexpr float BlastSightRangeSq = 144;  // squared metres
constexpr float BlastLift = 0.5f;         // metres above the landing point
constexpr int MostThrowsPerAttempt = 2;

Vector3 Flat(Vector3 v) {
    v.Y = 0;
    return v;
}

// The foot of the nearest door to the thrower that stands beside the target.
std::optional<Vector3> DoorBeside(const Monster& thrower, const Vector3& target) {
    Level* level = CurrentLevel();
    if (!level) return std::nullopt;
    std::optional<Vector3> best;
    float bestDistance = 0;
    for (int i = 0; i < level->DoorCount(); ++i) {
        const LevelDoor& door = level->Door(i);
        if (door.Piece < 0) continue;
        Vector3 foot{(door.Box.Min.X + door.Box.Max.X) * 0.5f, door.Box.Min.Y,
                     (door.Box.Min.Z + door.Box.Max.Z) * 0.5f};
        if (Length(foot - target) > DoorReach) continue;
        float distance = LengthSquared(foot - thrower.Position());
        if (!best || distance < bestDistance) best = foot, bestDistance = distance;
    }
    return best;
}

struct Throw {
    Vector3 Landing;
    Vector3 From;
};

// The first safe place to throw from at a landing point that the target can see.
std::optional<Throw> TryLanding(Monster& thrower, const Monster& target, Vector3 landing,
                                const Vector3& side, const Item& grenade) {
    float seed = 0;
    ScatterAimPoint(thrower, landing, seed, false, GameRandom());
    ComputeShotGeometry(thrower, landing, thrower.CurrentPose(), &grenade);
    if (!target.IsPointInSight(landing + Vector3{0, BlastLift, 0})) return std::nullopt;
    const Vector3& at = thrower.Position();
    for (const Vector3& from : {at + side, at - side, at + side * 2.0f, at - side * 2.0f})
        if (IsThrowPositionSafe(thrower, from, landing)) return Throw{landing, from};
    if (const CheckPoint* cover = FindCoverCheckPoint(landing, thrower, 4, 225)) {
        Vector3 from = cover->StandPoint(PoseScale(thrower));
        if (IsThrowPositionSafe(thrower, from, landing)) return Throw{landing, from};
    }
    return std::nullopt;
}

std::optional<Throw> FindThrow(Monster& thrower, const Monster& target, const Vector3& toward,
                               const Item& grenade) {
    if (std::optional<Vector3> door = DoorBeside(thrower, target.Position())) {
        Vector3 w = Normalize(Flat(*door - thrower.Position()));
        Vector3 side{-w.Z, 0, w.X};
        if (auto found = TryLanding(thrower, target, *door + w * 0.5f, side, grenade)) return found;
    }
    Vector3 side{-toward.Z, 0, toward.X};
    const Vector3& at = target.Position();
    for (float k : {0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f})
        if (auto found = TryLanding(thrower, target, at + side * k, side, grenade)) return found;
    return std::nullopt;
}

}  // namespace

bool IsThrowPositionSafe(Monster& thrower, const Vector3& position, const Vector3& landing) {
    Vector3 blast = landing + Vector3{0, BlastLift, 0};
    {
        StandingAt moved(thrower, position);
        if (LengthSquared(position - blast) < BlastSightRangeSq && thrower.IsPointInSight(blast))
            return false;
    }
    if (!IsPointUnseenBySide(thrower.SideIndex(), blast)) return false;
    Level* level = CurrentLevel();
    if (!level) return false;
    return NavEdgeCostWithDetour(level->Geometry(), thrower.Position(), position,
                                 thrower.CollisionBox(), BlockedCost, nullptr,
                                 nullptr) < BlockedCost;
}

GrenadeSubPlan::GrenadeSubPlan(Plan* owner) : SubPlan(owner) { m_Type = SubPlanType::Grenade; }

int GrenadeSubPlan::Attempt() {
    MemberList* targets = m_Owner->GetMembers();
    if (!targets) return 0;
    int thrown = 0;
    for (GroupMember& member : m_Members) {
        if (thrown >= MostThrowsPerAttempt || targets->empty()) break;
        Monster* m = member.Find();
        if (!m || !member.Orders.empty() || HasPersonalOrder(*m)) continue;
        Item* grenade = m->FindGrenade(false);
        if (!grenade) continue;
        for (GroupMember& entry : *targets) {
            const Monster* t = entry.Find();
            if (!t || t->GetPlaceIndex(true) != m->GetPlaceIndex(true)) continue;
            Vector3 offset = Flat(t->Position() - m->Position());
            if (Length(offset) >= ThrowReach) continue;
            std::optional<Throw> found = FindThrow(*m, *t, Normalize(offset), *grenade);
            if (!found) continue;
            MakeThrowAtPointOrder(member.Orders, found->Landing, found->From);
            m->SwitchHeldItem(grenade, true);
            ++thrown;
        }
    }
    return thrown;
}

bool GrenadeSubPlan::Update(float frameTime, MemberList& released) {
    if (m_Owner && !PlainAiBehaviour() && AttemptTimer > AttemptEvery) {
        int thrown = Attempt();
        float r = RandomUnit();
        AttemptTimer = !m_Members.empty() && thrown > 0 ? -(2 + r) : 4 - r;
    }
    AttemptTimer += frameTime;
    return SubPlan::Update(frameTime, released);
}

void GrenadeSubPlan::Save(TextStream& stream) const {
    SubPlan::Save(stream);
    stream.WriteFloat(AttemptTimer);
}

void GrenadeSubPlan::Load(TextReader& reader) {
    SubPlan::Load(reader);
    AttemptTimer = reader.GetFloat();
}

std::unique_ptr<SubPlan> MakeGrenadeSubPlan(Plan* owner) {
    return std::make_unique<GrenadeSubPlan>(owner);
}

}  // namespace w9
