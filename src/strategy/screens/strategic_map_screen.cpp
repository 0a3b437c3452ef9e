#include "strategy/screens/strategic_map_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "control/input/key_bindings.h"
#include "core/base/installed.h"
#include "core/math/angles.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/hint_popup.h"
#include "gui/scroll_bar.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/menu_screen.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "strategy/screens/character_info_screen.h"
#include "strategy/screens/squad_controls.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_prompts.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

// Local texts of the screen.
namespace text {
constexpr int SchematicFilterHint = 114;
constexpr int GridFilterHint = 115;
constexpr int PauseHint = 119;
constexpr int PlayHint = 120;
constexpr int DateHint = 121;
constexpr int SquadsModeHint = 122;
constexpr int QuestsModeHint = 123;
constexpr int CharacterModeHint = 124;
constexpr int SectorModeHint = 125;
constexpr int CloseHint = 126;
constexpr int SquadsTitle = 131;
constexpr int SectorTitle = 132;
constexpr int MemberMayNotLeave = 139;
constexpr int LeaveWithEnemies = 988;
constexpr int TimeSliderHint = 1009;
}  // namespace text

constexpr Argb TitleColour = 0xff000000u;
constexpr Argb DateColour = 0xff9ab278u;
constexpr int DateFont = 5;
constexpr float PlayBlinkTime = 10;
constexpr float PlayBlinkPeriod = 0.8f;
// Game seconds per real second at the time slider's right end.
constexpr float FullTimeSpeed = 10000;
constexpr float MapWheelStep = 20;

// A text of the screen; none, without a line in the log, where the game's texts lack it (the map
// window under a loading strip is drawn on any game folder).
std::string_view MapText(int id) {
    const LocalStringTable* table = Installed<LocalStringTable>::Find();
    const std::string* text = table ? table->Find(id) : nullptr;
    return text ? std::string_view(*text) : std::string_view();
}

bool Multiplayer() { return FindGameMode()->IsMultiplayer(); }

PauseState* Pause() { return FindPause(); }

TextureResource* HudPicture(std::string_view name) { return GetBmpTexture(name, "HUD\\"); }

// A control of the screen by its pictures under "bmp\HUD\NewStratMap\" at a layout position.
std::unique_ptr<GuiControl> MakeControl(float x, float y, std::string_view normal,
                                        std::string_view pressed = {}) {
    std::string n = normal.empty() ? std::string() : "NewStratMap\\" + std::string(normal);
    std::string p = pressed.empty() ? n : "NewStratMap\\" + std::string(pressed);
    auto control = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), n, p, std::string_view{});
    control->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    control->OnLeftRelease = [](GuiControl& c) { ReleaseButton(c); };
    return control;
}

std::unique_ptr<GuiControl> MakeArea(float x, float y, float width, float height) {
    auto control = std::make_unique<GuiControl>();
    // Its home is where it stands: the lists placed inside it take their place from there.
    control->X = control->HomeX = LayoutX(x);
    control->Y = control->HomeY = LayoutY(y);
    control->Width = LayoutX(width);
    control->Height = LayoutY(height);
    return control;
}

std::unique_ptr<ScrollBar> MakeBar(float x, float y, std::string_view track, std::string_view thumb,
                                   bool vertical) {
    std::string name = "NewStratMap\\" + std::string(track);
    auto bar = std::make_unique<ScrollBar>(LayoutX(x), LayoutY(y), name, name);
    bar->Thumb = HudPicture("NewStratMap\\" + std::string(thumb));
    bar->ThumbPressed = bar->Thumb;
    bar->Vertical = vertical;
    return bar;
}

void SetPauseFlags(bool pause, bool hard, bool automatic) {
    PauseState* state = Pause();
    if (!state) return;
    state->SetPause(pause);
    state->SetHardPause(hard);
    state->SetAutoPause(automatic);
}

bool AnyMemberMustStay() {
    for (const auto& squad : StratSquads())
        for (int member : squad->Members())
            if (!MemberMayLeaveSector(member)) return true;
    return false;
}

}  // namespace

StrategicMapScreen* CurrentStrategicMap() {
    StrategicMapValues* values = FindStrategicMapValues();
    return values ? values->Shown : nullptr;
}

StrategicMapValues& StrategicMapScreen::Values() const {
    if (StrategicMapValues* values = FindStrategicMapValues()) return *values;
    if (!m_OwnValues) m_OwnValues = std::make_unique<StrategicMapValues>();
    return *m_OwnValues;
}

StrategicMapScreen::StrategicMapScreen(bool overview)
    : GuiWindow(static_cast<int>(ScreenId::StrategicMap)), m_Overview(overview) {
    if (!overview) Values().Shown = this;
    // Opened over the character screen, the map keeps the pause that screen took when it opened.
    auto* characters = !overview && FindGameMode()->Is(ScreenId::CharacterInfo)
                           ? dynamic_cast<CharacterInfoScreen*>(CurrentScreen())
                           : nullptr;
    if (characters) {
        m_PauseAtOpening = characters->SavedPauseFlags();
    } else if (PauseState* pause = Pause()) {
        m_PauseAtOpening = static_cast<std::uint8_t>(pause->FlagsWord());
    }
    GameTimer* timer = FindGameTimer();
    m_SpeedAtOpening = overview || !timer ? 1.0f : timer->Velocity();

    BuildControls(overview);
    m_SectorDescription.Init(LayoutX(184 - 24), LayoutY(573 - 50), LayoutX(593 + 12),
                             LayoutY(13 + 50), 2);
    if (overview) {
        m_PauseButton->Hidden = true;
        m_PlayButton->Hidden = false;
        m_SectorButton->Hidden = false;
        m_SectorButton->Pressed = m_SectorButton->Checked = true;
        m_MapBack->Hidden = true;
        m_SquadsBar->Hidden = true;
        m_QuestSign->Hidden = true;
        return;
    }
    OpenTimeControls();
    m_SquadsButton->Checked = m_SquadsButton->Pressed = true;
    m_GridFilter->Checked = m_GridFilter->Pressed = Values().GridFilter;
    m_SchematicFilter->Checked = m_SchematicFilter->Pressed = Values().SchematicFilter;

    m_TimeSlider->Minimum = 0;
    m_TimeSlider->Maximum = 1;
    m_TimeSlider->Position = Values().TimeFlowingRate;
    m_SquadsBar->Minimum = 0;
    m_SquadsBar->Maximum = 10;
    m_SquadsBar->Position = 0;
    m_SquadsBar->ArrowStep = 5;
    m_MessageBar->ArrowStep = 8;
    PlaceSectorLabels();
    m_QuestDescription.InitInControl(*m_QuestInfoPanel, 15, 15, 1);

    TextList& messages = Values().Messages;
    if (messages.Width == 0) messages.InitInControl(*m_MessageArea, 5, 5, 1);
    Values().PlaceWaitingMessages();
    messages.AttachScrollBar(*m_MessageBar);
    ResetInfoScrollbar();

    BuildSquadControls();
    m_SectorArea->Hidden = true;
    SetInfoMode(MapInfoMode::Squads);
}

StrategicMapScreen::~StrategicMapScreen() {
    // A window is deleted after the next one opens: when that is a map again (a load reopens
    // it), the pause and the clock are the new window's.
    StrategicMapScreen* shown = Values().Shown;
    bool replacedByMap = shown && shown != this;
    if (!m_Overview && !replacedByMap) {
        GameTimer* timer = FindGameTimer();
        if (timer) timer->SetVelocity(std::min(m_SpeedAtOpening, 1.0f));
        bool pause = m_PauseAtOpening & 1;
        bool hard = m_PauseAtOpening & 2;
        if (PauseState* state = Pause()) {
            if (Multiplayer()) {
                state->RequestPause(pause);
                state->RequestHardPause(hard);
                state->SetAutoPause(false);
            } else {
                SetPauseFlags(pause, hard, false);
            }
        }
        // The character screen keeps strategic time stopped, as the map did.
        if (!Multiplayer() && FindGameMode()->Is(ScreenId::CharacterInfo)) {
            SetPauseFlags(false, false, true);
        }
        Values().ShownLevelPicture = -1;
    }
    m_Flags.clear();
    m_Squads.clear();
    if (shown == this) Values().Shown = nullptr;
}

void StrategicMapScreen::BuildControls(bool overview) {
    auto head = [this](std::unique_ptr<GuiControl> control) {
        GuiControl* raw = control.get();
        Children.PushFront(raw, std::move(control));
        return raw;
    };
    auto hint = [this](GuiControl* control, int id) { SetControlHint(*control, MapText(id)); };

    m_QuestInfoPanel = head(MakeControl(362, 0, "QuestInfoPanel.w9b"));
    m_QuestInfoPanel->Hidden = true;
    m_QuestInfoPanel->OnLeftPress = [](GuiControl&) {};
    m_QuestInfoPanel->OnLeftRelease = [](GuiControl&) {};

    m_SchematicFilter = head(MakeControl(535, 35, "SchemaFilter.w9b", "SchemaFilter_Sel.w9b"));
    m_SchematicFilter->Toggle = true;
    m_SchematicFilter->Hidden = true;
    m_SchematicFilter->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        Values().SchematicFilter = c.Checked;
    };
    hint(m_SchematicFilter, text::SchematicFilterHint);
    m_GridFilter = head(MakeControl(535, 63, "GridFilter.w9b", "GridFilter_Sel.w9b"));
    m_GridFilter->Toggle = true;
    m_GridFilter->Hidden = true;
    m_GridFilter->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        Values().GridFilter = c.Checked;
    };
    hint(m_GridFilter, text::GridFilterHint);

    m_SectorArea = head(MakeArea(593, 13, 184, 573));
    m_SectorArea->Hidden = true;

    m_MapArea = head(MakeArea(MapAreaLeft, MapAreaTop, MapAreaSize, MapAreaSize));
    m_MapArea->OnLeftPress = [this](GuiControl&) { OnMapPress(); };
    m_MapArea->OnRightRelease = [this](GuiControl&) { DropPendingRoute(); };

    m_MapBack = head(MakeControl(MapAreaLeft, MapAreaTop, "MapBack.w9b"));
    m_MapBack->OnLeftPress = [](GuiControl&) {};
    m_MapBack->OnLeftRelease = [](GuiControl&) {};
    m_MapBack->DrawCallback = [this](float) { DrawFilters(); };

    m_QuestSign = head(std::make_unique<GuiControl>());
    m_QuestSign->Hidden = true;

    m_SquadsBar = static_cast<ScrollBar*>(
        head(MakeBar(774, 27, "SquadFrameTrackBar.w9b", "SquadFrameTrackBarPimpa.w9b", true)));
    m_SquadsBar->AddArrowButtons("NewStratMap\\SquadFrameTrackBarUpButton.w9b",
                                 "NewStratMap\\SquadFrameTrackBarUpButton.w9b",
                                 "NewStratMap\\SquadFrameTrackBarDownButton.w9b",
                                 "NewStratMap\\SquadFrameTrackBarDownButton.w9b");
    m_SquadsBar->Hidden = true;

    m_SquadFrame = head(MakeControl(578, 0, "SquadFrame.w9b"));
    m_SquadFrame->Hidden = true;

    m_MessageBar = static_cast<ScrollBar*>(
        head(MakeBar(393, 520, "TextFrameScroller.w9b", "TextFrameScrollerPimpa.w9b", true)));
    m_MessageArea = head(MakeArea(53, 514, 346, 54));

    m_TimeSlider = static_cast<ScrollBar*>(
        head(MakeBar(428, 540, "TimeTrackBar.w9b", "TimeTrackBarPimpa.w9b", false)));
    m_TimeSlider->OnLeftRelease = [this](GuiControl& c) {
        auto& bar = static_cast<ScrollBar&>(c);
        bar.ReleaseThumb();
        Values().TimeFlowingRate = bar.Position;
        ClearButtonState(c);
    };
    hint(m_TimeSlider, text::TimeSliderHint);

    m_PauseButton = head(MakeControl(404, 540, "PauseBtn.w9b", "PauseBtnSel.w9b"));
    m_PauseButton->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        StopTime();
    };
    hint(m_PauseButton, text::PauseHint);
    m_PlayButton = head(MakeControl(404, 540, "PlayBtn.w9b", "PlayBtnSel.w9b"));
    m_PlayButton->Picture.Blink = HudPicture("NewStratMap\\PlayBlinkBtn.w9b");
    m_PlayButton->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        StartTime();
    };
    hint(m_PlayButton, text::PlayHint);
    m_TimeBar = head(MakeControl(404, 518, "TimeBar.w9b"));
    hint(m_TimeBar, text::DateHint);

    auto modeButton = [&](float y, std::string_view name, int hintId) {
        std::string normal = std::string(name) + "Pressed.w9b";
        std::string pressed = std::string(name) + ".w9b";
        GuiControl* button = head(MakeControl(12, y, normal, pressed));
        button->Toggle = true;
        hint(button, hintId);
        return button;
    };
    m_SquadsButton = modeButton(14, "MapModeButton", text::SquadsModeHint);
    m_SquadsButton->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        SetInfoMode(MapInfoMode::Squads);
    };
    m_QuestsButton = modeButton(99, "QuestsModeButton", text::QuestsModeHint);
    m_QuestsButton->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        SetInfoMode(MapInfoMode::Quests);
        RefreshQuests();
    };
    m_CharacterButton = modeButton(186, "PersInfoModeButton", text::CharacterModeHint);
    m_CharacterButton->OnLeftRelease = [](GuiControl& c) {
        ReleaseButton(c);
        OpenCharacterInfo();
    };
    m_SectorButton = modeButton(272, "SectorModeButton", text::SectorModeHint);
    m_SectorButton->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        SetInfoMode(MapInfoMode::Sector);
    };

    m_CloseButton = head(MakeControl(0, 546, "CloseButton.w9b"));
    m_CloseButton->Toggle = true;
    m_CloseButton->Picture.Blink = HudPicture("NewStratMap\\CloseButton_Blink.w9b");
    m_CloseButton->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        CloseMap(false);
    };
    hint(m_CloseButton, text::CloseHint);

    // The desk under everything, and what the hit test answers where no control is.
    m_Background = std::make_unique<GuiControl>(0, 0, "NewStratMap\\Background.w9b",
                                                "NewStratMap\\Background.w9b", std::string_view{});
    DefaultControl = m_Background.get();
    (void)overview;

    m_SpotSign = HudPicture("NewStratMap\\WPSpotSign.w9b");
    m_SightCircle = HudPicture("NewStratMap\\VisibleRadius.w9b");
    m_OurSign = HudPicture("NewStratMap\\OurSquadSign.w9b");
    m_OurSignSelected = HudPicture("NewStratMap\\OurSquadSign_Sel.w9b");
    m_FightSign = HudPicture("NewStratMap\\FightSign.w9b");
    m_AiSigns = {nullptr, HudPicture("NewStratMap\\MilitiaSquadSign.w9b"),
                 HudPicture("NewStratMap\\GeneralSquadSign.w9b"),
                 HudPicture("NewStratMap\\SmugSquadSign.w9b")};
    m_SectorSigns = {HudPicture("NewStratMap\\FreeSector.w9b"),
                     HudPicture("NewStratMap\\MilitiaSector.w9b"),
                     HudPicture("NewStratMap\\GeneralSector.w9b"),
                     HudPicture("NewStratMap\\SmugSector.w9b"),
                     HudPicture("NewStratMap\\FreeSector.w9b"),
                     HudPicture("NewStratMap\\NotVisitedSector.w9b")};
    m_ExitSign = HudPicture("LevelPics\\KeyPlaces\\GeneralPlace.w9b");
    m_KeyPlaceSign = HudPicture("LevelPics\\KeyPlaces\\GeneralPlace_red.w9b");
}

void StrategicMapScreen::OpenTimeControls() {
    StrategicMapValues& values = Values();
    m_MapBack->Hidden = false;
    m_PauseButton->Hidden = values.TimeButtonState != 0;
    m_PlayButton->Hidden = values.TimeButtonState != 1;
    // Opening the map always stops strategic time: the player starts it.
    if (values.TimeButtonState == 0) ClickControl(*m_PauseButton);
    if (!Multiplayer()) SetPauseFlags(false, false, values.TimeButtonState == 1);
}

MapInfoMode StrategicMapScreen::InfoMode() const {
    return m_Overview ? MapInfoMode::Overview : Values().InfoMode;
}

GuiControl* StrategicMapScreen::ModeButton(MapInfoMode mode) const {
    switch (mode) {
        case MapInfoMode::Squads: return m_SquadsButton;
        case MapInfoMode::Quests: return m_QuestsButton;
        case MapInfoMode::Sector: return m_SectorButton;
        case MapInfoMode::Overview: return nullptr;
    }
    return nullptr;
}

void StrategicMapScreen::SetInfoMode(MapInfoMode mode) {
    Values().InfoMode = mode;
    m_PlayButton->BlinkTimeLeft = 0;
    m_PlayButton->BlinkPeriod = 0;
    m_SchematicFilter->Hidden = true;
    m_GridFilter->Hidden = true;
    for (GuiControl* button : {m_SquadsButton, m_QuestsButton, m_SectorButton}) {
        bool chosen = button == ModeButton(mode);
        button->Checked = button->Pressed = chosen;
    }
    m_CharacterButton->Checked = m_CharacterButton->Pressed = false;
    if (mode == MapInfoMode::Overview) return;

    StratWorld* world = StrategicWorld();
    bool onMap = mode == MapInfoMode::Squads || mode == MapInfoMode::Quests;
    m_MapBack->Hidden = !onMap;
    m_SectorArea->Hidden = onMap;
    for (std::size_t id = 0; id < m_SectorLabels.size(); ++id) {
        if (!m_SectorLabels[id]) continue;
        StratSector* sector = world ? world->Sector(static_cast<int>(id)) : nullptr;
        m_SectorLabels[id]->Hidden = !onMap || !sector || !sector->Visible || sector->ForceHidden;
    }
    bool squads = mode == MapInfoMode::Squads;
    if (squads) {
        m_PlayButton->BlinkTimeLeft = PlayBlinkTime;
        m_PlayButton->BlinkPeriod = PlayBlinkPeriod;
        m_SchematicFilter->Hidden = false;
        m_GridFilter->Hidden = false;
        m_QuestSign->Hidden = true;
    }
    for (auto& squad : m_Squads) {
        squad->Sign->Hidden = mode == MapInfoMode::Sector;
        squad->SetPanelShown(squads);
    }
    for (FlagControl& flag : m_Flags) flag.Control->Hidden = !squads;
    if (mode == MapInfoMode::Sector) {
        m_QuestSign->Hidden = true;
        m_SquadsBar->Hidden = true;
    }
    ShowQuestButtons(mode == MapInfoMode::Quests);
}

void StrategicMapScreen::ResetInfoScrollbar() {
    TextList& messages = Values().Messages;
    m_MessageBar->Minimum = 0;
    m_MessageBar->Maximum =
        static_cast<float>(std::max(0, messages.GetContentHeight() - messages.Height));
    m_MessageBar->Position = 0;
    messages.ScrollFromBar(*m_MessageBar);
    m_MessageBar->UpdateVisibility();
}

void StrategicMapScreen::AddMessage(std::string_view text) {
    Values().PostMessage(text, 0xffffffffu);
    ResetInfoScrollbar();
}

void AddStrategicMessage(std::string_view text) {
    if (StrategicMapScreen* map = CurrentStrategicMap()) return map->AddMessage(text);
    if (StrategicMapValues* values = FindStrategicMapValues())
        values->PostMessage(text, 0xffffffffu);
}

void StrategicMapScreen::StopTime() {
    if (Multiplayer()) return;
    Values().TimeButtonState = 1;
    SetPauseFlags(false, false, true);
    m_PauseButton->Hidden = true;
    m_PlayButton->Hidden = false;
    PostMusicEvent(MusicEvent::MarchStopped);
}

void StrategicMapScreen::StartTime() {
    if (AnyMemberMustStay()) {
        AskPlayer(PromptKind::Ok, text::MemberMayNotLeave);
        return;
    }
    Level* level = CurrentLevel();
    for (const auto& squad : StratSquads()) {
        if (!squad->Waypoints.empty() || !level) continue;
        if (!IsPlayerInLoadedSector(level->SectorIndex()) || CountEnemiesOfLocalSide() == 0) {
            continue;
        }
        if (!AskPlayer(PromptKind::YesNo, text::LeaveWithEnemies)) return;
        if (!squad->CanDepart()) return;
        squad->StartLeaving();
    }
    Values().TimeButtonState = 0;
    SetPauseFlags(false, false, false);
    m_PauseButton->Hidden = false;
    m_PlayButton->Hidden = true;
    if (IsLevelLoaded() && !m_StartedOnce) {
        // The level left standing when the map was opened settles as time starts, and its dead
        // lie from now on until their corpses are cleared away.
        m_StartedOnce = true;
        if (GameRequests* requests = FindGameRequests()) requests->SettleLevel();
        MarkCorpsesDeadFromNow();
    }
    PostMusicEvent(MusicEvent::MarchStarted);
}

void StrategicMapScreen::CloseMap(bool byKey) {
    bool level = IsLevelLoaded();
    bool toLevel = byKey ? level : level && !StratSquads().empty();
    if (toLevel) {
        SwitchScreen(LocalSideHasMembers() ? ScreenId::MainHud : ScreenId::MainMenu);
        return;
    }
    if (GameDisplay* display = FindDisplay()) display->CaptureScreen(false);
    SwitchScreen(ScreenId::MainMenu);
}

bool StrategicMapScreen::OnKey(int code) {
    KeyBindings* keys = FindKeyBindings();
    int command = keys ? keys->CommandForKey(code) : code;
    if (code == VirtualKey::Escape || command == static_cast<int>(KeyCommand::StrategicMap)) {
        CloseMap(true);
        return true;
    }
    if (command == static_cast<int>(KeyCommand::Stop)) {
        for (const auto& squad : StratSquads())
            if (squad->Selected) squad->ClearRoute(true);
        return true;
    }
    if (command == static_cast<int>(KeyCommand::Pause)) {
        if (!m_PauseButton->Hidden) {
            ClickControl(*m_PauseButton);
        } else if (!m_PlayButton->Hidden) {
            ClickControl(*m_PlayButton);
        }
        return true;
    }
    if (code == VirtualKey::Tab && !Multiplayer()) {
        switch (InfoMode()) {
            case MapInfoMode::Squads: ClickControl(*m_QuestsButton); break;
            case MapInfoMode::Quests: ClickControl(*m_CharacterButton); break;
            case MapInfoMode::Sector: ClickControl(*m_SquadsButton); break;
            case MapInfoMode::Overview: break;
        }
        return true;
    }
    return GuiWindow::OnKey(code);
}

void StrategicMapScreen::OnMouseWheel(float delta) {
    auto step = [delta](ScrollBar& bar) {
        if (delta > 0) {
            bar.StepForward(delta * MapWheelStep);
        } else {
            bar.StepBack(-delta * MapWheelStep);
        }
    };
    if (!m_SquadsBar->Hidden) return step(*m_SquadsBar);
    int x = PointerX();
    int y = PointerY();
    bool overMessages = x >= m_MessageArea->X && x < m_MessageArea->X + m_MessageArea->Width &&
                        y >= m_MessageArea->Y && y < m_MessageArea->Y + m_MessageArea->Height;
    if (overMessages && !m_MessageBar->Hidden) {
        step(*m_MessageBar);
        Values().Messages.ScrollFromBar(*m_MessageBar);
    }
}

void StrategicMapScreen::Draw(float frameTime) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    if (m_Background->Picture.Normal) {
        overlay.QueueSpriteScaled(
            m_Background->Picture.Normal, 0, 0,
            static_cast<float>(ScreenWidth()) / m_Background->Picture.Normal->Width,
            static_cast<float>(ScreenHeight()) / m_Background->Picture.Normal->Height);
    }
    if (Multiplayer()) {
        m_PauseButton->Disabled = m_PlayButton->Disabled = true;
        m_TimeSlider->Hidden = m_SquadsButton->Hidden = m_QuestsButton->Hidden =
            m_CharacterButton->Hidden = true;
    }
    SyncWaypointFlags();
    GuiWindow::Draw(frameTime);

    MapInfoMode mode = InfoMode();
    switch (mode) {
        case MapInfoMode::Squads: DrawSquadsPanel(frameTime); break;
        case MapInfoMode::Quests: DrawQuestsPanel(frameTime); break;
        case MapInfoMode::Sector:
        case MapInfoMode::Overview: DrawSectorPanel(frameTime); break;
    }
    m_SectorButton->Hidden = false;
    int title = mode == MapInfoMode::Squads || mode == MapInfoMode::Quests ? text::SquadsTitle
                                                                           : text::SectorTitle;
    int titleFont = ScreenWidth() > 800 ? 6 : 0;
    std::string_view titleText = MapText(title);
    overlay.QueueText((LayoutX(73) - GetTextWidth(titleText, titleFont)) / 2 + LayoutX(70),
                      LayoutY(24), titleText, TitleColour, titleFont);
    if (IsLevelLoaded() || mode != MapInfoMode::Overview) DrawDate();
    if (mode == MapInfoMode::Overview) {
        if (HintPopup* popup = Popup()) popup->Update(frameTime);
        DrawMatchLayout();
        return;
    }
    ApplyTimeFlow();
    DrawWorldMap(frameTime);
    RefreshSquadHints();
    UpdateSquadsScroll();

    TextList& messages = Values().Messages;
    messages.Draw(frameTime);
    if (messages.GetContentHeight() <= messages.Height) m_MessageBar->Hidden = true;
    if (m_MessageBar->Pressed || m_MessageBar->Captured) messages.ScrollFromBar(*m_MessageBar);
    if (!m_QuestInfoPanel->Hidden) {
        m_QuestInfoPanel->Draw(frameTime);
        m_QuestDescription.Draw(frameTime);
    }
    if (HintPopup* popup = Popup()) popup->Update(frameTime);
}

void StrategicMapScreen::DrawMatchLayout() {
    SideManager* sides = Sides();
    if (!Multiplayer() || !IsLevelLoaded() || !sides) return;
    const Scenario& scenario = sides->CurrentScenario();
    if (!scenario.Loaded) return;
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    // The level spans -100 .. 100 on both axes across the map background.
    auto toMap = [this](const Vector3& at) {
        return Vector2{(100 - at.X) * static_cast<float>(m_MapBack->Width) * 0.005f +
                           static_cast<float>(m_MapBack->X),
                       (at.Z + 100) * static_cast<float>(m_MapBack->Height) * 0.005f +
                           static_cast<float>(m_MapBack->Y)};
    };
    for (int index = 0; index < sides->Count(); ++index) {
        const MPSide* side = sides->Side(index);
        int role = side ? side->Player.AssignedToRole : -1;
        if (role < 0 || role >= static_cast<int>(scenario.Roles.size())) continue;
        const ScenarioRole& played = scenario.Roles[static_cast<std::size_t>(role)];
        TextureResource* sprite = GetTexture(fmt::format(
            "bmp\\HUD\\Menu\\Multiplayer\\SessionConfiguring\\SoldierColor{}.w9b", played.Color));
        if (!sprite) continue;
        for (std::size_t slot = 0; slot < played.Soldiers.size(); ++slot) {
            if (slot < played.SoldierEnabled.size() && !played.SoldierEnabled[slot]) continue;
            const ScenarioSoldier& soldier = played.Soldiers[slot];
            Vector2 point = toMap(soldier.Pos);
            float angle = std::numbers::pi_v<float> / 2 - HeadingTo(soldier.Pos, soldier.Target);
            overlay.QueueSpriteRotated(sprite, point.X - sprite->Width / 2,
                                       point.Y - sprite->Height / 2, 1, 1, angle);
        }
    }
    if (scenario.Rules.GameType == MatchType::CheckPlace && m_FightSign) {
        Vector2 point = LevelPointToMap(scenario.Rules.CheckPlaceCenter);
        overlay.QueueSprite(m_FightSign, point.X - m_FightSign->Width / 2,
                            point.Y - m_FightSign->Height / 2);
    }
}

void StrategicMapScreen::DrawDate() {
    GameTimer* timer = FindGameTimer();
    if (!timer) return;
    std::string date = timer->FormatGameDate(false, false);
    int width = GetTextWidth(date, DateFont);
    int x = m_TimeBar->X + (m_TimeBar->Width - width) / 2;
    Installed<OverlayQueue>::Get().QueueText(x, m_TimeBar->Y + LayoutY(3), date, DateColour,
                                             DateFont);
}

void StrategicMapScreen::ApplyTimeFlow() {
    if (m_PauseButton->Hidden || m_Dragging) return;
    GameTimer* timer = FindGameTimer();
    if (timer && m_TimeSlider->Position > 0 && !Multiplayer()) {
        timer->SetVelocity(m_TimeSlider->Position * FullTimeSpeed);
    }
    Level* level = CurrentLevel();
    if (level && IsPlayerInLoadedSector(level->SectorIndex())) RemoveExpiredCorpses();
}

void StrategicMapScreen::OpenCharacterInfo() {
    // The character information screen answers when the game has it; the map stays otherwise.
    SwitchScreen(ScreenId::CharacterInfo);
}

}  // namespace w9
