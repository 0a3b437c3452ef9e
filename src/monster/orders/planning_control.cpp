// Planning control: under the hard pause the player lays out the main character's orders one by
// one. Each order runs at once on the live world, so that the player sees where the character
// will stand and what it will hold, and a copy of it is kept. Leaving the mode puts the world and
// the character back as they were and hands the copies to the queue.
#include <algorithm>

#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/inventory/item_panels.h"
#include "core/base/installed.h"
#include "items/container.h"
#include "monster/character_passes.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/orders/planning_world.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

// The nodes that one planning frame can run at once; a queue that keeps growing while it runs
// is cut there.
constexpr int MaxNodesPerPlanningFrame = 4096;

// Separates the planned orders; it does nothing when it runs.
ActionNode MakePlanMarker() {
    ActionNode marker{action::WeaponCommand{weapon_command::PlanMarker}, {}, {}, 0};
    marker.Total = 0;
    marker.Remaining = 0;
    marker.Cancellable = true;
    marker.NetworkId = -1;
    return marker;
}

bool IsPlanMarker(const ActionNode& node) {
    const auto* command = node.As<action::WeaponCommand>();
    return command && command->Command == weapon_command::PlanMarker;
}

void RestorePauses(int flags) {
    PauseState* pause = FindPause();
    if (!pause) return;
    pause->RequestPause((flags & PauseBit::Pause) != 0);
    pause->RequestHardPause((flags & PauseBit::Hard) != 0);
    pause->SetAutoPause((flags & PauseBit::Auto) != 0);
}

}  // namespace

bool MonsterOrders::HasPlanMarker() const {
    const ActionList& queue = SelfOf(*this).Actions();
    return std::any_of(queue.begin(), queue.end(), IsPlanMarker);
}

void MonsterOrders::RequestControl() {
    if (m_ControlState != 0) return;
    AskForControl();
}

void MonsterOrders::AskForControl() {
    PauseState* pause = FindPause();
    // While the game runs in slow motion a network game has no planning.
    if (IsMultiplayerGame() && pause && pause->SlowMotionMode()) return;
    ControllerMode mode = CurrentControllerMode();
    if (mode == ControllerMode::CarryingItem) return;
    if (mode == ControllerMode::ContextMenu) {
        PlayerController* controller = FindPlayerController();
        if (controller && controller->SavedModeCount() > 0) controller->PopMode();
    }
    m_ControlState = 2;
    m_SavedPauseFlags = pause ? pause->FlagsWord() : 0;
    if (!pause || pause->HardPause()) return EnterControl();
    // The hard pause brings the mode in when it comes on (at once outside a network game).
    pause->RequestHardPause(true);
}

void MonsterOrders::EnterControl() {
    Monster& self = SelfOf(*this);
    m_ControlState = 1;
    PlanningCounter = 0;
    m_PlanWasCreeping = IsCreeping(self.CurWalkType());
    CloseGroundWindow();

    self.CancelActions(CancelScope::KeepUncancellable);
    m_PlanKeptActions.clear();
    m_PlanKeptActions.splice(m_PlanKeptActions.end(), self.Actions());
    PlanningRecords.clear();

    m_PlanSnapshot = std::make_shared<PlanningSnapshot>(self.Inventory(), self.ItemInTransit());

    // A grenade throw that could not be cancelled has, in the planned world, already left the
    // hands; the saved pockets still hold it.
    bool throwsGrenade =
        std::any_of(m_PlanKeptActions.begin(), m_PlanKeptActions.end(),
                    [](const ActionNode& node) { return node.Is(ActionKind::ThrowGrenade); });
    if (throwsGrenade) {
        Pocket* hands =
            self.Inventory() ? self.Inventory()->FindPocket(PocketKind::Hands) : nullptr;
        if (hands && !hands->Empty()) {
            hands->Remove(hands->Items().front().Held.get());
            self.ReleaseHandModel();
        }
    }

    self.Actions().push_back(MakePlanMarker());
    m_PlanSavedOrientation = self.Orientation();
    m_PlanSavedPosition = self.Position();
    self.SetPoseNow(self.CurrentPose(), self.CurWalkType());
    m_PlanSavedPose = self.CurrentPose();
    m_PlanSavedMoveMode = self.CurWalkType();
}

void MonsterOrders::LeaveControl() {
    Monster& self = SelfOf(*this);
    if (m_ControlState != 1) return;

    // What the planning queue still holds goes first, so that nothing it drops stays in the
    // world that comes back.
    self.CancelActions(CancelScope::All);
    if (m_PlanSnapshot) m_PlanSnapshot->RestoreWorld();

    // Reloads and item uses were only tried out: the pockets go back to how they were.
    std::erase_if(PlanningRecords, [](const ActionNode& node) {
        return node.Is(ActionKind::Reload) || node.Is(ActionKind::UseItem);
    });
    for (ActionNode& node : PlanningRecords) node.NetworkId = -1;

    FireMode aimMode = self.AimMode();
    if (m_PlanSnapshot && self.Inventory()) {
        self.SetInventory(m_PlanSnapshot->CopyInventory());
        self.ReleaseHandModel();
        if (const Item* held = self.ItemInHand()) self.AttachHandModel(held);
    }
    if (m_PlanSnapshot) {
        // An item taken out of a pocket while planning lies in the restored pockets again.
        self.TakeItemInTransit();
        if (std::unique_ptr<Item> item = m_PlanSnapshot->CopyItemInTransit())
            self.SetItemInTransit(std::move(item));
    }
    m_PlanSnapshot.reset();

    self.SetOrientation(m_PlanSavedOrientation);
    self.SetPosition(m_PlanSavedPosition);
    self.ForgetGroundInfo();
    self.SetPoseNow(m_PlanSavedPose, m_PlanSavedMoveMode);
    ActionList planned;
    planned.splice(planned.end(), PlanningRecords);
    self.UpdateAnimation(0.1f, 0.1f, false, true);

    m_ControlState = 0;
    RestorePauses(m_SavedPauseFlags);
    if (m_PlanWasCreeping) {
        self.SetAltMoveMode(1, false);
        self.SetAimModeOnly(aimMode);
    }

    ActionList queue;
    queue.splice(queue.end(), m_PlanKeptActions);
    queue.splice(queue.end(), planned);
    ActionList& actions = self.Actions();
    actions.splice(actions.end(), queue);
}

void MonsterOrders::CancelPlannedActions(const ActionNode* node) {
    Monster& self = SelfOf(*this);
    if (CurrentControllerMode() == ControllerMode::CarryingItem) return;
    if (IsControlled()) {
        // Every planned order goes; planning starts again from where the character stands.
        self.CancelActions(CancelScope::All);
        LeaveControl();
        AskForControl();
        return;
    }
    if (!node) return self.CancelActions(CancelScope::All);

    ActionList& queue = self.Actions();
    auto lastMarker = queue.end();
    auto it = queue.begin();
    for (; it != queue.end(); ++it) {
        if (IsPlanMarker(*it)) lastMarker = it;
        if (&*it == node) break;
    }
    if (it == queue.end() || lastMarker == queue.end()) return;
    ActionList dropped;
    dropped.splice(dropped.end(), queue, lastMarker, queue.end());
    self.ForgetNodes(dropped);
}

void MonsterOrders::JumpToQueuedEnd() {
    Monster& self = SelfOf(*this);
    Vector3 position = self.GetQueuedEndPosition();
    Vector3 orientation = self.GetQueuedEndOrientation();
    self.SetPosition(position);
    self.SetOrientation(orientation);
}

void MonsterOrders::RunPlanningFrame() {
    Monster& self = SelfOf(*this);
    ActionList& queue = self.Actions();
    if (!queue.empty()) {
        ++PlanningCounter;
        JumpToQueuedEnd();
        ActionList copy = queue;
        for (ActionNode& node : copy) {
            // The item of a planned throw is back in the saved pockets once planning ends; the
            // copy does not carry a second one.
            if (auto* thrown = node.As<action::ThrowItem>()) {
                thrown->Throw.Thrown = {};
                thrown->Throw.PlannedCopy = true;
            }
        }
        copy.push_back(MakePlanMarker());
        PlanningRecords.splice(PlanningRecords.end(), copy);
    }

    for (int run = 0; run < MaxNodesPerPlanningFrame && !queue.empty(); ++run) {
        ActionNode* head = &queue.front();
        head->Remaining = 0;
        ActionKind kind = head->Kind();
        self.ExecuteAction(0, true);
        if (self.Head() == head && head->Kind() == kind) self.PopHeadAction();
        // The order may have ended the planning (a pick-up whose object has gone).
        if (!IsControlled()) break;
    }
    if (IsControlled() && !queue.empty()) self.CancelActions(CancelScope::All);

    if (self.IsOnLadder()) {
        self.PlayAnimation(
            self.HasAnimation(Anim::ClimbDownStand) ? Anim::ClimbDownStand : Anim::ClimbUpStand,
            true);
    } else if (FireMode aim = self.AimMode(); aim == FireMode::SnapFire) {
        self.PlayAnimation(Anim::RaimStand, true);
    } else if (aim >= FireMode::RoughFire && aim <= FireMode::AimOptFire) {
        constexpr Anim ByPose[] = {Anim::AimLay, Anim::AimSit, Anim::AimStand};
        self.PlayAnimation(ByPose[int(PoseClass(int(self.CurrentPose())))], true);
    }
    self.UpdateAnimation(UnboundedTime, UnboundedTime, false, true);
    if (!self.HasGroundInfo()) self.UpdateGroundInfo(true);
    self.UpdateWeaponAttachments();
    self.FreeRemovedActions();
}

bool IsSelectedControlled() {
    const Monster* main = MainSelectedCharacter();
    return main && main->IsControlled();
}

void FollowHardPause(bool on) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    if (on && main->ControlState() == 2) return main->EnterControl();
    if (!on && main->IsControlled() && CurrentControllerMode() != ControllerMode::CarryingItem)
        main->LeaveControl();
}

void FinishMainCharacterPlanning() {
    if (Monster* main = MainSelectedCharacter(); main && main->IsControlled()) main->LeaveControl();
}

}  // namespace w9
