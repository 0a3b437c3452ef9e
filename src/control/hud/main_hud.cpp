#include "control/hud/main_hud.h"

#include <cmath>

#include "control/actionmodeler/node_configuration.h"
#include "control/camera/auto_camera.h"
#include "control/controller/cursor_targets.h"
#include "control/controller_mode.h"
#include "control/hud/hud_pictures.h"
#include "control/hud/match_hud.h"
#include "control/hud/new_enemy_markers.h"
#include "control/hud/pause_controls.h"
#include "control/input/key_bindings.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/item_pictures.h"
#include "control/inventory/pocket_view.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/hint_popup.h"
#include "gui/message_log.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "menus/ingame/clip_exchange_window.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/sector.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

constexpr std::string_view HudFolder = "HUD\\";
// How long the pointer rests on a pocket item before its hint tells of it.
constexpr float HoverRestSeconds = 0.1f;
constexpr float LeaveBlinkPeriod = 0.3f;
constexpr float LeaveBlinkTime = 1000000.0f;
constexpr float SlowMotionBlinkPeriod = 0.5f;
constexpr float SlowMotionBlinkTime = 2.0f;
constexpr int ScriptTextFont = 6;
constexpr float SlideSpeed = 1000.0f;  // layout pixels a second
// Seconds the pointer rests on a control before its hint comes out.
constexpr float HintHoverDelay = 0.25f;
// Hand types of the animation sets.
constexpr HandsClass CreepingWeaponClass = HandsClass::GrenadeLauncherUsed;

enum class Kind { Plain, Toggle, Push, Slider, LinkBack };

// One control of the HUD: its pictures under "bmp\HUD\", its place on the 800 x 600 layout,
// how it behaves and its hint (a local text id, with the key command the popup names).
struct ControlRow {
    std::string_view Normal, Pressed, Extra, Disabled;
    float X, Y;
    Kind Type;
    bool Hidden;
    int Hint;  // 0: none
    int Key;   // 0: none
};

// The pause banners stand low in the middle, above the gap between the status panels and the order
// buttons: the message log fills the top of the screen with kills and wounds in a fight, and its
// lines must not run over a banner.
constexpr ControlRow EnemyPauseRow = {
    "Main\\EnemyPauseMessage.w9b", "", "", "", 341, 434, Kind::Plain, true, 179, 0};
constexpr ControlRow LeaveRow = {"Main\\LeaveButton.w9b",
                                 "Main\\LeaveButton_Sel.w9b",
                                 "Main\\LeaveButton_Blink.w9b",
                                 "",
                                 596,
                                 5,
                                 Kind::Push,
                                 true,
                                 190,
                                 0};

// The slow-motion banner sits just below the pause message, so that both read when both show.
constexpr ControlRow SlowMotionRow = {"Main\\SlomoMessage.w9b",
                                      "",
                                      "Main\\SlomoMessage_Blink.w9b",
                                      "",
                                      372,
                                      488,
                                      Kind::Plain,
                                      true,
                                      0,
                                      0};

constexpr ControlRow SlotRows[HudSlotCount] = {
    {"Main\\LeavePanel.w9b", "Main\\LeavePanel.w9b", "", "", 590, 0, Kind::Plain, true, 0, 0},
    {"Main\\MoneyAndTime.w9b", "Main\\MoneyAndTime.w9b", "", "", 658, 0, Kind::Plain, false, 0, 0},
    {"Main\\FireTriggerBack.w9b", "", "", "", 203, 392, Kind::Plain, true, 192, 0},
    {"Main\\FTSnap.w9b", "", "Main\\EmptyPic.w9b", "", 205, 540, Kind::Plain, false, 0, 0},
    {"Main\\FTSingle.w9b", "", "Main\\EmptyPic.w9b", "", 205, 540, Kind::Plain, false, 0, 0},
    {"Main\\FireTriggerBtn.w9b", "Main\\FireTriggerBtn_Sel.w9b", "", "Main\\FireTriggerBtn_Sel.w9b",
     205, 539, Kind::Toggle, false, 192, 0},
    {"Main\\ReloadBtn.w9b", "Main\\ReloadBtn_Dis.w9b", "", "Main\\ReloadBtn_Sel.w9b", 205, 573,
     Kind::Push, false, 193, 0},
    {"Main\\PoseSlider.w9b", "", "", "", 674, 434, Kind::Slider, false, 194, 0},
    {"Main\\PauseMessage.w9b", "Main\\PauseMessage.w9b", "Main\\PauseMessage_Blink.w9b", "", 372,
     444, Kind::Plain, true, 195, 0},
    {"Main\\EndTurnBtn.w9b", "Main\\EndTurnBtn_Sel.w9b", "Main\\EndTurnBtn_Blink.w9b", "", 711, 440,
     Kind::Push, true, 0, 0},
    {"Main\\Pause.w9b", "Main\\Pause_Sel.w9b", "", "", 711, 440, Kind::Push, false, 196, -112},
    {"Main\\WaitBtn.w9b", "Main\\WaitBtn_Sel.w9b", "", "", 711, 471, Kind::Push, true, 197, 0},
    {"Main\\ClearActionBtn.w9b", "Main\\ClearActionBtn_Sel.w9b", "", "", 711, 471, Kind::Push,
     false, 198, -113},
    {"Main\\TakeBtn.w9b", "Main\\TakeBtn_Sel.w9b", "", "", 711.5f, 500, Kind::Toggle, false, 199,
     -148},
    {"Main\\InvBtn.w9b", "Main\\InvBtn_Sel.w9b", "", "", 739, 500, Kind::Toggle, false, 200, -117},
    {"Main\\CompBtn.w9b", "Main\\CompBtn_Sel.w9b", "", "", 766, 500, Kind::Push, false, 201, -116},
    {"Main\\GroundBtn.w9b", "Main\\GroundBtn_Sel.w9b", "", "", 711.5f, 527, Kind::Toggle, false,
     202, -149},
    {"Main\\TakeAimBtn.w9b", "Main\\TakeAimBtn_Sel.w9b", "", "", 739, 527, Kind::Toggle, false, 203,
     -111},
    {"Main\\AimPointBtn.w9b", "Main\\AimPointBtn_Sel.w9b", "", "", 766, 527, Kind::Toggle, false,
     204, -147},
    {"Main\\FOVBtn.w9b", "Main\\FOVBtn_Sel.w9b", "", "", 711, 562, Kind::Toggle, false, 205, -106},
    {"Main\\FOFBtn.w9b", "Main\\FOFBtn_Sel.w9b", "", "", 711, 578, Kind::Toggle, false, 206, -106},
    {"Main\\ActionFrame.w9b", "", "", "", 660, 430, Kind::Plain, false, 0, 0},
    {"Main\\DamageFigure.w9b", "", "", "", 0, 538, Kind::Plain, false, 178, 0},
    {"Main\\AdrenalineBar.w9b", "", "", "", 0, 489, Kind::Plain, false, 207, 0},
    {"Main\\ActionTimeBar.w9b", "", "", "", 0, 434, Kind::Plain, false, 208, 0},
    {"Main\\HealthBar.w9b", "", "", "", 93, 488, Kind::Plain, false, 209, 0},
    {"Main\\LinkBack.w9b", "", "", "", 650, 71, Kind::LinkBack, true, 0, 0},
    {"Main\\FireTriggerBtn.w9b", "Main\\FireTriggerBtn_Sel.w9b", "", "Main\\FireTriggerBtn_Dis.w9b",
     205, 539, Kind::Push, false, 210, 0},
};

int ScaledX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int ScaledY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }

TextureResource* HudPicture(std::string_view name) {
    return name.empty() ? nullptr : GetBmpTexture(name, HudFolder);
}

std::unique_ptr<GuiControl> MakeControl(const ControlRow& row) {
    std::unique_ptr<GuiControl> control;
    int x = ScaledX(row.X);
    int y = ScaledY(row.Y);
    if (row.Type == Kind::LinkBack) {
        auto link = std::make_unique<CameraLinkControl>(x, y);
        if (TextureResource* back = HudPicture(row.Normal)) {
            link->Width = static_cast<int>(back->Width);
            link->Height = static_cast<int>(back->Height);
        }
        control = std::move(link);
    } else if (row.Type == Kind::Slider) {
        auto bar = std::make_unique<ScrollBar>(x, y, row.Normal, row.Pressed);
        bar->Thumb = HudPicture("Main\\PoseSliderPimpa.w9b");
        bar->ThumbPressed = bar->Thumb;
        bar->Vertical = true;
        bar->WholeNumbers = true;
        bar->MarginX = ScaledX(-2);
        bar->MarginY = ScaledY(7);
        control = std::move(bar);
    } else {
        control = std::make_unique<GuiControl>(x, y, row.Normal, row.Pressed, std::string_view{});
    }
    if (!row.Extra.empty()) control->Picture.Blink = HudPicture(row.Extra);
    if (!row.Disabled.empty()) control->Picture.Disabled = HudPicture(row.Disabled);
    control->Toggle = row.Type == Kind::Toggle;
    control->Hidden = row.Hidden;
    if (row.Type == Kind::Toggle || row.Type == Kind::Push || row.Type == Kind::LinkBack) {
        control->OnLeftPress = [](GuiControl& c) { PressButton(c); };
        control->OnLeftRelease = [](GuiControl& c) { ReleaseButton(c); };
    }
    return control;
}

void GiveHint(GuiWindow& window, GuiControl& control, const ControlRow& row) {
    if (row.Hint == 0) return;
    std::string_view text = GetLocalString(row.Hint);
    if (row.Key != 0) {
        window.SetControlHintValue(control, text, row.Key);
    } else {
        window.SetControlHint(control, text);
    }
}

// The last of the pose changes that lead the queue, or null when the queue does not start with
// one.
const action::SetPose* LastQueuedPoseChange(const ActionList& queue) {
    const action::SetPose* last = nullptr;
    for (const ActionNode& node : queue) {
        const action::SetPose* change = node.As<action::SetPose>();
        if (!change) break;
        last = change;
    }
    return last;
}

// The fire-trigger panel has fire modes for what the hands hold: a firearm that fires no rocket.
bool FireTriggerApplies(const Monster& character) {
    const Item* held = character.ItemInHand();
    if (!held || held->Type().Kind != ItemKind::Weapon || HoldsRocketWeapon(character)) {
        return false;
    }
    return IsFirearmClass(held->Type().Firing.Class);
}

// The pictures that only show something over a button (the aim kind and fire type over the
// trigger) and the pause messages let a click pass to what lies beneath.
bool ClickThrough(const MainHud& hud, const GuiControl* control) {
    return control == hud.Slot(HudSlot::AimKindPicture) ||
           control == hud.Slot(HudSlot::FireTypePicture) ||
           control == hud.Slot(HudSlot::PauseMessage) || control == hud.EnemyPauseMessage() ||
           control == hud.SlowMotionIndicator();
}

// The window's hit test over its controls, past those that let clicks through.
GuiControl* HitTestControls(MainHud& hud, int x, int y, bool useMask, bool rectangleOnly) {
    if (hud.Hidden()) return nullptr;
    if (GuiControl* captured = CapturedControl()) return captured;
    for (std::size_t i = 0; i < hud.Children.Size(); ++i) hud.Children.At(i)->Hover = false;
    for (std::size_t i = hud.Children.Size(); i-- > 0;) {
        GuiControl* child = hud.Children.At(i);
        if (ClickThrough(hud, child)) continue;
        if (GuiControl* hit = child->HitTest(x, y, useMask, rectangleOnly)) return hit;
    }
    return hud.DefaultControl;
}

}  // namespace

int PoseIndex(int pose, int movementMode, const ActionList& queue) {
    if (const action::SetPose* change = LastQueuedPoseChange(queue)) {
        int variant = static_cast<int>(change->Mode);
        pose = static_cast<int>(change->Wanted);
        if (movementMode == 6 || movementMode == 7) {
            movementMode = variant == 0 ? 6 : (variant == 1 || variant == 2 ? 7 : variant);
        } else {
            movementMode = variant;
        }
    }
    switch (pose) {
        case 0: return 0;
        case 1:
            if (movementMode == 1 || movementMode == 2 || movementMode == 7) return 2;
            if (movementMode == 5 || movementMode > 7) return 0;
            return 1;
        case 2:
            switch (movementMode) {
                case 0:
                case 3:
                case 4:
                case 6: return 3;
                case 1:
                case 7: return 4;
                case 2: return 5;
                default: return -1;
            }
        default: return -1;
    }
}

int ShownPoseIndex(const Monster& character) {
    if (character.IsDead() || character.IsIncapacitated()) return 0;
    return PoseIndex(static_cast<int>(character.CurrentPose()),
                     static_cast<int>(character.CurWalkType()), character.Actions());
}

MainHud* MainHudWindow() {
    MainHudPlace* place = FindMainHudPlace();
    return place ? place->Open : nullptr;
}

GuiControl* MainHud::AddSlotControl(int index) {
    const ControlRow& row = index < 0 ? (index == -2 ? EnemyPauseRow : LeaveRow) : SlotRows[index];
    std::unique_ptr<GuiControl> owned = MakeControl(row);
    GuiControl* control = owned.get();
    Children.PushFront(control, std::move(owned));
    GiveHint(*this, *control, row);
    int named = index + 2;
    m_PictureNames[named] = std::string(row.Normal);
    m_Named[named] = control;
    return control;
}

MainHud::MainHud() : GuiWindow(static_cast<int>(ScreenId::MainHud)) {
    m_Slide.Done = true;
    m_EnemyPauseMessage = AddSlotControl(-2);
    m_LeaveButton = AddSlotControl(-1);
    for (int slot = 0; slot < HudSlotCount; ++slot) m_Slots[slot] = AddSlotControl(slot);
    {
        std::unique_ptr<GuiControl> slowMotion = MakeControl(SlowMotionRow);
        m_SlowMotion = slowMotion.get();
        Children.PushFront(m_SlowMotion, std::move(slowMotion));
    }
    m_PoseSlider = static_cast<ScrollBar*>(Slot(HudSlot::PoseSlider));

    if (FindGameMode()->IsMultiplayer()) {
        GuiControl* money = Slot(HudSlot::MoneyAndTime);
        money->Hide();
        m_Named[static_cast<int>(HudSlot::MoneyAndTime) + 2] = nullptr;
        m_Slots[static_cast<int>(HudSlot::MoneyAndTime)] = nullptr;
        RemoveChild(money);
    }

    SetHidden(true);
    m_Slide.Speed = ScreenScaleX() * SlideSpeed;
    if (MainHudPlace* place = FindMainHudPlace()) place->Open = this;

    if (HudPictureSet* pictures = FindHudPictures()) {
        for (int kind = 1; kind <= 4; ++kind) pictures->FireModeNameText[kind] = 156 + kind;
    }
    CreateFireTrigger();
    Slot(HudSlot::FireTriggerBack)->Hide();

    m_SavedControllerMode = -1;
    m_TargetBlink = 0;
    m_PoseSlider->Minimum = 0;
    m_PoseSlider->Maximum = 5;
    m_PoseSlider->Position = 2;
    m_PoseSlider->WholeNumbers = true;
    m_PoseSlider->UpdateVisibility();  // gives the thumb its track
    Slot(HudSlot::PauseMessage)->Hide();
    Slot(HudSlot::PauseMessage)->DrawCallback = [this](float) { DrawEnemySign(); };

    if (FindGameMode()->IsMultiplayer() && FindPause()->SlowMotionMode()) {
        GuiControl* message = Slot(HudSlot::PauseMessage);
        message->SetPicture(GetTexture("bmp\\HUD\\Main\\SlomoMessage.w9b", {}, true));
        message->Picture.Pressed = message->Picture.Normal;
        message->Picture.Blink = GetTexture("bmp\\HUD\\Main\\SlomoMessage_Blink.w9b", {}, true);
        m_EnemyPauseMessage->SetPicture(GetTexture("bmp\\HUD\\Main\\ElseSlomo.w9b", {}, true));
    }

    UpdateControls();
    if (const Level* level = CurrentLevel()) {
        const Level::ViewAreaSetting& area = level->ViewArea();
        Slot(HudSlot::FieldOfFire)->Checked = area.On && !area.Mode;
        Slot(HudSlot::FieldOfView)->Checked = area.On && area.Mode;
    }

    LoadStatusPictures();
    ConnectStatusDisplays();
    ConnectButtons();
    m_Heart = GetTexture("bmp\\HUD\\Main\\Heart.w9b", {}, true);
    m_HeartSmall = GetTexture("bmp\\HUD\\Main\\HeartSmall.w9b", {}, true);
    m_ScriptText.Init(ScaledX(580), ScaledY(148), ScaledX(213), ScaledY(277), ScriptTextFont);
    if (HintPopup* popup = Popup()) popup->SetHoverDelay(HintHoverDelay);
}

MainHudPlace::MainHudPlace() = default;
MainHudPlace::~MainHudPlace() = default;

MainHud::~MainHud() {
    MainHudPlace* place = FindMainHudPlace();
    if (place && place->Open == this) place->Open = nullptr;
}

GuiControl* MainHud::ControlByPicture(std::string_view picture) const {
    for (std::size_t i = 0; i < m_Named.size(); ++i) {
        if (m_Named[i] && m_PictureNames[i] == picture) return m_Named[i];
    }
    return nullptr;
}

void MainHud::UpdateControls(float frameTime) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    RefreshLeaveButton();
    RefreshCameraLink();
    ArrangeSquadPortraits(m_Portraits, main->Id() != m_LastMain);
    m_LastMain = main->Id();

    int mode = static_cast<int>(main->CurWalkType());
    m_PoseSlider->Position = static_cast<float>(std::max(0, ShownPoseIndex(*main)));

    GuiControl* takeAim = Slot(HudSlot::TakeAim);
    if (!takeAim->Captured) takeAim->Checked = takeAim->Pressed = mode == 6 || mode == 7;
    RefreshCreepingWeapon(*main);

    Slot(HudSlot::Wait)->Hidden = main->HasActions();
    RefreshWeaponControls(*main);

    if (CurrentControllerMode() == ControllerMode::Attack) {
        m_TargetBlink -= frameTime;
        while (m_TargetBlink < -0.5f) m_TargetBlink += 1.0f;
    } else {
        m_TargetBlink = 0;
    }
    UpdatePauseIndicators();
}

// The leave button shows while a member of the local side stands in an exit area; it blinks
// while every such member must still wait, and stops once one may go.
void MainHud::RefreshLeaveButton() {
    GuiControl* panel = Slot(HudSlot::LeavePanel);
    bool panelWasHidden = panel->Hidden;
    m_LeaveButton->Hide();
    panel->Hide();
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->IsLocalSide() || !FindLoadedSectorExitArea(member->Position())) continue;
        m_LeaveButton->Hidden = false;
        panel->Hidden = false;
        m_LeaveButton->BlinkPeriod = LeaveBlinkPeriod;
        if (panelWasHidden) m_LeaveButton->BlinkTimeLeft = LeaveBlinkTime;
        if (member->ExitCountdown() <= 0) {
            m_LeaveButton->BlinkTimeLeft = 0;
            return;
        }
        if (m_LeaveButton->BlinkTimeLeft <= 0) m_LeaveButton->BlinkTimeLeft = LeaveBlinkTime;
    }
}

// What the automatic camera shows: the face of its character, the event's icon and the
// distance.
void MainHud::RefreshCameraLink() {
    auto* link = static_cast<CameraLinkControl*>(Slot(HudSlot::LinkBack));
    const AutoCameraShortcut& shortcut = CurrentAutoCameraShortcut();
    Monster* character = shortcut.Shown ? FindMonsterById(MonsterId{shortcut.Character}) : nullptr;
    const TextureResource* face = nullptr;
    if (character) {
        face = character == MainSelectedCharacter() ? character->FacePicture()
                                                    : character->FaceDisabledPicture();
    }
    link->First = const_cast<TextureResource*>(face);
    link->Second = face ? AutoCameraEventPicture(shortcut.Kind) : nullptr;
    link->Picture.Normal = face ? AutoCameraSquadNumberPicture(shortcut.SquadNumber) : nullptr;
    link->Distance = shortcut.Distance;
    link->Hidden = face == nullptr;
}

void MainHud::ShowSlowMotion(bool shown) {
    if (!m_SlowMotion) return;
    m_SlowMotion->Hidden = !shown;
    if (shown) {
        m_SlowMotion->BlinkPeriod = SlowMotionBlinkPeriod;
        m_SlowMotion->BlinkTimeLeft = SlowMotionBlinkTime;
    }
}

void ShowSlowMotionIndicator(bool shown) {
    if (MainHud* hud = MainHudWindow()) hud->ShowSlowMotion(shown);
}

void MainHud::RefreshWeaponControls(Monster& main) {
    // The open inventory covers the trigger: its controls stand aside until it closes.
    bool inventoryOpen = IsInventoryOpen();
    for (HudSlot slot : {HudSlot::FireTrigger, HudSlot::SingleFireTrigger, HudSlot::Reload,
                         HudSlot::AimKindPicture, HudSlot::FireTypePicture}) {
        Slot(slot)->Hidden = inventoryOpen;
    }
    if (inventoryOpen) return;
    if (main.CurrentPose() == Pose::Lay) main.SetAltMoveMode(0, false);
    GuiControl* trigger = Slot(HudSlot::FireTrigger);
    GuiControl* single = Slot(HudSlot::SingleFireTrigger);
    GuiControl* reload = Slot(HudSlot::Reload);
    if (!FireTriggerApplies(main)) {  // a throwing weapon is no firearm either
        single->Hidden = false;
        single->Disabled = false;
        trigger->Hidden = true;
        trigger->Disabled = true;
        reload->Disabled = true;
        main.SetAltMoveMode(0, false);
    } else {
        single->Hidden = true;
        single->Disabled = true;
        trigger->Disabled = false;
        reload->Disabled = false;
    }
    RefreshFireTrigger();
}

// A weapon held ready in two hands creeps when its bearer crouches or stands, and is lowered
// when its bearer lies.
void MainHud::RefreshCreepingWeapon(Monster& main) {
    const Item* held = main.ItemInHand();
    if (!held || held->Type().GetHandType() != CreepingWeaponClass) return;
    GuiControl* takeAim = Slot(HudSlot::TakeAim);
    bool creeping = IsCreeping(main.CurWalkType());
    if (main.CurrentPose() == Pose::Lay) {
        if (creeping) {
            main.SetAltMoveMode(0, false);
            takeAim->Checked = takeAim->Pressed = false;
        } else if (main.WeaponRaised()) {
            main.LowerWeapon(true);
        }
    } else if (!creeping) {
        main.SetAltMoveMode(1, false);
        takeAim->Checked = takeAim->Pressed = true;
    }
}

void MainHud::Draw(float frameTime) {
    if (Hidden()) return;
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    main->ReselectTime += frameTime;
    UpdateControls(frameTime);
    RefreshClipExchange(*this);
    if (m_OverviewShown) DrawOverview(frameTime);
    DrawBodyIcons(frameTime);
    GuiWindow::Draw(frameTime);
    DrawPortraits(frameTime);

    if (CurrentWindow() == this) {
        std::vector<GuiControl*> controls;
        for (std::size_t i = 0; i < Children.Size(); ++i) controls.push_back(Children.At(i));
        m_Slide.Step(controls, frameTime);
        HoverPocketItem(frameTime);
    }
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) {
        log->StampSeconds = ConsoleVars().ConsoleTime;
        // The log's stamps fade and its lines scroll on real time, but stand still in a pause.
        log->Draw(FindPause()->IsPaused() ? 0 : frameTime);
    }
    m_ScriptText.Draw(frameTime);
    if (!FindGameMode()->IsMultiplayer()) {
        DrawMoneyAndTime();
        DrawSpeedMessage(frameTime);
    } else {
        DrawMatchHud();
    }

    if (CurrentWindow() == this) DrawCursorHint();
    main = MainSelectedCharacter();
    if (TextureResource* arrow = HudPictures().PoseSliderArrow; arrow && main) {
        SpriteRect marker = PoseMarkerRect(*main);
        if (!ItemPanelsCover(marker))
            Installed<OverlayQueue>::Get().QueueSprite(arrow, marker.Left, marker.Top);
    }
    DrawRecordingSign();
    if (HintPopup* popup = Popup()) popup->Update(frameTime);
    if (IsSelectedControlled()) DrawControlCounter();
    StepNewEnemyMarks(frameTime);
}

// The overview lies under the HUD's own controls, so that its buttons still answer over it.
void MainHud::DrawOverview(float frameTime) {
    if (!m_Overview) {
        m_Overview = std::make_unique<StrategicMapScreen>(true);
        m_Overview->SetHidden(false);
    }
    m_Overview->Draw(frameTime);
}

void MainHud::HoverPocketItem(float frameTime) {
    const int x = PointerX(), y = PointerY();
    GuiControl* hit = HitTest(x, y, true, false);
    auto* view = hit ? dynamic_cast<PocketView*>(hit->Pocket) : nullptr;
    if (!view) return;
    const PlacedItem* placed = view->ItemAt(x, y);
    SetHoverItem(placed ? placed->Held.get() : nullptr, *view, frameTime, false);
}

void MainHud::ClearHoverItem() {
    m_HoverSeenItem = m_HoverShownItem = nullptr;
    m_HoverSeenPocket = m_HoverShownPocket = nullptr;
    m_HoverCountdown = 0;
}

bool MainHud::SetHoverItem(const Item* item, PocketView& view, float frameTime, bool force) {
    const Pocket* pocket = view.GetPocket();
    if (!force) {
        if (item != m_HoverSeenItem || pocket != m_HoverSeenPocket) {
            m_HoverSeenItem = item;
            m_HoverSeenPocket = pocket;
            m_HoverCountdown = HoverRestSeconds;
            return false;
        }
        m_HoverCountdown -= frameTime;
        if (m_HoverCountdown > 0) return false;
        m_HoverCountdown = HoverRestSeconds;
    }
    if (item == m_HoverShownItem && pocket == m_HoverShownPocket) return true;
    m_HoverShownItem = item;
    m_HoverShownPocket = pocket;
    // A pocket has no hint of its own: without an item it tells nothing.
    if (item) {
        SetControlHint(view.Control(), DescribeItem(*item));
    } else {
        view.Control().SetHint("");
    }
    return true;
}

SpriteRect MainHud::PoseMarkerRect(const Monster& main) const {
    int index = ShownPoseIndex(main);
    float x = static_cast<float>(m_PoseSlider->X) + ScreenScaleX();
    float y = static_cast<float>(m_PoseSlider->Y) +
              static_cast<float>(125 - 25 * index + 13) * ScreenScaleY();
    TextureResource* arrow = HudPictures().PoseSliderArrow;
    float width = arrow ? static_cast<float>(arrow->Width) : 0;
    float height = arrow ? static_cast<float>(arrow->Height) : 0;
    return {x, x + width, y, y + height};
}

namespace {

bool Covers(const GuiControl& control, const SpriteRect& area) {
    if (control.Hidden) return false;
    auto left = static_cast<float>(control.X), top = static_cast<float>(control.Y);
    if (control.Width > 0 && control.Height > 0 && area.Left < left + control.Width &&
        left < area.Right && area.Top < top + control.Height && top < area.Bottom)
        return true;
    for (std::size_t i = 0; i < control.Children.Size(); ++i)
        if (Covers(*control.Children.At(i), area)) return true;
    return false;
}

}  // namespace

// The inventory, ground and information panels are drawn over the HUD's own controls, and what
// is drawn after them for those controls stays beneath them too.
bool MainHud::ItemPanelsCover(const SpriteRect& area) const {
    auto* panels = dynamic_cast<const GuiControl*>(ItemPanel);
    return panels && Covers(*panels, area);
}

GuiControl* MainHud::HitTest(int x, int y, bool useMask, bool rectangleOnly) {
    if (!m_Slide.Done) return DefaultControl;
    if (FireTriggerOpen()) {
        // The panel is drawn from its pictures, not its own, so its rectangle decides.
        GuiControl* panel = Slot(HudSlot::FireTriggerBack);
        if (BurstLengthBar* bar = m_FireTrigger->Bar; bar && !bar->Hidden) {
            if (x >= bar->X && x < bar->X + bar->Width && y >= bar->Y && y < bar->Y + bar->Height)
                return bar;
        }
        if (x >= panel->X && x < panel->X + panel->Width && y >= panel->Y &&
            y < panel->Y + panel->Height)
            return panel;
    }
    GuiControl* hit = HitTestControls(*this, x, y, useMask, rectangleOnly);
    if (hit && hit != DefaultControl) return hit;
    GuiControl* portraitHit = nullptr;
    for (auto& [id, portrait] : m_Portraits) {
        Monster* member = FindMonsterById(id);
        if (!member || member->IsDead()) continue;
        if (GuiControl* found = portrait->HitTest(x, y, false, true)) portraitHit = found;
    }
    if (portraitHit) return portraitHit;
    // The markers of the enemies in sight answer as the portraits do.
    if (GuiControl* marker = NewEnemyMarkerAt(x, y)) return marker;
    return hit;
}

void MainHud::DrawPortraits(float frameTime) {
    for (auto& [id, portrait] : m_Portraits) portrait->Draw(frameTime);
}

void MainHud::SetScriptText(std::string_view text, Argb colour) {
    m_ScriptText.FreeLines();
    m_ScriptText.AddLine(text, colour, ScriptTextFont, TextList::IndexId);
}

void ShowHudControl(std::string_view picture, bool shown, bool toFront) {
    MainHud* hud = MainHudWindow();
    if (!hud) return;
    GuiControl* control = hud->ControlByPicture(picture);
    if (!control) return;
    control->Hidden = !shown;
    if (toFront && hud->Children.Contains(control)) {
        ControlListNode node = hud->Children.Detach(control);
        hud->Children.AppendNode(std::move(node));
        // The inventory and ground windows stay over a banner brought to the front, which
        // would hide their titles and close buttons.
        auto* panels = dynamic_cast<GuiControl*>(hud->ItemPanel);
        if (panels && panels != control && hud->Children.Contains(panels)) {
            ControlListNode windows = hud->Children.Detach(panels);
            hud->Children.AppendNode(std::move(windows));
        }
    }
}

void BlinkHudControl(std::string_view picture, float period, float duration) {
    MainHud* hud = MainHudWindow();
    if (!hud) return;
    if (GuiControl* control = hud->ControlByPicture(picture)) {
        control->BlinkPeriod = period;
        control->BlinkTimeLeft = duration;
    }
}

void ClickHudControl(std::string_view picture) {
    MainHud* hud = MainHudWindow();
    if (!hud) return;
    if (GuiControl* control = hud->ControlByPicture(picture)) ClickControl(*control);
}

bool IsHudControlAt(int x, int y) {
    MainHud* hud = MainHudWindow();
    if (!hud || hud->Hidden() || CurrentWindow() != hud) return false;
    GuiControl* hit = hud->HitTest(x, y, true, false);
    return hit && hit != hud->DefaultControl;
}

}  // namespace w9
