#include "menus/settings/game_tab.h"

#include <string>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "menus/character_creation.h"
#include "menus/settings/settings_memory.h"
#include "menus/settings/settings_texts.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view Folder = "Menu\\GameSet\\";
constexpr std::string_view LevelNames[GameOptionsTab::LevelCount] = {"Easy", "Medium", "Hard",
                                                                     "Custom"};
constexpr float LevelYs[GameOptionsTab::LevelCount] = {116.40625f, 150, 182.8125f, 216.40625f};
constexpr float LevelX = 81.25f;
constexpr float AutoSaveY = 432.8125f;
// The option rows: one every 25.7813 units from the area's top, 21.857 units high.
constexpr float OptionPitch = 25.7813f;
constexpr float OptionHeight = 21.857f;
constexpr float OptionTextX = 239;
constexpr float OptionBaseline = 135;
constexpr float OptionHoverHeight = 15;
constexpr Argb OptionOffInk = 0xFF55643Cu;
constexpr std::string_view SlowMotionWord = "Slomo";

Config& Settings() { return Installed<Config>::Get(); }
GameComplexity* Complexity() { return Installed<GameComplexity>::Find(); }
int CurrentLevel() {
    const GameComplexity* complexity = Complexity();
    return complexity ? complexity->Level() : GameComplexity::DefaultLevel;
}

void ApplyLevel(int level) {
    if (GameComplexity* complexity = Complexity()) complexity->Apply(level);
}

// Stores the level, and for the custom level its options; a failure is logged and told.
void StoreDifficulty(int level) {
    GameComplexity* complexity = Complexity();
    if (!complexity) return;
    std::optional<FileError> error = complexity->SaveLevel(level);
    if (!error && level == GameComplexity::CustomLevel) error = complexity->Save();
    if (!error) return;
    LogMessage(LogLevel::Important, "The difficulty was not saved: {}", error->Text());
    ShowMessageBox(GetLocalString(settings_text::NotSaved), BoxAnswer::Ok);
}

std::unique_ptr<GuiControl> Picture(float x, float y, std::string_view name) {
    return std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), name, name, std::string_view{});
}

std::unique_ptr<GuiControl> Blank(float x, float y, float width, float height) {
    auto control = std::make_unique<GuiControl>();
    control->X = control->HomeX = LayoutX(x);
    control->Y = control->HomeY = LayoutY(y);
    control->Width = LayoutX(width);
    control->Height = LayoutY(height);
    return control;
}

void Show(GuiControl& button, bool on) {
    button.Checked = on;
    button.Pressed = on;
}

bool PointerOver(const GuiControl& control) {
    int x = PointerX();
    int y = PointerY();
    return x >= control.X && x < control.X + control.Width && y >= control.Y &&
           y < control.Y + control.Height;
}

}  // namespace

int GameOptionsTab::OptionAt(int areaTop, int y) {
    float h = ScreenScaleY();
    auto top = static_cast<float>(areaTop);
    auto at = static_cast<float>(y);
    for (int i = 0; i < OptionCount; ++i) {
        float row = static_cast<float>(i) * OptionPitch;
        if (top + row * h < at && at < top + (row + OptionHeight) * h) return i;
    }
    return -1;
}

GameOptionsTab::GameOptionsTab() : SettingsTab(ScreenId::GameOptions, Tab::Game) {
    AddSlowMotion();
    AddTabRow();
    AddControl(Picture(LevelX, AutoSaveY, "Menu\\GameSet\\AutoSave.w9b"));
    AddLevelButtons();
    m_Options = AddControl(Blank(228.90625f, 116.40625f, 264.0625f, 279.6875f));
    m_Options->OnLeftPress = [this](GuiControl& control) {
        PressButton(control);
        if (!IsGameSessionActive()) ToggleOptionUnderPointer();
    };
    m_Options->OnLeftRelease = [](GuiControl& control) { ReleaseButton(control); };
    m_Panel = AddControl(Blank(534.375f, 96.09375f, 189.0625f, 139.0625f));
    AddAutoSaveSwitches();
    AddApplyAndDefaults();
    AddCloseAndOk();
    AddBackgrounds(59, 87, "Menu\\GameSet\\Back.w9b");
    m_KeptLevel = CurrentLevel();
    Refresh();
    FinishFrame();
    m_Description.InitInControl(*m_Panel, 4, 4, SettingsTextSlot);
}

GameOptionsTab::~GameOptionsTab() {
    if (!HasLeft() && m_KeepLevel && !IsGameSessionActive()) ApplyLevel(m_KeptLevel);
}

void GameOptionsTab::Leave() {
    if (!m_KeepLevel) {
        StoreDifficulty(CurrentLevel());
    } else if (!IsGameSessionActive()) {
        ApplyLevel(m_KeptLevel);
    }
}

void GameOptionsTab::AddSlowMotion() {
    auto button = std::make_unique<GuiControl>(
        LayoutX(80.46875f), LayoutY(374.21875f), "Menu\\Options\\Slomo.w9b",
        "Menu\\Options\\SlomoPressed.w9b", std::string_view{});
    button->Toggle = true;
    SetControlHint(*button, GetLocalString(settings_text::SlowMotionHint));
    button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    button->OnLeftRelease = [](GuiControl& control) {
        ReleaseButton(control);
        control.Pressed = control.Checked;
        Settings().SlomoEnabled = control.Checked;
    };
    // The frame lies under the switch, so that the pointer finds the switch through it.
    AddControl(Picture(70.3125f, 358.59375f, "Menu\\Options\\SlomoBack.w9b"));
    m_SlowMotion = AddControl(std::move(button));
}

void GameOptionsTab::AddLevelButtons() {
    for (int level = 0; level < LevelCount; ++level) {
        GuiControl* button =
            AddControl(MakeMenuButton(LevelX, LevelYs[level], Folder, LevelNames[level], false));
        button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
        button->OnLeftRelease = [this, level](GuiControl& control) {
            ReleaseButton(control);
            if (!IsGameSessionActive()) ChooseLevel(level);
        };
        m_Levels[level] = button;
    }
}

void GameOptionsTab::AddAutoSaveSwitches() {
    struct Switch {
        float X;
        std::string_view Name;
        int Hint;
        bool Config::*Field;
    };
    constexpr Switch Switches[] = {
        {228.90625f, "EveryHour", settings_text::EveryHourHint, &Config::ASHourly},
        {317.1875f, "CombatStart", settings_text::CombatStartHint, &Config::ASOnCombatStart},
        {406.25f, "CombatEnd", settings_text::CombatEndHint, &Config::ASOnCombatEnd},
    };
    std::array<GuiControl*, 3> made{};
    for (int i = 0; i < 3; ++i) {
        const Switch& place = Switches[i];
        GuiControl* button =
            AddControl(MakeMenuButton(place.X, AutoSaveY, Folder, place.Name, false));
        button->Toggle = true;
        SetControlHint(*button, GetLocalString(place.Hint));
        button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
        bool Config::*field = place.Field;
        button->OnLeftRelease = [field](GuiControl& control) {
            ReleaseButton(control);
            Config& config = Settings();
            config.*field = control.Checked;
            // Hourly saves switch the automatic saves on; switching them off leaves that be.
            if (field == &Config::ASHourly && control.Checked) config.ASEnable = true;
        };
        made[i] = button;
    }
    m_EveryHour = made[0];
    m_CombatStart = made[1];
    m_CombatEnd = made[2];
}

void GameOptionsTab::ChooseLevel(int level) {
    for (int i = 0; i < LevelCount; ++i) Show(*m_Levels[i], i == level);
    ApplyLevel(level);
}

void GameOptionsTab::ToggleOptionUnderPointer() {
    int option = OptionAt(m_Options->Y, PointerY());
    if (option < 0) return;
    if (CurrentLevel() != GameComplexity::CustomLevel) {
        ClickControl(*m_Levels[GameComplexity::CustomLevel]);
    }
    if (GameComplexity* complexity = Complexity()) {
        complexity->SetFlag(option, !complexity->Flag(option));
    }
}

void GameOptionsTab::Refresh() {
    int level = CurrentLevel();
    for (int i = 0; i < LevelCount; ++i) Show(*m_Levels[i], i == level);
    const Config& config = Settings();
    Show(*m_SlowMotion, config.SlomoEnabled);
    Show(*m_EveryHour, config.ASHourly);
    Show(*m_CombatStart, config.ASOnCombatStart);
    Show(*m_CombatEnd, config.ASOnCombatEnd);
}

void GameOptionsTab::Draw(float frameTime) {
    if (Hidden()) return;
    SettingsTab::Draw(frameTime);
    DrawOptions();
    DrawDescription();
    DrawColumnTitle(settings_text::DifficultyTitle, 96.5f);
    DrawColumnTitle(settings_text::AutoSaveTitle, 412);
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    const GuiControl& slowMotion = *m_SlowMotion;
    int x = slowMotion.X + (slowMotion.Width - GetTextWidth(SlowMotionWord, SettingsValueSlot)) / 2;
    int y =
        slowMotion.Y + (slowMotion.Height - GetTextHeight(SlowMotionWord, SettingsValueSlot)) / 2;
    overlay.QueueText(x, y, SlowMotionWord, SettingsInk, SettingsValueSlot);
}

void GameOptionsTab::DrawOptions() {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    const GameComplexity* complexity = Complexity();
    float h = ScreenScaleY();
    int x = static_cast<int>(OptionTextX * ScreenScaleX());
    bool overArea = PointerOver(*m_Options);
    for (int i = 0; i < OptionCount; ++i) {
        std::string_view name = GetLocalString(settings_text::FirstOptionName + i);
        int y = static_cast<int>((static_cast<float>(i) * OptionPitch + OptionBaseline) * h) -
                GetTextHeight(name, SettingsValueSlot);
        bool on = complexity && complexity->Flag(i);
        overlay.QueueText(x, y, name, on ? SettingsInk : OptionOffInk, SettingsValueSlot);
        if (!overArea || i == m_ShownOption) continue;
        int pointer = PointerY();
        if (pointer >= y && pointer <= y + static_cast<int>(OptionHoverHeight * h)) {
            m_Description.FreeLines();
            m_Description.AddLine(GetLocalString(settings_text::FirstOptionDescription + i),
                                  SettingsInk, SettingsTextSlot);
            m_ShownOption = i;
        }
    }
}

void GameOptionsTab::DrawDescription() {
    GuiControl* under = HitTest(PointerX(), PointerY(), true, true);
    if (under && under->Hint && !under->Hint->Text.empty()) {
        const std::string& text = under->Hint->Text;
        if (m_Description.Lines().empty() || m_Description.Lines().front().Source != text) {
            m_Description.FreeLines();
            m_Description.AddLine(text, SettingsInk, SettingsTextSlot);
        }
        m_ShownOption = -1;
    } else if (!PointerOver(*m_Options)) {
        m_Description.FreeLines();
        m_ShownOption = -1;
    }
    m_Description.Draw(0);
}

void GameOptionsTab::Apply() {
    Config& config = Settings();
    if (config.ASOnCombatStart || config.ASOnCombatEnd || config.ASHourly) config.ASEnable = true;
    SaveSettingsOrSay();
    StoreDifficulty(CurrentLevel());
    // The difficulty as applied is what leaving the tab keeps.
    m_KeptLevel = CurrentLevel();
    RememberAppliedSettings();
}

void GameOptionsTab::Defaults() {
    if (IsGameSessionActive()) return;
    ApplyLevel(GameComplexity::DefaultLevel);
    Refresh();
}

void GameOptionsTab::PressOk(GuiControl& ok) {
    PressButton(ok);
    m_KeepLevel = false;
    bool& requested = CampaignBeingMade().CustomDifficultyRequested;
    if (!requested) return;
    // The custom difficulty's road into a new campaign goes on to the hero's choice, once. The
    // press does all that its release would have done, as the release may find the tab gone.
    requested = false;
    Apply();
    LeaveOnce();
    if (SettingsMemory* memory = FindSettingsMemory()) memory->TakeBackup = true;
    if (GameMode* mode = FindGameMode()) mode->SetType(GameType::Campaign);
    SwitchScreen(ScreenId::CharacterSelection);
}

}  // namespace w9
