#include "monster/vitals/armour.h"

#include <algorithm>
#include <cmath>

namespace w9 {

ArmourSide ArmourHitSide(const Vector3& direction, float heading) {
    Vector3 forward{-std::sin(heading), 0, std::cos(heading)};
    Vector3 across{-std::cos(heading), 0, -std::sin(heading)};
    float a = Dot(direction, forward);
    float b = Dot(direction, across);
    if (std::fabs(b) < std::fabs(a)) return a > 0 ? ArmourSide::Back : ArmourSide::Front;
    return b > 0 ? ArmourSide::Right : ArmourSide::Left;
}

bool PenetrateArmourZone(Item& round, Item& armour, int zone, ArmourPassage& passage) {
    const auto& zones = armour.Type().Zones;
    if (zone < 0 || zone >= static_cast<int>(zones.size())) return true;
    const ArmourZone& protection = zones[static_cast<std::size_t>(zone)];
    float multiplier = ArmourWearMultiplier(protection.Material);
    float p = passage.Piercing;
    if (p < protection.Stopping) {
        passage.Energy = 0;
        passage.BluntHealth += protection.BluntHealth * p;
        passage.BluntStamina += protection.BluntStamina * p;
        passage.Piercing = 0;
        return false;
    }
    if (p > protection.Penetration) {
        armour.SetZoneCondition(zone, armour.ZoneCondition(zone) - multiplier * protection.Wear);
        RoundState& r = round.Round;
        passage.Energy = r.Piercing > 0 ? (p - protection.Penetration) / r.Piercing : 0;
        float e = protection.Penetration / p;
        float k = round.Type().Ammo.Deformation;
        r.Damage *= 1 + 0.5f * e * k;
        r.Shock *= 1 + 0.8f * e * k;
        r.Piercing *= 1 - e * k;
        passage.BluntHealth += protection.BluntHealth * protection.Penetration;
        passage.BluntStamina += protection.BluntStamina * protection.Penetration;
        return true;
    }
    // Caught inside the zone: the zone wears by how hard it was struck.
    float share =
        multiplier == 1.0f || protection.Penetration <= 0 ? 1.0f : p / protection.Penetration;
    armour.SetZoneCondition(zone,
                            armour.ZoneCondition(zone) - share * protection.Wear * multiplier);
    passage.Energy = 0;
    passage.BluntHealth += protection.BluntHealth * p;
    passage.BluntStamina += protection.BluntStamina * p;
    return false;
}

}  // namespace w9
