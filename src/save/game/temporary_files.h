// The two files that keep the world outside the loaded level while a game runs: the other-worlds
// file with the level blocks of the sectors that were left, and the actors snapshot with the
// records of the characters that travel between sectors. A save carries both behind its blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace w9 {

inline constexpr std::string_view OtherWorldsFile = "Saves\\__temp_149574382__.sav";
inline constexpr std::string_view ActorsSnapshotFile = "Saves\\__actors_19275372__.sav";

// The plain texts of the two files; empty when a file is missing.
std::string ReadOtherWorldsText();
std::string ReadActorsSnapshotText();
// Replace the files with the texts (scrambled on disk); an empty text leaves the file deleted.
// False when a file could not be written.
bool WriteOtherWorldsText(std::string_view text);
bool WriteActorsSnapshotText(std::string_view text);

// Where the keyword stands as a whole word at the start of a line and outside quoted texts,
// from the position on (which lies outside a quoted text); npos when it does not. The words of
// names and log lines inside the records never count.
std::size_t FindLineKeyword(std::string_view text, std::string_view keyword, std::size_t from = 0);
// The position behind the line on which the position lies (behind its line break).
std::size_t EndOfLine(std::string_view text, std::size_t at);

// A save without a level: every roster character is made anew from its record in the actors
// snapshot, joining no side.
void ReadSnapshotCharacters();

}  // namespace w9
