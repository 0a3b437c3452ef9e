#include "ai/orders/attack_character_order.h"

#include <array>

#include "ai/check_point_queries.h"
#include "ai/item_scoring.h"
#include "ai/pose_for_estimate.h"
#include "ai/side_queries.h"
#include "core/math/random.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/orders/order_trial.h"

namespace w9 {

namespace {

constexpr float NoTime = 1000000.0f;
constexpr int Single = 0;
constexpr int Burst = 1;
// The aim modes an attack is weighed in, in the order they are tried.
constexpr FireMode TriedModes[] = {FireMode::SnapFire, FireMode::RoughFire, FireMode::AimFire,
                                   FireMode::AimOptFire, FireMode::Launcher};

struct Entry {
    float Chance = 0;
    float Time = NoTime;
};
// A row for each aim mode that an attack is weighed in.
template <class Row>
struct ByAimMode {
    std::array<Row, static_cast<std::size_t>(FireMode::Launcher) + 1> Rows{};

    Row& operator[](FireMode mode) { return Rows[static_cast<std::size_t>(mode)]; }
    const Row& operator[](FireMode mode) const { return Rows[static_cast<std::size_t>(mode)]; }
};
// By aim mode, single or burst, pose 0 to 2.
using OwnTable = ByAimMode<std::array<std::array<Entry, 3>, 2>>;
using ThreatTable = ByAimMode<std::array<Entry, 2>>;

// The middle of the target's model box (of his bones when he lies).
Vector3 BodyMiddle(const Monster& target) { return target.ModelBoxCentre(); }

float BurstChance(float first) {
    float second =
        AdjustHitChanceForPose(BurstShotChance(first, 1), int(BodyPart::Torso), TargetPose::Stand);
    float third =
        AdjustHitChanceForPose(BurstShotChance(first, 2), int(BodyPart::Torso), TargetPose::Stand);
    return 1 - (1 - 0.8f * third) * (1 - 0.9f * second) * (1 - first);
}

int CompareChanceBands(float x, float y) {
    for (float band : {0.8f, 0.7f, 0.6f, 0.4f, 0.25f, 0.1f}) {
        bool a = x >= band;
        bool b = y >= band;
        if (a && !b) return 1;
        if (b && !a) return -1;
    }
    return 0;
}

float PoseChangeTime(Monster& character, int pose) {
    ActionQueue::SetAside aside(character);
    character.QueueSetPose(Pose(pose), MoveMode::Walk, false);
    return character.GetQueuedDuration();
}

bool AttacksInMelee(const Monster& attacker, const Monster& victim) {
    for (const ActionNode& node : attacker.Actions())
        if (const auto* melee = node.As<action::MeleeAttack>();
            melee && melee->Melee.Target == victim.Id())
            return true;
    return false;
}

struct Choice {
    int Pose = 2;
    FireMode AimMode = FireMode::RoughFire;
    int Pattern = Single;
    Vector3 Point;
};

bool Melee(Monster& character, Monster& target) {
    if (character.CurrentPose() == Pose::Lay)
        character.QueueSetPose(Pose::Sit, MoveMode::Walk, false);
    if (FindInHandBayonet(character)) {
        character.QueueMeleeAttack(target, 1, 5, true);
    } else if (Item* bayonet = FindBayonet(character)) {
        character.SwitchHeldItem(bayonet, true);
        character.QueueMeleeAttack(target, 2, 5, true);
    } else {
        character.QueueMeleeAttack(target, 0, 5, true);
    }
    return true;
}

bool ThrowBayonet(Monster& character, Monster& target, CharacterOrder& order) {
    Item* bayonet = FindBayonet(character);
    if (!bayonet) return false;
    if (character.CurrentPose() == Pose::Lay)
        character.QueueSetPose(Pose::Sit, MoveMode::Walk, false);
    if (!character.HoldsKnife()) character.SwitchHeldItem(bayonet, true);
    character.QueueThrowKnife(target, target.GetAnchorPoint() - target.Position(), false);
    order.Data = std::monostate{};
    return true;
}

void FillOwnTable(Monster& character, Monster& target, float distance,
                  const std::array<bool, 3>& poses, bool extra, OwnTable& own) {
    for (FireMode mode : TriedModes) {
        for (int pose = 0; pose < 3; ++pose) {
            if (!poses[pose] || (mode == FireMode::SnapFire && pose != 2)) continue;
            float poseTime = PoseChangeTime(character, pose);
            PoseForEstimate aside(character, Pose(pose));
            if (!character.IsFireModeAvailable(mode, TriggerMode::Single) ||
                (mode == FireMode::SnapFire && !extra))
                continue;
            float chance = HitChanceAt(character, target, mode, distance);
            own[mode][Single][pose] = {
                chance, EstimateFireTime(character, target, mode, TriggerMode::Single, pose,
                                         MoveMode::Walk) +
                            poseTime};
            if (character.IsFireModeAvailable(mode, TriggerMode::ShortBurst))
                own[mode][Burst][pose] = {
                    BurstChance(chance),
                    EstimateFireTime(character, target, mode, TriggerMode::ShortBurst, pose,
                                     MoveMode::Walk) +
                        poseTime};
        }
    }
}

Choice ChooseUnseen(Monster& character, Monster& target, float distance,
                    const std::array<bool, 3>& poses, const OwnTable& own) {
    Choice choice;
    bool lies = character.CurrentPose() == Pose::Lay;
    choice.Pose = lies && poses[0] && distance >= 25 ? 0 : poses[1] && distance > 8 ? 1 : 2;
    float burst = 0;
    if (character.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::WeaponBurst) ||
        character.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::ShortBurst)) {
        PoseForEstimate aside(character, Pose(choice.Pose));
        burst = BurstChance(HitChanceAt(character, target, FireMode::RoughFire, distance));
    }
    FireMode sniping = BestSingleAimMode(character);
    float lying = 0;
    if (character.IsFireModeAvailable(sniping, TriggerMode::Single) && poses[0]) {
        PoseForEstimate aside(character, Pose::Lay);
        lying = HitChanceAt(character, target, sniping, distance);
    }
    float chance = burst;
    choice.AimMode = FireMode::RoughFire;
    choice.Point = target.GetEyePoint();
    if (burst == 0 ||
        CompareChanceBands(burst, own[FireMode::RoughFire][Burst][choice.Pose].Chance) == -1) {
        chance = own[FireMode::RoughFire][Burst][1].Chance;
        choice.Pattern = Burst;
        choice.Point = target.GetAnchorPoint();
    }
    if (chance == 0 || CompareChanceBands(chance, lying) == -1) {
        chance = lying;
        choice = {0, sniping, Single, target.GetEyePoint()};
    }
    int lowest = poses[0] ? 0 : poses[1] ? 1 : 2;
    if (chance == 0 || CompareChanceBands(chance, own[sniping][Single][lowest].Chance) == -1)
        choice = {lowest, sniping, Single, target.GetAnchorPoint()};
    return choice;
}

Choice ChooseDuel(Monster& character, Monster& target, float distance,
                  const std::array<bool, 3>& poses, const OwnTable& own) {
    ThreatTable threat{};
    for (FireMode mode : TriedModes) {
        if (!target.IsFireModeAvailable(mode, TriggerMode::Single)) continue;
        float chance = HitChanceAt(target, character, mode, distance);
        threat[mode][Single] = {chance, EstimateFireTime(target, character, mode,
                                                         TriggerMode::Single, -1, MoveMode::Walk)};
        if (target.IsFireModeAvailable(mode, TriggerMode::ShortBurst))
            threat[mode][Burst] = {
                BurstChance(chance),
                EstimateFireTime(target, character, mode, TriggerMode::ShortBurst,
                                 int(target.CurrentPose()), target.CurWalkType())};
    }
    FireMode threatMode = FireMode::None;
    int threatPattern = Single;
    float threatTime = NoTime;
    for (FireMode mode : TriedModes)
        for (int pattern : {Single, Burst})
            if (threat[mode][pattern].Chance >= 0.4f && threat[mode][pattern].Time < threatTime)
                threatMode = mode, threatPattern = pattern, threatTime = threat[mode][pattern].Time;
    int currentPose = int(character.CurrentPose());
    bool close = AttacksInMelee(target, character) || distance < 5;
    if (close) {
        threatMode = FireMode::SnapFire;
        threatPattern = Single;
        threat[FireMode::SnapFire][Single] = {0.01f,
                                              own[FireMode::SnapFire][Single][currentPose].Time};
        threatTime = threat[FireMode::SnapFire][Single].Time;
    } else if (threatMode == FireMode::None) {
        threatMode = BestSingleAimMode(target);
        threatPattern = Single;
        threatTime =
            EstimateFireTime(target, character, threatMode, TriggerMode::Single, 0, MoveMode::Walk);
        PoseForEstimate aside(target, Pose::Lay);
        threat[threatMode][Single].Chance = HitChanceAt(target, character, threatMode, distance);
    }
    float required = threat[threatMode][threatPattern].Chance;
    if (required == 0) required = 0.1f;
    float threatChance = required;
    float limit = threatTime;
    bool chosen = false;
    Choice choice;
    float best = 500000.0f;
    for (int pose = 0; pose < 3; ++pose) {
        const Entry& aimed = own[FireMode::AimOptFire][Single][pose];
        if (aimed.Time < best && aimed.Chance > 0.6f &&
            own[FireMode::RoughFire][Single][pose].Chance <= 0.4f &&
            character.IsFireModeAvailable(FireMode::AimOptFire, TriggerMode::Single)) {
            choice = {pose, FireMode::AimOptFire, Single, {}};
            limit = best = aimed.Time;
            required = aimed.Chance;
            chosen = true;
        }
    }
    if (close && currentPose == 2 && own[FireMode::SnapFire][Single][2].Chance > 0) {
        return Choice{2, FireMode::SnapFire, Single, BodyMiddle(target)};
    }
    struct Pass {
        float Limit;
        float Required;
        bool IgnoreLimit;
    };
    const Pass passes[] = {{limit, required, false},
                           {limit * 1.3f, required, false},
                           {limit, required * 0.8333333f, false},
                           {NoTime, 0.4f, false},
                           {NoTime, 0, true}};
    for (const Pass& pass : passes) {
        if (chosen) break;
        float passLimit = pass.Limit;
        float passRequired = pass.Required;
        for (FireMode mode : TriedModes)
            for (int pattern : {Single, Burst})
                for (int pose = 0; pose < 3; ++pose) {
                    const Entry& entry = own[mode][pattern][pose];
                    if (entry.Time >= NoTime) continue;
                    if (!pass.IgnoreLimit && entry.Time > passLimit) continue;
                    if (entry.Chance < passRequired) continue;
                    FireMode chosenMode = chosen ? choice.AimMode : mode;
                    if (chosenMode != FireMode::SnapFire &&
                        !character.IsFireModeAvailable(mode, pattern == Single
                                                                 ? TriggerMode::Single
                                                                 : TriggerMode::WeaponBurst))
                        continue;
                    choice = {pose, mode, pattern, {}};
                    passLimit = entry.Time;
                    passRequired = entry.Chance;
                    required = entry.Chance;
                    chosen = true;
                }
    }
    if (!chosen) {
        choice = {currentPose, FireMode::RoughFire, Single, {}};
        required = own[FireMode::RoughFire][Single][currentPose].Chance;
    }
    if ((required < 0.25f || threatChance < 0.25f) && poses[0] && distance > 25) choice.Pose = 0;
    choice.Point = BodyMiddle(target);
    return choice;
}

bool UpdateAttackCharacter(Monster& character, CharacterOrder& order, int, Random& random) {
    if (character.HasActions()) return true;
    Monster* target = order.DataCharacter();
    if (!target || target->IsDead() || target->IsIncapacitated()) return false;
    const ItemType* weapon = character.GetHeldWeaponType();
    float distance = Length(target->Position() - character.Position());
    float reach = PoseScale(*target) + PoseScale(character);
    if (!character.IsHeldWeaponReady() && reach < 2) reach = 2;
    if (reach >= distance) return Melee(character, *target);
    if (!weapon) return ThrowBayonet(character, *target, order);
    std::array<bool, 3> poses{};
    bool extra = false;
    int count = character.CountFiringPoses(*target, false, &poses, &extra);
    if (distance < 25 && poses[0]) poses[0] = false, --count;
    if (distance < 8 && poses[1]) poses[1] = false, --count;
    if (count <= 0) {
        character.QueueTurnTo(target->Position(), true);
        return false;
    }
    if (!character.IsHeldWeaponReady()) return false;
    OwnTable own{};
    FillOwnTable(character, *target, distance, poses, extra, own);
    Choice choice = !character.FindEnemySighting() && distance >= 10
                        ? ChooseUnseen(character, *target, distance, poses, own)
                        : ChooseDuel(character, *target, distance, poses, own);
    if (character.IsAimingPoint && character.IsAimedAt(choice.Point, true)) {
        choice.Pose = int(character.CurrentPose());
        choice.AimMode = character.AimMode();
    }
    character.QueueSetPose(Pose(choice.Pose), MoveMode::Walk, false);
    if (choice.AimMode == FireMode::SnapFire && choice.Pose != 2)
        choice.AimMode = FireMode::RoughFire;
    character.CursorAimingType = choice.AimMode;
    character.CursorBurstType =
        choice.Pattern == Single ? TriggerMode::Single
        : character.IsFireModeAvailable(choice.AimMode, TriggerMode::WeaponBurst)
            ? TriggerMode::WeaponBurst
            : TriggerMode::ShortBurst;
    Vector3 point = character.GetAimPointOnBody(*target, choice.Point, character.GetWeaponPoint(),
                                                true, true, random);
    character.QueueFireAction(target, point, false, false, false, random);
    order.Data = std::monostate{};
    return true;
}

}  // namespace

OrderCallbacks AttackCharacterCallbacks() {
    OrderCallbacks callbacks;
    callbacks.Update = UpdateAttackCharacter;
    callbacks.Save = SaveCharacterData;
    callbacks.Load = LoadCharacterData;
    return callbacks;
}

float EstimateFireTime(Monster& character, Monster& target, FireMode aimMode, TriggerMode pattern,
                       int pose, MoveMode mode) {
    if (!character.IsHeldWeaponReady()) return 5;
    OrderTrial trial(character, OrderTrialKind::Estimate);
    if (pose != -1) character.QueueSetPose(Pose(pose), mode, false);
    character.CursorAimingType = aimMode;
    character.CursorBurstType = pattern;
    Vector3 point = target.Position();
    // The burst and the aim points are drawn as the game would draw them now, from a copy of its
    // generator, which stays as it was.
    Random random = GameRandom();
    character.QueueFireAction(&target, point, false, false, false, random);
    return character.GetQueuedDuration();
}

}  // namespace w9
