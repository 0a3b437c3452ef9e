// The console's cheats: money and skills, killing and stunning, loading a group of characters,
// moving the main mercenary, speech balloons, the end of the game, the caches' statistics and
// dumps, and the debugging switches.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "ai/actiongraph/sub_action_data.h"
#include "ai/squad_ai_state.h"
#include "audio/game_sounds.h"
#include "audio/sound_effect.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/game_controller_host.h"
#include "control/controller/player_controller.h"
#include "control/hud/phrase_balloon.h"
#include "control/orders/player_orders.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/files/file_io.h"
#include "core/settings/config.h"
#include "items/body.h"
#include "items/shop_economy.h"
#include "level/geometry/level_geometry.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/picking.h"
#include "menus/console.h"
#include "menus/console/console_commands.h"
#include "menus/console_window.h"
#include "menus/hero_death_screen.h"
#include "menus/hire_screen.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/placement.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "platform/gfx/device.h"
#include "platform/system/input_state.h"
#include "quest/global_sides.h"
#include "render/textures/texture_cache.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

using Words = std::span<const std::string>;

constexpr int MaxSkillValue = 200;
constexpr int FirstGlobalCode = 1001;
constexpr int LastGlobalCode = 1007;
constexpr float KillAllDamage = 500;
constexpr int KillAllHitType = 1;
constexpr int KillAllBodyPart = 7;  // no part: the body
constexpr float KillDamage = 1000;
constexpr float ShockSeconds = 10;
constexpr float NearHeroDistance = 2;
constexpr double Mega = 1048576;
constexpr std::string_view DefaultVideo = "Media\\Video\\logo.bik";

void Print(std::string_view text) {
    if (Console* console = FindConsole()) console->PrintLine(text);
}

void Flip(bool& flag) { flag = !flag; }

using Switches = ConsoleRecord::DebugSwitches;

// Flips a debugging switch of the console's record.
void FlipSwitch(bool Switches::*flag) {
    if (ConsoleRecord* record = FindConsoleRecord()) Flip(record->Switches.*flag);
}

// The first character under the pointer, side by side: the members of side 0 first, then of
// side 1, and so on; a wall in front of a character hides it.
Monster* CharacterUnderCursor() {
    GameDisplay* display = FindDisplay();
    Level* level = CurrentLevel();
    if (!display || !level || !FindCamera()) return nullptr;
    ScreenView view = CurrentScreenView(*display);
    float x = static_cast<float>(display->Input().Cursor().X());
    float y = static_cast<float>(display->Input().Cursor().Y());
    std::vector<PickTarget> members;
    for (int side = 0; side < MaxSides; ++side) {
        members.clear();
        for (MonsterId id : MembersOfSide(side)) {
            Monster* member = FindMonsterById(id);
            if (!member) continue;
            const BoundingBox& box = member->CollisionBox();
            members.push_back(
                {id.Value, member->Position() + box.Min, member->Position() + box.Max});
        }
        std::int32_t found = FindSideMemberUnderCursor(level->Geometry(), view, x, y, members);
        if (found >= 0) return FindMonsterById(MonsterId{found});
    }
    return nullptr;
}

// "%d elements in %d cells" and the spread of the cells' sizes.
void PrintDistribution(const std::vector<std::size_t>& cells) {
    std::size_t elements = 0;
    double squares = 0;
    for (std::size_t size : cells) {
        elements += size;
        squares += static_cast<double>(size) * static_cast<double>(size);
    }
    double count = cells.empty() ? 1.0 : static_cast<double>(cells.size());
    double mean = static_cast<double>(elements) / count;
    double deviation = std::sqrt(std::max(0.0, squares / count - mean * mean));
    Print(FormatDataText("%d elements in %d cells", static_cast<int>(elements),
                         static_cast<int>(cells.size()))
              .Text);
    Print(FormatDataText("Distribution: %3.2f [+|-] %3.2f", mean, deviation).Text);
}

void GetSkill(Words words) {
    if (words.size() == 1) {
        std::string line = "<Select skill:";
        for (int i = 0; i < 26; ++i) line += std::string(ConsoleSkillName(i)) + " ";
        return Print(line);
    }
    if (words.size() > 2) return Print(">GETSKILL: <SKILLNAME>");
    std::optional<int> skill = FindConsoleSkill(words[1]);
    if (!skill) return Print("Incorrect skill name");
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    int value = main->Skills().Values[static_cast<std::size_t>(*skill)];
    Print("<" + FormatDataText("%s:%d", ConsoleSkillName(*skill), value).Text);
}

void CheatSkill(Words words) {
    if (words.size() != 3) return Print(">CHEATSKILL: <SKILLNAME> <NEWVALUE>");
    std::optional<int> skill = FindConsoleSkill(words[1]);
    std::optional<int> value = ParseConsoleNumber<int>(words[2]);
    if (!skill) return Print("Skill not found");
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    int clamped = std::clamp(value.value_or(0), 0, MaxSkillValue);
    main->Skills().Values[static_cast<std::size_t>(*skill)] = clamped;
    Print("<" + FormatDataText("%s:%d", ConsoleSkillName(*skill), clamped).Text);
}

void KillAll() {
    int local = LocalSideIndex();
    if (local < 0) return;
    Monster* killer = nullptr;
    std::vector<Monster*> victims;
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->HasSide()) continue;
        if (character->SideIndex() == local && !killer) killer = character;
        if (SideRelation(local, character->SideIndex()) == Relation::Enemy) {
            victims.push_back(character);
        }
    }
    for (Monster* victim : victims) {
        victim->TakeHit(killer, KillAllHitType, KillAllDamage, KillAllDamage,
                        BodyPartFromIndex(KillAllBodyPart), true);
    }
}

void GlobalRelation(Words words) {
    if (words.size() == 1) {
        Print("glb_relation: <side> <side>");
        return Print("1001 - Militia, 1006 - General");
    }
    if (words.size() != 3) return;
    std::optional<int> a = ParseConsoleNumber<int>(words[1]);
    std::optional<int> b = ParseConsoleNumber<int>(words[2]);
    // The table holds the seven global sides only.
    auto known = [](std::optional<int> code) {
        return code && *code >= FirstGlobalCode && *code <= LastGlobalCode;
    };
    if (!known(a) || !known(b)) return Print("glb_relation: the side codes run from 1001 to 1007");
    SetGlobalRelation(*a, *b, *a == *b ? Relation::Friend : Relation::Enemy);
}

// The events of an action graph that the console can offer, by the names it types.
constexpr std::array<std::pair<std::string_view, int>, 6> GraphEvents = {{
    {"GrenadeDown", 1},
    {"Sound", 2},
    {"GrenadeFly", 3},
    {"UnderFire", 4},
    {"Explosion", 5},
    {"WillBeHit", 6},
}};

// Where an offered event happens: the point typed after the kind and a word the command passes
// over, or else the ground under the pointer.
std::optional<Vector3> ThrownEventPoint(Words words) {
    if (words.size() >= 6) {
        std::optional<float> x = ParseConsoleNumber<float>(words[3]);
        std::optional<float> y = ParseConsoleNumber<float>(words[4]);
        std::optional<float> z = ParseConsoleNumber<float>(words[5]);
        if (!x || !y || !z) return std::nullopt;
        return Vector3{*x, *y, *z};
    }
    PlayerController* controller = FindPlayerController();
    Level* level = CurrentLevel();
    if (!controller || !level) return std::nullopt;
    return ProjectPointToGround(level->Geometry(), controller->GetCursorWorldPoint());
}

void ThrowEvent(Words words) {
    if (words.size() < 2) return;
    auto kind = std::ranges::find(GraphEvents, std::string_view(words[1]),
                                  &std::pair<std::string_view, int>::first);
    Monster* main = MainSelectedCharacter();
    SquadAiState* ai = SquadAi();
    if (kind == GraphEvents.end() || !main || !ai) return;
    CharacterAi* record = ai->Find(main->Id());
    std::optional<Vector3> point = ThrownEventPoint(words);
    if (!record || !point) return;
    auto event = ActionGraphEvent::Make(static_cast<ActionGraphEventType>(kind->second));
    event->Position = *point;
    record->Graph.HandleEvent(std::move(event));
}

void DisplayMercPhrase(Words words) {
    if (words.size() < 5) {
        return Print("Usage: DisplayMercPhrase \"Phrase\" DelayTime Color Pause");
    }
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    float delay = ParseConsoleNumber<float>(words[2]).value_or(0);
    // The colour is an ARGB number, in hexadecimal after "0x"; -1 is white.
    std::string_view word = words[3];
    std::optional<long long> colour;
    if (word.starts_with("0x") || word.starts_with("0X")) {
        long long value = 0;
        auto [end, error] = std::from_chars(word.data() + 2, word.data() + word.size(), value, 16);
        if (error == std::errc() && end == word.data() + word.size()) colour = value;
    } else {
        colour = ParseConsoleNumber<long long>(word);
    }
    int pause = ParseConsoleNumber<int>(words[4]).value_or(0);
    ShowPhraseBalloon(main->FacePicture(), words[1], delay,
                      static_cast<Argb>(colour.value_or(-1) & 0xFFFFFFFF));
    PauseState* gamePause = FindPause();
    if (pause != 0 && gamePause && !FindGameMode()->IsMultiplayer() && !gamePause->IsPaused()) {
        gamePause->RequestHardPause(true);
    }
}

void Pool(Words words) {
    bool sound = false;
    if (words.size() > 1 && words[1].size() == 5) {
        std::string lower = words[1];
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        sound = lower == "sound";
    }
    if (sound) {
        if (const SoundCache* cache = CurrentSoundCache()) PrintDistribution(cache->CellSizes());
        return;
    }
    TextureCache* textures = Installed<TextureCache>::Find();
    if (!textures) return;
    PrintDistribution(textures->CellSizes());
    TextureCacheStatistics statistics = textures->Statistics();
    Print(FormatDataText("%d virtual bitmaps and %d real textures (%d unloaded)",
                         statistics.Sprites, statistics.Loaded, statistics.Unloaded)
              .Text);
    Print(FormatDataText("Totally %.1f MPx (%.1f MBytes)", statistics.Texels / Mega,
                         statistics.Bytes / Mega)
              .Text);
}

// The driver tells the free video memory, or nothing.
void PrintFreeTextureMemory() {
    TextureCache* textures = Installed<TextureCache>::Find();
    if (!textures) return;
    std::optional<std::uint64_t> free = textures->Device().FreeTextureMemory();
    if (!free) return Print("Free Mem: unknown");
    Print(FormatDataText("Free Mem: %3.1f Mb", static_cast<double>(*free) / Mega).Text);
}

void DumpConsoleText() {
    Console* console = FindConsole();
    if (!console) return;
    std::string text;
    for (const TextList::Line& line : console->Output().Lines()) text += line.Source + "\n";
    if (std::optional<FileError> error = WriteGameFile(GamePath("dumpph"), text)) {
        Print(error->Text());
    }
}

// The hero is the character of the roster's "Main" entry.
Monster* Hero() {
    for (const auto& entry : SectorActors().Entries())
        if (Monster* character = entry->Character(); character && character->IniName() == "Main")
            return character;
    return nullptr;
}

// The selected character walks to a spot two metres from the hero that the hero can see; where
// no such spot can be reached it stays.
void SendNearHero() {
    Monster* main = MainSelectedCharacter();
    Monster* hero = Hero();
    if (!main || !hero || main == hero) return;
    MoveNearTarget(*main, *hero, NearHeroDistance, false, false);
}

void ShockMe() {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    main->CancelActions(CancelScope::All);
    main->QueueAction(action::HitReaction{}, main->Position(), main->Position(), ShockSeconds);
}

void Teleport() {
    if (PlayerController* controller = FindPlayerController()) PlaceMainAtCursor(*controller);
}

void KillUnderCursor() {
    Monster* main = MainSelectedCharacter();
    Monster* victim = CharacterUnderCursor();
    if (!main || !victim) return;
    victim->Body().ApplyWound(main->Id().Value, 0, BodyPart::Torso, KillDamage, KillDamage);
}

// A video fitted to the screen with a caption; the tactical screen follows it.
void ShowVideo(Words words) {
    const Config* config = Installed<Config>::Find();
    if (!config || !config->ShowVideo) return Print("MainConfig.ShowVideo = false");
    std::string file = words.size() > 1 ? words[1] : std::string(DefaultVideo);
    if (!PlayVideoScreen(file.c_str(), [] { SwitchScreen(ScreenId::MainHud); })) return;
    if (auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen()); screen && words.size() > 2)
        screen->SetCaption(words[2]);
}

// One size of the sky dome; the sky is built again with it.
void SetSkyParameter(Words words) {
    if (words.size() < 3) return;
    std::optional<float> value = ParseConsoleNumber<float>(words[2]);
    GameSky* game = FindGameSky();
    if (!game) return;
    SkySettings& sky = game->Settings;
    if (value) {
        if (words[1] == "scale") sky.Scale = *value;
        if (words[1] == "bottom_height") sky.BottomHeight = *value;
        if (words[1] == "size") sky.Size = *value;
        if (words[1] == "max_height") sky.MaxHeight = *value;
    }
    RebuildSky();
}

void ShowWholeMap() {
    StratWorld* world = StrategicWorld();
    if (!world) return;
    for (int id = 0; id < MaxSectors; ++id) {
        if (StratSector* sector = world->Sector(id)) sector->Visible = true;
    }
}

}  // namespace

bool CheatsUsed() {
    const ConsoleRecord* record = FindConsoleRecord();
    return record && record->CheatsUsed;
}

void MarkCheatUsed() {
    if (ConsoleRecord* record = FindConsoleRecord()) record->CheatsUsed = true;
    // The hero's label shows the mark: the player's own character is number 0.
    for (Monster* member : LocalSideMembers()) {
        if (member->Id().Value != 0) continue;
        member->UpdateNameLabel();
        return;
    }
}

void RegisterCheatCommands(Console& console) {
    auto cheat = [&console](std::string name, ConsoleHandler handler) {
        console.RegisterCommand(std::move(name), std::move(handler), true);
    };
    cheat("!", [](Words words) {
        Console* console = FindConsole();
        if (console && words.size() > 1) console->RunScript(words[1]);
    });
    cheat("_visibility", [](Words words) {
        ConsoleRecord* record = FindConsoleRecord();
        if (!record) return;
        if (words.size() > 1) {
            record->Switches.VisibilityName = words[1];
        } else {
            Flip(record->Switches.Visibility);
        }
    });
    cheat("getskill", GetSkill);
    cheat("money", [](Words words) {
        ShopEconomy& economy = GameEconomy();
        if (words.size() < 2) return Print(FormatDataText("Money:  %d", economy.Money).Text);
        if (std::optional<int> amount = ParseConsoleNumber<int>(words[1])) economy.Money = *amount;
    });
    cheat("CheatMoney", [](Words words) {
        std::optional<int> amount =
            words.size() == 2 ? ParseConsoleNumber<int>(words[1]) : std::nullopt;
        if (!amount) return Print(">CHEATMONEY: <NEWVALUE>");
        GameEconomy().Money = *amount;
        Print(FormatDataText(">Money:%d", *amount).Text);
    });
    cheat("CheatSkill", CheatSkill);
    cheat("KillAll", [](Words) { KillAll(); });
    cheat("glb_relation", GlobalRelation);
    cheat("_drawsides", [](Words) { FlipSwitch(&Switches::DrawSides); });
    cheat("skyglow", [](Words) { FlipSwitch(&Switches::SkyGlow); });
    cheat("_hirechar", [](Words words) {
        // The hire screen has six places: names beyond them are passed over.
        std::array<std::string, HireScreen::SlotCount> names;
        for (std::size_t i = 1; i < words.size() && i <= names.size(); ++i) names[i - 1] = words[i];
        OpenHireScreen(names);
    });
    cheat("ca", [](Words words) {
        Monster* main = MainSelectedCharacter();
        if (main && words.size() > 1) main->ReplaceModel("MONSTERS\\" + words[1]);
    });
    cheat("lg", [](Words words) {
        if (words.size() > 1) LoadConsoleGroup(words[1]);
    });
    cheat("ulg", [](Words) { UnloadConsoleGroup(); });
    cheat("sky", SetSkyParameter);
    cheat("wpos", [](Words) { FlipSwitch(&Switches::WorldPositions); });
    cheat("ai_disable", [](Words) { FlipSwitch(&Switches::AiDisabled); });
    cheat("FreeCamera", [](Words) {
        if (Camera* camera = FindCamera()) Flip(camera->FreeCamera);
    });
    cheat("SwitchSuperShot", [](Words) { FlipSwitch(&Switches::SuperShot); });
    cheat("UnlockAllDoors", [](Words) { FlipSwitch(&Switches::UnlockAllDoors); });
    cheat("Unblock_doors", [](Words) {
        if (Level* level = CurrentLevel()) level->UnblockDoors();
    });
    cheat("showvideo", ShowVideo);
    cheat("showdeathvideo",
          [](Words words) { StartHeroDeathScreen(words.size() > 1 ? words[1] : std::string()); });
    cheat("death", [](Words words) {
        GameRequests* requests = FindGameRequests();
        if (requests && words.size() > 1) requests->ShowHeroDeath(words[1]);
    });
    cheat("win", [](Words words) {
        std::optional<int> outro =
            words.size() > 1 ? ParseConsoleNumber<int>(words[1]) : std::nullopt;
        GameRequests* requests = FindGameRequests();
        if (requests && outro) requests->ShowHallOfFame(*outro);
    });
    cheat("setnear", [](Words) { SendNearHero(); });
    cheat("DisplayMercPhrase", DisplayMercPhrase);
    cheat("throwevent", ThrowEvent);
    cheat("Pool", Pool);
    cheat("getfreetexmem", [](Words) { PrintFreeTextureMemory(); });
    cheat("dumpph", [](Words) { DumpConsoleText(); });
    cheat("DumpSoundInfo", [](Words) { DumpSoundInfo(); });
    cheat("ShockMe", [](Words) { ShockMe(); });
    cheat("UnconMe", [](Words) {
        // A man counts as unconscious once his energy is down to minus its maximum.
        if (Monster* main = MainSelectedCharacter()) {
            MonsterBody& body = main->Body();
            body.ChangeEnergy(-body.MaxEnergy);
        }
    });
    cheat("trackpos", [](Words words) {
        std::optional<double> seconds =
            words.size() > 1 ? ParseConsoleNumber<double>(words[1]) : std::nullopt;
        if (seconds) SeekMusic(*seconds);
    });
    cheat("tele", [](Words) { Teleport(); });
    cheat("kill", [](Words) { KillUnderCursor(); });
    cheat("showmap", [](Words) { ShowWholeMap(); });
}

}  // namespace w9
