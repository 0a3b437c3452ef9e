#include "save/game/save_names.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files/game_folder.h"
#include "core/files/text_reader.h"
#include "save/game/save_package.h"
#include "world/console_variables.h"

namespace w9 {

namespace fs = std::filesystem;

namespace {

struct Ring {
    std::string_view PathPrefix;
    std::string_view NamePrefix;
    int Count;
};

Ring RingOf(SaveKind kind) {
    const ConsoleVariables& vars = ConsoleVars();
    if (kind == SaveKind::Automatic) {
        return {"Saves\\AutoSave", "AutoSave", std::max(vars.AutoSaveCount, 1)};
    }
    return {"Saves\\FastSave", "FastSave", std::max(vars.FastSaveCount, 1)};
}

std::optional<fs::file_time_type> WriteTimeOf(const std::string& path) {
    GameFolder* folder = GameFolder::Current();
    std::optional<fs::path> file = folder ? folder->FindOwn(GamePath(path)) : std::nullopt;
    if (!file) return std::nullopt;
    std::error_code error;
    fs::file_time_type time = fs::last_write_time(*file, error);
    if (error) return std::nullopt;
    return time;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

std::optional<std::string_view> RefusedSaveName(std::string_view name) {
    if (name.empty()) return "The name is empty.";
    if (name.front() == '.') return "A name may not start with a dot.";
    if (name.find("..") != std::string_view::npos) return "A name may not hold \"..\".";
    for (char c : name) {
        if (IsControl(c)) return "A name may not hold control characters.";
        if (std::string_view("\\/:*?\"'<>|").find(c) != std::string_view::npos) {
            return "A name may not hold \\ / : * ? \" ' < > or |.";
        }
    }
    if (name.back() == ' ' || name.back() == '.') return "A name may not end in a blank or a dot.";
    return std::nullopt;
}

std::string SavePathForName(std::string_view name) {
    return fmt::format("{}{}.{}", SaveFolder, name, SaveExtension);
}

std::optional<GamePath> SaveShotPath(std::string_view shot) {
    std::string folded = FoldCase(shot);
    std::string prefix = FoldCase(SaveShotFolder);
    if (folded.size() <= prefix.size() + 4 || folded.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    std::string_view name = shot.substr(prefix.size());
    if (name.size() < 5 || FoldCase(name.substr(name.size() - 4)) != ".JPG") return std::nullopt;
    if (RefusedSaveName(name.substr(0, name.size() - 4))) return std::nullopt;
    GamePath path(shot);
    if (!path.IsValid()) return std::nullopt;
    return path;
}

SaveSlot ChooseSaveSlot(SaveKind kind, bool pickOldest, bool skipGaps) {
    Ring ring = RingOf(kind);
    auto pathOf = [&](int n) { return fmt::format("{}{}.nsv", ring.PathPrefix, n); };
    int best = 1;
    std::optional<fs::file_time_type> bestTime;
    int chosen = 0;
    for (int n = 1; n <= ring.Count && chosen == 0; ++n) {
        std::optional<fs::file_time_type> time = WriteTimeOf(pathOf(n));
        if (!time) {
            if (!skipGaps) chosen = n;
            continue;
        }
        bool better = !bestTime || (pickOldest ? *time < *bestTime : *time > *bestTime);
        if (better) {
            best = n;
            bestTime = time;
        }
    }
    if (chosen == 0) chosen = best;
    return {chosen, pathOf(chosen), fmt::format("{}{}Shot", ring.NamePrefix, chosen)};
}

std::string GetLatestQuickSaveName() {
    std::string path = ChooseSaveSlot(SaveKind::Quick, false, true).Path;
    return path.substr(SaveFolder.size());
}

std::string NextNumberedName(std::string_view folder, std::string_view extension) {
    int largest = 0;
    GameFolder* games = GameFolder::Current();
    std::optional<fs::path> disk = games ? games->FindFolder(GamePath(folder)) : std::nullopt;
    std::string wanted = "." + FoldCase(extension);
    if (disk) {
        std::error_code error;
        for (const auto& file : fs::directory_iterator(*disk, error)) {
            std::string name = file.path().filename().string();
            if (name.size() <= wanted.size() ||
                FoldCase(name.substr(name.size() - wanted.size())) != wanted) {
                continue;
            }
            largest = std::max(largest, LeadingInt(name.substr(0, name.size() - wanted.size())));
        }
    }
    return fmt::format("{}{:06}.{}", folder, largest + 1, extension);
}

}  // namespace w9
