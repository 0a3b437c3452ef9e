#include "control/hud/squad_portraits.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include <fmt/format.h>

#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/hud/hud_pictures.h"
#include "control/hud/main_hud.h"
#include "control/orders/squad_orders.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "monster/allegiance.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "platform/system/virtual_keys.h"
#include "quest/quest_events.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr float FirstPortraitY = 15.0f;  // layout pixels
constexpr float PortraitSpacing = 69.0f;
constexpr float SelectBlinkTime = 1.0f;
constexpr float SelectBlinkPeriod = 0.2f;
constexpr int DistanceText = 396;
constexpr Argb NumberColour = 0xFFFFDB8Eu;
constexpr Argb TargetTint = 0xFFFFFF00u;
constexpr Argb White = 0xFFFFFFFFu;
constexpr float EnemyTagEdge = 3;  // layout pixels of the tag's frame on each side

TextureResource* HudTexture(std::string_view name) { return GetTexture(name, {}, true); }

void DrawScaled(TextureResource* picture, float x, float y, float width, float height) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay || !picture || picture->Width <= 0 || picture->Height <= 0) return;
    overlay->QueueSpriteScaled(picture, x, y, width / static_cast<float>(picture->Width),
                               height / static_cast<float>(picture->Height));
}

// While a target is being chosen its portrait blinks yellow in half-second steps.
bool IsBlinkingTarget(MonsterId character) {
    if (CurrentControllerMode() != ControllerMode::Attack) return false;
    const PlayerController* controller = FindPlayerController();
    const MainHud* hud = MainHudWindow();
    return controller && hud && hud->TargetBlinkTimer() < 0 &&
           controller->Params().Target.Character == character;
}

void DrawTargetTint(float x, float y, float width, float height) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    float inset = std::max(1.0f, ScreenScaleX());
    for (int ring = 0; ring < 2; ++ring) {
        float d = static_cast<float>(ring) + inset;
        float left = x + d, top = y + d, right = x + width - d, bottom = y + height - d;
        overlay->QueueScreenLine(left, top, right, top, TargetTint, TargetTint);
        overlay->QueueScreenLine(right, top, right, bottom, TargetTint, TargetTint);
        overlay->QueueScreenLine(right, bottom, left, bottom, TargetTint, TargetTint);
        overlay->QueueScreenLine(left, bottom, left, top, TargetTint, TargetTint);
    }
    overlay->FlushScreenLines();
}

// A seen enemy's tag: its frame, lit while the main mercenary has a line of fire to him, and his
// distance from the main mercenary, yellow while he is the target being chosen.
void DrawEnemyTag(PortraitControl& tag, const Monster& enemy, float frameTime) {
    const Monster* main = MainSelectedCharacter();
    if (!main) return;
    bool inLine = main->CountFiringPoses(enemy, false) > 0;
    tag.SetPicture(inLine ? HudPictures().EnemyFrame : HudPictures().GreyEnemyFrame);
    tag.DrawPictures(frameTime);
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    std::string text = EnemyTagDistanceText(Length(enemy.Position() - main->Position()));
    int edge = static_cast<int>(std::lround(EnemyTagEdge * ScreenScaleX()));
    TagTextPlace place = PlaceEnemyTagText(
        text, tag.X, tag.Y, tag.Width, tag.Height, edge, [](std::string_view line, int font) {
            return std::pair{GetTextWidth(line, font), GetTextHeight(line, font)};
        });
    const PlayerController* controller = FindPlayerController();
    bool chosen = CurrentControllerMode() == ControllerMode::Attack && controller &&
                  controller->Params().Target.Character == enemy.Id();
    overlay->QueueText(place.X, place.Y, text, chosen ? TargetTint : White, place.Font);
}

}  // namespace

std::string EnemyTagDistanceText(float metres) {
    // Written with tenths, 99.95 m would read "100.0 m": whole metres start there.
    if (metres >= 99.95f) return fmt::format("{:.0f} m", metres);
    return fmt::format("{:4.1f} m", metres);
}

TagTextPlace PlaceEnemyTagText(
    std::string_view text, int x, int y, int width, int height, int edge,
    const std::function<std::pair<int, int>(std::string_view, int)>& measure) {
    int font = EnemyTagFont;
    auto [textWidth, textHeight] = measure(text, font);
    if (textWidth > width - 2 * edge) {
        font = EnemyTagSmallFont;
        std::tie(textWidth, textHeight) = measure(text, font);
    }
    return {font, x + (width - textWidth) / 2, y + (height - textHeight) / 2};
}

PortraitControl::PortraitControl(MonsterId character) : Character(character) {
    OnLeftPress = [](GuiControl& c) { PressButton(c); };
    OnLeftRelease = [](GuiControl& c) { ReleasePortrait(static_cast<PortraitControl&>(c)); };
}

void PortraitControl::Draw(float frameTime) {
    if (Hidden) return;
    Monster* member = FindMonsterById(Character, true);
    if (!member) return;
    // A fallen mercenary is off his side but keeps his portrait, greyed.
    bool fallen = member->IsDead() && member->FormerSideIndex() == LocalSideIndex();
    if (!member->IsLocalSide() && !fallen) return DrawEnemyTag(*this, *member, frameTime);
    const TextureResource* face = member->IsDead() && member->FaceDisabledPicture()
                                      ? member->FaceDisabledPicture()
                                      : member->FacePicture();
    float x = static_cast<float>(X);
    float y = static_cast<float>(Y);
    float width = static_cast<float>(Width);
    float height = static_cast<float>(Height);
    DrawScaled(const_cast<TextureResource*>(face), x, y, width, height);

    // Health along the bottom edge, inside the frame.
    const MonsterBody& body = member->Body();
    float share = body.MaxHealth > 0 ? std::clamp(body.Health / body.MaxHealth, 0.0f, 1.0f) : 0;
    float strip = std::max(2.0f, 3 * ScreenScaleY());
    float inset = 2 * ScreenScaleX();
    DrawScaled(HudTexture("bmp\\HUD\\Main\\BarTrough.w9b"), x + inset, y + height - strip - inset,
               width - 2 * inset, strip);
    if (share > 0) {
        DrawScaled(HudTexture("bmp\\HUD\\Main\\HealthFill.w9b"), x + inset,
                   y + height - strip - inset, (width - 2 * inset) * share, strip);
    }
    DrawPictures(frameTime);
    if (IsBlinkingTarget(Character)) DrawTargetTint(x, y, width, height);
    if (member->IsLocalSide()) DrawAutoCameraShortcuts(*member, X, Y, Width);
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find()) {
        overlay->QueueText(X + static_cast<int>(4 * ScreenScaleX()),
                           Y + static_cast<int>(3 * ScreenScaleY()), std::to_string(Number),
                           NumberColour, 1);
    }
}

std::vector<PortraitPlace> LayoutPortraits(std::vector<MonsterId> members, float scaleY) {
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    std::vector<PortraitPlace> places;
    float y = std::round(FirstPortraitY * scaleY);
    int number = 1;
    for (MonsterId member : members) {
        places.push_back({member, number++, static_cast<int>(y)});
        y = std::round(y + PortraitSpacing * scaleY);
    }
    return places;
}

void ArrangeSquadPortraits(std::map<MonsterId, std::unique_ptr<PortraitControl>>& portraits,
                           bool mainChanged) {
    std::vector<MonsterId> members;
    for (Monster* character : SquadInNumberOrder()) members.push_back(character->Id());
    const HudPictureSet& pictures = HudPictures();
    Monster* main = MainSelectedCharacter();
    for (const PortraitPlace& place : LayoutPortraits(members, ScreenScaleY())) {
        std::unique_ptr<PortraitControl>& portrait = portraits[place.Character];
        if (!portrait) portrait = std::make_unique<PortraitControl>(place.Character);
        Monster* member = FindMonsterById(place.Character, true);
        bool isMain = member && member == main;
        portrait->X = 0;
        portrait->Y = place.Y;
        portrait->Number = place.Number;
        portrait->Picture.Blink = pictures.MercFaceFrame;
        portrait->SetPicture(isMain || (member && member->Selected()) ? pictures.SelectedMercFrame
                                                                      : pictures.MercFaceFrame);
        portrait->Hidden = false;
        if (isMain && mainChanged) {
            portrait->BlinkPeriod = SelectBlinkPeriod;
            portrait->BlinkTimeLeft = SelectBlinkTime;
        }
    }
    // Members that left the side keep no portrait.
    for (auto it = portraits.begin(); it != portraits.end();) {
        bool listed = std::find(members.begin(), members.end(), it->first) != members.end();
        it = listed ? std::next(it) : portraits.erase(it);
    }
}

void ReleasePortrait(PortraitControl& portrait) {
    portrait.Captured = false;
    portrait.Pressed = false;
    MainHud* hud = MainHudWindow();
    if (!hud || hud->HitTest(PointerX(), PointerY(), true, false) != &portrait) return;
    Monster* member = FindMonsterById(portrait.Character, true);
    if (!member) return;
    // A click on one of its event icons takes the camera to that event.
    if (member->IsLocalSide()) {
        if (AutoCameraRecord* event = FindAutoCameraShortcutAt(
                PointerX(), PointerY(), *member, portrait.X, portrait.Y, portrait.Width)) {
            RequestAutoCameraEvent(*event);
            return;
        }
    }
    Monster* main = MainSelectedCharacter();
    bool wasMain = member == main;
    if (member->IsLocalSide() && !member->IsDead()) {
        if (!wasMain) {
            for (Monster* other : CharactersInSideOrder()) {
                if (other->IsLocalSide() && other != member) {
                    other->SetSelected(false);
                    other->ClearSelectionHighlight();
                }
            }
            SelectAsMainCharacter(member->Id());
        }
        PostTutorialEvent("Link Pressed");
    }
    if (IsKeyHeld(VirtualKey::Shift) || wasMain) {
        member->IsSeenByCamera();
        if (member->IsLocalSide()) CentreCameraOn(*member);
    } else if (main && member->HasSide() && LocalSideIndex() >= 0 &&
               RelationBetweenSides(LocalSideIndex(), member->SideIndex()) == Relation::Enemy) {
        // An enemy's marker: the camera shows it from the main mercenary's side.
        member->ShowCharacterFrom(main);
    }
}

void CentreCameraOn(const Monster& character) {
    // The flight to the character's remembered view, or to the best view found for it.
    character.CentreCameraOn();
}

CameraLinkControl::CameraLinkControl(int x, int y) {
    X = x;
    Y = y;
}

GuiControl* CameraLinkControl::HitTest(int x, int y, bool useMask, bool rectangleOnly) {
    if (Hidden) return nullptr;
    if (X - Width <= x && x < X && Y <= y && y < Y + Height) return this;
    for (std::size_t i = Children.Size(); i-- > 0;) {
        if (GuiControl* hit = Children.At(i)->HitTest(x, y, useMask, rectangleOnly)) return hit;
    }
    return nullptr;
}

void CameraLinkControl::Draw(float frameTime) {
    if (Hidden) return;
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    HudPictureSet* set = FindHudPictures();
    TextureResource* back = set ? set->LinkBack : nullptr;
    if (!back) {
        back = HudTexture("BMP\\HUD\\Main\\LinkBack.w9b");
        if (set) set->LinkBack = back;
    }
    float left = static_cast<float>(X - Width);
    float top = static_cast<float>(Y);
    if (back) overlay->QueueSprite(back, left, top);
    if (First) {
        float bw = back ? static_cast<float>(back->Width) : 0;
        float bh = back ? static_cast<float>(back->Height) : 0;
        overlay->QueueSprite(First, left + (bw - static_cast<float>(First->Width)) / 2,
                             top + (bh - static_cast<float>(First->Height)) / 2);
        if (Second) {
            overlay->QueueSprite(Second, left - static_cast<float>(Second->Width) / 2, top);
        }
    }
    // Its own picture, the squad number of the character shown, lies right of the face.
    DrawPictures(frameTime);
    for (std::size_t i = 0; i < Children.Size(); ++i) Children.At(i)->Draw(frameTime);
    if (Distance > 0) {
        std::string text =
            FormatDataText(GetLocalString(DistanceText), static_cast<int>(Distance)).Text;
        // In the lower right corner of the background, whose right edge is X.
        int x = static_cast<int>(static_cast<float>(X) -
                                 1.2f * static_cast<float>(GetTextWidth(text, 6)));
        int y = static_cast<int>(static_cast<float>(Y + Height) -
                                 1.2f * static_cast<float>(GetTextHeight(text, 6)));
        overlay->QueueText(x, y, text, 0xFFFFFFFFu, 6);
    }
}

}  // namespace w9
