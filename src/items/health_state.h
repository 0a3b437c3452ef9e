// A body's health state as the machines of a network game tell it to each other: current and
// maximum health, the four wound flags, and whether the open wounds are closed.
#pragma once

#include <cstdint>

#include "items/body.h"

namespace w9 {

namespace health_flag {
inline constexpr std::uint8_t Legs = 1;
inline constexpr std::uint8_t LeftArm = 2;
inline constexpr std::uint8_t RightArm = 4;
inline constexpr std::uint8_t Head = 8;
inline constexpr std::uint8_t WoundsClosed = 16;
inline constexpr std::uint8_t All = 31;
}  // namespace health_flag

std::uint8_t HealthStateFlags(const MonsterBody& body);
// Takes the state that another machine decided. A state that is no living body's (not finite, no
// health left, above the maximum, unknown flags) changes nothing and answers false.
bool SetHealthState(MonsterBody& body, float health, float maxHealth, std::uint8_t flags);

}  // namespace w9
