// The main HUD's pictures of how the main mercenary fires: the aim kind and the fire type of its
// orders over the fire-trigger button, or what it holds instead of a firearm, and stepping the
// fire type with the keys.
#include <algorithm>

#include "control/controller_mode.h"
#include "control/hud/fire_trigger_panel.h"
#include "control/hud/hud_pictures.h"
#include "control/hud/main_hud.h"
#include "control/orders/player_orders.h"
#include "control/player_input.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "platform/system/input_state.h"
#include "quest/quest_events.h"
#include "world/game_display.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr int FireTriggerHint = 192;
constexpr int BurstLengthHint = 900;

constexpr int FireTypeCountOfWeapon = 4;  // single, double, short burst, automatic

// What the hands hold that is no firearm, as the replacement button shows it.
enum class HandClass : int { Firearm = -1, Throw = 0, Bayonet = 1, Launcher = 2, Fists = 3 };

WeaponClass WeaponClassOf(const Item* item) {
    if (!item || item->Type().Kind != ItemKind::Weapon) return WeaponClass::None;
    return item->Type().Firing.Class;
}

HandClass HandClassOf(const Monster& character) {
    WeaponClass weaponClass = WeaponClassOf(character.ItemInHand());
    if (HoldsRocketWeapon(character)) return HandClass::Launcher;
    if (IsFirearmClass(weaponClass)) return HandClass::Firearm;
    if (character.CurrentPose() != Pose::Lay && character.HoldsKnife()) return HandClass::Bayonet;
    if (weaponClass == WeaponClass::Grenade) return HandClass::Throw;
    if (character.IsLauncherLoaded()) return HandClass::Launcher;
    return HandClass::Fists;
}

int HandClassHint(HandClass hand) {
    switch (hand) {
        case HandClass::Throw: return 163;
        case HandClass::Bayonet: return 162;
        case HandClass::Launcher: return 164;
        case HandClass::Fists: return 165;
        default: return 166;
    }
}

}  // namespace

void CycleFireType(Monster& main, int direction) {
    int type = int(main.CursorBurstType);
    for (int step = 0; step < FireTypeCountOfWeapon - 1; ++step) {
        type += direction;
        if (type < 0) type = FireTypeCountOfWeapon - 1;
        if (type >= FireTypeCountOfWeapon) type = 0;
        if (main.IsFireModeAvailable(main.CursorAimingType, TriggerMode(type))) {
            main.CursorBurstType = TriggerMode(type);
            return;
        }
    }
}

void MainHud::RefreshFireTrigger() {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    if (FireTriggerOpen()) {
        if (m_FireTrigger->Update(*main)) {
            PlaceFireTrigger(false);
        } else {
            CloseFireTrigger(true);
        }
    }
    const HudPictureSet& pictures = HudPictures();
    GuiControl* typePicture = Slot(HudSlot::AimKindPicture);
    GuiControl* aimPicture = Slot(HudSlot::FireTypePicture);
    HandClass hand = HandClassOf(*main);
    if (hand != HandClass::Firearm) {
        int index = static_cast<int>(hand);
        aimPicture->SetPicture(pictures.QuickAction[static_cast<std::size_t>(index)]);
        aimPicture->Hidden = false;
        typePicture->Picture.Normal = nullptr;
        SetControlHint(*Slot(HudSlot::SingleFireTrigger), GetLocalString(HandClassHint(hand)));
        return;
    }
    FireMode aim = main->CursorAimingType;
    TriggerMode type = main->CursorBurstType;
    if (!main->IsFireModeAvailable(aim, type) || aim == FireMode::Launcher) {
        main->FindAvailableFireMode(aim, type);
        main->CursorAimingType = aim;
        main->CursorBurstType = type;
    }
    if (int(type) >= 0 && int(type) < FireTypeCount) {
        typePicture->SetPicture(pictures.FireType[static_cast<std::size_t>(type)]);
    }
    if (int(aim) >= 0 && int(aim) < AimKindCount) {
        aimPicture->SetPicture(pictures.AimKind[static_cast<std::size_t>(aim)]);
    }
}

void MainHud::CreateFireTrigger() {
    m_FireTrigger = std::make_unique<FireTriggerPanel>();
    GuiControl* panel = Slot(HudSlot::FireTriggerBack);
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    std::vector<TableColumn> columns(4);
    // The cell pictures scale themselves to the screen, as every interface picture does.
    for (TableColumn& column : columns) {
        column.Picture = true;
        column.Width = 25.78125f * sx;
    }
    m_FireTrigger->Table.Init(std::move(columns), static_cast<int>(4 * 25.78125f * sx),
                              static_cast<int>(4 * 25.78125f * sy), panel->X, panel->Y);
    m_FireTrigger->Table.SetRowHeight(25.78125f * sy);
    // The panel shows its stack of pictures; its own picture only gives it its width.
    panel->Picture.Normal = panel->Picture.Pressed = nullptr;
    auto bar = std::make_unique<BurstLengthBar>();
    m_FireTrigger->Bar = bar.get();
    bar->Hidden = true;
    SetControlHint(*bar, GetLocalString(BurstLengthHint));
    panel->AddChild(std::move(bar));
    panel->DrawCallback = [this, panel](float) {
        m_FireTrigger->Draw(*panel);
        FireMode aim = FireMode::None;
        TriggerMode type = TriggerMode::Single;
        const HintText* note = nullptr;
        if (m_FireTrigger->ModeAt(PointerX(), PointerY(), aim, type)) {
            note = m_FireTrigger->Table.FindCellNote(
                m_FireTrigger->Table.RowAt(PointerX(), PointerY()),
                std::max(0, m_FireTrigger->Table.ColumnAt(PointerX(), PointerY())));
        }
        std::string text = note ? note->Text : std::string(GetLocalString(FireTriggerHint));
        if (!panel->Hint || panel->Hint->Text != text) SetControlHint(*panel, text);
    };
    panel->OnLeftPress = [](GuiControl& c) {
        if (!c.Disabled) PressButton(c);
    };
    panel->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        ChooseFromFireTrigger();
    };
    Slot(HudSlot::FireTrigger)->OnLeftRelease = [this](GuiControl& c) {
        c.Captured = false;
        if (c.Disabled) return;
        c.Checked = !c.Checked;
        c.Pressed = c.Checked;
        if (c.Checked) {
            ToggleFireTrigger();
        } else {
            CloseFireTrigger(false);
        }
    };
    Slot(HudSlot::SingleFireTrigger)->OnLeftRelease = [](GuiControl& c) {
        ReleaseButton(c);
        Monster* main = MainSelectedCharacter();
        if (!main || !FindGameMode()->Is(ScreenId::MainHud)) return;
        switch (HandClassOf(*main)) {
            case HandClass::Launcher:
                ChangeControllerMode(ControllerMode::LauncherAim);
                main->CursorAimingType = FireMode::Launcher;
                break;
            case HandClass::Throw: ChangeControllerMode(ControllerMode::GrenadeAim); break;
            default: ChangeControllerMode(ControllerMode::AimAtPoint); break;
        }
    };
}

bool MainHud::FireTriggerOpen() const {
    GuiControl* panel = Slot(HudSlot::FireTriggerBack);
    return panel && !panel->Hidden;
}

void MainHud::ToggleFireTrigger() {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    if (!m_FireTrigger->Update(*main)) {
        ClearButtonState(*Slot(HudSlot::FireTrigger));
        return;
    }
    if (FireTriggerOpen()) {
        CloseFireTrigger(false);
        return;
    }
    PostTutorialEvent("FireTrigger");
    PlaceFireTrigger(true);
    Slot(HudSlot::FireTriggerBack)->Hidden = false;
}

void MainHud::PlaceFireTrigger(bool saveMode) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    GuiControl* panel = Slot(HudSlot::FireTriggerBack);
    GuiControl* button = Slot(HudSlot::FireTrigger);
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    panel->Height = static_cast<int>(m_FireTrigger->Height);
    panel->HomeY = static_cast<int>(535.9375f * sy - m_FireTrigger->Height);
    if (button->Checked) {
        panel->X = panel->HomeX;
        panel->Y = panel->HomeY;
    } else {
        button->Checked = button->Pressed = true;
        int x = PointerX();
        int y = PointerY();
        x = std::min(x, ScreenWidth() - static_cast<int>(40 * sx) - panel->Width);
        y = std::min(y, ScreenHeight() - static_cast<int>(106 * sy) - panel->Height);
        panel->X = std::max(0, x);
        panel->Y = std::max(0, y);
    }
    if (saveMode) {
        m_FireTrigger->SavedMode = static_cast<int>(CurrentControllerMode());
        m_FireTrigger->SavedCursorX = PointerX();
        m_FireTrigger->SavedCursorY = PointerY();
    }
    m_FireTrigger->Layout(*panel, *main);
}

void MainHud::CloseFireTrigger(bool restoreMode) {
    Slot(HudSlot::FireTriggerBack)->Hidden = true;
    GuiControl* button = Slot(HudSlot::FireTrigger);
    if (button->Checked) ClearButtonState(*button);
    Monster* main = MainSelectedCharacter();
    if (!restoreMode || !main || !FindGameMode()->Is(ScreenId::MainHud)) return;
    PushControllerMode();
    auto saved = static_cast<ControllerMode>(m_FireTrigger->SavedMode);
    m_FireTrigger->SavedMode = -1;
    // The chosen fire type decides the order that the panel interrupted: the launcher's own aim,
    // none for the bayonet, else aiming at a point or at the target chosen before.
    TriggerMode type = main->CursorBurstType;
    switch (saved) {
        case ControllerMode::Move:
        case ControllerMode::AimAtPoint:
        case ControllerMode::Interface:
            if (type == TriggerMode::GrenadeLauncher) {
                ChangeControllerMode(ControllerMode::LauncherAim);
            } else if (type != TriggerMode::Bayonet) {
                ChangeControllerMode(ControllerMode::AimAtPoint);
            }
            break;
        case ControllerMode::Attack:
            if (GameDisplay* display = FindDisplay()) {
                display->Input().Cursor().Set(m_FireTrigger->SavedCursorX,
                                              m_FireTrigger->SavedCursorY);
            }
            UpdateControllerFrame();
            if (type == TriggerMode::GrenadeLauncher) {
                ChangeControllerMode(ControllerMode::LauncherAim);
            } else if (type != TriggerMode::Bayonet) {
                ChangeControllerMode(ControllerMode::Attack);
            }
            break;
        default: break;
    }
}

void MainHud::ChooseFromFireTrigger() {
    Monster* main = MainSelectedCharacter();
    FireMode aim = FireMode::None;
    TriggerMode type = TriggerMode::Single;
    if (!main || !m_FireTrigger->ModeAt(PointerX(), PointerY(), aim, type)) return;
    if (!FindGameMode()->Is(ScreenId::MainHud) || !main->IsFireModeAvailable(aim, type)) return;
    main->CursorAimingType = aim;
    main->CursorBurstType = type;
    // A chosen fire mode takes the view-area overlay away, and its buttons with it.
    if (Level* level = CurrentLevel()) level->HideViewArea();
    ClearButtonState(*Slot(HudSlot::FieldOfView));
    ClearButtonState(*Slot(HudSlot::FieldOfFire));
    m_FireTrigger->Update(*main);
    CloseFireTrigger(true);
}

void ToggleFireTriggerPanel() {
    if (MainHud* hud = MainHudWindow()) hud->ToggleFireTrigger();
}

}  // namespace w9
