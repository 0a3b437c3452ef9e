#include "ai/orders/attack_choice.h"

#include <cmath>
#include <numbers>

#include "ai/orders/attack_character_order.h"
#include "ai/pose_for_estimate.h"
#include "ai/side_queries.h"
#include "ai/weapon_review.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr float NoDistance = 1000000.0f;
constexpr float GrenadeReach = 6.0f;
constexpr FireMode RoughAim = FireMode::RoughFire;
constexpr float Degrees = 57.2958f;

bool HasQueuedKind(const Monster& character, ActionKind kind) {
    for (const ActionNode& node : character.Actions())
        if (node.Kind() == kind) return true;
    return false;
}

// A grenade at one or two targets near each other; false when no landing point serves.
bool TryGrenade(Monster& character, MemberList& targets, OrderList& list, Random& random) {
    Item* grenade = character.FindGrenade(false);
    if (!grenade) return false;
    MemberList candidates;
    for (GroupMember& target : targets) {
        Monster* victim = target.Find();
        if (!victim) continue;
        Vector3 point = victim->Position();
        float seed = 0;
        ScatterAimPoint(character, point, seed, false, random);
        ComputeShotGeometry(character, point, character.CurrentPose(), grenade);
        if (Length(point - victim->Position()) >= GrenadeReach) continue;
        if (!IsPointUnseenBySide(character.SideIndex(), point + Vector3{0, 0.1f, 0})) continue;
        candidates.emplace_front(0, victim->Id()).Timer = seed;
        if (victim->GetPlaceIndex(true) != -1)
            candidates.emplace_front(0, victim->Id()).Timer = seed;
    }
    if (candidates.empty()) return false;
    const GroupMember* first = nullptr;
    const GroupMember* second = nullptr;
    float best = NoDistance;
    for (const GroupMember& one : candidates) {
        Monster* a = one.Find();
        for (const GroupMember& other : candidates) {
            if (&one == &other) continue;
            Monster* b = other.Find();
            if (!a || !b) continue;
            float distance = Length(a->Position() - b->Position());
            if (distance < best) best = distance, first = &one, second = &other;
        }
    }
    if (!first || best > GrenadeReach) {
        second = nullptr;
        first = nullptr;
        float nearest = 0;
        for (const GroupMember& one : candidates) {
            Monster* a = one.Find();
            if (!a) continue;
            float distance = Length(a->Position() - character.Position());
            if (!first || distance < nearest) nearest = distance, first = &one;
        }
    }
    MemberList chosen;
    chosen.emplace_front(first->Role, first->Character).Timer = first->Timer;
    if (second) chosen.emplace_front(second->Role, second->Character).Timer = second->Timer;
    PushOrder(list, CharacterOrderType::GrenadeAtGroup, {}, std::move(chosen));
    character.SwitchHeldItem(grenade, true);
    return true;
}

struct SweepEntry {
    MonsterId Target;
    int Angle = 0;
};

// A burst swept over the targets that fit one turn of the weapon; false when none.
bool TrySweep(Monster& character, MemberList& targets, int fewest, OrderList& list) {
    std::vector<SweepEntry> sorted;
    float sum = 0;
    int count = 0;
    float nearest = NoDistance;
    float reference = 0;
    for (GroupMember& target : targets) {
        Monster* victim = target.Find();
        if (!victim) continue;
        float distance = Length(victim->Position() - character.Position());
        float chance = HitChanceAt(character, *victim, RoughAim, distance);
        if (chance < 0.4f || target.Extra > fewest + 2 || !character.SeesCharacter(*victim))
            continue;
        sum += chance;
        nearest = std::min(nearest, distance);
        float heading = HeadingTo(character.Position(), victim->Position());
        int angle = 0;
        if (count == 0) {
            reference = heading;
        } else {
            float difference = heading - reference;
            if (difference < -std::numbers::pi_v<float>)
                difference += 2 * std::numbers::pi_v<float>;
            angle = int(difference * Degrees);
        }
        ++count;
        auto at = sorted.begin();
        while (at != sorted.end() && at->Angle <= angle) ++at;
        sorted.insert(at, SweepEntry{victim->Id(), angle});
    }
    if (count == 0) return false;
    int width = int((sum / float(count) - 0.4f) * 124.99999f + 15);
    int n = int(sorted.size());
    auto offset = [&](int from, int to) {
        int value = sorted[to].Angle - sorted[from].Angle;
        return value < 0 ? value + 360 : value;
    };
    int bestStart = -1;
    int bestCount = 0;
    int bestSpread = 0;
    int start = 0;
    int end = 0;
    int run = 0;
    int last = 0;
    bool stop = false;
    while (!stop) {
        int off = offset(start, end);
        if (off <= width && float(off - last) < float(width) * 2 / 3) {
            ++run;
            if (run > bestCount || (run == bestCount && off < bestSpread))
                bestStart = start, bestCount = run, bestSpread = off;
            end = (end + 1) % n;
            if (end == start) break;
            last = off;
            continue;
        }
        if (end == start) break;
        while (offset(start, end) > width) {
            ++start;
            --run;
            if (start >= n) {
                stop = true;
                break;
            }
        }
        if (!stop) last = offset(start, end);
    }
    if (bestStart < 0) return false;
    bool far = nearest >= 6;
    bool thin = (bestCount == 2 && bestSpread >= width / 3 && far) || (bestCount == 1 && far);
    if (thin && !HoldsMachinegunWeapon(character)) return false;
    SweepRecord record;
    for (int i = 0; i < bestCount; ++i)
        record.Targets.emplace_front(0, sorted[(bestStart + i) % n].Target);
    PushOrder(list, CharacterOrderType::SweepFireAtGroup, {}, std::move(record));
    return true;
}

bool TrySingleTarget(Monster& character, MemberList& targets, int fewest, OrderList& list) {
    Monster* winner = nullptr;
    float best = 0;
    for (GroupMember& target : targets) {
        Monster* victim = target.Find();
        if (!victim || victim->IsDead() || victim->IsIncapacitated()) continue;
        if (character.CountFiringPoses(*victim, false) <= 0) continue;
        float time =
            EstimateFireTime(character, *victim, RoughAim, TriggerMode::Single, -1, MoveMode::Walk);
        int count = target.Extra;
        if (count < fewest + 2)
            time *= float(count - fewest) * 0.5f + 1;
        else
            time *= float(count - fewest - 1) * 2;
        if (character.IsAimedAt(victim->Position(), false)) time *= 0.3f;
        if (Length(victim->Position() - character.Position()) < 4) time *= 0.5f;
        if (HasQueuedKind(*victim, ActionKind::HitReaction)) time = (time + 1) * 2;
        if (!winner || time < best) winner = victim, best = time;
    }
    if (!winner) return false;
    PushOrder(list, CharacterOrderType::AttackCharacter, {}, winner->Id());
    return true;
}

}  // namespace

void ScatterAimPoint(const Monster& shooter, Vector3& point, float& seed, bool reuse,
                     Random& random) {
    float spread =
        std::clamp((100 - float(shooter.Skills()[Skill::THR])) * 0.002f + 0.05f, 0.05f, 0.25f);
    Vector3 level{point.X, shooter.Position().Y, point.Z};
    float distance = Length(level - shooter.Position());
    float whole = 0;
    float fraction = 0;
    if (reuse) {
        whole = std::floor(seed);
        fraction = seed - whole;
    } else {
        fraction = random.Unit();
        whole = std::floor(random.Unit() * 100);
        seed = whole + fraction;
    }
    float angle = fraction * 2 * std::numbers::pi_v<float>;
    Vector3 direction{-std::sin(angle), 0, std::cos(angle)};
    point += direction * (distance * whole * 0.01f * spread);
}

bool ChooseAttackOrder(Monster& character, MemberList& targets, int mode, OrderList& list,
                       Random& random) {
    if (targets.empty()) return false;
    Vector3 end = character.GetQueuedEndPosition();
    Monster* nearest = nullptr;
    float nearestDistance = 0;
    int fewest = -1;
    for (GroupMember& target : targets) {
        Monster* victim = target.Find();
        if (!victim) continue;
        float distance = Length(victim->Position() - end);
        if (!nearest || distance < nearestDistance) nearest = victim, nearestDistance = distance;
        if (character.CountFiringPoses(*victim, false) > 0 && (fewest < 0 || target.Extra < fewest))
            fewest = target.Extra;
    }
    if (fewest < 0 || !nearest) return false;
    float own = 0;
    float theirs = 0;
    {
        PoseForEstimate aside(character, character.GetQueuedPose());
        own = HitChanceAt(character, *nearest, RoughAim, nearestDistance);
        theirs = HitChanceAt(*nearest, character, RoughAim, nearestDistance);
    }
    bool tryGrenade =
        mode == 2 || (mode == 0 && own < 0.7f && (!character.FindEnemySighting() || theirs < 0.6f));
    if (tryGrenade && TryGrenade(character, targets, list, random)) return true;
    if (!character.IsHeldWeaponReady()) {
        OrderList review;
        ReviewCharacterWeapons(character, review);
        if (!character.IsHeldWeaponReady() && !review.empty()) {
            list.splice(list.begin(), review);
            return true;
        }
    }
    if (character.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::ShortBurst) &&
        TrySweep(character, targets, fewest, list))
        return true;
    return TrySingleTarget(character, targets, fewest, list);
}

void CountOrderAttackers(const OrderList& orders, MemberList& targets) {
    for (const CharacterOrder& order : orders) {
        if (const SweepRecord* sweep = order.DataAs<SweepRecord>();
            sweep && order.Type == CharacterOrderType::SweepFireAtGroup) {
            for (GroupMember& target : targets)
                for (const GroupMember& swept : sweep->Targets)
                    if (swept.Character == target.Character) ++target.Extra;
        } else if (order.Type == CharacterOrderType::AttackCharacter) {
            const MonsterId* id = order.DataAs<MonsterId>();
            if (!id) continue;
            if (GroupMember* target = FindMember(targets, *id)) ++target->Extra;
        }
    }
}

void CountAttackers(const MemberList& members, MemberList& targets) {
    for (GroupMember& target : targets) target.Extra = 0;
    for (const GroupMember& member : members) CountOrderAttackers(member.Orders, targets);
}

Monster* GetAttackOrderTarget(const CharacterOrder& order) {
    switch (order.Type) {
        case CharacterOrderType::AttackCharacter: return order.DataCharacter();
        case CharacterOrderType::GrenadeAtGroup: {
            const MemberList* list = order.DataAs<MemberList>();
            return list && !list->empty() ? list->front().Find() : nullptr;
        }
        case CharacterOrderType::SweepFireAtGroup: {
            const SweepRecord* sweep = order.DataAs<SweepRecord>();
            return sweep && !sweep->Targets.empty() ? sweep->Targets.front().Find() : nullptr;
        }
        default: return nullptr;
    }
}

}  // namespace w9
