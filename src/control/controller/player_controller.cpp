#include "control/controller/player_controller.h"

#include "control/controller/cursor_markers.h"
#include "control/controller/mode_handler.h"
#include "core/base/installed.h"
#include "gui/gui_window.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

bool IsFireMode(ControllerMode mode) {
    return mode == ControllerMode::Attack || mode == ControllerMode::AimAtPoint ||
           mode == ControllerMode::FireLine;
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

SavedMode PlayerController::SaveState(ControllerMode mode, const ModeParams& params) const {
    SavedMode saved;
    saved.Mode = mode;
    (*m_Modes)[mode].Save(params, AimOffset, saved.Params);
    return saved;
}

ModeHandler& PlayerController::Handler() const { return (*m_Modes)[m_Mode]; }

PlayerController::PlayerController(ControllerHost& host)
    : m_Host(host), m_Modes(std::make_unique<ModeTable>()) {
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
    Handler().Enter(*this, restoring ? saved : nullptr);
    // Markers made while the camera is turned with the mouse wait until it ends.
    if (m_MouseLook && m_Mode != ControllerMode::AimAtPoint) ShowModeMarkers();
}

void PlayerController::FallBack(ControllerMode mode) {
    SetMode(mode);
    UpdateFrame(true);
}

void PlayerController::PushMode() { m_Saved.push_back(SaveState(m_Mode, m_Params)); }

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
    return entry && Handler().UsesMarker(m_Params, entry);
}

bool PlayerController::ZoomsCamera() const { return Handler().ZoomsCamera(); }

void PlayerController::LeaveMode() {
    if (m_Mode == ControllerMode::None) return;
    if (m_CursorReturnPending) {
        m_Host.SetPointer(m_CursorReturnX, m_CursorReturnY);
        m_CursorReturnPending = false;
    }
    Handler().Leave(*this);
    m_CursorHidden = true;
    m_Mode = ControllerMode::None;
}

void PlayerController::ShowModeMarkers() { Handler().ShowMarkers(*this); }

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
