// A character in a fight: fire orders and the fire step, shots and projectiles in flight, grenade
// throws and launches, melee, and the hits it takes.
#pragma once

#include <array>
#include <cstdint>

#include "core/math/vector.h"
#include "items/body.h"
#include "monster/actions/action_records.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

class Item;
class Monster;
struct ActionNode;
struct ShotRecord;
struct TraceResult;

// The option word of a round (FireAtCharacter node): the trigger mode in the low byte, the
// planned outcome in bits 0 to 4 once the burst is laid out, and the order's own bits.
namespace ShotFlags {
inline constexpr std::int32_t AgainstCharacter = 1;
inline constexpr std::int32_t NoCharacterOnLine = 2;
inline constexpr std::int32_t PlannedHit = 4;
inline constexpr std::int32_t PlannedMiss = 8;
inline constexpr std::int32_t SureHit = 16;
inline constexpr std::int32_t Outcome = 0xFF;
inline constexpr std::int32_t Camera = 1 << 8;
inline constexpr std::int32_t Snap = 1 << 16;
inline constexpr std::int32_t Launcher = 1 << 24;
inline constexpr std::int32_t Fired = 1 << 28;
}  // namespace ShotFlags

// How unlikely an outcome of probability p was: 0 for a sure one, 1 for an even chance, about 10
// for p = 0.
float HitSurprise(float p);

// A level trace that passes the characters of sides friendly to the side; whether it hit.
bool TraceShotPastFriends(int side, const Vector3& from, const Vector3& to, TraceResult& result);
// The character whose model a trace met, or null.
Monster* CharacterHitBy(const TraceResult& result);

// The shooter's chance to hit at a distance in an aim mode, and the seconds it takes to aim.
struct HitOdds {
    float Chance = 0;
    float AimTime = 0;
};
// Moves a thrown or launched aim point to where the item would land from the shooter in the pose.
void ComputeShotGeometry(const Monster& shooter, Vector3& point, Pose pose, const Item* weapon);
// The seconds the character needs from the position to aim at the point in the aim mode, with
// the scope (or none).
float EstimateAimTime(const Monster& character, const Vector3& from, int aimMode,
                      const Vector3& point, const Item* scope);
HitOdds ComputeHitChanceWithRange(const Monster& shooter, const Item* weapon, int aimMode,
                                  const Monster* target, float distance, float light);

class MonsterCombat {
public:
    // The executors of the weapon, throw and melee kinds.
    bool ExecuteFireAt(ActionNode& node, float slice);
    bool ExecuteFireAtCharacter(ActionNode& node, float slice);
    bool ExecuteThrowGrenade(ActionNode& node, float slice);
    bool ExecuteLaunchGrenade(ActionNode& node, float slice);
    bool ExecuteAim(ActionNode& node, float slice);
    bool ExecuteReload(ActionNode& node, float slice);
    bool ExecuteMeleeAttack(ActionNode& node, float slice);
    bool ExecuteReLock(ActionNode& node, float slice);
    bool ExecuteWeaponCommand(ActionNode& node, float slice);

    // Fire orders: at a character or a point (point in and out: a computer side aims at where it
    // believes the target is), the weapon raised toward a point.
    void QueueFireAction(Monster* target, Vector3& point, bool replace, bool launcher, bool repeat);
    void QueueAimAtPoint(const Vector3& point);
    // A burst swept from one point to the other at the target (or none); rounds -1 lets the fire
    // action choose.
    void QueueFireActionAt(Monster* target, const Vector3& from, const Vector3& to, bool replace,
                           int rounds);
    // The weapon is raised toward the point for the next fire action.
    void SetPreparedAimPoint(const Vector3& point);
    // The grenade in the hands thrown at the point; queued throws are replaced.
    void QueueGrenadeThrow(const Vector3& target, bool immediate, bool doNotSetup);
    // One shot of the under-barrel launcher at the point.
    void QueueLaunchGrenade(const Vector3& point, bool forced);
    // A melee attack at the target with bare hands (0), the bayonet (1) or a blade (2) at a body
    // zone (5 any), closing in first when asked; 1 when the character cannot walk.
    int QueueMeleeAttack(Monster& target, int variant, int zone, bool approach);
    // The defender's answer (a row of the move table) at the front of its queue.
    void QueueMeleeReaction(Monster& attacker, int row);
    // The attack at the head out of reach: queued again with the approach.
    void RequeueMeleeAttack();
    // A blow decided by the deciding peer, applied with its seed.
    void ApplyMeleeHit(float health, float stamina, int zone, std::uint32_t seed);
    // The table searches for a strike and for the answer to one; -1 for none.
    static int FindMeleeMove(const Monster& attacker, const Monster& target, int zone, int variant);
    static int FindMeleeReaction(const Monster& attacker, const Monster& defender,
                                 int attackingMove);
    // Whether the target can defend itself against the attacker, and whether it sees it.
    static bool CanDefendMelee(const Monster& attacker, const Monster& target, bool& seen);
    // The held item thrown at the target's position plus the offset.
    void QueueThrowItemAt(Monster& target, const Vector3& offset, int flag);
    // Removes the queued rounds at a character.
    void RemoveShotsAt(const Monster& target);

    // The end of a Reload node: the reload sound and the refreshed hands.
    void FinishReload(ActionNode& node);
    // Whether a point lies within the weapon's elevation limits.
    bool CanAimAt(const Vector3& point) const;
    bool HasSpareAmmo() const;

    // The aiming of a FireAt node and, once its time is out, the burst laid out.
    void StepFireAt(const Vector3& destination, FireRecord& record, bool fireNow, bool fromFireAt);
    void ApplyFireAim(const FireRecord& record);

    // One pull of the trigger: worked out, fired and sent.
    void FireShot(Vector3 aimPoint, Monster* target, std::int32_t flags);
    bool PrepareShot(ShotRecord& record, Vector3& aimPoint, std::int32_t flags, Monster* target);
    void Shoot(ShotRecord& record, bool camera, bool launcher, Monster* target, std::int32_t id);
    void ReLockWeapon(bool clearJam);

    bool IsInMeleeReach(const Monster& target) const;
    // From how many poses (lying, crouching, standing) the character has a line of fire to the
    // target; the poses and the extra flag it reports when asked.
    int CountFiringPoses(const Monster& target, bool facing, std::array<bool, 3>* poses = nullptr,
                         bool* extra = nullptr) const;
    // Whether a point still serves as the aim point of an order at the target: no target, a
    // target within 1.5 m, or a point within the narrow cone round the direction to the target.
    bool IsPointOnTargetLine(const Monster* target, const Vector3& point) const;

private:
    bool StrikeInMelee(ActionNode& node, Monster& target, bool firstRun, bool strikeNow);
    void SendMeleeReaction(Monster& defender, int row);
    void FaceMeleeTarget(Monster& target, const MeleeAttackRecord& record);

public:
    // Rounds fired by the character that are still flying; never below 0.
    int ProjectilesInFlight = 0;
    float BlastShock = 0;
    float ExplDistance = 0;
    bool WarnedByShot = false;

private:
    void LayOutBurst(FireRecord& record, const Vector3& destination);
};

}  // namespace w9
