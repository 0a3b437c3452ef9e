#include "items/health_state.h"

#include <cmath>

namespace w9 {

std::uint8_t HealthStateFlags(const MonsterBody& body) {
    std::uint8_t flags = 0;
    if (body.LegsWounded) flags |= health_flag::Legs;
    if (body.LeftArmWounded) flags |= health_flag::LeftArm;
    if (body.RightArmWounded) flags |= health_flag::RightArm;
    if (body.HeadWounded) flags |= health_flag::Head;
    if (body.Wounds.empty()) flags |= health_flag::WoundsClosed;
    return flags;
}

bool SetHealthState(MonsterBody& body, float health, float maxHealth, std::uint8_t flags) {
    if (!std::isfinite(health) || !std::isfinite(maxHealth) || health <= 0 || health > maxHealth ||
        (flags & ~health_flag::All) != 0)
        return false;
    body.Health = health;
    body.MaxHealth = maxHealth;
    body.LegsWounded = (flags & health_flag::Legs) != 0;
    body.LeftArmWounded = (flags & health_flag::LeftArm) != 0;
    body.RightArmWounded = (flags & health_flag::RightArm) != 0;
    body.HeadWounded = (flags & health_flag::Head) != 0;
    if ((flags & health_flag::WoundsClosed) != 0) body.Wounds.clear();
    return true;
}

}  // namespace w9
