// The difficulty: a level from 0 to 3 and 11 option flags. Levels 0 to 2 are presets; level 3
// is the custom level, whose flags are stored in "GameComplexity.w9c" with the level itself (the
// level, then the 11 flags, as plain numbers). The application installs the one instance
// (Installed<GameComplexity>).
#pragma once

#include <array>
#include <optional>

#include "core/files/file_error.h"
#include "core/files/game_path.h"

namespace w9 {

// The flags whose meaning the game names; the others belong to the code that reads them.
enum class ComplexityFlag : int {
    QuarterDamageToOwnSide = 4,
    QuarterEnergyForOwnSide = 5,
    SimpleRepair = 8,
    ShowHitProbability = 10,
};

class GameComplexity {
public:
    static constexpr int FlagCount = 11;
    static constexpr int CustomLevel = 3;
    static constexpr int DefaultLevel = 1;
    static constexpr const char* FileName = "GameComplexity.w9c";

    int Level() const { return m_Level; }
    bool Flag(int index) const { return index >= 0 && index < FlagCount && m_Flags[index]; }
    bool Flag(ComplexityFlag flag) const { return Flag(static_cast<int>(flag)); }
    void SetFlag(int index, bool on);
    void SetFlag(ComplexityFlag flag, bool on) { SetFlag(static_cast<int>(flag), on); }
    const std::array<bool, FlagCount>& Flags() const { return m_Flags; }

    // Stores the level and sets the flags: levels 0 to 2 from their presets, level 3 from the
    // file (unchanged when it is missing); any other level leaves the flags as they are.
    void Apply(int level);
    // Writes a new level with the stored flags (the current ones when there is no file).
    [[nodiscard]] std::optional<FileError> SaveLevel(int level);
    // Writes the stored level (1 when there is no file) with the current flags.
    [[nodiscard]] std::optional<FileError> Save();

    // The level stored in the file, or 1 when there is none: the level the game starts at.
    static int StoredLevel();

private:
    struct Stored {
        int Level;
        std::array<bool, FlagCount> Flags;
    };
    static std::optional<Stored> ReadFile();
    static std::optional<FileError> WriteFile(int level, const std::array<bool, FlagCount>& flags);

    int m_Level = DefaultLevel;
    std::array<bool, FlagCount> m_Flags{};
};

}  // namespace w9
