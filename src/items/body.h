// A character's body: health, energy, open wounds and their bleeding, recovery and pulse. The
// rules here are pure state changes; the character that owns the body says the phrases, spawns the
// blood and asks for its death from what these functions return.
#pragma once

#include <string_view>
#include <vector>

namespace w9 {

class ItemContainer;

// Where a hit landed (stored values). The wound flags are kept for legs, left arm, right arm and
// head.
enum class BodyPart : int { Torso = 0, Head = 1, RightArm = 2, LeftArm = 3, Legs = 4 };
inline constexpr int BodyPartCount = 5;
// A stored number as a part; anything unknown counts as the torso.
constexpr BodyPart BodyPartFromIndex(int value) {
    return value >= 0 && value < BodyPartCount ? static_cast<BodyPart>(value) : BodyPart::Torso;
}

// Hit types: the weapon's category code; these are the ones that are not.
namespace HitType {
inline constexpr int Blast = 7;
inline constexpr int Melee = 10;
inline constexpr int Thrown = 11;
}  // namespace HitType

// One open wound: Damage comes off health at the next update; Bleeding drips off every
// BleedInterval seconds.
struct Wound {
    BodyPart Part = BodyPart::Torso;
    float Damage = 0;
    float Bleeding = 0;
    float Dealt = 0;
    float Timer = 0;
    int Attacker = -1;
    int HitType = 0;
    int KnifeId = -1;
    // Seconds until the wound is over, whatever it still holds; negative while it has no end.
    float TimeLeft = -1;

    bool Empty() const { return Damage <= 0 && Bleeding <= 0; }
};

// The sentence the owner says on a fresh wound, by its damage against the current health.
enum class WoundPhrase { Slight, Severe, CloseToDeath };
std::string_view WoundPhraseText(WoundPhrase phrase);

struct WoundReport {
    WoundPhrase Phrase = WoundPhrase::Slight;
    // 0..5: damage against 0.11, 0.25, 0.3 and 0.4 of the maximum health; 5 when it reaches the
    // current health.
    int Level = 0;
};

// What a body update asks its owner to do.
struct BodyUpdate {
    int BloodDrops = 0;
    bool BecameIncapacitated = false;
    bool Died = false;
    int Killer = -1;
};

struct MonsterBody {
    static constexpr float BleedInterval = 10.0f;
    static constexpr float WoundedShare = 0.4f;
    static constexpr float IncapacitatedShare = 0.1f;
    static constexpr float RecoveryShare = 0.01f;
    static constexpr float MaxEnergyFactor = 3.0f;
    // The second amount of a wound made to kill.
    static constexpr float KillingBleeding = 1000000.0f;

    float Health = 100;
    float MaxHealth = 100;
    float Energy = 100;
    float MaxEnergy = 100;
    float ShownEnergy = 100;
    // The energy that recovery climbs back to; lowered only by strategic fatigue.
    float StrategicEnergy = 100;
    bool LegsWounded = false;
    bool LeftArmWounded = false;
    bool RightArmWounded = false;
    bool HeadWounded = false;
    bool Sleeping = false;
    // Newest first.
    std::vector<Wound> Wounds;

    bool Dead() const { return Health <= 0; }
    bool Incapacitated() const;
    bool Wounded() const { return Health < WoundedShare * MaxHealth; }
    // A sleeper has slept enough to be woken: its strategic energy is back to a sixth of the
    // maximum and a little more.
    bool CanWake() const { return StrategicEnergy >= (MaxEnergy / 3 + 5) / 2; }
    // A body with no energy left is no obstacle to other characters' legs.
    bool Obstructs() const { return Energy > 0; }

    // Records a wound; health falls at the next update.
    WoundReport ApplyWound(int attacker, int hitType, BodyPart part, float damage, float bleeding);
    // A wound that kills whatever the health.
    void ApplyKillingWound(int attacker, int hitType, BodyPart part);
    // Sets current and shown energy, never the strategic one, within -maximum..3 x maximum.
    void ChangeEnergy(float value);
    // First aid: lowers bleeding, then the damage still to come, newest wound first.
    void ApplyFirstAid(float amount);
    // The damage that the open wounds will still do.
    float PendingDamage() const;
    // The damage already recorded and due at the next update kills.
    bool PendingDeath() const;
    // The sum over the armour worn in the inventory of coverage times protection: about 1 for a
    // good vest in full condition, 0 without armour.
    float GetArmourValue(const ItemContainer* inventory) const;

    // Applies the wounds over a time step: their damage and bleeding, and the end of those whose
    // time runs out.
    BodyUpdate UpdateWounds(float seconds);
    // Energy climbs back towards the strategic energy over a time step.
    void Recover(float seconds);
    // Both at once.
    BodyUpdate Update(float seconds);

    // 70 at full energy, higher when tired, within 28..142.
    int Pulse() const;
};

// Bleeding of a wound: most of the damage for cuts and bullets, a trickle for blows.
float BleedingForDamage(int hitType, float damage);

}  // namespace w9
