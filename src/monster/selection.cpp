#include "monster/selection.h"

#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "quest/quest_events.h"
#include "world/command_queue.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr std::string_view AttentionPhrase = "Attention Sound ";
constexpr std::string_view NewMainSelectedEvent = "New MainSelected ";
constexpr float AttentionChance = 0.5f;

bool OnScreen(ScreenId screen) {
    const GameMode* mode = FindGameMode();
    return mode && mode->Is(screen);
}

bool InTutorial() {
    const GameMode* mode = FindGameMode();
    return mode && mode->Type() == GameType::Tutorial;
}

bool LevelLoading() {
    const CommandQueue* commands = Installed<CommandQueue>::Find();
    return commands && commands->IsLoading();
}

MonsterId MainSelectedId() {
    const MonsterRegistry* registry = Characters();
    return registry ? registry->MainSelected : MonsterId{};
}

void SetMainSelected(MonsterId id) {
    if (MonsterRegistry* registry = Characters()) registry->MainSelected = id;
}

void SetPortraitFlash(bool flash) {
    if (MonsterRegistry* registry = Characters()) registry->PortraitFlash = flash;
}

}  // namespace

Monster* MainSelectedCharacter() { return FindMonsterById(MainSelectedId()); }

bool IsMainSelected(const Monster& character) {
    MonsterId main = MainSelectedId();
    return main.IsValid() && character.Id() == main;
}

bool HasSelectedCharacter() { return MainSelectedCharacter() != nullptr; }

bool PortraitFlash() {
    const MonsterRegistry* registry = Characters();
    return registry && registry->PortraitFlash;
}

bool MainCharacterEyes(EyeState& eyes) {
    const Monster* main = MainSelectedCharacter();
    if (!main) return false;
    eyes.VisionFactor = main->HearVisCam[2];
    eyes.Blinded = main->Body().HeadWounded;  // a head wound is what blinds
    eyes.NightVisionDevice = main->GetNightVisionDevice(false, true) != nullptr;
    return true;
}

void SelectMainCharacter(Monster* chosen) {
    // Without a controller (as in tests) only the selection itself changes.
    PlayerController* controller = FindPlayerController();
    if (controller && controller->Mode() == ControllerMode::CarryingItem &&
        !OnScreen(ScreenId::Shop))
        return;
    Monster* old = MainSelectedCharacter();
    bool changed = chosen != old;
    bool onHud = controller && OnScreen(ScreenId::MainHud);
    if (old && onHud && changed) {
        if (controller->Mode() == ControllerMode::ContextMenu && controller->SavedModeCount() > 0)
            controller->PopMode();
        if (old->IsControlled()) old->LeaveControl();
    }
    SetMainSelected(chosen ? chosen->Id() : MonsterId{});
    if (chosen && onHud && InTutorial())
        PostTutorialEvent(std::string(NewMainSelectedEvent) + chosen->Name());
    if (!onHud) return;
    MainHud* hud = MainHudWindow();
    if (!hud) return;
    // The fire-trigger pictures and panel show what the new main character holds.
    hud->RefreshFireTrigger();
    // A choice of this player alone: the remark draws from the sounds' generator, not the game's.
    if (changed && chosen && !IsGamePaused() && !LevelLoading() &&
        SoundRandom().Unit() < AttentionChance)
        chosen->SayPhrase(AttentionPhrase);
    hud->OnMainSelectedChanged();
}

void SelectAsMainCharacter(MonsterId character) {
    if (Monster* chosen = FindMonsterById(character)) {
        chosen->SelectAsMain();
    } else if (!character.IsValid()) {
        SelectMainCharacter(nullptr);
    }
}

void ClearMainSelection() { SetMainSelected(MonsterId{}); }

void ReselectMainCharacter() { SelectMainCharacter(MainSelectedCharacter()); }

void Monster::SelectAsMain() {
    if (!IsLocalSide() || IsDead()) return;
    Monster* old = MainSelectedCharacter();
    bool announce = old != this;
    // The view of the one left is worth keeping: the camera can come back to it.
    if (old) old->RememberSelectionView();
    if (old && old != this) SetPortraitFlash(true);
    for (Monster* member : CharactersInSideOrder())
        if (member->IsLocalSide()) member->ClearSelectionHighlight();
    ApplySelectionHighlight(announce);
    SelectMainCharacter(this);
}

void Monster::SelectAsMainQuiet() {
    SelectAsMain();
    SetPortraitFlash(false);
}

}  // namespace w9
