// The lobby of a network game. Each side has a row: its name, the role of the scenario it plays
// (a click takes the next free role, a right click the one before), its team colour and its
// soldiers. The host adds computer sides, changes colours and dismisses sides; whoever plays a
// role picks which of its soldiers take part; the chat runs under the rows. The scenario tab
// lists the scenarios on disk, and the match settings (start time, time limit, pause budget,
// pause rules, slow motion) are the host's. Start loads the match on every machine.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/text_list.h"
#include "menus/menu_screen.h"
#include "menus/multiplayer/form_controls.h"
#include "menus/multiplayer/map_preview.h"
#include "multiplayer/scenario/scenario_list.h"
#include "multiplayer/wire/lobby_settings.h"
#include "multiplayer/wire/session_screen_link.h"

namespace w9 {

class SideManager;
struct Scenario;

class SessionSetupScreen : public MenuScreen, public SessionScreenLink {
public:
    static constexpr int MaxRows = 8;
    static constexpr int NoRow = 64;
    static constexpr float CountdownSeconds = 5.0f;

    SessionSetupScreen();
    ~SessionSetupScreen() override;

    bool OnKey(int code) override;
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;
    void OnMouseWheel(float notches) override;

    void OnMatchStarting() override;
    void OnChatLine(std::string_view text, std::uint32_t colour) override;
    void OnSessionChanged() override {}
    void OnScenarioChosen(bool present) override;
    void StartFromCommand() override;

    // What a player does in the lobby.
    void StepRole(int row, int step);
    void ToggleSoldier(int row, int slot);
    void StepColour(int row, int step);
    void AddComputerSide();
    void Dismiss(int row);
    void SendChat();
    void Start();
    void Leave();
    void ShowScenarioTab(bool shown);
    void ChooseSelectedScenario();
    void SelectRow(int row) { m_SelectedRow = row; }

    bool WaitingForScenario() const { return m_WaitingForScenario; }
    GuiControl& StartButton() const { return *m_StartButton; }
    GuiControl& AddButton() const { return *m_AddButton; }
    GuiControl& DismissButton(int row) const { return *m_Dismiss[std::size_t(row)]; }
    EditBox& ChatInput() const { return *m_Chat; }
    const TextList& ChatLines() const { return m_ChatLines; }
    const ScenarioList& Scenarios() const { return *m_List; }
    int SelectedEntry() const { return m_SelectedEntry; }
    void SelectEntry(int entry) { m_SelectedEntry = entry; }
    // Whether this machine may change the row's role and soldiers: its own side, or a computer
    // side on the host; nobody once the match is starting.
    bool MayEditRow(int row) const;

private:
    void UpdateControls();
    void DrawRows();
    void DrawSoldiers();
    void DrawSettings();
    void DrawBrowser();
    void DrawMapPreview(float frameTime);
    void SyncSettingBoxes();
    void TakeSettingBoxes();
    void ChooseFirstScenario();
    int RowUnderPointer() const;
    bool IsHost() const;
    bool Locked() const;

    FormBoxes m_Boxes;
    EditBox* m_Chat = nullptr;
    EditBox* m_Hour = nullptr;
    EditBox* m_Minute = nullptr;
    EditBox* m_TimeLimit = nullptr;
    EditBox* m_PauseTime = nullptr;
    TextList m_ChatLines;
    TextList m_Information;
    GuiControl* m_ChatPanel = nullptr;
    std::array<GuiControl*, MaxRows> m_NameButtons{};
    std::array<GuiControl*, MaxRows> m_RoleCells{};
    std::array<GuiControl*, MaxRows> m_Dismiss{};
    GuiControl* m_SoldierCount = nullptr;
    GuiControl* m_ColourArea = nullptr;
    GuiControl* m_SoldierPanel = nullptr;
    GuiControl* m_StartButton = nullptr;
    GuiControl* m_CloseButton = nullptr;
    GuiControl* m_AddButton = nullptr;
    std::array<GuiControl*, 3> m_LevelButtons{};
    GuiControl* m_PlayersTab = nullptr;
    GuiControl* m_ScenarioTab = nullptr;
    GuiControl* m_Browser = nullptr;
    GuiControl* m_OkButton = nullptr;
    GuiControl* m_CancelButton = nullptr;
    GuiControl* m_PenaltyBox = nullptr;
    GuiControl* m_ByTeamBox = nullptr;
    GuiControl* m_Slider = nullptr;
    GuiControl* m_TabContents = nullptr;
    GuiControl* m_Disabler = nullptr;
    std::unique_ptr<ScenarioList> m_List;
    MapPreview m_Preview;
    int m_SelectedRow = NoRow;
    int m_SelectedEntry = -1;
    int m_BrowserTop = 0;
    bool m_WaitingForScenario = false;
    bool m_Starting = false;
    float m_Countdown = 0;
    bool m_FirstFrame = false;
};

}  // namespace w9
