#include "multiplayer/scenario/scenario_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/files/game_folder.h"
#include "multiplayer/scenario/scenario.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

bool HasScenarioExtension(std::string_view name) {
    if (name.size() <= ScenarioExtension.size()) return false;
    std::string_view tail = name.substr(name.size() - ScenarioExtension.size());
    return std::equal(tail.begin(), tail.end(), ScenarioExtension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

ScenarioListEntry ReadEntry(const std::string& path) {
    ScenarioListEntry entry;
    entry.Path = path;
    FileError error;
    std::optional<Scenario> scenario = LoadScenarioFile(path, &error);
    if (!scenario) {
        entry.Readable = false;
        entry.Fault = error.What;
        return entry;
    }
    entry.GUID = scenario->GUID;
    entry.GameType = scenario->Rules.GameType;
    entry.Desc = scenario->Desc;
    entry.Sector = scenario->Sector;
    entry.NumRoles = int(scenario->Roles.size());
    return entry;
}

}  // namespace

bool WorldKnowsSector(std::string_view sector) {
    StratWorld* world = StrategicWorld();
    return !world || world->FindSectorInText(sector) != nullptr;
}

ScenarioList::ScenarioList(const SectorCheck& knowsSector) {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return;
    // The game folder's own scenarios (received ones among them) and those of a folder it lies
    // over; a file in both is read from the game folder's own.
    std::vector<std::string> files;
    for (const std::filesystem::path& top : {folder->Root(), folder->Base()}) {
        if (top.empty()) continue;
        std::error_code failed;
        std::filesystem::path root = top / ScenarioFolder;
        if (!std::filesystem::is_directory(root, failed)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(root, failed);
             !failed && it != std::filesystem::recursive_directory_iterator();
             it.increment(failed)) {
            if (!it->is_regular_file(failed)) continue;
            std::string name = it->path().filename().string();
            if (!HasScenarioExtension(name)) continue;
            std::string path(ScenarioFolder);
            for (const auto& part : std::filesystem::relative(it->path(), root)) {
                path += '\\';
                path += part.string();
            }
            if (std::find(files.begin(), files.end(), path) == files.end())
                files.push_back(std::move(path));
        }
    }
    // The directory order is the file system's; sorted, every peer and every run lists alike.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        ScenarioListEntry entry = ReadEntry(path);
        if (entry.Readable) {
            if (!knowsSector(entry.Sector)) continue;
            if (FindByGuid(entry.GUID)) continue;
        }
        m_Entries.push_back(std::move(entry));
    }
}

const ScenarioListEntry* ScenarioList::FindByGuid(std::string_view guid) const {
    for (const ScenarioListEntry& entry : m_Entries) {
        if (entry.Readable && entry.GUID == guid) return &entry;
    }
    return nullptr;
}

bool IsPlainScenarioFileName(std::string_view name) {
    if (!HasScenarioExtension(name) || name.size() > 120) return false;
    if (name.front() == '.' || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u != 0x7F && c != '\\' && c != '/' && c != ':' && c != '*' &&
               c != '?' && c != '"' && c != '<' && c != '>' && c != '|';
    });
}

}  // namespace w9
