// The order preview: the click of the current mode is tried out on the main selected character,
// on an empty queue and with a copy of the game's generator; the queue is read back, the order's
// other effects (remarks, the camera's sight, mode changes ...) are dropped, and the character is
// given back as it was.
#include <iterator>

#include "control/controller/mode_handler.h"
#include "control/controller/player_controller.h"
#include "control/input/key_bindings.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"
#include "core/math/random.h"
#include "monster/animation/character_animation.h"
#include "monster/monster.h"
#include "monster/orders/order_trial.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

using M = ControllerMode;

constexpr std::uint32_t Green = 0xFF00FF00;
constexpr std::uint32_t Blue = 0xFF0066FF;
constexpr std::uint32_t Violet = 0xFFAE00E0;
constexpr std::uint32_t Yellow = 0xFFFFFF00;
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t White = 0xFFFFFFFF;

// The node that tells what the queue does: the last one, unless it only follows a pick-up or a
// ladder step with pose changes, or ends a reload that a group fire started.
const ActionNode& TellingNode(const ActionList& queue) {
    const ActionNode& last = queue.back();
    if (last.Is(ActionKind::SetPose)) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (!it->Is(ActionKind::PickUp) && !it->Is(ActionKind::LadderDown)) continue;
            bool posesAfter = true;
            for (auto after = std::next(it); after != queue.end(); ++after)
                posesAfter = posesAfter && after->Is(ActionKind::SetPose);
            if (posesAfter) return *it;
            break;
        }
        return last;
    }
    if (last.Is(ActionKind::Reload)) {
        for (const ActionNode& node : queue)
            if (node.Is(ActionKind::FireAtCharacter)) return node;
    }
    return last;
}

void ReadQueue(const ActionList& queue, OrderPreview& preview) {
    float time = SumActionDurations(queue);
    const ActionNode& node = TellingNode(queue);
    ActionKind kind = node.Kind() == ActionKind::LadderDown ? ActionKind::LadderUp : node.Kind();
    preview.ActionKind = int(kind);
    switch (node.Kind()) {
        case ActionKind::Move: {
            int moveClass = int(DecodeMoveAnimation(node.As<action::Move>()->Animation).Mode);
            preview.MoveClass = moveClass;
            if (moveClass == 1 || moveClass == 2 || moveClass == 7) preview.Colour = Blue;
            if (moveClass == 6) preview.Colour = Violet;
            break;
        }
        case ActionKind::Turn:
        case ActionKind::PlayMotion:
        case ActionKind::UseDoor:
        case ActionKind::UseSwitch:
        case ActionKind::LadderUp:
        case ActionKind::LadderDown: preview.Colour = Yellow; break;
        case ActionKind::FireAt:
            preview.Colour = Red;
            preview.PreviewTarget = node.As<action::FireAt>()->Fire.Target.Value;
            break;
        case ActionKind::Marker7:
        case ActionKind::ThrowGrenade:
        case ActionKind::LaunchGrenade: preview.Colour = Red; break;
        case ActionKind::FireAtCharacter:
            preview.Colour = Red;
            preview.PreviewTarget = node.As<action::FireAtCharacter>()->Target.Value;
            time -= node.Remaining;
            break;
        case ActionKind::PickUp:
            preview.Colour = node.As<action::PickUp>()->GroundObject == -1 ? White : Yellow;
            break;
        case ActionKind::MeleeAttack: {
            preview.Colour = Red;
            preview.PreviewTarget = node.As<action::MeleeAttack>()->Melee.Target.Value;
            for (const ActionNode& before : queue) {
                if (&before == &node) break;
                if (before.Is(ActionKind::Move) || before.Is(ActionKind::Turn) ||
                    before.Is(ActionKind::SetPose) || before.Is(ActionKind::MeleeAttack))
                    time += before.Remaining;
            }
            break;
        }
        default: break;
    }
    if (!(time >= 0) || (kind == ActionKind::Wait && time > 0)) time = 0;
    preview.Time = time;
}

}  // namespace

Random& PlayerController::OrderRandom() { return m_TrialRandom ? *m_TrialRandom : GameRandom(); }

void PlayerController::PreviewOrder(OrderPreview& preview) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    if (!m_Host.CameraIdle() || m_Host.CameraPathRunning() || !m_Host.InMainScreen()) {
        preview.Mode = M::None;
        preview.ActionKind = int(ActionKind::Wait);
        preview.Caption = -1;
        return;
    }
    bool shift = m_Host.KeyDown(VirtualKey::Shift);
    bool ctrl = m_Host.KeyDown(VirtualKey::Control);
    bool alt = m_Host.KeyDown(VirtualKey::Alt);
    int subject = main->Id().Value;
    int pose = static_cast<int>(main->CurrentPose());
    int gait = static_cast<int>(main->CurWalkType());
    bool busy = main->HasActions();
    // The same click gives another order once the man has walked off, stopped or changed his
    // pose, though the pointer has not moved.
    bool sameSubject = preview.Subject == subject && preview.SubjectPose == pose &&
                       preview.SubjectGait == gait && preview.SubjectBusy == busy;
    if (preview.CursorX == m_CursorX && preview.CursorY == m_CursorY && preview.Mode == m_Mode &&
        preview.ShiftHeld == shift && preview.CtrlHeld == ctrl && preview.AltHeld == alt &&
        sameSubject && MoveRepeatTimer <= 0)
        return;

    preview.CursorX = m_CursorX;
    preview.CursorY = m_CursorY;
    preview.Mode = m_Mode;
    preview.ShiftHeld = shift;
    preview.CtrlHeld = ctrl;
    preview.AltHeld = alt;
    preview.Subject = subject;
    preview.SubjectPose = pose;
    preview.SubjectGait = gait;
    preview.SubjectBusy = busy;
    preview.PreviewTarget = -1;
    preview.ActionKind = int(ActionKind::Wait);
    preview.Caption = -1;
    preview.MoveClass = 0;
    preview.Colour = Green;
    std::size_t depth = m_Saved.size();
    PushMode();
    {
        // What the click draws comes from a copy of the game's generator: the preview shows what
        // the click would do now, and the game draws the same numbers as without it.
        Random random = GameRandom();
        m_TrialRandom = &random;
        OrderTrial trial(*main, OrderTrialKind::Preview);
        TrialEffects effects;
        Handler().PreviewClick(*this, effects);
        if (Monster* still = MainSelectedCharacter(); still == main && main->HasActions()) {
            ReadQueue(main->Actions(), preview);
            main->CancelActions(CancelScope::KeepUncancellable);
        }
        m_TrialRandom = nullptr;
    }
    if (m_Saved.size() > depth) PopMode();
}

}  // namespace w9
