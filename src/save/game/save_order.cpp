// The key order of a save's main text, and the values that a save keeps of the game as a whole.
#include <array>
#include <cmath>

#include "control/hud/skill_highlighter.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/math/random.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "core/settings/required_files.h"
#include "gui/message_log.h"
#include "items/economy.h"
#include "level/level_frame.h"
#include "menus/console/console_commands.h"
#include "menus/game_statistics.h"
#include "monster/files/monster_refs.h"
#include "monster/monster_registry.h"
#include "monster/roster/roster_block.h"
#include "monster/selection.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "physics/ground_object.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_state.h"
#include "save/game/load_steps.h"
#include "save/game/save_blocks.h"
#include "save/records/camera_records.h"
#include "save/records/level_block.h"
#include "strategy/ai_manager.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

constexpr std::string_view SaveVersion = "1.13";
// The padding of "START": 10 letters and up to 43 more.
constexpr int StartPadding = 10;
constexpr int StartPaddingRange = 44;

void Int(TextStream& out, std::string_view key, int value) {
    out.WriteKeyword(key);
    out.WriteInt(value);
}

int CheatsFlag() { return CheatsUsed() ? 1 : 0; }

// An optional int key: the value when the key is there.
std::optional<int> OptionalInt(SaveReadContext& load, std::string_view key) {
    if (!load.In.TestKeyword(key)) return std::nullopt;
    return load.In.GetInt();
}

int RequiredInt(SaveReadContext& load, std::string_view key) {
    return load.Require(key) ? load.In.GetInt() : 0;
}

void WriteStart(SaveWriteContext& save) {
    // The padding's length comes from the ids that the save keeps exactly, so that the same game
    // gives the same text and a loaded game the text it was loaded from; the game's own
    // generator is left as it is.
    std::uint32_t seed = static_cast<std::uint32_t>(Characters()->NextId().Value);
    std::int32_t objects = NextGroundObjectId();
    SetNextGroundObjectId(objects);
    Random random(seed * 31u + static_cast<std::uint32_t>(objects));
    save.Out.WriteKeyword("START");
    save.Out.WriteQuoted(std::string(StartPadding + random.Int(StartPaddingRange), 'a'));
}
void ReadStart(SaveReadContext& load) {
    if (load.In.TestKeyword("START")) load.In.ReadDelimited();
}

void WriteVersion(SaveWriteContext& save) {
    save.Out.WriteKeyword("Version");
    save.Out.WriteQuoted(SaveVersion);
}
void ReadVersion(SaveReadContext& load) {
    if (load.Require("Version")) load.Version = load.In.ReadDelimited();
}

void WriteChecksum(SaveWriteContext& save) {
    Int(save.Out, "INIFilesCheckSum", static_cast<int>(ChecksumItemInfoFiles()));
}
void ReadChecksum(SaveReadContext& load) {
    std::optional<int> sum = OptionalInt(load, "INIFilesCheckSum");
    if (sum && static_cast<std::uint32_t>(*sum) != ChecksumItemInfoFiles()) {
        LogMessage(LogLevel::Important, "INI files differ when loading save!");
    }
}

void WriteCheats(SaveWriteContext& save) {
    if (CheatsUsed()) save.Out.WriteKeyword("WasDC");
}
void ReadCheats(SaveReadContext& load) {
    if (load.In.TestKeyword("WasDC")) load.CheatsSeen = true;
}

void WriteGameType(SaveWriteContext& save) {
    Int(save.Out, "GameType", static_cast<int>(FindGameMode()->Type()));
}
void ReadGameType(SaveReadContext& load) {
    if (!load.Require("GameType")) return;
    int type = load.ReadIndex("GameType", static_cast<int>(GameType::Tutorial),
                              static_cast<int>(GameType::Multiplayer));
    if (load.Failed()) return;
    FindGameMode()->SetType(static_cast<GameType>(type));
    Recorder().SetLoadedGameMultiplayer(type == static_cast<int>(GameType::Multiplayer));
}

void WriteComplexity(SaveWriteContext& save) {
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    if (!complexity) return;
    save.Out.WriteKeyword("GameComplexity");
    for (bool flag : complexity->Flags()) save.Out.WriteInt(flag ? 1 : 0);
    Int(save.Out, "GCType", complexity->Level());
}
void ReadComplexity(SaveReadContext& load) {
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    if (load.In.TestKeyword("GameComplexity")) {
        std::array<bool, GameComplexity::FlagCount> flags{};
        for (bool& flag : flags) flag = load.In.GetInt() != 0;
        if (complexity) {
            for (int i = 0; i < GameComplexity::FlagCount; ++i) complexity->SetFlag(i, flags[i]);
        }
    }
    if (load.In.TestKeyword("GCType")) {
        int level = load.ReadIndex("GCType", 0, GameComplexity::CustomLevel);
        // The level alone: the flags are the save's, not the presets'.
        if (complexity && !load.Failed()) {
            std::array<bool, GameComplexity::FlagCount> flags = complexity->Flags();
            complexity->Apply(level);
            for (int i = 0; i < GameComplexity::FlagCount; ++i) complexity->SetFlag(i, flags[i]);
        }
    }
}

void WriteQuestValues(SaveWriteContext& save) {
    const QuestHostVariables& values = Quests().Variables();
    Int(save.Out, "CurrentGameLevel", values.CurrentGameLevel);
    Int(save.Out, "CombatSquadID", values.CombatSquadId);
    Int(save.Out, "CanLeaveCurrentSector", values.CanLeaveCurrentSector);
}
void ReadQuestValues(SaveReadContext& load) {
    QuestHostVariables& values = Quests().Variables();
    values.CurrentGameLevel = RequiredInt(load, "CurrentGameLevel");
    if (std::optional<int> most = OptionalInt(load, "MaxCivilians")) {
        if (Config* config = Installed<Config>::Find()) config->MaxCivilians = *most;
    }
    values.CombatSquadId = RequiredInt(load, "CombatSquadID");
    if (std::optional<int> leave = OptionalInt(load, "CanLeaveCurrentSector")) {
        values.CanLeaveCurrentSector = *leave;
    }
}

void WriteGameState(SaveWriteContext& save) {
    const GameMode& mode = *FindGameMode();
    Int(save.Out, "GameState", static_cast<int>(mode.LastRunningState()));
    Int(save.Out, "HUDState", static_cast<int>(mode.LastRunningScreen()));
}
void ReadGameState(SaveReadContext& load) {
    if (load.Require("GameState")) {
        load.SavedGameState = load.ReadIndex("GameState", static_cast<int>(RunState::Frozen),
                                             static_cast<int>(RunState::Strategic));
    }
    if (load.Require("HUDState")) {
        load.SavedScreen = load.ReadIndex("HUDState", 0, ScreenIdLimit - 1);
    }
}

void WritePause(SaveWriteContext& save) {
    save.Out.WriteKeyword("Pauser");
    FindPause()->Write(save.Out);
}
void ReadPause(SaveReadContext& load) {
    if (load.Require("Pauser")) FindPause()->Read(load.In);
}

void WriteClock(SaveWriteContext& save) {
    save.Out.WriteKeyword("TimeManager");
    FindGameTimer()->Write(save.Out);
    save.Out.WriteKeyword("TimeBeforeSwitchToPaused");
    save.Out.WriteFloat(FindPause()->Countdown());
}
void ReadClock(SaveReadContext& load) {
    if (load.Require("TimeManager")) FindGameTimer()->Read(load.In);
    if (!load.Require("TimeBeforeSwitchToPaused")) return;
    float countdown = load.In.GetFloat();
    // A save is made hard-paused or not: the countdown is kept either way (one that has run
    // out stays below 0, where it does nothing).
    FindPause()->RestoreCountdown(std::isfinite(countdown) ? countdown : 0);
}

// The portraits' flash after a change of the main character is not kept over a save.
void WriteFlash(SaveWriteContext& save) {
    save.Out.WriteKeyword("DoFlash");
    save.Out.WriteByte(0);
}
void ReadFlash(SaveReadContext& load) {
    if (load.Require("DoFlash")) load.In.GetInt();
}

void WriteCameraMovement(SaveWriteContext& save) { WriteCameraMovementBlock(save.Out); }
void WriteCamera(SaveWriteContext& save) {
    if (save.LevelLoaded) WriteCameraBlock(save.Out);
}

void WriteQuests(SaveWriteContext& save) {
    Quests().SaveQuestState(save.Out, save.Options.WithScriptState ? &save.ScriptState : nullptr);
}
void ReadQuests(SaveReadContext& load) {
    const std::vector<std::uint8_t> state(load.ScriptState.begin(), load.ScriptState.end());
    FileError error;
    if (!Quests().LoadQuestState(load.In, state.empty() ? nullptr : &state, &error)) {
        load.Fail("W9Q", error.What);
    }
}

void WriteMessages(SaveWriteContext& save) {
    if (const ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->Write(save.Out);
    Int(save.Out, "Console_end", CheatsFlag());
}
void ReadMessages(SaveReadContext& load) {
    ConsoleInfo* log = Installed<ConsoleInfo>::Find();
    if (log && !log->Read(load.In)) return load.Fail("ConsoleInfo", "missing or damaged");
    if (std::optional<int> cheats = OptionalInt(load, "Console_end"); cheats && *cheats != 0) {
        load.CheatsSeen = true;
    }
}

void WriteRoster(SaveWriteContext& save) { WriteRosterBlock(save.Out); }
void ReadRoster(SaveReadContext& load) {
    if (std::optional<std::string> damaged = ReadRosterBlock(load.In)) {
        load.Fail("AllMonsters", *damaged);
    }
    // A block of older saves that nothing reads any more.
    if (load.In.TestKeyword("NPCWithSideListNode") &&
        !load.In.FindKeyword("END_NPCWithSideListNode")) {
        load.Fail("NPCWithSideListNode", "no end");
    }
}

void WriteLevel(SaveWriteContext& save) {
    if (!save.LevelLoaded) return;
    save.Out.WriteKeyword("SavedLevel");
    WriteLevelBlock(save.Out, LevelBlockUse::FullSave);
}

void WriteIds(SaveWriteContext& save) {
    Int(save.Out, "NextGUMID", Characters()->NextId().Value);
    // Taking an id and giving it back reads the counter.
    std::int32_t next = NextGroundObjectId();
    SetNextGroundObjectId(next);
    Int(save.Out, "NextOtherGUID", next);
    SaveGlobalRelations(save.Out);
}
void ReadIds(SaveReadContext& load) {
    int characters = RequiredInt(load, "NextGUMID");
    int objects = RequiredInt(load, "NextOtherGUID");
    if (characters < 0 || objects < 0) return load.Fail("NextGUMID", "a negative id");
    Characters()->SetNextId(MonsterId{characters});
    SetNextGroundObjectId(objects);
    LoadGlobalRelations(load.In);
}

void WriteEconomy(SaveWriteContext& save) {
    if (!save.Multiplayer) WriteEconomyBlock(save.Out);
    Int(save.Out, "End_Economy_Chapter", CheatsFlag());
}
void ReadEconomy(SaveReadContext& load) {
    if (load.In.TestKeyword("Economy", false)) {
        if (std::optional<std::string> damaged = ReadEconomyBlock(load.In)) {
            return load.Fail("Economy", *damaged);
        }
    }
    if (std::optional<int> cheats = OptionalInt(load, "End_Economy_Chapter"); cheats && *cheats) {
        load.CheatsSeen = true;
    }
}

void WriteStrategicWorld(SaveWriteContext& save) {
    save.Out.WriteKeyword("GlobalWorld");
    if (const StratWorld* world = StrategicWorld()) world->WriteTowns(save.Out);
    SaveKeyPlacesStates(save.Out);
    if (!save.Multiplayer && StrategicAi()) WriteStratAIBlock(save.Out);
    SaveStrategicMapHud(save.Out);
}
void ReadStrategicWorld(SaveReadContext& load) {
    if (!load.Require("GlobalWorld")) return;
    if (StratWorld* world = StrategicWorld()) world->ReadTowns(load.In);
    LoadKeyPlacesStates(load.In);
    if (load.In.TestKeyword("StratAI", false)) {
        if (std::optional<std::string> damaged = ReadStratAIBlock(load.In)) {
            return load.Fail("StratAI", *damaged);
        }
    }
    if (load.In.TestKeyword("StratMapHUD", false)) {
        if (std::optional<std::string> damaged = LoadStrategicMapHud(load.In)) {
            return load.Fail("StratMapHUD", *damaged);
        }
    }
}

void WriteStatistics(SaveWriteContext& save) {
    GameStatistics* statistics = Installed<GameStatistics>::Find();
    save.Out.WriteKeyword("GameStats");
    if (statistics) {
        statistics->CountSave();
        statistics->Save(save.Out);
    }
}
void ReadStatistics(SaveReadContext& load) {
    if (!load.Require("GameStats")) return;
    if (GameStatistics* statistics = Installed<GameStatistics>::Find()) {
        statistics->Load(load.In);
        statistics->CountLoad();
    }
}

void WriteMainCharacter(SaveWriteContext& save) {
    SaveMainCharDescr(save.Out);
    if (const SkillHighlighter* highlighter = Highlighter()) highlighter->Save(save.Out);
    if (save.LevelLoaded) {
        save.Out.WriteKeyword("MainSelected");
        WriteMonsterRef(save.Out, MainSelectedCharacter());
    }
}
void ReadMainCharacter(SaveReadContext& load) {
    LoadMainCharDescr(load.In);
    if (SkillHighlighter* highlighter = Highlighter()) highlighter->Load(load.In);
    if (load.In.TestKeyword("MainSelected")) load.MainSelected = ReadMonsterId(load.In);
}

void WriteSpecial(SaveWriteContext& save) {
    if (save.Options.Special.empty()) return;
    save.Out.WriteKeyword("Special");
    save.Out.WriteKeyword(save.Options.Special, false);
}
void ReadSpecial(SaveReadContext& load) {
    if (load.In.TestKeyword("Special")) load.Special = load.In.ReadWord();
}

constexpr SaveBlock KeyOrder[] = {
    {"START", WriteStart, ReadStart},
    {"Version", WriteVersion, ReadVersion},
    {"", nullptr, CheckVersion},
    {"INIFilesCheckSum", WriteChecksum, ReadChecksum},
    {"", nullptr, BeginReading},
    {"WasDC", WriteCheats, ReadCheats},
    {"GameType", WriteGameType, ReadGameType},
    {"GameComplexity", WriteComplexity, ReadComplexity},
    {"CurrentGameLevel", WriteQuestValues, ReadQuestValues},
    {"GameState", WriteGameState, ReadGameState},
    {"", nullptr, OpenLoadScreen},
    {"Pauser", WritePause, ReadPause},
    {"TimeManager", WriteClock, ReadClock},
    {"DoFlash", WriteFlash, ReadFlash},
    {"AutoMovement", WriteCameraMovement, ReadCameraMovementBlock},
    {"Camera", WriteCamera, ReadCameraBlock},
    {"WarStarted", WriteQuests, ReadQuests},
    {"ConsoleInfo", WriteMessages, ReadMessages},
    {"AllMonsters", WriteRoster, ReadRoster},
    {"SavedLevel", WriteLevel, ReadSavedLevel},
    {"NextGUMID", WriteIds, ReadIds},
    {"", nullptr, OpenSavedScreen},
    {"Economy", WriteEconomy, ReadEconomy},
    {"GlobalWorld", WriteStrategicWorld, ReadStrategicWorld},
    {"", nullptr, ResolveSavedReferences},
    {"GameStats", WriteStatistics, ReadStatistics},
    {"", nullptr, SettleLoadedClock},
    {"MainCharDescr", WriteMainCharacter, ReadMainCharacter},
    {"Special", WriteSpecial, ReadSpecial},
    {"", nullptr, FinishLoading},
};

}  // namespace

std::span<const SaveBlock> SaveKeyOrder() { return KeyOrder; }

}  // namespace w9
