// The start-up check that the game folder holds every file, folder and package the game needs,
// and the checksum of the item database that saves and network peers compare.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace w9 {

// The message about the first item missing (a localized text naming it), or null when every
// item is there; each item is looked for under the data root first. The caller shows it in a
// warning box that lets the player go on.
std::optional<std::string> CheckRequiredFiles();

// The wrapping sum of the four weapon, ammunition, grenade and clip data files, each read as
// 32-bit little-endian words as the game has always summed them (see the definition).
std::uint32_t ChecksumItemInfoFiles();

// The sum of one file's bytes in that manner.
std::uint32_t ChecksumWords(std::span<const std::uint8_t> bytes);

}  // namespace w9
