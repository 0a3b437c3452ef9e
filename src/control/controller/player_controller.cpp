#include "control/controller/player_controller.h"

#include "control/controller/cursor_markers.h"
#include "control/controller/cursor_targets.h"
#include "control/orders/player_orders.h"
#include "core/base/installed.h"
#include "gui/gui_window.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

constexpr float NotSet = 1000000.0f;
constexpr float SpotSize = 0.01125f;
constexpr float IconSizeFactor = 0.0375f;
constexpr float ThrowIconFactor = 0.0225f;
constexpr float SelectSizeSmall = 0.0195f;
constexpr float SelectSizeLarge = 0.0425f;
constexpr float HealCrossSize = 0.01875f;
constexpr float HealCrossRaise = 0.2625f;
constexpr float MeleeSpriteSize = 1.15f * 0.01f;
constexpr float KnifeSpriteSize = 0.7f * 0.008f;
constexpr float AimFactor = 0.5f;
constexpr float MoveMarkerRaise = 0.07f;
constexpr float GroundLift = 0.0375f;
constexpr float AimAboveGround = 0.2f;
constexpr float HostileAimShare = 0.65f;
constexpr float StringMineRaise = 0.25f;

constexpr int IconDisabled = 28;
constexpr int IconNoAmmo = 29;
constexpr int IconRedSpot = 30;
constexpr int IconGreenSpot = 31;
constexpr int IconThrow = 12;
constexpr int IconMine = 15;
constexpr int IconSnapAim = 11;
constexpr int IconPickUp = 24;
constexpr int IconHand = 25;
constexpr int IconAimed = 9;

constexpr int StyleThree = 3;
constexpr int StyleFive = 5;
constexpr int StyleEight = 8;

bool IsFireMode(ControllerMode mode) {
    return mode == ControllerMode::Attack || mode == ControllerMode::AimAtPoint ||
           mode == ControllerMode::FireLine;
}

// A picture of the markers or cursors; none while no texture cache is installed.
TextureResource* MarkerPicture(const char* name, bool colourKey = false) {
    if (!Installed<TextureCache>::Find()) return nullptr;
    return colourKey ? GetTexture(name, {}, true) : GetTexture(name);
}

EffectHandle IconMarker(const Vector3& at, int icon, float size) {
    return MakeTextureMarker(at, GetCommandIcon(icon).Picture, size, FlatMarkerOrientation);
}

EffectHandle ScaledIconMarker(const Vector3& at, int icon, float factor) {
    return IconMarker(at, icon, GetCommandIcon(icon).Scale * factor);
}

bool ListHolds(const ControlList& list, const GuiControl* control) {
    for (std::size_t i = 0; i < list.Size(); ++i) {
        GuiControl* child = list.At(i);
        if (child == control || ListHolds(child->Children, control)) return true;
    }
    return false;
}

}  // namespace

bool WindowHolds(GuiWindow* window, const GuiControl* control) {
    return window && control && ListHolds(window->Children, control);
}

void PlayerController::ForgetControlsIn(const GuiControl& panel) {
    GuiControl* pressed = m_Params.Control;
    if (pressed && (pressed == &panel || ListHolds(panel.Children, pressed)))
        m_Params.Control = nullptr;
}

SavedMode SaveModeState(ControllerMode mode, const ModeParams& params, float aimOffset) {
    SavedMode saved;
    saved.Mode = mode;
    ModeParams& out = saved.Params;
    switch (mode) {
        case ControllerMode::Select:
        case ControllerMode::Move:
        case ControllerMode::Attack:
        case ControllerMode::Interact:
        case ControllerMode::HealGround:
        case ControllerMode::HealCharacter:
        case ControllerMode::ChooseCharacter:
        case ControllerMode::Melee:
        case ControllerMode::KnifeThrow:
            // The markers are made anew on restore.
            out.Target.Character = params.Target.Character;
            out.Target.GroundObject = params.Target.GroundObject;
            out.Target.SecondShown = params.Target.SecondShown;
            out.Target.CtrlAtEntry = params.Target.CtrlAtEntry;
            out.Target.Extra = params.Target.Extra;
            break;
        case ControllerMode::AimAtPoint:
        case ControllerMode::PlaceMine:
        case ControllerMode::GrenadeAim:
        case ControllerMode::LauncherAim:
            out.Aim.AimHeight = params.Aim.AimHeight;
            out.Aim.SavedAimOffset = aimOffset;
            break;
        case ControllerMode::StringMine:
        case ControllerMode::FireLine: out.Line = params.Line; break;
        case ControllerMode::Interface: out.Control = params.Control; break;
        case ControllerMode::CarryingItem:
            out.Carry.SavedAutoPause = params.Carry.SavedAutoPause;
            out.Carry.CarriedItem = params.Carry.CarriedItem;
            out.Carry.SourcePocket = params.Carry.SourcePocket;
            out.Carry.ThrowHeight = params.Carry.ThrowHeight;
            out.Carry.GrabOffsetX = params.Carry.GrabOffsetX;
            out.Carry.GrabOffsetY = params.Carry.GrabOffsetY;
            break;
        case ControllerMode::WindowDrag:
        case ControllerMode::ObjectDrag: out.Drag = params.Drag; break;
        case ControllerMode::ContextMenu:
            out.Menu.MenuX = params.Menu.MenuX;
            out.Menu.MenuY = params.Menu.MenuY;
            out.Menu.MenuTarget = params.Menu.MenuTarget;
            out.Menu.MenuTargetKind = params.Menu.MenuTargetKind;
            out.Menu.ControlAtMenu = params.Menu.ControlAtMenu;
            out.Menu.MenuWidth = params.Menu.MenuWidth;
            out.Menu.MenuHeight = params.Menu.MenuHeight;
            break;
        case ControllerMode::Detonator: out.OptionsCursor = params.OptionsCursor; break;
        default: break;
    }
    return saved;
}

PlayerController::PlayerController(ControllerHost& host) : m_Host(host) {
    LoadCursorPictures();
    ChangeMode(ControllerMode::Idle);
}

PlayerController::~PlayerController() { ClearModeStack(); }

void PlayerController::LoadCursorPictures() {
    if (!Installed<TextureCache>::Find()) return;
    m_DefaultCursor = {GetTexture("bmp\\NewController\\Options.w9b", {}, true), 0, 0};
    m_CurrentCursor = m_DefaultCursor;
    m_TalkCursor = GetBmpTexture("TalkingCursor.bmp", "HUD\\");
    m_SelectionFill = GetTexture("bmp\\Controller\\MultipleSelection.tga");
    m_GiveCursor = GetTexture("bmp\\Controller\\GiveItem.ifl");
}

void PlayerController::ChangeMode(ControllerMode mode, const ModeParams* saved, bool restoring) {
    SetMode(mode, saved, restoring);
    UpdateFrame(true);
}

bool PlayerController::LockAllows(ControllerMode mode) const {
    if (!m_LockActive) return true;
    if (mode == ControllerMode::Interface) return true;
    if (IsFireMode(m_LockedMode)) return IsFireMode(mode);
    return mode == m_LockedMode;
}

void PlayerController::SetMode(ControllerMode mode, const ModeParams* saved, bool restoring) {
    if (mode == m_Mode && !m_LockActive) return;
    if (!saved) restoring = false;
    if (!LockAllows(mode)) return;
    LeaveMode();
    m_Params = ModeParams{};
    m_Mode = mode;
    if (static_cast<int>(mode) >= ControllerModeCount || mode == ControllerMode::None) return;
    EnterMode(restoring, saved);
}

void PlayerController::FallBack(ControllerMode mode) {
    SetMode(mode);
    UpdateFrame(true);
}

void PlayerController::PushMode() { m_Saved.push_back(SaveModeState(m_Mode, m_Params, AimOffset)); }

bool PlayerController::PopMode() {
    if (m_Saved.empty()) return false;
    SavedMode top = std::move(m_Saved.back());
    m_Saved.pop_back();
    ChangeMode(top.Mode, &top.Params, true);
    return true;
}

void PlayerController::ClearModeStack() {
    LeaveMode();
    m_Saved.clear();
}

void PlayerController::LockMode(ControllerMode mode) {
    m_LockActive = true;
    m_LockedMode = mode;
    ChangeMode(mode);
}

void PlayerController::UnlockMode() {
    m_LockActive = false;
    m_LockedMode = ControllerMode::None;
}

bool PlayerController::IsObjectInUse(EffectHandle entry) const {
    if (!entry) return false;
    const ModeTarget& t = m_Params.Target;
    const ModeAim& a = m_Params.Aim;
    const ModeCarry& c = m_Params.Carry;
    switch (m_Mode) {
        case ControllerMode::Select:
        case ControllerMode::HealGround:
        case ControllerMode::HealCharacter: return t.Marker == entry;
        case ControllerMode::Move:
        case ControllerMode::Attack:
        case ControllerMode::ChooseCharacter:
        case ControllerMode::Melee:
        case ControllerMode::KnifeThrow: return t.Marker == entry || t.SecondMarker == entry;
        case ControllerMode::AimAtPoint:
            return a.AimMarker == entry || a.SpotMarker == entry || a.NoAmmoMarker == entry ||
                   a.DisabledMarker == entry;
        case ControllerMode::PlaceMine: return a.AimMarker == entry || a.SpotMarker == entry;
        case ControllerMode::CarryingItem:
            return c.LandingMarker == entry || c.ThrowMarker == entry || c.ExtraMarker == entry ||
                   c.ExtraMarker2 == entry;
        case ControllerMode::GrenadeAim:
        case ControllerMode::LauncherAim:
            return a.AimMarker == entry || a.SpotMarker == entry || a.NoAmmoMarker == entry ||
                   a.DisabledMarker == entry || a.ExtraMarker == entry || a.ExtraMarker2 == entry;
        default: return false;
    }
}

void PlayerController::ShowMarker(EffectHandle marker, bool shown) {
    w9::ShowMarker(marker, shown);
}

void PlayerController::SetUpMove(bool restoring, const ModeParams* saved, float raise,
                                 bool chooser) {
    m_Host.HideSystemPointer();
    m_CursorHidden = true;
    Vector3 point = GetCursorWorldPoint(raise);
    ModeTarget& t = m_Params.Target;
    if (chooser) {
        t.Marker = MakeOrientedSpriteMarker(point, "bmp\\Controller\\G", ".w9b", 12, IconSizeFactor,
                                            0.1f, FlatMarkerOrientation);
    } else {
        t.Marker = MakeOrientedSpriteMarker(point, "bmp\\NewController\\EndPath1", ".w9b", 1,
                                            SpotSize, 0.1f, FlatMarkerOrientation);
        SetMarkerStyle(t.Marker, StyleEight);
    }
    t.SecondMarker = ScaledIconMarker(point, IconDisabled, IconSizeFactor);
    if (!chooser) SetMarkerStyle(t.SecondMarker, StyleFive);
    t.SecondShown = false;
    ShowMarker(t.SecondMarker, false);
    if (restoring && saved) {
        t.Character = saved->Target.Character;
        t.GroundObject = saved->Target.GroundObject;
        t.SecondShown = saved->Target.SecondShown;
        t.CtrlAtEntry = saved->Target.CtrlAtEntry;
        t.Extra = saved->Target.Extra;
    }
    if (!m_MouseLook) ShowMarker(t.SecondShown ? t.SecondMarker : t.Marker, true);
}

void PlayerController::SetUpAim(bool restoring, const ModeParams* saved) {
    m_Host.HideSystemPointer();
    m_CursorHidden = true;
    if (restoring) {
        AimOffset = saved->Aim.SavedAimOffset;
    } else {
        int hostile = HostileCharacterAt(m_CursorX, m_CursorY);
        AimOffset =
            hostile >= 0 ? HostileAimShare * CharacterPoseHeight(hostile) : MainWeaponHeight();
    }
    Vector3 aim = GetCursorWorldPoint(AimOffset);
    Vector3 ground = GetGroundPointBelow(aim, GroundLift);
    if (aim.Y < ground.Y + AimAboveGround) {
        float raise = ground.Y + AimAboveGround - aim.Y;
        aim.Y += raise;
        AimOffset += raise;
    }
    ModeAim& a = m_Params.Aim;
    if (PrepareAim) {
        a.SpotMarker = MakeTextureMarker(ground, MarkerPicture("bmp\\NewController\\prep_spot.w9b"),
                                         SpotSize, FlatMarkerOrientation);
    } else {
        a.SpotMarker = IconMarker(ground, IconRedSpot, SpotSize);
    }
    const CommandIcon& picture = GetCommandIcon(IconAimed);
    a.AimMarker = MakeTextureMarker(
        aim, picture.Picture, AimFactor * picture.Scale * IconSizeFactor, FlatMarkerOrientation);
    a.NoAmmoMarker = ScaledIconMarker(aim, IconNoAmmo, IconSizeFactor);
    a.DisabledMarker = IconMarker(aim, IconDisabled, SpotSize);
    for (EffectHandle mark : {a.AimMarker, a.NoAmmoMarker, a.DisabledMarker})
        KeepMarkerLegible(mark);
    bool empty = false, blocked = false;
    if (MainTriggerMode() == TriggerMode::UnderBarrel) {
        MainLauncherHasAmmo(empty);
    } else {
        empty = !MainCanFire(blocked);
    }
    ShowMarker(a.AimMarker, !empty);
    ShowMarker(a.NoAmmoMarker, empty && !blocked);
    ShowMarker(a.DisabledMarker, blocked);
}

void PlayerController::EnterMode(bool restoring, const ModeParams* saved) {
    SetUpMode(restoring, saved);
    // Markers made while the camera is turned with the mouse wait until it ends.
    if (m_MouseLook && m_Mode != ControllerMode::AimAtPoint) ShowModeMarkers();
}

void PlayerController::SetUpMode(bool restoring, const ModeParams* saved) {
    ModeTarget& t = m_Params.Target;
    ModeAim& a = m_Params.Aim;
    switch (m_Mode) {
        case ControllerMode::Idle:
            m_CursorHidden = false;
            m_Params.Control = nullptr;
            break;
        case ControllerMode::Select:
            t.Character =
                restoring ? saved->Target.Character : OwnCharacterAt(m_CursorX, m_CursorY);
            m_Host.HideSystemPointer();
            m_CursorHidden = true;
            if (t.Character >= 0 && CharacterExists(t.Character)) {
                t.Marker = MakeSpriteMarker(CharacterAnchorPoint(t.Character),
                                            "bmp\\NewController\\Select", ".w9b", 18,
                                            SelectSizeSmall, SelectSizeLarge);
                SetMarkerStyle(t.Marker, StyleThree);
            } else {
                t.Character = -1;
                PopMode();
            }
            break;
        case ControllerMode::Move: SetUpMove(restoring, saved, MoveMarkerRaise, false); break;
        case ControllerMode::Attack: {
            int target =
                restoring ? saved->Target.Character : HostileCharacterAt(m_CursorX, m_CursorY);
            if (target < 0 || !CharacterExists(target)) return FallBack(ControllerMode::AimAtPoint);
            if (MainCharacter() < 0) return FallBack(ControllerMode::None);
            t.Character = target;
            m_Host.HideSystemPointer();
            m_CursorHidden = true;
            t.Marker = CreateAimMarker(*this);
            Vector3 at = MarkerPosition(t.Marker).value_or(CharacterAnchorPoint(target));
            t.SecondMarker = ScaledIconMarker(at, IconDisabled, IconSizeFactor);
            SetMarkerStyle(t.SecondMarker, StyleThree);
            KeepMarkerLegible(t.SecondMarker);
            break;
        }
        case ControllerMode::AimAtPoint: SetUpAim(restoring, saved); break;
        case ControllerMode::PlaceMine: {
            m_Host.HideSystemPointer();
            m_CursorHidden = true;
            Vector3 aim = GetCursorWorldPoint(MainWeaponHeight());
            a.SpotMarker = IconMarker(GetGroundPointBelow(aim, GroundLift), IconRedSpot, SpotSize);
            a.AimMarker = ScaledIconMarker(aim, IconMine, IconSizeFactor);
            break;
        }
        case ControllerMode::Detonator:
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            m_Params.Control = nullptr;
            m_Params.OptionsCursor =
                CursorPicture{MarkerPicture("bmp\\NewController\\Options.w9b", true), 0, 0};
            m_CurrentCursor = *m_Params.OptionsCursor;
            break;
        case ControllerMode::StringMine:
        case ControllerMode::FireLine: {
            m_Host.HideSystemPointer();
            m_CursorHidden = true;
            float raise = m_Mode == ControllerMode::FireLine ? AimOffset : StringMineRaise;
            m_Params.Line.LineStart = GetCursorWorldPoint(raise);
            m_Params.Line.LineGround = GetGroundPointBelow(*m_Params.Line.LineStart, GroundLift);
            m_Params.Line.LineTarget = -1;
            if (restoring) m_Params.Line = saved->Line;
            break;
        }
        case ControllerMode::Interface:
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            m_Params.Control = nullptr;
            if (restoring && WindowHolds(m_Host.Screen(), saved->Control)) {
                m_Params.Control = saved->Control;
            }
            break;
        case ControllerMode::CarryingItem: {
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            m_Host.EnableAutoCamera(false);
            ModeCarry& c = m_Params.Carry;
            if (!m_Host.Multiplayer()) {
                c.SavedAutoPause = m_Host.AutoPause();
                m_Host.SetAutoPause(true);
            }
            c.ThrowHeight = c.ThrowAngle = NotSet;
            Vector3 at = GetCursorWorldPoint();
            c.LandingMarker = IconMarker(at, IconGreenSpot, SpotSize);
            SetMarkerStyle(c.LandingMarker, StyleThree);
            c.ThrowMarker = ScaledIconMarker(at, IconThrow, ThrowIconFactor);
            if (restoring) {
                c.SavedAutoPause = saved->Carry.SavedAutoPause;
                c.CarriedItem = saved->Carry.CarriedItem;
                c.SourcePocket = WindowHolds(m_Host.Screen(), saved->Carry.SourcePocket)
                                     ? saved->Carry.SourcePocket
                                     : nullptr;
                c.ThrowHeight = saved->Carry.ThrowHeight;
                c.GrabOffsetX = saved->Carry.GrabOffsetX;
                c.GrabOffsetY = saved->Carry.GrabOffsetY;
            }
            break;
        }
        case ControllerMode::WindowDrag:
        case ControllerMode::ObjectDrag:
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            m_Host.SetAutoPause(true);
            m_Host.EnableAutoCamera(false);
            if (restoring) {
                m_Params.Drag = saved->Drag;
                std::erase_if(m_Params.Drag.Controls, [this](GuiControl* control) {
                    return !WindowHolds(m_Host.Screen(), control);
                });
            }
            break;
        case ControllerMode::PickUp:
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            m_CurrentCursor = {GetCommandIcon(IconPickUp).Picture, 0, 0};
            break;
        case ControllerMode::Interact:
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            t.GroundObject =
                restoring ? saved->Target.GroundObject : GroundObjectAt(m_CursorX, m_CursorY);
            m_CurrentCursor = {GetCommandIcon(IconHand).Picture, 0, 0};
            break;
        case ControllerMode::ContextMenu:
            // A menu is never given back: its target may have changed meanwhile.
            if (restoring) return FallBack(ControllerMode::Interface);
            if (FindMenuTarget(*this) == 0) break;
            m_Host.SetAutoPause(true);
            m_Host.EnableAutoCamera(false);
            m_CursorHidden = false;
            m_Params.Menu.MenuX = m_CursorX;
            m_Params.Menu.MenuY = m_CursorY;
            if (GuiWindow* screen = m_Host.Screen()) {
                m_Params.Menu.ControlAtMenu = screen->HitTest(m_CursorX, m_CursorY, true, true);
            }
            OpenContextMenu(*this);
            break;
        case ControllerMode::GrenadeAim: {
            a.AimHeight = a.ShotAngle = NotSet;
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            AimOffset = 1.5f;
            Vector3 at = GetCursorWorldPoint(AimOffset);
            a.SpotMarker = IconMarker(at, IconRedSpot, SpotSize);
            SetMainFireSettings(FireMode::RoughFire, TriggerMode::Single);
            a.AimMarker = ScaledIconMarker(at, IconThrow, ThrowIconFactor);
            if (restoring) {
                a.AimHeight = saved->Aim.AimHeight;
                AimOffset = saved->Aim.SavedAimOffset;
            }
            break;
        }
        case ControllerMode::LauncherAim: {
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            AimOffset = MainAimKind() == FireMode::SnapFire ? 0.0f : 1.5f;
            bool empty = false;
            bool ready = MainCharacter() >= 0 && MainLauncherHasAmmo(empty) && !empty;
            Vector3 at = GetCursorWorldPoint(AimOffset);
            if (PrepareAim && ready) {
                a.SpotMarker =
                    MakeTextureMarker(at, MarkerPicture("bmp\\NewController\\prep_spot.w9b"),
                                      SpotSize, FlatMarkerOrientation);
            } else {
                a.SpotMarker = IconMarker(at, IconRedSpot, SpotSize);
            }
            a.NoAmmoMarker = ScaledIconMarker(at, IconNoAmmo, IconSizeFactor);
            a.DisabledMarker = IconMarker(at, IconDisabled, SpotSize);
            a.AimMarker = ScaledIconMarker(at, ready ? IconAimed : IconSnapAim, IconSizeFactor);
            for (EffectHandle mark : {a.AimMarker, a.NoAmmoMarker, a.DisabledMarker})
                KeepMarkerLegible(mark);
            break;
        }
        case ControllerMode::HealGround:
            m_Host.HideSystemPointer();
            m_CursorHidden = true;
            t.Marker = MakeTextureMarker(GetCursorWorldPoint(HealCrossRaise),
                                         MarkerPicture("bmp\\controller\\Krest.tga"), HealCrossSize,
                                         HealMarkerOrientation);
            SetMarkerStyle(t.Marker, StyleThree);
            break;
        case ControllerMode::HealCharacter:
            t.Character =
                restoring ? saved->Target.Character : OwnCharacterAt(m_CursorX, m_CursorY);
            m_Host.HideSystemPointer();
            m_CursorHidden = true;
            t.Marker = MakeTextureMarker(GetCursorWorldPoint(),
                                         MarkerPicture("bmp\\controller\\Krest_hi.tga"),
                                         HealCrossSize, HealMarkerOrientation);
            SetMarkerStyle(t.Marker, StyleThree);
            break;
        case ControllerMode::RubberBand:
        case ControllerMode::Talk:
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            break;
        case ControllerMode::OffLevel:
            m_Host.HideSystemPointer();
            m_CursorHidden = false;
            m_Params.Control = nullptr;
            break;
        case ControllerMode::ChooseCharacter:
            SetUpMove(restoring, saved, HealCrossRaise, true);
            break;
        case ControllerMode::Melee:
        case ControllerMode::KnifeThrow: {
            bool melee = m_Mode == ControllerMode::Melee;
            if (melee) t.CtrlAtEntry = m_Host.KeyDown(0x11);
            t.Character = HostileCharacterAt(m_CursorX, m_CursorY);
            Vector3 at = GetCursorWorldPoint();
            t.Marker = melee ? MakeSpriteMarker(at, "bmp\\NewController\\Hand2Hand", ".w9b", 15,
                                                MeleeSpriteSize, 0.025f)
                             : MakeSpriteMarker(at, "bmp\\NewController\\KnifeAim", ".w9b", 15,
                                                KnifeSpriteSize, 0.025f);
            t.SecondMarker = ScaledIconMarker(at, IconDisabled, IconSizeFactor);
            SetMarkerStyle(t.SecondMarker, StyleThree);
            m_Host.HideSystemPointer();
            m_CursorHidden = true;
            ShowMarker(t.Marker, !m_MouseLook && t.Character >= 0);
            ShowMarker(t.SecondMarker, !m_MouseLook && t.Character < 0);
            break;
        }
        default: break;
    }
}

void PlayerController::LeaveMode() {
    if (m_Mode == ControllerMode::None) return;
    if (m_CursorReturnPending) {
        m_Host.SetPointer(m_CursorReturnX, m_CursorReturnY);
        m_CursorReturnPending = false;
    }
    ModeTarget& t = m_Params.Target;
    ModeAim& a = m_Params.Aim;
    switch (m_Mode) {
        case ControllerMode::Move: t.SecondShown = false; [[fallthrough]];
        case ControllerMode::Select:
        case ControllerMode::Attack:
        case ControllerMode::HealGround:
        case ControllerMode::HealCharacter:
        case ControllerMode::ChooseCharacter:
        case ControllerMode::Melee:
        case ControllerMode::KnifeThrow:
            RemoveMarker(t.Marker);
            RemoveMarker(t.SecondMarker);
            break;
        case ControllerMode::AimAtPoint:
        case ControllerMode::GrenadeAim:
        case ControllerMode::LauncherAim:
            RemoveMarker(a.AimMarker);
            RemoveMarker(a.SpotMarker);
            RemoveMarker(a.NoAmmoMarker);
            RemoveMarker(a.DisabledMarker);
            RemoveMarker(a.ExtraMarker);
            RemoveMarker(a.ExtraMarker2);
            a.TrajectoryPoints.clear();
            break;
        case ControllerMode::PlaceMine:
            RemoveMarker(a.AimMarker);
            RemoveMarker(a.SpotMarker);
            break;
        case ControllerMode::Detonator:
            m_Params.OptionsCursor.reset();
            m_CurrentCursor = m_DefaultCursor;
            m_CursorHidden = true;
            m_Mode = ControllerMode::None;
            return;
        case ControllerMode::StringMine:
        case ControllerMode::FireLine:
            m_Params.Line.LineGround.reset();
            m_Params.Line.LineStart.reset();
            break;
        case ControllerMode::Interface:
            if (GuiControl* control = m_Params.Control;
                control && WindowHolds(m_Host.Screen(), control)) {
                if (control->Toggle) {
                    control->Pressed = control->Checked;
                } else {
                    ReleaseButton(*control);
                }
            }
            break;
        case ControllerMode::CarryingItem: {
            ModeCarry& c = m_Params.Carry;
            if (m_Host.InMainScreen() && !m_Host.Multiplayer())
                m_Host.SetAutoPause(c.SavedAutoPause);
            m_Host.EnableAutoCamera(true);
            c.CarriedItem = -1;
            c.SourcePocket = nullptr;
            RemoveMarker(c.LandingMarker);
            RemoveMarker(c.ThrowMarker);
            RemoveMarker(c.ExtraMarker);
            RemoveMarker(c.ExtraMarker2);
            c.TrajectoryPoints.clear();
            break;
        }
        case ControllerMode::WindowDrag:
        case ControllerMode::ObjectDrag:
            if (m_Host.InMainScreen()) m_Host.SetAutoPause(false);
            m_Host.EnableAutoCamera(true);
            break;
        case ControllerMode::ContextMenu:
            if (m_Host.InMainScreen() || m_Host.InStrategicMap()) m_Host.SetAutoPause(false);
            m_Host.EnableAutoCamera(true);
            break;
        case ControllerMode::RubberBand:
            m_DragStartX = -1;
            m_DragStartY = -1;
            break;
        default: break;
    }
    m_CursorHidden = true;
    m_Mode = ControllerMode::None;
}

void PlayerController::ShowModeMarkers() {
    bool shown = !m_MouseLook;
    ModeTarget& t = m_Params.Target;
    ModeAim& a = m_Params.Aim;
    switch (m_Mode) {
        case ControllerMode::Move:
        case ControllerMode::ChooseCharacter:
            ShowMarker(t.SecondShown ? t.SecondMarker : t.Marker, shown);
            break;
        case ControllerMode::Select:
        case ControllerMode::Attack:
        case ControllerMode::HealGround:
        case ControllerMode::HealCharacter:
        case ControllerMode::Melee:
        case ControllerMode::KnifeThrow: ShowMarker(t.Marker, shown); break;
        case ControllerMode::AimAtPoint:
        case ControllerMode::GrenadeAim:
        case ControllerMode::LauncherAim:
            ShowMarker(a.AimMarker, shown);
            ShowMarker(a.SpotMarker, shown);
            ShowMarker(a.DisabledMarker, shown);
            ShowMarker(a.NoAmmoMarker, shown);
            break;
        case ControllerMode::PlaceMine:
            ShowMarker(a.AimMarker, shown);
            ShowMarker(a.SpotMarker, shown);
            break;
        case ControllerMode::CarryingItem:
            ShowMarker(m_Params.Carry.LandingMarker, shown);
            ShowMarker(m_Params.Carry.ThrowMarker, shown);
            break;
        case ControllerMode::Idle:
        case ControllerMode::Interface:
        case ControllerMode::ContextMenu:
        case ControllerMode::OffLevel:
            if (m_MouseLook) m_Host.HideSystemPointer();
            break;
        default: break;
    }
}

void PlayerController::SetMouseLook(bool on) {
    if (m_MouseLook == on) return;
    m_MouseLook = on;
    if (on) {
        m_LookSavedX = m_Host.PointerX();
        m_LookSavedY = m_Host.PointerY();
        m_Host.SetPointer(m_Host.ScreenWidth() / 2, m_Host.ScreenHeight() / 2);
    } else {
        m_CursorX = m_LookSavedX;
        m_CursorY = m_LookSavedY;
        m_Host.SetPointer(m_LookSavedX, m_LookSavedY);
    }
    ShowModeMarkers();
}

}  // namespace w9
