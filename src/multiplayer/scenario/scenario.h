// A multiplayer scenario: the sector played, the time of day it starts at, the rules, the roles
// that players or the computer take (a team colour and up to six soldiers each) and the items
// lying on the ground. Scenarios are ".w9s" files under "Scenarios\\"; the text form is read and
// written here, every count and index checked, so that a damaged or hostile file is refused whole.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/vector.h"
#include "monster/skills/skill_set.h"
#include "multiplayer/match/scenario_rules.h"

namespace w9 {

class TextReader;
class TextStream;

inline constexpr int MaxScenarioRoles = 8;
inline constexpr int MaxRoleSoldiers = 6;
inline constexpr int MaxSoldierItems = 64;
inline constexpr int MaxGroundObjects = 256;
inline constexpr int MaxTrophyPlaces = 64;
// The item type that a trophy match is played for.
inline constexpr std::string_view TrophyItemName = "Golden Trophy";

// An item in its text form (quoted type name, ammunition, attachments), checked against the item
// types when it is given out.
struct ScenarioItem {
    std::string Item;
    int Into = 0;  // the doll place, 1 to 74
};

struct ScenarioGroundObject {
    std::string Item;
    Vector3 Pos;
};

struct ScenarioSoldier {
    std::string Name = "No name";
    // The model entry of the actor list; its name is what the file holds.
    std::string Actor;
    Vector3 Pos;
    Vector3 Target;  // the point faced at the start
    std::vector<ScenarioItem> Items;
    SkillSet Skills;
};

// How a computer side that plays the role behaves.
enum class RoleAiType : int { Default = 0, Hold = 1, AttackPlace = 2 };

struct ScenarioRole {
    std::string Name;
    std::vector<ScenarioSoldier> Soldiers;
    // Whether each slot takes part in the match; set in the lobby, not stored in the file.
    std::array<bool, MaxRoleSoldiers> SoldierEnabled{true, true, true, true, true, true};
    int Color = 0;  // 0 to 7; roles of one colour are one team
    RoleAiType AIType = RoleAiType::Default;
    Vector3 AttackPlace;
};

struct Scenario {
    bool Loaded = false;
    std::string GUID = "Invalid GUID";
    std::string Desc = "No description";
    std::string Sector = "No sector";
    int StartHour = 0;
    int StartMinute = 0;
    std::vector<ScenarioGroundObject> GroundItems;
    std::vector<ScenarioRole> Roles;
    ScenarioRules Rules;
    // The name of the item type that the match is played for, empty when it names none.
    std::string ObjectiveItemType;

    // The first role of exactly that name, or -1.
    int FindRole(std::string_view name) const;
};

inline constexpr std::size_t MaxGuidLength = 31;
inline constexpr std::size_t MaxDescLength = 255;
inline constexpr std::size_t MaxNameLength = 127;

// Reads the text form; none, with the place of the fault, for a file that is cut short, out of
// order, or has a count, colour, time or type out of range. Ground objects come out in reverse
// file order, as the list puts each new one first.
std::optional<Scenario> ReadScenario(TextReader& reader, FileError* error = nullptr);
// The text form (unscrambled). A double quote in a text, which the file form cannot hold, is
// written as a single quote; texts longer than their fields are cut.
void WriteScenario(TextStream& out, const Scenario& scenario);
std::string WriteScenarioText(const Scenario& scenario);
// Writes the file scrambled under the game folder, beside and then renamed into place.
[[nodiscard]] std::optional<FileError> WriteScenarioFile(const Scenario& scenario,
                                                         std::string_view path);
// Reads a scrambled ".w9s" file of the game folder.
std::optional<Scenario> LoadScenarioFile(std::string_view path, FileError* error = nullptr);

}  // namespace w9
