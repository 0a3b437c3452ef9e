#include "core/settings/game_complexity.h"

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

namespace {

using FlagSet = std::array<bool, GameComplexity::FlagCount>;

constexpr FlagSet AllOn = {true, true, true, true, true, true, true, true, true, true, true};
constexpr FlagSet NormalFlags = {true,  true,  false, false, true, false,
                                 false, false, true,  false, true};
constexpr FlagSet AllOff = {};

}  // namespace

void GameComplexity::SetFlag(int index, bool on) {
    if (index >= 0 && index < FlagCount) m_Flags[index] = on;
}

void GameComplexity::Apply(int level) {
    m_Level = level;
    switch (level) {
        case 0: m_Flags = AllOn; break;
        case 1: m_Flags = NormalFlags; break;
        case 2: m_Flags = AllOff; break;
        case CustomLevel:
            if (auto stored = ReadFile()) m_Flags = stored->Flags;
            break;
        default: break;
    }
}

std::optional<FileError> GameComplexity::SaveLevel(int level) {
    auto stored = ReadFile();
    return WriteFile(level, stored ? stored->Flags : m_Flags);
}

std::optional<FileError> GameComplexity::Save() {
    auto stored = ReadFile();
    return WriteFile(stored ? stored->Level : DefaultLevel, m_Flags);
}

int GameComplexity::StoredLevel() {
    auto stored = ReadFile();
    return stored ? stored->Level : DefaultLevel;
}

std::optional<GameComplexity::Stored> GameComplexity::ReadFile() {
    TextReader reader(FileName);
    if (!reader.HasSource()) return std::nullopt;
    Stored stored;
    stored.Level = reader.GetInt();
    for (bool& flag : stored.Flags) flag = reader.GetBool();
    return stored;
}

std::optional<FileError> GameComplexity::WriteFile(int level, const FlagSet& flags) {
    TextStream stream(FileName, false);
    stream.WriteInt(level);
    for (bool flag : flags) stream.WriteInt(flag ? 1 : 0);
    return stream.Close();
}

}  // namespace w9
