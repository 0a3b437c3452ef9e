// The plain console commands: the difficulty switches, the message log's length, loading and
// saving, the camera's mouse sensitivity, the variable list, texture memory, the developer
// greeting, quest events, the hit-chance and damage switches and the game level.
#include "menus/console/console_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "audio/game_sounds.h"
#include "control/camera.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "gui/message_log.h"
#include "menus/console_window.h"
#include "monster/selection.h"
#include "quest/quest_events.h"
#include "quest/quest_state.h"
#include "render/textures/texture_cache.h"
#include "save/game_entry.h"
#include "world/console_variables.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::array<std::string_view, 26> SkillNames = {
    "skHP",         "skEnergy",     "skEyeSight",  "skHearing",     "skLarkness",     "skTemper",
    "skStrength",   "skStamina",    "skDexterity", "skAgility",     "skReaction",     "skIntellect",
    "skExperience", "skShooting",   "skSniping",   "skGunfighting", "skHeavyWeapons", "skThrowing",
    "skHandToHand", "skCamouflage", "skSapper",    "skMedicine",    "skStealth",      "skLeader",
    "skCharm",      "skTrade"};

constexpr std::string_view ConsoleSaveName = "ConsoleSave";
constexpr int MessageLogMaxLines = 40;
constexpr std::size_t SaveExtensionLength = 4;
constexpr std::size_t MaxQuestEventLength = 255;

void Print(std::string_view text) {
    if (Console* console = FindConsole()) console->PrintLine(text);
}

// Flips a flag and tells its new state.
void Toggle(bool& flag, std::string_view on, std::string_view off) {
    flag = !flag;
    Print(flag ? on : off);
}

void ToggleComplexity(ComplexityFlag flag, std::string_view on, std::string_view off) {
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    if (!complexity) return;
    bool set = !complexity->Flag(flag);
    complexity->SetFlag(flag, set);
    Print(set ? on : off);
}

void ToggleConfig(bool Config::*flag, std::string_view on, std::string_view off) {
    if (Config* config = Installed<Config>::Find()) Toggle(config->*flag, on, off);
}

using Words = std::span<const std::string>;

void RegisterPlainCommands(Console& console) {
    console.RegisterCommand("Prob", [](Words) {
        ToggleComplexity(ComplexityFlag::ShowHitProbability, "Show prob ON", "Show prob OFF");
    });
    console.RegisterCommand("SRepair", [](Words) {
        ToggleComplexity(ComplexityFlag::SimpleRepair, "Simple Repair ON", "Simple Repair OFF");
    });
    console.RegisterCommand("ConsLines", [](Words words) {
        if (words.size() < 2) return;
        std::optional<int> count = ParseConsoleNumber<int>(words[1]);
        if (!count || *count < 1) return Print("ConsLines: the count is a number from 1 to 40");
        if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) {
            log->SetCapacity(std::min(*count, MessageLogMaxLines));
        }
    });
    console.RegisterCommand("LoadSave", [](Words words) {
        GameRequests* requests = FindGameRequests();
        if (words.size() < 2 || !requests) return;
        // The last four characters are the extension, which becomes the save's own.
        if (words[1].size() <= SaveExtensionLength) {
            return Print("LoadSave: the name of a save file with its extension");
        }
        // A name that is no save's tells the player itself.
        if (!requests->PostLoadGame(words[1])) return;
        // The load happens at once, not at the end of the player's frame.
        RunFrame();
        RunFrame();
    });
    console.RegisterCommand("DoSave", [](Words words) {
        if (!CanSaveNow()) return Print("Impossible to save the game.");
        std::string name = words.size() > 1 ? words[1] : std::string(ConsoleSaveName);
        if (SaveGame(name, SaveKind::Player)) {
            Print("Game saved.");
        } else {
            Print("Impossible to save the game.");
        }
    });
    console.RegisterCommand("Sensitivity", [](Words words) {
        std::optional<float> value =
            words.size() == 2 ? ParseConsoleNumber<float>(words[1]) : std::nullopt;
        if (!value) return Print("Usage: SENSITIVITY <float value>");
        SetMouseLookSensitivity(*value);
    });
    console.RegisterCommand("$", [](Words) {
        for (const std::string& line : ListConsoleVariables()) Print(line);
    });
    console.RegisterCommand("EnlargeFPS", [](Words) {
        if (TextureCache* textures = Installed<TextureCache>::Find())
            textures->ReleaseUnusedTextures(true);
        Print("Enlarged! <bmp\\HUD\\Cheater\\Smiley.w9b>");
    });
    console.RegisterCommand("dev_mode", [](Words) {
        ConsoleRecord* record = FindConsoleRecord();
        if (!record || !record->DeveloperModeFlag) return Print("Already in developer mode!");
        record->DeveloperModeFlag = false;
        Print("Greetings, Master! <bmp\\HUD\\Cheater\\Master.w9b>");
        PlayInterfaceSound("Greetings.wav");
    });
    console.RegisterCommand("throw", [](Words words) {
        if (words.size() < 2) return Print("Usage: throw \"quest event\"");
        std::string event = JoinConsoleWords(words, 1, " ");
        if (event.size() > MaxQuestEventLength) {
            return Print("throw: a quest event has at most 255 characters");
        }
        PostQuestEvent(event);
    });
    console.RegisterCommand("switch3percent",
                            [](Words) { ToggleConfig(&Config::UseForceMiss, "3% ON", "3% OFF"); });
    console.RegisterCommand("switchSilencerDamage", [](Words) {
        ToggleConfig(&Config::UseSilencerDamage, "Silencer damage ON", "Silencer damage OFF");
    });
    console.RegisterCommand("switchOpticsDamage", [](Words) {
        ToggleConfig(&Config::UseOpticsDamage, "Optics damage ON", "Optics damage OFF");
    });
    // The action-graph editor edits the graph of the main selected mercenary.
    console.RegisterCommand("ActionModeler", [](Words) {
        if (!MainSelectedCharacter()) return Print("ActionModeler: no mercenary is selected");
        SwitchScreen(ScreenId::ActionModeler);
    });
    console.RegisterCommand("getCGL", [](Words) {
        int level = Quests().Variables().CurrentGameLevel;
        Print(FormatDataText("Current game level: %d", level).Text);
    });
}

}  // namespace

std::string_view ConsoleSkillName(int index) {
    if (index < 0 || index >= static_cast<int>(SkillNames.size())) return {};
    return SkillNames[static_cast<std::size_t>(index)];
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<int> FindConsoleSkill(std::string_view name) {
    for (std::size_t i = 0; i < SkillNames.size(); ++i) {
        if (EqualsIgnoringCase(SkillNames[i], name)) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string JoinConsoleWords(std::span<const std::string> words, std::size_t first,
                             std::string_view separator) {
    std::string text;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (i > first) text += separator;
        text += words[i];
    }
    return text;
}

void RegisterConsoleCommands(Console& console) {
    RegisterPlainCommands(console);
    RegisterNetworkCommands(console);
    RegisterRecordCommands(console);
    RegisterCheatCommands(console);
    RegisterAttachCommand(console);
}

}  // namespace w9
