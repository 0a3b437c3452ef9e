#include "control/controller_mode.h"
#include "monster/actions/action_queue.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/world_facts.h"

namespace w9 {
namespace {

bool EndsAt(const ActionNode& node) {
    return node.Is(ActionKind::Move) || node.Is(ActionKind::LadderUp) ||
           node.Is(ActionKind::LadderDown);
}

}  // namespace

Vector3 ActionQueue::GetQueuedEndPosition() const {
    for (auto it = m_Actions.rbegin(); it != m_Actions.rend(); ++it)
        if (EndsAt(*it)) return it->Destination;
    return SelfOf(*this).Position();
}

Vector3 ActionQueue::GetQueuedEndOrientation() const {
    for (auto it = m_Actions.rbegin(); it != m_Actions.rend(); ++it)
        if (it->Is(ActionKind::Turn)) return it->Destination;
    return SelfOf(*this).Orientation();
}

void ActionQueue::SetQueuedEndPosition(const Vector3& point) {
    for (auto it = m_Actions.rbegin(); it != m_Actions.rend(); ++it) {
        if (EndsAt(*it) || it->Is(ActionKind::PlayMotion)) {
            it->Destination = point;
            return;
        }
    }
    SelfOf(*this).SetPosition(point);
}

Pose ActionQueue::GetQueuedPose() const {
    for (auto it = m_Actions.rbegin(); it != m_Actions.rend(); ++it) {
        if (const auto* pose = it->As<action::SetPose>()) return pose->Wanted;
        if (it->Is(ActionKind::WakeUp)) return Pose::Stand;
    }
    return SelfOf(*this).CurrentPose();
}

MoveMode ActionQueue::GetQueuedMoveMode() const {
    for (auto it = m_Actions.rbegin(); it != m_Actions.rend(); ++it)
        if (const auto* pose = it->As<action::SetPose>()) return pose->Mode;
    return SelfOf(*this).CurWalkType();
}

int ActionQueue::GetQueuedLadder() const {
    // A node that takes the character off its ladder leaves it on none.
    for (auto it = m_Actions.rbegin(); it != m_Actions.rend(); ++it) {
        if (const auto* up = it->As<action::LadderUp>()) return up->Climb ? up->Ladder : -1;
        if (const auto* down = it->As<action::LadderDown>()) return down->Climb ? -1 : down->Ladder;
    }
    return SelfOf(*this).OnLadderId();
}

const ActionNode* ActionQueue::GetLastAction() const {
    return m_Actions.empty() ? nullptr : &m_Actions.back();
}

bool ActionQueue::IsMovingOrWaitingForMeet() const {
    for (auto it = m_Actions.begin(); it != m_Actions.end(); ++it) {
        if (it->Is(ActionKind::Move) || it->Is(ActionKind::PlayMotion)) return true;
        const auto* pause = it->As<action::Pause>();
        if (!pause || !pause->WaitedFor) continue;
        for (auto later = std::next(it); later != m_Actions.end(); ++later)
            if (later->Is(ActionKind::MeetCharacter)) return true;
        return false;
    }
    return false;
}

bool ActionQueue::IsReadyForCommand() const {
    const Monster& self = SelfOf(*this);
    if (self.IsControlled() || !OnMainHud()) return true;
    if (self.IsOnLadder() || self.PendingItem || self.Body().Sleeping) return false;
    ControllerMode controller = CurrentControllerMode();
    if (IsAutoPaused() && controller != ControllerMode::CarryingItem &&
        controller != ControllerMode::ContextMenu)
        return false;
    const ActionNode* head = Head();
    if (!head) return true;
    return head->Divisible || head->Is(ActionKind::UseItem) || head->Is(ActionKind::MoveItem) ||
           head->Is(ActionKind::WeaponCommand);
}

FireMode ActionQueue::GetEffectiveAimMode(bool scanAll) const {
    auto modeOf = [](const ActionNode& node) -> std::optional<FireMode> {
        if (const auto* wait = node.As<action::Wait>()) return wait->WatchMode;
        if (const auto* fire = node.As<action::FireAt>()) return fire->Fire.Mode;
        return std::nullopt;
    };
    if (const ActionNode* head = Head()) {
        if (auto mode = modeOf(*head)) return *mode;
        if (scanAll)
            for (const ActionNode& node : m_Actions)
                if (auto mode = modeOf(node)) return *mode;
    }
    return SelfOf(*this).AimMode();
}

int ActionQueue::SetQueuedGait(Pose pose, MoveMode mode) {
    Monster& self = SelfOf(*this);
    MoveMode current = self.CurWalkType();
    if (mode == MoveMode::Creep &&
        (current == MoveMode::Run || current == MoveMode::Sprint || current == MoveMode::RunCreep))
        mode = MoveMode::RunCreep;
    int result = -1;
    bool changed = false;
    for (ActionNode& node : m_Actions) {
        node.Rebase();
        int* animation = nullptr;
        int motion = MotionMove;
        if (auto* move = node.As<action::Move>()) animation = &move->Animation;
        if (auto* turn = node.As<action::Turn>()) {
            animation = &turn->Animation;
            motion = MotionTurn;
        }
        if (!animation) continue;
        DecodedMotion decoded = DecodeMoveAnimation(*animation);
        result = decoded.Motion;
        if (decoded.Mode > MoveMode::RunCreep) continue;  // not a motion of walking or stepping
        if (decoded.PoseValue == pose && decoded.Mode == mode) continue;
        // Back and side steps stay what they are.
        MoveMode wanted = IsBackOrSideStep(decoded.Mode) ? decoded.Mode : mode;
        *animation = ChooseAnimationForPose(motion, wanted, pose, self.IsWounded(),
                                            decoded.Right.value_or(false));
        self.SetActionDuration(node);
        changed = true;
    }
    return changed ? 0 : result;
}

}  // namespace w9
