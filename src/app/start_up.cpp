#include "app/start_up.h"

#include <fmt/format.h>

#include "app/unpacker_cleanup.h"
#include "app/update_check.h"
#include "app/world_setup.h"
#include "control/camera/auto_camera.h"
#include "core/base/log.h"
#include "core/base/quick_fit.h"
#include "core/base/thread_name.h"
#include "core/math/random.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "core/settings/required_files.h"
#include "core/settings/tips.h"
#include "menus/console.h"
#include "platform/system/clock.h"
#include "platform/system/dialogs.h"
#include "platform/system/process.h"
#include "save/game_entry.h"

namespace w9 {

namespace {

constexpr const char* Caption = "W9 Project";
constexpr std::chrono::milliseconds UpdateWait{5000};
constexpr int GoOnQuestion = 677;  // the local text that asks whether to start all the same

// Left by an earlier run, and never to be read by this one.
constexpr const char* Leftovers[] = {
    "Saves\\__temp_149574382__.sav",
    "Saves\\__actors_19275372__.sav",
    "Log\\Action_Log.txt",
    "Log\\ServerTrace.",
    "Log\\ClientTrace.",
    "Log\\ServerStats.txt",
    "Log\\ClientStats.txt",
    "Log.txt",
    "Log\\Trace.",
};

std::uint32_t CalendarSeed() {
    LocalTime t = CurrentClock().Local();
    // Seconds of the calendar, wrapped: enough that two starts differ.
    std::uint64_t days = (static_cast<std::uint64_t>(t.Year) * 12 + t.Month) * 31 + t.Day;
    std::uint64_t seconds = ((days * 24 + t.Hour) * 60 + t.Minute) * 60 + t.Second;
    return static_cast<std::uint32_t>(seconds);
}

// The settings program may write the missing settings; it is started, never waited for.
std::string StartSettingsProgram(const GameFolder& folder) {
    std::filesystem::path program = folder.Root() / "W9Config";
    if (!std::filesystem::exists(program)) {
        return fmt::format("The settings program {} is not there either.", program.string());
    }
    std::string arguments[] = {program.string(), "run"};
    std::string error;
    if (!StartProgram(arguments, &error)) {
        return fmt::format("The settings program {} could not be started: {}", program.string(),
                           error);
    }
    return "The settings program has been started to write them.";
}

// A game folder over a base folder has the folders that the base leaves empty, those that the
// game writes into (the log, saves, pictures): a file whose folder is missing is not written.
void MakeWritingFolders(const std::filesystem::path& base, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(base, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        if (entry->is_directory(ignored) && fs::is_empty(entry->path(), ignored))
            fs::create_directories(folder / fs::relative(entry->path(), base, ignored), ignored);
    }
}

}  // namespace

std::optional<StartOptions> ParseCommandLine(std::span<const std::string_view> args,
                                             std::string& error) {
    StartOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::filesystem::path* folder = nullptr;
        if (args[i] == "--game-folder") folder = &options.GameFolder;
        if (args[i] == "--base-folder") folder = &options.BaseFolder;
        if (!folder) {
            error = fmt::format("unknown argument \"{}\"", args[i]);
            return std::nullopt;
        }
        if (i + 1 == args.size() || args[i + 1].empty()) {
            error = fmt::format("{} needs a folder", args[i]);
            return std::nullopt;
        }
        if (!folder->empty()) {
            error = fmt::format("{} is given twice", args[i]);
            return std::nullopt;
        }
        *folder = std::filesystem::absolute(std::filesystem::path(args[++i]));
    }
    return options;
}

GameSession::GameSession(StartOptions options) : m_Options(std::move(options)) {
    if (m_Options.GameFolder.empty()) m_Options.GameFolder = std::filesystem::current_path();
}

// The application goes first, then the world, the folder last.
GameSession::~GameSession() {
    if (m_Started) (*m_App)->Shutdown();
}

bool GameSession::Fail(int exitCode, const std::string& message) {
    LogLine(LogLevel::Serious, message);
    ShowMessage(Caption, message, DialogIcon::Error);
    m_ExitCode = exitCode;
    return false;
}

void GameSession::DeleteLeftovers() {
    for (const char* name : Leftovers) {
        std::error_code ignored;
        if (auto path = (*m_World.Folder)->FindWritable(GamePath(name)))
            std::filesystem::remove(*path, ignored);
    }
}

bool GameSession::Start() {
    SetThreadName("Main thread");
    std::uint32_t seed = m_Options.Seed ? *m_Options.Seed : CalendarSeed();
    SeedRandom(seed);
    SoundRandom().Seed(seed);
    QuickFitReset();

    std::error_code error;
    if (!std::filesystem::is_directory(m_Options.GameFolder, error)) {
        return Fail(ExitCode::MissingData,
                    fmt::format("The game folder {} is missing.", m_Options.GameFolder.string()));
    }
    if (!m_Options.BaseFolder.empty() &&
        !std::filesystem::is_directory(m_Options.BaseFolder, error)) {
        return Fail(ExitCode::MissingData,
                    fmt::format("The folder of the game's data {} is missing.",
                                m_Options.BaseFolder.string()));
    }
    if (!m_Options.BaseFolder.empty())
        MakeWritingFolders(m_Options.BaseFolder, m_Options.GameFolder);
    m_World.Folder.emplace(m_Options.GameFolder, m_Options.BaseFolder);
    SetLogRoot(m_Options.GameFolder);
    ConvertOldSaves();
    SetLogging(true);
    // The settings are read later: the modification learns the default screen size.
    m_World.Mod.emplace();
    (*m_World.Mod)->Load(**m_World.Folder, Config{}.ScreenSizeX, Config{}.ScreenSizeY);
    m_World.Strings.emplace();
    (*m_World.Strings)->Load();
    m_World.Tips.emplace();
    (*m_World.Tips)->Load();
    CleanUpUnpacker(**m_World.Folder);

    if (std::optional<std::string> missing = CheckRequiredFiles()) {
        std::string text =
            fmt::format("{}\nThe game folder is {}.", *missing, m_Options.GameFolder.string());
        LogLine(LogLevel::Serious, text);
        std::string question = fmt::format(
            "{}\n\n{}", text, GetLocalString(GoOnQuestion, "Start the game all the same?"));
        if (!AskYesNo(Caption, question, DialogIcon::Warning)) {
            m_ExitCode = ExitCode::MissingData;
            return false;
        }
    }
    m_World.Settings.emplace();
    // Every load of the settings starts the automatic camera afresh with its rules.
    (*m_World.Settings)->Hooks.LoadCameraRules = InitAutoCamera;
    if (!(*m_World.Settings)->Load()) {
        bool there = (*m_World.Folder)->FindFile(GamePath(Config::FileName)).has_value();
        return Fail(
            ExitCode::MissingData,
            fmt::format("The settings file \"{}\" {} in the game folder {}. {}", Config::FileName,
                        there ? "cannot be read" : "is missing", m_Options.GameFolder.string(),
                        StartSettingsProgram(**m_World.Folder)));
    }
    m_World.Complexity.emplace();
    UpdateServer server = BuiltInUpdateServer();
    UserValues values(UserValues::DefaultFile());
    if (std::optional<std::string> version = CheckForUpdate(server, values, UpdateWait)) {
        ShowUpdateDialog(*version, server, **m_World.Settings);
    }
    DeleteLeftovers();

    m_World.Packages.emplace();
    m_App.emplace(m_Options, m_World);
    std::string deviceError;
    if (!(*m_App)->Create(deviceError)) {
        return Fail(ExitCode::NoDevice,
                    fmt::format("{}\n\nThe application will now exit.", deviceError));
    }
    ApplyGammaFromSettings();
    if ((*m_World.Settings)->ShowVideo) (*m_App)->PlayIntroVideos();
    (*m_App)->InitWorld();
    m_Started = true;
    return true;
}

int GameSession::Run() {
    (*m_App)->RunMessageLoop();
    return m_ExitCode;
}

int RunGame(const StartOptions& options) {
    GameSession session(options);
    if (!session.Start()) return session.ExitCode();
    return session.Run();
}

}  // namespace w9
