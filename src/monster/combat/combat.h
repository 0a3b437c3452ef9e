// A character in a fight: fire orders and the fire step, shots and projectiles in flight, grenade
// throws and launches, melee, and the hits it takes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/math/vector.h"
#include "items/body.h"
#include "monster/actions/action_records.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

class Item;
class Monster;
class Random;
struct ActionNode;
struct ShotRecord;
struct ThrowRecord;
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

// Whether the local side may know of the character's throw: it is the local side's own, or a
// member of the local side sees the thrower.
bool IsThrowSeenByLocalSide(const Monster& thrower);
// The neutrals less than 8 m from the point who see it turn against the thrower's side, their
// sides' queues cancelled and the attack reported.
void WarnNeutralsOfThrow(Monster& thrower, const Vector3& point);

// A Turn node toward the point, from now or from the end of the queue, with the turn animation
// of the queued pose and its time set.
ActionNode TurnTowardPoint(Monster& character, bool fromNow, const Vector3& point);

// The shooter's chance to hit at a distance in an aim mode, and the seconds it takes to aim.
struct HitOdds {
    float Chance = 0;
    float AimTime = 0;
};
// A worked-out throw or launch: where it leaves, how fast, its elevation, and the target, which
// the solvers move to where the arc really comes down.
struct ThrowSolution {
    Vector3 Release;
    Vector3 Velocity;
    Vector3 Target;
    float Angle = 0;
};
// The player's throw height above the hand (0.3 by default) and the apex of the chosen arc.
struct LobRecord {
    float Height = 0.3f;
    float Apex = 0;
};
// The hand throw of the item (the one in hand without one) at the solution's target: a lob
// when a lob record is given, else the flattest arc that meets nothing, or the farthest throw
// when none reaches. 1 when a throw was found (with a lob: at an elevation below 72 degrees).
int ComputeShotGeometry(const Monster& thrower, ThrowSolution& solution, LobRecord* lob, Pose pose,
                        const Item* item);
// The same without a lob: the point moves to where the item would come down.
void ComputeShotGeometry(const Monster& thrower, Vector3& point, Pose pose, const Item* item);
// The seconds the character needs from the position to aim at the point in the aim mode, with
// the scope (or none).
float EstimateAimTime(const Monster& character, const Vector3& from, FireMode aimMode,
                      const Vector3& point, const Item* scope);
HitOdds ComputeHitChanceWithRange(const Monster& shooter, const Item* weapon, FireMode aimMode,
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
    // believes the target is), the weapon raised toward a point. The length of a burst and the
    // points on the target's body are drawn from the generator given.
    void QueueFireAction(Monster* target, Vector3& point, bool replace, bool launcher, bool repeat,
                         Random& random);
    void QueueAimAtPoint(const Vector3& point);
    // A burst swept from one point to the other at the target (or none); rounds -1 lets the fire
    // action choose.
    void QueueFireActionAt(Monster* target, const Vector3& from, const Vector3& to, bool replace,
                           int rounds, Random& random);
    // The weapon is raised toward the point for the next fire action.
    void SetPreparedAimPoint(const Vector3& point);
    // A melee attack at the target with bare hands (0), the bayonet (1) or a blade (2) at a body
    // zone (5 any), closing in first when asked; 1 when the character cannot walk.
    int QueueMeleeAttack(Monster& target, int variant, int zone, bool approach);
    // The defender's answer (a row of the move table) at the front of its queue.
    void QueueMeleeReaction(Monster& attacker, int row);
    // The attack at the head out of reach: queued again with the approach.
    void RequeueMeleeAttack();
    // The player sends the attacker at this character: its squad tells the others, as if it had
    // come under fire (not in the tutorial, and only between hostile sides).
    void AlertMeleeTarget(Monster& attacker);
    // A blow decided by the deciding peer, applied with its seed.
    void ApplyMeleeHit(float health, float stamina, int zone, std::uint32_t seed);
    // The table searches for a strike and for the answer to one; -1 for none.
    static int FindMeleeMove(const Monster& attacker, const Monster& target, int zone, int variant);
    static int FindMeleeReaction(const Monster& attacker, const Monster& defender,
                                 int attackingMove);
    // Whether the target can defend itself against the attacker, and whether it sees it.
    static bool CanDefendMelee(const Monster& attacker, const Monster& target, bool& seen);
    // Throw orders; with immediate the list starts from now and runs next, else it is queued.
    // The scatter of the aim is drawn from the generator given.
    // The grenade in hand thrown at a point; doNotSetup keeps the fuse and the lever.
    void QueueGrenadeThrow(const Vector3& target, bool immediate, int doNotSetup, Random& random);
    // The launcher in hand fired at a point, with the character's fire mode.
    void QueueLaunchGrenade(const Vector3& target, bool immediate, Random& random);
    // An item (out of the inventory) thrown to a point; the seed of its flight is drawn too.
    void QueueThrowItem(std::unique_ptr<Item> item, const Vector3& target, bool immediate,
                        bool skipTiming, Random& random);
    // The held item thrown at the target's position plus the offset.
    void QueueThrowKnife(Monster& target, const Vector3& offset, bool immediate);
    // The hand point at the moment of release of a throw in the pose.
    Vector3 GetThrowReleasePoint(Pose pose) const;
    // The launcher solver for the item's launcher; false when it has none.
    bool ComputeLaunch(ThrowSolution& solution, Pose pose, const Item* item, bool ricochet) const;

    // The grenade leaves: a round out of the launcher, or the throw worked out, sent and let go.
    void PerformLaunch(Vector3& launchPoint, const LaunchRecord& record);
    void PerformThrow(const Vector3& landingPoint, const ThrowOrder& order);
    bool PrepareThrow(ThrowRecord& record, const Vector3& landingPoint, const ThrowOrder& order);
    void ReleaseThrownItem(const ThrowRecord& record);
    // The spent shell of the under-barrel launcher thrown out at a reload.
    void EjectLauncherShell(Item& launcher);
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
