// The scenarios on disk: every ".w9s" file under "Scenarios\\" and its sub-folders, with what the
// browser shows of it. A file that cannot be read is kept in the list marked unreadable, so that
// the player sees it is broken; it is never loaded.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/match/scenario_rules.h"

namespace w9 {

inline constexpr std::string_view ScenarioFolder = "Scenarios";
inline constexpr std::string_view ReceivedScenarioFolder = "Scenarios\\!Received!";
inline constexpr std::string_view ScenarioExtension = ".w9s";

struct ScenarioListEntry {
    std::string GUID;
    MatchType GameType = MatchType::Fight;
    // From the game folder, with back-slashes: "Scenarios\\Village fight.w9s".
    std::string Path;
    std::string Desc;
    std::string Sector;
    int NumRoles = 0;
    bool Readable = true;
    // Why it is not, for the browser's tooltip.
    std::string Fault;
};

// Whether a sector of the strategic world is named in a scenario's sector text.
using SectorCheck = std::function<bool(std::string_view sector)>;
// The world's own check: a sector whose pack name occurs in the text; every text passes while
// there is no world.
bool WorldKnowsSector(std::string_view sector);

class ScenarioList {
public:
    // Scans the folder of the game folder. Files of an unknown sector are left out, and of two
    // files with one identifier only the first found is kept.
    explicit ScenarioList(const SectorCheck& knowsSector = WorldKnowsSector);

    const std::vector<ScenarioListEntry>& Entries() const { return m_Entries; }
    // The readable entry with exactly that identifier, or null.
    const ScenarioListEntry* FindByGuid(std::string_view guid) const;

private:
    std::vector<ScenarioListEntry> m_Entries;
};

// Whether a name is a plain scenario file name: no folder, no "..", ending in ".w9s".
bool IsPlainScenarioFileName(std::string_view name);

}  // namespace w9
