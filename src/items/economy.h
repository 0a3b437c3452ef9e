// The shops' economy, which runs on game time.
#pragma once

#include <optional>
#include <string>

namespace w9 {

class TextReader;
class TextStream;

// Game time for the shops: weekly restocks, and repairs and orders that wait their days.
void AdvanceEconomy(float gameSeconds);
// A new game starts with a fresh economy, made again on first use.
void ForgetEconomy();

// The economy's block of a save: the money, the prices and the shops' stock. Reading answers null
// when the block is whole, else what is wrong with it.
void WriteEconomyBlock(TextStream& out);
std::optional<std::string> ReadEconomyBlock(TextReader& in);
}  // namespace w9
