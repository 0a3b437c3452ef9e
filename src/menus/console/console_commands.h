// The developer console's commands: the plain ones that anyone may type (settings, saves, the
// message log, quest events) and the cheats, which are refused in network games and mark the
// game as cheated. The pure parts of their handling are here for the tests.
#pragma once

#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace w9 {

class Console;

// The console's name of a skill by its index 0..25 ("skHP" .. "skTrade"), empty for others.
std::string_view ConsoleSkillName(int index);
// The index of a console skill name, compared without regard to letter case; none when no
// skill has it.
std::optional<int> FindConsoleSkill(std::string_view name);
// The words from the first one on, joined with the separator.
std::string JoinConsoleWords(std::span<const std::string> words, std::size_t first,
                             std::string_view separator);
// Whether two words are the same but for the letter case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// A word that is a number and nothing else.
template <class T>
std::optional<T> ParseConsoleNumber(std::string_view word) {
    T value{};
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

void RegisterNetworkCommands(Console& console);
// "rec": the game recorder.
void RegisterRecordCommands(Console& console);
void RegisterAttachCommand(Console& console);

void RegisterCheatCommands(Console& console);
// "ActorsINI\" and the file: its group joins a new computer side, friendly to the player's; the
// side is remembered until the next group.
void LoadConsoleGroup(std::string_view file);
// The remembered side goes with its characters.
void UnloadConsoleGroup();

// A cheat has been used in this run.
bool CheatsUsed();

}  // namespace w9
