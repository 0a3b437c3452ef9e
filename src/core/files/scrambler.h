// The keyed byte scrambler that the game's own data files pass through, so that they cannot be
// read or edited as plain text. The same call scrambles and unscrambles; the state it returns
// continues the same stream in a later call, in either direction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "core/files/file_error.h"

namespace w9 {

// Format constants of the stored files, not secrets.
inline constexpr std::uint32_t DataFileKey = 0x6B1D4E97;      // text data, packages, saves
inline constexpr std::uint32_t QuestProgramKey = 0x3C85A2F1;  // compiled quest programs
inline constexpr std::uint16_t ScrambleStep = 11;

// Scrambles (or unscrambles) the bytes in place; returns the state after the last byte.
std::uint32_t ScrambleBuffer(std::span<std::uint8_t> bytes, std::uint32_t key);

// Scrambles a whole file with the data-file key, replacing it by rename. Null on success.
[[nodiscard]] std::optional<FileError> ScrambleFile(const std::filesystem::path& file);

}  // namespace w9
