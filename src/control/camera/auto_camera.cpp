#include "control/camera/auto_camera.h"

#include <array>
#include <string>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/orders/squad_orders.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "quest/quest_events.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "scene/render/camera_view.h"
#include "world/command_queue.h"

namespace w9 {
namespace {

constexpr const char* DefaultRulesFile = "AutoCamera.cfg";
constexpr float IconScale = 0.33333334f;
constexpr int HiddenSlot = 3;
constexpr float TargetRaise = 0.5f;
constexpr float SeenFarther = 1.5f;
// Squad numbers with a sprite of their own.
constexpr int SquadNumberSprites = 6;

constexpr std::array<const char*, AutoCameraEventCount> EventPictures = {
    "BMP\\HUD\\Events\\NoActions.w9b", "BMP\\HUD\\Events\\NoActions.w9b",
    "BMP\\HUD\\Events\\Explosion.w9b", "BMP\\HUD\\Events\\Wound.w9b",
    "BMP\\HUD\\Events\\NewEnemy.w9b",  "BMP\\HUD\\Events\\OldEnemy.w9b",
    "BMP\\HUD\\Events\\UnderFire.w9b", "BMP\\HUD\\Events\\EnemyKilled.w9b",
    "BMP\\HUD\\Events\\Fires.w9b",     "BMP\\HUD\\Events\\Grenade.w9b",
    "BMP\\HUD\\Events\\Sound.w9b",     "BMP\\HUD\\Events\\NoTarget.w9b"};

using Kind = AutoCameraEvent;

bool RuleHas(Kind kind, int flag) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return false;
    return state->Queue.Rules().Has(kind, flag);
}

int MainSelectedId() {
    const Monster* main = MainSelectedCharacter();
    return main ? main->Id().Value : -1;
}

Monster* Resolve(int id) { return id < 0 ? nullptr : FindMonsterById(MonsterId{id}); }

TextureResource* EventPicture(Kind kind) {
    int k = static_cast<int>(kind);
    if (k < 0 || k >= AutoCameraEventCount) return nullptr;
    return GetTexture(EventPictures[k], {}, true);
}

// When the rule asks for it the character becomes the main one (the local side's highlights go);
// quietly, without the portrait's flash.
void SelectForEvent(Kind kind, Monster& character, bool quiet) {
    if (!RuleHas(kind, camera_rule::Select)) return;
    if (quiet) {
        character.SelectAsMainQuiet();
    } else {
        character.SelectAsMain();
    }
}

bool SeenAndInView(const Monster& character) {
    return character.IsSeenByCamera(true) && character.IsInCameraView();
}

// Whether the event is over and goes.
bool IsOver(AutoCameraRecord& event, Monster* character, bool shortcutShows) {
    switch (event.Kind) {
        case Kind::OutOfActions: {
            if (!character || character->Head() || character->IsDead() ||
                character->IsIncapacitated())
                return true;
            bool otherThanMain = character != MainSelectedCharacter() || event.Requested;
            if (!event.Done && otherThanMain && SeenAndInView(*character) && !shortcutShows)
                SelectForEvent(event.Kind, *character, false);
            return false;
        }
        case Kind::EncounteredNewEnemy:
        case Kind::EncounteredOldEnemy: {
            const Monster* other = Resolve(event.Other);
            return !other || event.Done || !character || character->IsDead() || other->IsDead();
        }
        default: return !character || character->IsDead() || event.Done || event.Life <= 0;
    }
}

void FillShortcut(const AutoCameraRecord& event, const Monster& character) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Shortcut.Kind = event.Kind;
    state->Shortcut.Character = character.Id().Value;
    state->Shortcut.Distance = -1;
    switch (event.Kind) {
        case Kind::EncounteredNewEnemy:
        case Kind::EncounteredOldEnemy:
            if (const Monster* other = Resolve(event.Other))
                state->Shortcut.Distance = VectorDistance(character.Position(), other->Position());
            break;
        case Kind::Grenade:
        case Kind::NewSound:
            if (event.Point)
                state->Shortcut.Distance = VectorDistance(character.Position(), *event.Point);
            break;
        default: break;
    }
    state->Shortcut.SquadNumber = SquadNumberOf(character);
    state->Shortcut.Shown = true;
}

}  // namespace

void LoadAutoCameraRules(const char* fileName) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.Rules().KeepWithConfig(true);
    TextReader reader(GamePath(fileName ? fileName : DefaultRulesFile));
    state->Queue.Rules().Load(reader);
}

bool WriteAutoCameraRules() {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return false;
    TextStream stream(GamePath(DefaultRulesFile), false);
    state->Queue.Rules().Write(stream);
    if (std::optional<FileError> error = stream.Close()) {
        LogMessage(LogLevel::Important, "The camera rules were not saved: {}", error->Text());
        return false;
    }
    return true;
}

void InitAutoCamera() {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.Clear();
    LoadAutoCameraRules();
    state->Queue.ForgetLastRemoved();
    state->Queue.SetEnabled(true);
    state->Shortcut = {};
}

AutoCameraRecord* QueueAutoCameraEventAt(float delay, float wait, AutoCameraEvent kind,
                                         int character, int other, float duration,
                                         std::optional<Vector3> point) {
    AutoCameraRecord event;
    event.Wait = wait;
    event.Delay = delay;
    event.Life = delay + duration;
    event.Kind = kind;
    event.Character = character;
    event.Other = other;
    event.Point = point;
    AutoCameraState* state = FindAutoCamera();
    if (!state) return nullptr;
    AutoCameraRecord* queued = state->Queue.Queue(event, MainSelectedId());
    if (queued && kind == Kind::EncounteredNewEnemy) PostTutorialEvent("Encountered New Enemy");
    return queued;
}

void QueueAutoCameraEvent(int event, int character, int other, float seconds,
                          std::optional<Vector3> point) {
    QueueAutoCameraEventAt(0, 0, static_cast<AutoCameraEvent>(event), character, other, seconds,
                           point);
}

bool CameraRulePauses(int rule) {
    return RuleHas(static_cast<AutoCameraEvent>(rule), camera_rule::Pause);
}

bool HasAutoCameraEvent(AutoCameraEvent kind, std::optional<int> character) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return false;
    return state->Queue.Has(kind, character);
}

void RemoveAutoCameraEvents(AutoCameraEvent kind, std::optional<int> character) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.Remove(kind, character);
}

void RemoveAutoCameraEventsOf(int character) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.RemoveOf(character);
}

void RemoveDuePausedAutoCameraEvents() {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.RemoveDuePaused();
}

void ClearAutoCameraQueue() {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.Clear();
    state->Shortcut = {};
}

void FreeAutoCameraEvents() { ClearAutoCameraQueue(); }

void FreeAutoCameraEventsButSightings() {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.ClearAllButSightings();
}

void EnableAutoCamera() {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.SetEnabled(true);
}
void DisableAutoCamera() {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.SetEnabled(false);
}

void SaveAutoCameraQueue(TextStream& out) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    CommandQueue* commands = Installed<CommandQueue>::Find();
    bool entering = commands && commands->Current() == CommandType::EnterLevel;
    state->Queue.Save(out, entering);
}

void LoadAutoCameraQueue(TextReader& in) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    state->Queue.Load(in, [](int id) { return Resolve(id) != nullptr; });
}

const AutoCameraShortcut& CurrentAutoCameraShortcut() {
    static const AutoCameraShortcut none;
    AutoCameraState* state = FindAutoCamera();
    return state ? state->Shortcut : none;
}

TextureResource* AutoCameraEventPicture(AutoCameraEvent kind) { return EventPicture(kind); }

TextureResource* AutoCameraSquadNumberPicture(int squadNumber) {
    if (squadNumber < 1 || squadNumber > SquadNumberSprites) return nullptr;
    return GetTexture("BMP\\HUD\\num" + std::to_string(squadNumber) + ".w9b", {}, true);
}

void StepAutoCamera(float gameStep, float realStep) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    if (!state->Queue.Enabled()) return;
    state->Shortcut.Shown = false;
    AutoCameraRecord* event = state->Queue.Current(true, gameStep);
    Monster* character = event ? Resolve(event->Character) : nullptr;
    if (event && character) {
        bool shortcut = RuleHas(event->Kind, camera_rule::DrawShortcut) && !event->Requested;
        bool shows = shortcut && event->ShortcutTime >= 0;
        if (shows) {
            bool manual = event->Kind == Kind::ManualSelect;
            if (!manual) event->ShortcutTime -= gameStep;
            if (!manual || character != MainSelectedCharacter()) FillShortcut(*event, *character);
        }
        if (IsOver(*event, character, shows)) {
            state->Queue.Retire(event);
        } else if (!shows && !event->Done && event->Due() && event->Wait <= 0) {
            int rule = state->Queue.Rules().Of(event->Kind);
            bool requested = RuleHas(event->Kind, camera_rule::DrawShortcut) && event->Requested;
            if (requested) state->Queue.Rules().Set(event->Kind, rule | camera_rule::MoveCamera);
            PerformAutoCameraEvent(*event, shortcut);
            event->Done = true;
            state->Queue.Rules().Set(event->Kind, rule);
        } else {
            event->Wait -= realStep;
        }
    }
    state->Queue.RunTimers(gameStep);
}

void PerformAutoCameraEvent(AutoCameraRecord& event, bool shortcutOnly) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    if (shortcutOnly) return;
    Monster* character = Resolve(event.Character);
    if (!character) return;
    bool move = RuleHas(event.Kind, camera_rule::MoveCamera);
    const Monster* other = OtherIsCharacter(event.Kind) ? Resolve(event.Other) : nullptr;
    auto quietSelect = [&] { SelectForEvent(event.Kind, *character, true); };
    auto showWith = [&] {
        quietSelect();
        if (!other || (SeenAndInView(*character) && other->IsSeenByCamera(true))) return;
        Vector3 point = other->Position() + Vector3{0, TargetRaise, 0};
        Camera* camera = FindCamera();
        float toCharacter = camera ? VectorDistance(camera->Position(), character->Position()) : 0;
        float toPoint = camera ? VectorDistance(camera->Position(), point) : 0;
        bool show = other->IsInCameraView() &&
                    (other->IsSeenByCamera(true) || SeenFarther * toCharacter > toPoint);
        if (move) character->MoveCameraToShow(point, show, other, true);
    };
    switch (event.Kind) {
        case Kind::OutOfActions:
        case Kind::NoTarget: {
            // Whether it was the main character before this selection made it so.
            bool wasMain = character == MainSelectedCharacter();
            SelectForEvent(event.Kind, *character, false);
            if (wasMain || SeenAndInView(*character)) return;
            if (move) character->MoveCameraToCharacter();
            return;
        }
        case Kind::IsExploded:
        case Kind::UnderFire:
            if (state->Queue.LastRemovedWas(event.Kind, event.Character)) return;
            return showWith();
        case Kind::Wounded:
        case Kind::EncounteredNewEnemy:
        case Kind::EncounteredOldEnemy: return showWith();
        case Kind::Fires:
            if (state->Queue.LastRemovedWas(event.Kind, event.Character)) return;
            [[fallthrough]];
        case Kind::KilledEnemy: {
            bool wasMain = character == MainSelectedCharacter();
            quietSelect();
            if (wasMain || SeenAndInView(*character)) return;
            if (!move) return;
            if (!other) return character->MoveCameraToCharacter();
            Vector3 point = other->Position() + Vector3{0, TargetRaise, 0};
            float distance = 0;
            if (IsPointInCameraView(point, distance, true, true)) return;
            bool friendly =
                event.Kind == Kind::Fires &&
                SideRelation(LocalSideIndex(), character->SideIndex()) == Relation::Friend;
            character->MoveCameraToShow(point, !friendly, other, false);
            return;
        }
        case Kind::Grenade:
        case Kind::NewSound: {
            quietSelect();
            Monster* main = MainSelectedCharacter();
            // A grenade's place is not kept in saves: after a load it moves no camera.
            if (!main || !event.Point) return;
            Vector3 home = main->Position();
            main->SetPosition(*event.Point - Vector3{0, 1, 0});
            if (!main->IsSeenByCamera(true) && move) main->MoveCameraToCharacter();
            main->SetPosition(home);
            return;
        }
        case Kind::ManualSelect: return;
    }
}

void JumpToAutoCameraEvent() {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    if (!state->Queue.Enabled()) return;
    AutoCameraRecord* event = state->Queue.Current(false, 0);
    if (event && RuleHas(event->Kind, camera_rule::DrawShortcut) && event->ShortcutTime >= 0) {
        event->Requested = true;
        event->Done = false;
        return;
    }
    if (Monster* main = MainSelectedCharacter()) {
        main->UpdateCameraSight(main->Position(), RememberedViewKind::None);
    }
    ReturnCameraToRememberedPose();
}

void RequestAutoCameraEvent(AutoCameraRecord& event) {
    AutoCameraState* state = FindAutoCamera();
    if (!state) return;
    if (!state->Queue.Enabled()) return;
    if (!RuleHas(event.Kind, camera_rule::DrawShortcut) || event.ShortcutTime < 0) return;
    event.Requested = true;
    event.Done = false;
}

namespace {

// The character's icons that are drawn, with their rectangles.
template <class Visit>
void ForEachIcon(const Monster& character, int portraitX, int portraitY, int portraitWidth,
                 Visit visit) {
    AutoCameraState* state = FindAutoCamera();
    if (character.IsDead() || !state) return;
    for (AutoCameraRecord* event : state->Queue.ShortcutsOf(character.Id().Value)) {
        if (event->ShortcutSlot >= HiddenSlot) continue;
        TextureResource* picture = EventPicture(event->Kind);
        if (!picture) continue;
        float width = picture->Width * IconScale, height = picture->Height * IconScale;
        float x = float(portraitX + portraitWidth);
        float y = float(portraitY) + float(event->ShortcutSlot) * width;
        if (visit(*event, *picture, x, y, width, height)) return;
    }
}

}  // namespace

void DrawAutoCameraShortcuts(const Monster& character, int portraitX, int portraitY,
                             int portraitWidth) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    ForEachIcon(character, portraitX, portraitY, portraitWidth,
                [&](AutoCameraRecord&, TextureResource& picture, float x, float y, float, float) {
                    overlay->QueueSpriteScaled(&picture, x, y, IconScale, IconScale);
                    return false;
                });
}

AutoCameraRecord* FindAutoCameraShortcutAt(int x, int y, const Monster& character, int portraitX,
                                           int portraitY, int portraitWidth) {
    AutoCameraRecord* found = nullptr;
    ForEachIcon(character, portraitX, portraitY, portraitWidth,
                [&](AutoCameraRecord& event, TextureResource&, float left, float top, float width,
                    float height) {
                    if (x < left || x >= left + width || y < top || y >= top + height) return false;
                    found = &event;
                    return true;
                });
    return found;
}

}  // namespace w9
