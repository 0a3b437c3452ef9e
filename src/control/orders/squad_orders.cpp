// The squad number keys and the settings given to the whole selection.
#include "control/orders/squad_orders.h"

#include <algorithm>

#include "control/camera/auto_camera.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "control/hud/squad_portraits.h"
#include "control/orders/order_targets.h"
#include "core/base/installed.h"
#include "items/item.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// A second press of a squad number within this many real seconds centres the view.
constexpr float DoublePressTime = 0.5f;
// Hand type of a trophy carried in both arms: no running, no creeping with it.
constexpr HandsClass TrophyHandType = HandsClass::Trophy;

std::vector<Monster*> Addressed(bool all) {
    return all ? LocalSideMembers() : SelectedCharacters();
}

bool CarryingSomething(ControllerMode mode) {
    return mode == ControllerMode::CarryingItem || mode == ControllerMode::WindowDrag;
}

bool HoldsTrophy(const Monster& character) {
    const Item* held = character.ItemInHand();
    return held && held->Type().GetHandType() == TrophyHandType;
}

bool StartsWithWait(const Monster& character) {
    const ActionNode* head = character.Head();
    return head && head->Is(ActionKind::Wait);
}

void DropLeadingWait(Monster& character) {
    ActionList& queue = character.Actions();
    if (queue.empty() || !queue.front().Is(ActionKind::Wait)) return;
    ActionList dropped;
    dropped.splice(dropped.end(), queue, queue.begin());
    character.ForgetNodes(dropped);
}

}  // namespace

std::vector<Monster*> SquadInNumberOrder() {
    std::vector<Monster*> squad;
    const MonsterRegistry* registry = Characters();
    // A body leaves its side as it falls; the number it had stays taken while it lies there.
    // When the sides are regrouped every body is laid with a living side, the enemies' with the
    // player's when none of theirs is left: a body counts by the side it fell from alone.
    for (Monster* character : CharactersInSideOrder()) {
        bool corpse = registry && registry->IsCorpse(character->Id());
        if (corpse ? character->FormerSideIndex() == LocalSideIndex() : character->IsLocalSide())
            squad.push_back(character);
    }
    std::sort(squad.begin(), squad.end(),
              [](const Monster* a, const Monster* b) { return a->Id() < b->Id(); });
    return squad;
}

int SquadNumberOf(const Monster& character) {
    std::vector<Monster*> squad = SquadInNumberOrder();
    auto found = std::find(squad.begin(), squad.end(), &character);
    return found == squad.end() ? 0 : int(found - squad.begin()) + 1;
}

void SelectSquadNumber(int number, ControllerMode mode) {
    if (number < 1 || CarryingSomething(mode)) return;
    std::vector<Monster*> members = SquadInNumberOrder();
    if (static_cast<int>(members.size()) < number) return;
    Monster* chosen = members[number - 1];
    if (chosen->IsDead()) return;
    if (chosen == MainSelectedCharacter() && chosen->ReselectTime < DoublePressTime)
        CentreCameraOn(*chosen);
    chosen->ReselectTime = 0;
    chosen->SelectAsMain();
}

void SelectNextSquadNumber(ControllerMode mode) {
    if (CarryingSomething(mode)) return;
    std::vector<Monster*> members = SquadInNumberOrder();
    if (members.empty()) return;
    const Monster* main = MainSelectedCharacter();
    int count = int(members.size());
    int next = main ? SquadNumberOf(*main) : 0;
    // A fallen member keeps his number but is passed over, so that the key goes round the living.
    for (int tried = 0; tried < count; ++tried) {
        next = next % count + 1;
        if (members[next - 1]->IsDead()) continue;
        members[next - 1]->SelectAsMain();
        return;
    }
}

void SetAimModeForIdleSquad(FireMode aimMode) {
    for (Monster* member : LocalSideMembers())
        if (!member->HasActions()) member->ChooseFireMode(aimMode);
}

void ApplyFireModeToSelected(FireMode aimMode) {
    for (Monster* member : SelectedCharacters()) {
        FireMode chosen = aimMode;
        if (chosen == FireMode::AimOptFire &&
            !member->IsFireModeAvailable(chosen, member->CursorBurstType))
            chosen = FireMode::AimFire;
        if (member->HasActions()) {
            if (!StartsWithWait(*member)) continue;
            member->CancelActions(CancelScope::KeepUncancellable);
            if (chosen != FireMode::None) member->AimWithFireMode(chosen);
        } else if (chosen != FireMode::None) {
            member->AimWithFireMode(chosen);
        } else {
            member->ChooseFireMode(FireMode::None);
        }
    }
}

void RaiseWeaponsOfSelected(bool all) {
    for (Monster* member : Addressed(all)) {
        const Item* held = member->ItemInHand();
        if (!held || held->Kind() != ItemKind::Weapon || member->HoldsGrenade()) continue;
        member->ReadyWeapon();
        member->UpdateCameraSight(member->Position(), RememberedViewKind::None);
    }
}

void SetPoseForSelected(Pose pose, MoveMode mode, bool all) {
    Monster* main = MainSelectedCharacter();
    if (!main || main->CannotAct()) return;
    bool fast = mode == MoveMode::Run || mode == MoveMode::Sprint || IsCreeping(mode);
    if (HoldsTrophy(*main) && fast) return;
    const GameMode* screen = FindGameMode();
    if (screen && screen->Is(ScreenId::CharacterInfo)) main->QueueSetPose(pose, mode, false);
    bool controlled = IsSelectedControlled();
    for (Monster* member : Addressed(all)) {
        if (controlled) {
            member->QueueSetPose(pose, mode, true);
            member->UpdateCameraSight(member->Position(), RememberedViewKind::None);
            continue;
        }
        MoveMode gait = mode;
        if (pose == Pose::Lay) {
            gait = MoveMode::Walk;
        } else if (IsCreeping(member->CurWalkType())) {
            // The weapon stays raised.
            if (mode == MoveMode::Walk) gait = MoveMode::Creep;
            if (mode == MoveMode::Run) gait = MoveMode::RunCreep;
        }
        if (!member->HasActions())
            member->UpdateCameraSight(member->Position(), RememberedViewKind::None);
        DropLeadingWait(*member);
        member->QueueSetPose(pose, gait, false);
    }
}

void StopSelected(bool all) {
    Monster* main = MainSelectedCharacter();
    bool mainControlled = main && main->IsControlled();
    for (Monster* member : Addressed(all)) {
        StopRunningGraph(*member);
        member->CancelActions(CancelScope::KeepUncancellable);
        member->LowerWeapon(true);
        member->SetWalkType(MoveMode::Walk);
        if (member == main && mainControlled) member->LeaveControl();
        const ActionNode* head = member->Head();
        if (head && head->Cancellable &&
            (head->Is(ActionKind::FireAt) || head->Is(ActionKind::FireAtCharacter))) {
            ActionList& queue = member->Actions();
            ActionList dropped;
            dropped.splice(dropped.end(), queue, queue.begin());
            member->ForgetNodes(dropped);
        }
        RemoveAutoCameraEvents(AutoCameraEvent::NoTarget, member->Id().Value);
    }
    // The take-aim button comes up again.
    if (MainHud* hud = MainHudWindow())
        if (GuiControl* takeAim = hud->Slot(HudSlot::TakeAim))
            takeAim->Pressed = takeAim->Checked = false;
}

}  // namespace w9
