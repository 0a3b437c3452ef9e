// The levels kept loaded and the one that is current: entering a sector again reuses its level
// instead of loading it anew. The application installs one LoadedLevels for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "level/level.h"

namespace w9 {

class LoadedLevels {
public:
    // The current level, null when none is.
    Level* Current() const { return m_Current; }
    // The level of that name ("Media.pack\" + the sector's name, any letter case) if it is kept.
    Level* Find(std::string_view fullName) const;
    // Keeps the level and makes it current.
    Level& Adopt(std::unique_ptr<Level> level);
    // Makes a kept level current again.
    void Reactivate(Level& level);
    // The level stays kept but is no longer current.
    void ForgetCurrent() { m_Current = nullptr; }
    void DestroyAll();
    std::size_t Size() const { return m_Levels.size(); }

    // The kept level of that name, or one loaded now; null (with the error) when loading fails.
    Level* Enter(std::string_view name, std::int32_t sector, const Level::Progress& progress = {},
                 std::optional<FileError>* error = nullptr);

private:
    std::vector<std::unique_ptr<Level>> m_Levels;
    Level* m_Current = nullptr;
};

// The current level of the installed LoadedLevels; null when there is none.
Level* CurrentLevel();

// The current level's material for the texture; Unknown when the name is not listed or no level
// is loaded.
SurfaceMaterial SurfaceMaterialOf(std::string_view textureName);

}  // namespace w9
