#include "menus/save_files.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files/game_folder.h"
#include "save/game/save_names.h"
#include "save/game/save_package.h"

namespace w9 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view RecorderTemporary = "__temp__.nsv";

void Remove(const GamePath& path) {
    GameFolder* folder = GameFolder::Current();
    std::optional<fs::path> file = folder ? folder->FindWritable(path) : std::nullopt;
    std::error_code ignored;
    if (file) fs::remove(*file, ignored);
}

}  // namespace

std::vector<std::string> ListSaveFiles(std::string_view folder, std::string_view extension,
                                       std::size_t max, bool oldestFirst) {
    struct Found {
        std::string Name;
        fs::file_time_type Time;
    };
    std::vector<Found> found;
    GameFolder* games = GameFolder::Current();
    std::optional<fs::path> disk = games ? games->FindFolder(GamePath(folder)) : std::nullopt;
    std::string wanted = "." + FoldCase(extension);
    if (disk) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(*disk, error)) {
            std::string name = entry.path().filename().string();
            if (name == RecorderTemporary || name.size() <= wanted.size() ||
                FoldCase(name.substr(name.size() - wanted.size())) != wanted ||
                !entry.is_regular_file(error)) {
                continue;
            }
            found.push_back({name, entry.last_write_time(error)});
        }
    }
    // Newest first; equal times by name, so that the order does not depend on the file system.
    std::ranges::sort(found, [](const Found& a, const Found& b) {
        if (a.Time != b.Time) return a.Time > b.Time;
        return a.Name < b.Name;
    });
    if (found.size() > max) found.resize(max);
    if (oldestFirst) std::reverse(found.begin(), found.end());
    std::vector<std::string> names;
    for (Found& file : found) names.push_back(std::move(file.Name));
    return names;
}

void DeleteSaveFiles(std::string_view path) {
    Remove(GamePath(path));
    if (path.size() < 3) return;
    std::string base(path.substr(0, path.size() - 3));
    for (std::string_view companion : {"sav", "rcm", "w9q"}) {
        Remove(GamePath(base + std::string(companion)));
    }
}

void DeleteSaveShot(std::string_view shot) {
    if (std::optional<GamePath> path = SaveShotPath(shot)) Remove(*path);
}

std::string ProposedSaveName(std::string_view base) {
    GameFolder* folder = GameFolder::Current();
    for (int n = 0;; ++n) {
        std::string name = fmt::format("{}_{}", base, n);
        if (!folder || !folder->FindFile(GamePath(SavePathForName(name)))) return name;
    }
}

}  // namespace w9
