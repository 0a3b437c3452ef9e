// The body's wound, bleeding and recovery rules.
#include "items/body.h"

#include <algorithm>

#include "items/container.h"

namespace w9 {

namespace {

constexpr float BulletBleedShare = 20.0f / 27.0f;
constexpr float BlowBleeding = 0.1f;
constexpr float WoundLevelShares[] = {0.11f, 0.25f, 0.3f, 0.4f};
constexpr float SevereShare = 0.25f;
constexpr float CloseToDeathShare = 0.5f;
constexpr float RestingPulse = 70.0f;
constexpr float TiredPulseRise = 72.0f;
constexpr int MinPulse = 28;
constexpr int MaxPulse = 142;

// How much of the body a zone of its side covers: front and back most, the flanks a little.
float ZoneCoverage(ArmourSide side) {
    switch (side) {
        case ArmourSide::Full: return 1.0f;
        case ArmourSide::Front:
        case ArmourSide::Back: return 0.4f;
        case ArmourSide::Left:
        case ArmourSide::Right: break;
    }
    return 0.1f;
}

// Penetration thresholds are given against rounds of piercing up to about 100.
constexpr float FullProtection = 100.0f;
// A helmet guards a smaller target than a vest, a visor a smaller one still.
constexpr float HeadArmourWeight = 0.25f;
constexpr float FaceArmourWeight = 0.1f;

float ArmourItemValue(const Item& armour) {
    float value = 0;
    const std::vector<ArmourZone>& zones = armour.Type().Zones;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        int zone = static_cast<int>(i);
        float threshold = zones[i].Penetration;
        if (const Item* plate = armour.Plate(zone); plate && !plate->Type().Zones.empty())
            threshold = std::max(threshold, plate->Type().Zones.front().Penetration);
        value += ZoneCoverage(zones[i].Side) * std::min(threshold / FullProtection, 1.0f) *
                 armour.ZoneCondition(zone);
    }
    return value;
}

}  // namespace

float MonsterBody::GetArmourValue(const ItemContainer* inventory) const {
    if (!inventory) return 0;
    float value = 0;
    for (const Pocket& pocket : inventory->Pockets()) {
        for (const PlacedItem& placed : pocket.Items()) {
            const Item& item = *placed.Held;
            switch (item.Kind()) {
                case ItemKind::BodyArmour: value += ArmourItemValue(item); break;
                case ItemKind::HeadArmour: value += HeadArmourWeight * ArmourItemValue(item); break;
                case ItemKind::FaceArmour: value += FaceArmourWeight * ArmourItemValue(item); break;
                default: break;
            }
        }
    }
    return value;
}

std::string_view WoundPhraseText(WoundPhrase phrase) {
    switch (phrase) {
        case WoundPhrase::CloseToDeath: return "Close to Death ";
        case WoundPhrase::Severe: return "Severely Wounded ";
        case WoundPhrase::Slight: break;
    }
    return "Slightly Wounded ";
}

float BleedingForDamage(int hitType, float damage) {
    if (hitType == HitType::Melee || hitType == HitType::Thrown) return BlowBleeding;
    return damage * BulletBleedShare;
}

bool MonsterBody::Incapacitated() const {
    return Health <= IncapacitatedShare * MaxHealth || Energy <= -MaxEnergy;
}

WoundReport MonsterBody::ApplyWound(int attacker, int hitType, BodyPart part, float damage,
                                    float bleeding) {
    WoundReport report;
    if (damage >= Health) {
        report.Level = 5;
    } else {
        for (float share : WoundLevelShares)
            if (damage >= share * MaxHealth) ++report.Level;
    }
    if (damage >= CloseToDeathShare * Health)
        report.Phrase = WoundPhrase::CloseToDeath;
    else if (damage >= SevereShare * Health)
        report.Phrase = WoundPhrase::Severe;
    Wound wound;
    wound.Part = part;
    wound.Damage = std::max(damage, 0.0f);
    wound.Bleeding = std::max(bleeding, 0.0f);
    wound.Timer = BleedInterval;
    wound.Attacker = attacker;
    wound.HitType = hitType;
    Wounds.insert(Wounds.begin(), wound);
    return report;
}

void MonsterBody::ApplyKillingWound(int attacker, int hitType, BodyPart part) {
    ApplyWound(attacker, hitType, part, Health + MaxHealth, KillingBleeding);
}

void MonsterBody::ChangeEnergy(float value) {
    Energy = std::clamp(value, -MaxEnergy, MaxEnergyFactor * MaxEnergy);
    ShownEnergy = Energy;
}

void MonsterBody::ApplyFirstAid(float amount) {
    for (Wound& wound : Wounds) {
        float stop = std::min(amount, wound.Bleeding);
        wound.Bleeding -= stop;
        amount -= stop;
    }
    for (Wound& wound : Wounds) {
        float stop = std::min(amount, wound.Damage);
        wound.Damage -= stop;
        amount -= stop;
    }
    std::erase_if(Wounds, [](const Wound& wound) { return wound.Empty(); });
}

float MonsterBody::PendingDamage() const {
    float total = 0;
    for (const Wound& wound : Wounds) total += wound.Damage + wound.Bleeding;
    return total;
}

bool MonsterBody::PendingDeath() const {
    float due = 0;
    for (const Wound& wound : Wounds) due += wound.Damage;
    return Health - due <= 0;
}

BodyUpdate MonsterBody::UpdateWounds(float seconds) {
    BodyUpdate result;
    const bool wasDead = Dead();
    const bool wasDown = Incapacitated();
    for (Wound& wound : Wounds) {
        float lost = wound.Damage;
        wound.Damage = 0;
        wound.Timer -= seconds;
        while (wound.Timer <= 0 && wound.Bleeding > 0) {
            float drop = std::max(wound.Bleeding / 4, std::min(wound.Bleeding, 1.0f));
            drop = std::min(drop, wound.Bleeding);
            wound.Bleeding -= drop;
            lost += drop;
            wound.Timer += BleedInterval;
            ++result.BloodDrops;
        }
        if (lost > 0) {
            Health -= lost;
            wound.Dealt += lost;
            if (!wasDead && Dead() && result.Killer < 0) result.Killer = wound.Attacker;
        }
    }
    for (Wound& wound : Wounds) {
        if (wound.TimeLeft < 0) continue;
        wound.TimeLeft -= seconds;
        if (wound.TimeLeft <= 0) wound.Damage = wound.Bleeding = 0;
    }
    std::erase_if(Wounds, [](const Wound& wound) { return wound.Empty(); });
    result.Died = !wasDead && Dead();
    result.BecameIncapacitated = !wasDown && Incapacitated();
    return result;
}

void MonsterBody::Recover(float seconds) {
    if (!Dead() && Energy < StrategicEnergy) {
        ChangeEnergy(std::min(StrategicEnergy, Energy + RecoveryShare * MaxEnergy * seconds));
    }
}

BodyUpdate MonsterBody::Update(float seconds) {
    const bool wasDown = Incapacitated();
    BodyUpdate result = UpdateWounds(seconds);
    Recover(seconds);
    result.BecameIncapacitated = !wasDown && Incapacitated();
    return result;
}

int MonsterBody::Pulse() const {
    float ratio = MaxEnergy > 0 ? Energy / MaxEnergy : 0;
    int pulse = static_cast<int>(RestingPulse + TiredPulseRise * (1 - ratio));
    return std::clamp(pulse, MinPulse, MaxPulse);
}

}  // namespace w9
