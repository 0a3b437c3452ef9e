// A character's body and life: health, energy and wounds, adrenaline and stun, the inventory it
// carries, and its death.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/math/vector.h"
#include "items/body.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/pose.h"
#include "monster/vitals/stuck_knives.h"

namespace w9 {

class GroundObject;
class Item;
class ItemContainer;
class ExplosionWave;
class Monster;
struct BlastRecord;
struct DeathRecord;

inline constexpr int AdrenalineValueCount = 7;
// The adrenaline level stays within -6 .. 6.
inline constexpr float AdrenalineLimit = 6.0f;

// The strategic squads, the quest groups and the pairwise attitudes forget a character by id.
void ForgetInGroupRecords(int character, bool keepSquads);
// The quest program's integer variable, 0 when it has none.
int QuestIntVariable(int id);
// A squad of the player stands in the sector of the loaded level.
bool PlayerSquadInLevelSector();

class MonsterVitals {
public:
    MonsterVitals();
    ~MonsterVitals();
    MonsterVitals(const MonsterVitals&) = delete;
    MonsterVitals& operator=(const MonsterVitals&) = delete;

    MonsterBody& Body() { return m_Body; }
    const MonsterBody& Body() const { return m_Body; }
    ItemContainer* Inventory() const { return m_Inventory.get(); }
    void SetInventory(std::unique_ptr<ItemContainer> inventory);

    bool IsDead() const { return m_Body.Dead(); }
    bool IsIncapacitated() const { return m_Body.Incapacitated(); }
    bool IsWounded() const { return m_Body.Wounded(); }
    bool CannotWalk() const;
    // Dead or out of action: takes no orders.
    bool CannotAct() const { return IsDead() || IsIncapacitated(); }
    // How well the arms still serve, 0 to 1.
    float ArmCondition() const;
    // How steady the character is, 0 to 1: the fright of a hit (the adrenaline it raised) takes
    // it away, and it comes back as the fright wears off.
    float Steadiness() const;
    bool IsBlastShocked() const;
    // The energy the current walk type and pose cost per second.
    float BreathCost() const;
    // The energy an action (0 move, 1 turn, 2 play, 3 pose change) costs per second.
    float EnergyRate(int action, MoveMode mode, Pose pose) const;
    // Asks for the death between frames, on every peer alike; carried out by ProcessDeath. A
    // corpse asks for nothing.
    void RequestDeath(Monster* killer = nullptr, int kind = 0);
    void Die() { RequestDeath(nullptr, 0); }
    // Whether the sleeping character could be woken: its squad woken, or its body let it.
    bool TryWakeUp();
    // The death itself, with the record it was asked for with (or none); nothing for a corpse.
    void ProcessDeath(const DeathRecord* record);
    float DeathTime() const { return m_DeathTime; }
    void SetDeathTime(float seconds) { m_DeathTime = seconds; }
    // A day or two after the death (drawn anew at each call); never without a time of death.
    bool IsCorpseExpired() const;
    // The strategic squads, the quest groups and the attitudes forget the character.
    void LeaveGroupRecords(bool keepSquads);
    // Every other character, the effects and the squad AI forget the character.
    void RemoveAllReferences();

    // Hits. Each returns the health damage handed to the wound (0 when the hit was blocked or
    // had no effect). A forceful hit knocks a character off a ladder and can provoke neutrals.
    float TakeHit(Monster* attacker, int hitType, float healthDamage, float staminaDamage,
                  BodyPart part, bool forceful);
    // A round or a blast fragment: its energy at the victim, through the armour of the part
    // unless the shot started inside the victim's own box. relativeSpeed is the round's speed as
    // a share of its muzzle speed.
    float TakeProjectileHit(Monster* attacker, int hitType, float relativeSpeed, Item& round,
                            BodyPart part, const Vector3& origin, const Vector3& impact,
                            bool armourApplies);
    float TakeThrownItemHit(Monster* thrower, const Vector3& point, float speed);
    // A blast wave reaches the character with its strength: the push, the wound of the blast of
    // its item and, on the peer that runs the character, the stun (no wave: a push from the
    // cursor point alone). Answers the distance the blast counted with.
    float OnExplosion(const ExplosionWave* blast, float strength);
    // The same for a blast as a record: a blast of no known reach only pushes.
    float ReactToBlast(const BlastRecord* blast, float strength);
    // The step after a blast: a character badly shaken by it lies down.
    void OnBlastStep();

    // A flying knife thrown by someone else touches the character: whether the contact counts
    // (the knife bounces off, at the point); false when it passes or has stuck.
    bool OnThrownKnifeContact(GroundObject& knife, const Vector3& velocity, Vector3& point);
    // Whether the blade touches the body now: point first it sticks, handle or flat first it
    // bounces; the record holds what every peer needs to apply a sticking hit.
    bool TestKnifeHit(KnifeHitRecord& record, GroundObject& knife, const Vector3& velocity,
                      Vector3& point, bool& stick);
    // The wound of a knife that sticks, and the knife left in the body; nothing when the knife
    // is gone.
    void ApplyKnifeHit(const KnifeHitRecord& record);
    // The knife leaves the ground and goes into the body at the bone nearest to the point.
    void StickKnife(GroundObject& knife, const Vector3& point);
    // After the bones have moved: each knife follows its bone.
    void UpdateStuckKnives();
    // The knife is pulled out: the object goes and its item is handed back (none when the knife
    // is not in this body).
    std::unique_ptr<Item> RemoveStuckKnife(GroundObject& knife);
    const std::vector<StuckKnife>& Knives() const { return m_Knives; }
    // A knife of a loaded game, stuck at the bone with its offset from it.
    void RestoreStuckKnife(std::unique_ptr<GroundObject> knife, int bone, const Matrix4& offset);
    // Every knife stuck in the body falls out into the world where it is.
    void ReleaseStuckKnives();
    // At the start of the character's frame: the knives that struck since go into the body.
    void TakeStuckKnivesFromGround();
    // The part of the body a point on the model belongs to.
    BodyPart GetBodyPartAt(const Vector3& point) const;
    // The armour worn on the body and on the head, or none.
    Item* GetBodyArmour() const;
    Item* GetHeadArmour() const;
    // 0.2 x the energy share + 0.3 x the health share + 0.5, less for wounded parts.
    float ComputeFitness() const;
    bool IsTired() const { return 0.3f * m_Body.MaxEnergy > m_Body.Energy; }

    const std::array<float, AdrenalineValueCount>& Adrenaline() const { return m_Adrenaline; }
    void SetAdrenaline(const std::array<float, AdrenalineValueCount>& values) {
        m_Adrenaline = values;
    }
    // Events of adrenaline: kind 0 time passing (the amount is the step), 1 to 3 impulses, 4 an
    // impulse that counts only below 3.5. The deciding peer applies and sends them.
    void AddAdrenaline(int kind, float amount);
    void ApplyAdrenaline(int kind, float amount);
    void SampleAdrenaline(float step);
    const std::vector<float>& AdrenalineHistory() const { return m_AdrenalineHistory; }
    // A stun of the seconds (-1: the character's own stun time): what fits into it stays, the
    // rest of the time is spent reeling; with cancel the queue behind the running part goes.
    void Stun(float seconds, bool cancel);
    void StunLocal(float seconds, bool cancel);
    // The recovery of the given length: for its first 30 % the level stays at -6.
    void StartAdrenalineRecovery(float seconds) {
        m_Adrenaline[5] = 0;
        m_Adrenaline[6] = seconds;
    }
    // A stimulant's adrenaline comes on over the seconds; a fade-in already under way keeps the
    // part of its first 30 % it has not yet run.
    void RestartAdrenalineFadeIn(float seconds) {
        float length = m_Adrenaline[6];
        m_Adrenaline[5] = length != 0 ? -std::max(0.0f, length * 0.3f - m_Adrenaline[5]) : -0.0f;
        m_Adrenaline[6] = seconds;
    }

    // The frame's share of the body: an exhausted member of the local side does not sink below
    // its floor, energy recovers, senses recover.
    void ApplyExhaustionFloor();
    void UpdateBody(float step);
    // The wounds act over a time step: health falls, blood drips, and death is asked for when it
    // runs out.
    void UpdateStatusEffects(float step);
    void UpdateSenses(float step);

    // Hearing, vision and the camera rule, lowered by wounds and recovering with time.
    std::array<float, 3> HearVisCam{0, 1, 1};
    // How far this character hears, as a share of a noise's radius.
    float HearingFactor = 1.0f;
    float AiImmuneToSelfGrenadeTime = 0;
    float AiDoNotCheckVisByHandTime = 0;
    float ResourceDecreaseDuringSleep = 0;
    float TimeIAmDead = 0;
    // An item of the inventory in the middle of a move between pockets.
    const Item* PendingItem = nullptr;

private:
    // The steps of a hit.
    void ApplyPartWound(BodyPart part, Monster* attacker);
    void LoseStamina(float staminaDamage, Monster* attacker);
    void FinishHit(Monster* attacker, BodyPart part, bool forceful, float result,
                   bool killedOutright);
    Item* ArmourIn(PocketKind pocket, ItemKind kind) const;

    MonsterBody m_Body;
    std::unique_ptr<ItemContainer> m_Inventory;
    std::array<float, AdrenalineValueCount> m_Adrenaline{};
    std::vector<float> m_AdrenalineHistory;
    float m_AdrenalineSampleTime = 0;
    float m_DeathTime = -1.0f;
    bool m_DeathRequested = false;
    bool m_BlastStepPending = false;
    std::vector<StuckKnife> m_Knives;
    struct PendingKnife {
        std::int32_t Id;
        Vector3 Point;
    };
    std::vector<PendingKnife> m_PendingKnives;
};

}  // namespace w9
