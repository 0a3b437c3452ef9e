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

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<int> ParseInt(std::string_view word) {
    int value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view word) {
    float value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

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
        std::optional<int> count = ParseInt(words[1]);
        ConsoleInfo* log = Installed<ConsoleInfo>::Find();
        if (count && log) log->SetCapacity(std::min(*count, MessageLogMaxLines));
    });
    console.RegisterCommand("LoadSave", [](Words words) {
        GameRequests* requests = FindGameRequests();
        if (words.size() < 2 || !requests) return;
        // The extension becomes the save's own under the saves folder.
        requests->PostLoadGame(words[1]);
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
        std::optional<float> value = words.size() == 2 ? ParseFloat(words[1]) : std::nullopt;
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
        PostQuestEvent(JoinConsoleWords(words, 1, " "));
    });
    console.RegisterCommand("switch3percent",
                            [](Words) { ToggleConfig(&Config::UseForceMiss, "3% ON", "3% OFF"); });
    console.RegisterCommand("switchSilencerDamage", [](Words) {
        ToggleConfig(&Config::UseSilencerDamage, "Silencer damage ON", "Silencer damage OFF");
    });
    console.RegisterCommand("switchOpticsDamage", [](Words) {
        ToggleConfig(&Config::UseOpticsDamage, "Optics damage ON", "Optics damage OFF");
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
    RegisterCheatCommands(console);
}

}  // namespace w9
