// Which screen is shown and which part of the world runs: the game mode is the id of the current
// screen, and the run state says whether the world is frozen, the tactical world runs or the
// strategic map runs. The screen switch is the only writer besides loading and world set-up.
#pragma once

#include <functional>

namespace w9 {

// Stored values: these numbers are saved with the game and passed over the network.
enum class ScreenId : int {
    MainHud = 0,
    Talk = 1,
    HireCharacter = 2,
    StrategicMap = 3,
    CharacterInfo = 4,
    Shop = 5,
    MainMenu = 6,
    NewGame = 7,
    LoadGame = 8,
    SaveGame = 9,
    SystemOptions = 10,
    EventOptions = 11,
    GameOptions = 12,
    ControlOptions = 13,
    CharacterSelection = 14,
    ActionModeler = 15,
    MultiplayerMenu = 16,
    CreationDialog = 17,
    Credits = 18,
    MultiplayerWaiting = 19,
    HostServer = 20,
    JoinGame = 21,
    SessionSetup = 22,
    MultiplayerCountdown = 23,
    Outro = 24,
    ReplayPanel = 25,
    HallOfFame = 26,
    HeroDeath = 27,
    MessageBox = 28,  // the modal box; never opened by a screen switch
};

// One past the last id that a screen switch opens.
inline constexpr int ScreenIdLimit = 28;

inline bool IsSwitchableScreen(int id) { return id >= 0 && id < ScreenIdLimit; }

enum class RunState : int {
    Starting = -1,  // before the first screen, and while the logo videos play
    Frozen = 0,     // menus: only drawing
    Tactical = 1,
    Strategic = 2,
};

// The run state that belongs to a screen.
RunState RunStateOf(ScreenId screen);

// Stored values, as saves and the network carry them.
enum class GameType : int {
    MultiplayerMenus = -1,
    Tutorial = 0,
    Campaign = 1,
    Replay = 2,
    Multiplayer = 3,
};

class GameMode {
public:
    // Told after every change: the new screen and run state, and whether the run state changed.
    using Listener = std::function<void(ScreenId, RunState, bool runStateChanged)>;

    ScreenId Screen() const { return m_Screen; }
    RunState Run() const { return m_Run; }
    bool Is(ScreenId screen) const { return m_Screen == screen; }

    // The most recent pair whose run state was not Frozen; saved with the game.
    ScreenId LastRunningScreen() const { return m_LastRunningScreen; }
    RunState LastRunningState() const { return m_LastRunningState; }

    // The screen switch's way to change both; remembers the last running pair and tells the
    // listener.
    void Set(ScreenId screen, RunState run);

    // Loading and world set-up write the mode (or the remembered pair) without telling anyone.
    void SetScreenDirectly(ScreenId screen) { m_Screen = screen; }
    void SetRunDirectly(RunState run) { m_Run = run; }
    void SetLastRunning(ScreenId screen, RunState run) {
        m_LastRunningScreen = screen;
        m_LastRunningState = run;
    }

    GameType Type() const { return m_Type; }
    void SetType(GameType type) { m_Type = type; }
    bool IsMultiplayer() const { return m_Type == GameType::Multiplayer; }

    void SetListener(Listener listener) { m_Listener = std::move(listener); }

private:
    ScreenId m_Screen = ScreenId::MessageBox;
    RunState m_Run = RunState::Starting;
    ScreenId m_LastRunningScreen = ScreenId::MainHud;
    RunState m_LastRunningState = RunState::Starting;
    GameType m_Type = GameType::MultiplayerMenus;
    Listener m_Listener;
};

// The game's mode: the world's, or the one a test installed; null while there is none.
GameMode* FindGameMode();

}  // namespace w9
