// Writing the running game into a save and reading a save back as the running game.
#include <fmt/format.h>

#include <filesystem>

#include "ai/squad_ai.h"
#include "control/controller_mode.h"
#include "control/inventory/item_panels.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/game_folder.h"
#include "core/settings/local_strings.h"
#include "gui/message_log.h"
#include "items/shop_economy.h"
#include "level/level_frame.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "physics/ground_object.h"
#include "save/actors_snapshot.h"
#include "save/game/save_blocks.h"
#include "save/game/save_names.h"
#include "save/game/save_package.h"
#include "save/game/temporary_files.h"
#include "save/game_entry.h"
#include "save/load_fixups.h"
#include "strategy/strategic_map_values.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

namespace fs = std::filesystem;

constexpr int SavedText = 520;
constexpr int CannotLoadText = 948;
constexpr Argb SavedColour = 0xFFFFFF00;
constexpr Argb FailedColour = 0xFFFF4040;
constexpr std::string_view StartPlaying = "Start_Playing";

// Where a save of the kind goes, and the name of its screenshot.
struct SaveTarget {
    std::string Path;
    std::string ShotName;
};

std::optional<SaveTarget> TargetOf(const std::string& description, SaveKind kind) {
    if (kind == SaveKind::Quick || kind == SaveKind::Automatic) {
        SaveSlot slot = ChooseSaveSlot(kind, true, false);
        return SaveTarget{slot.Path, slot.ShotName};
    }
    if (std::optional<std::string_view> why = RefusedSaveName(description)) {
        LogMessage(LogLevel::Important, "The game is not saved as \"{}\": {}", description, *why);
        return std::nullopt;
    }
    return SaveTarget{SavePathForName(description), description};
}

std::string DescriptionText(const std::string& description, const std::string& shot,
                            bool multiplayer) {
    TextStream out = TextStream::Deferred();
    out.WriteKeyword("Save");
    out.WriteQuoted(description);
    out.WriteKeyword("Time");
    const GameTimer* timer = FindGameTimer();
    out.WriteQuoted(timer ? timer->FormatRealDate(false) : std::string());
    out.WriteKeyword("Money");
    out.WriteInt(multiplayer ? 0 : GameEconomy().Money);
    if (!shot.empty()) {
        out.WriteKeyword("Shot");
        out.WriteQuoted(shot);
    }
    return std::string(out.Text());
}

// The screenshot of the last capture, written beside its place until the save is whole: a save
// that fails leaves the old save with its own picture.
class PendingShot {
public:
    explicit PendingShot(const std::string& shotName) {
        GameDisplay* display = FindDisplay();
        GameFolder* folder = GameFolder::Current();
        std::string shot = fmt::format("{}{}.jpg", SaveShotFolder, shotName);
        std::optional<GamePath> path = SaveShotPath(shot);
        if (!display || !folder || !path) return;
        std::optional<fs::path> target = folder->WritePath(*path, true);
        GamePath beside(shot + ".new");
        std::optional<fs::path> besidePath = folder->WritePath(beside, true);
        if (!target || !besidePath || !display->WriteScreenshotJpeg(beside)) return;
        m_Name = std::move(shot);
        m_Target = std::move(*target);
        m_Beside = std::move(*besidePath);
    }
    ~PendingShot() {
        std::error_code ignored;
        if (!m_Beside.empty()) fs::remove(m_Beside, ignored);
    }
    PendingShot(const PendingShot&) = delete;
    PendingShot& operator=(const PendingShot&) = delete;

    // The name the description gives the picture; empty without one.
    const std::string& Name() const { return m_Name; }
    // The picture takes its place beside the written save.
    void Place() {
        if (m_Beside.empty()) return;
        std::error_code error;
        fs::rename(m_Beside, m_Target, error);
        if (error)
            LogMessage(LogLevel::Important, "The save's picture {} stays: {}", m_Name,
                       error.message());
        m_Beside.clear();
    }

private:
    std::string m_Name;
    fs::path m_Target;
    fs::path m_Beside;
};

std::string MainText(const SaveWriteOptions& options, std::vector<std::uint8_t>& scriptState) {
    TextStream out = TextStream::Deferred();
    SaveWriteContext save{out, options, IsLevelLoaded(), FindGameMode()->IsMultiplayer(), {}};
    for (const SaveBlock& block : SaveKeyOrder()) {
        if (block.Write) block.Write(save);
    }
    scriptState = std::move(save.ScriptState);
    // Named characters that came into the game since the snapshot was last written travel too.
    CompleteActorsSnapshot();
    std::string text(out.Text());
    text += '\n';
    text += OtherWorldsMarker;
    text += ReadOtherWorldsText();
    text += '\n';
    text += SavedMonstersMarker;
    text += ReadActorsSnapshotText();
    return text;
}

void Report(std::string_view line, Argb colour) {
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->AddLine(line, colour);
}

// The block readers in their order, until one fails.
bool ReadBlocks(SaveReadContext& load) {
    for (const SaveBlock& block : SaveKeyOrder()) {
        if (block.Read) block.Read(load);
        if (load.Failed()) return false;
    }
    return true;
}

// The world made ready for writing, and given back afterwards: the ground-items window lets go
// of the items it lists, removed bodies leave their lists, and a move the player is planning for
// the main character becomes the character's queue, so that it is kept.
class SavingWorld {
public:
    SavingWorld() {
        m_GroundWindow = FindGameMode()->Screen() == ScreenId::MainHud && IsGroundWindowOpen();
        if (m_GroundWindow) CloseGroundWindow();
        if (BodyLists* lists = FindBodyLists()) {
            lists->GroundObjects.PurgeRemoved();
            lists->PlacedCharges.PurgeRemoved();
        }
        if (IsSelectedControlled()) MainSelectedCharacter()->LeaveControl();
    }
    ~SavingWorld() {
        if (m_GroundWindow) OpenGroundWindow();
    }
    SavingWorld(const SavingWorld&) = delete;
    SavingWorld& operator=(const SavingWorld&) = delete;

private:
    bool m_GroundWindow = false;
};

}  // namespace

bool CanLoadNow() {
    const GameMode* mode = FindGameMode();
    if (!mode || mode->IsMultiplayer()) return false;
    if (CurrentControllerMode() == ControllerMode::CarryingItem) return false;
    switch (mode->Screen()) {
        case ScreenId::Talk:
        case ScreenId::Shop:
        case ScreenId::CharacterSelection:
        case ScreenId::ReplayPanel: return false;
        default: return true;
    }
}

bool CanSaveNow() {
    const GameMode* mode = FindGameMode();
    return mode && IsGameSessionActive() && mode->Type() != GameType::Tutorial && CanLoadNow();
}

bool SaveGame(const std::string& description, SaveKind kind, std::string_view special) {
    if (!IsGameSessionActive()) return false;
    SavingWorld ready;
    std::optional<SaveTarget> target = TargetOf(description, kind);
    if (!target) {
        Report(fmt::format("The game is not saved: \"{}\" is not a name for a save.", description),
               FailedColour);
        return false;
    }
    SaveWriteOptions options{kind, target->Path, std::string(special), special != StartPlaying};
    bool multiplayer = FindGameMode()->IsMultiplayer();
    SaveContents contents;
    PendingShot shot(target->ShotName);
    contents.Description = DescriptionText(description, shot.Name(), multiplayer);
    contents.Main = MainText(options, contents.ScriptState);
    if (std::optional<FileError> error = WriteSavePackage(target->Path, contents)) {
        LogMessage(LogLevel::Important, "The game is not saved: {}", error->Text());
        Report("The game is not saved.", FailedColour);
        return false;
    }
    shot.Place();
    if (special.empty()) {
        std::string_view saved = GetLocalString(SavedText, "Game saved.");
        if (StrategicMapValues* map = FindStrategicMapValues())
            map->PostMessage(saved, SavedColour);
        Report(saved, SavedColour);
    }
    return true;
}

bool CanOpenSave(const std::string& savePath) {
    FileError error;
    if (ReadSavePackage(savePath, &error)) return true;
    LogMessage(LogLevel::Important, "The save cannot be loaded: {}", error.Text());
    return false;
}

bool LoadGame(const std::string& savePath) {
    SetAiEventPosting(true);
    FileError error;
    std::optional<SaveContents> contents = ReadSavePackage(savePath, &error);
    SplitSaveText split;
    if (contents) {
        split = SplitMainText(contents->Main);
        if (!WriteOtherWorldsText(split.OtherWorlds) ||
            !WriteActorsSnapshotText(split.SavedMonsters)) {
            error = {savePath, 0, "the files of the world outside the level cannot be written"};
            contents.reset();
        }
    }
    bool loaded = false;
    bool declined = false;
    std::string special;
    if (contents) {
        TextReader reader = TextReader::OverMemory(split.Blocks, savePath);
        SaveReadContext load(reader, savePath);
        load.ScriptState = std::move(contents->ScriptState);
        loaded = ReadBlocks(load);
        if (!loaded) error = *load.Error();
        declined = load.Declined;
        special = load.Special;
    }
    if (!loaded) {
        LogMessage(LogLevel::Important, "The save cannot be loaded: {}", error.Text());
        DropLoadFixups();
        SetReadingSavedState(false);
        if (!declined) ShowCannotLoad();
        return false;
    }
    // The start of a game record: its events play from here.
    if (special == StartPlaying) ContinueRecordPlayback();
    return true;
}

void ShowCannotLoad() {
    // A line of the message log rather than a box: the load runs at the end of a frame step,
    // where no box should wait for an answer.
    Report(GetLocalString(CannotLoadText, "The saved game cannot be loaded."), FailedColour);
}

}  // namespace w9
