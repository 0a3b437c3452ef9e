#include "control/hud/fire_trigger_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/hud/hud_pictures.h"
#include "control/player_input.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

// Layout pixels of the 800 x 600 screen.
constexpr float RowHeight = 25.78125f;
constexpr float ColumnWidth = 25.78125f;
constexpr float BurstBarHeight = 14.0625f;
constexpr float EmptyHeight = 23.4375f;
constexpr float TableLeft = 32.8125f;
constexpr float TableTop = 17.1875f;
constexpr float BarInset = 7.03125f;
constexpr float BarTall = 13.28125f;
constexpr float BottomInset = 7.03125f;
constexpr float HeaderHeight = 10.15625f;
constexpr float TopHeight = 6.25f;
constexpr float AttachmentX = 110.15625f;

constexpr int FireTypeNameBase = 149;
// The names of the aim kinds, kind 1 first.
constexpr int AimKindNameBase = 156;
constexpr int BurstHintText = 900;

// The rows of the table, snap to optical.
constexpr std::array<FireMode, 4> AimKinds = {FireMode::SnapFire, FireMode::RoughFire,
                                              FireMode::AimFire, FireMode::AimOptFire};

TextureResource* TriggerPicture(std::string_view name) {
    return GetBmpTexture(name, "HUD\\FireTrigger\\");
}

bool HoldsFirearm(const Monster& character) {
    if (HoldsRocketWeapon(character)) return false;
    const Item* held = character.ItemInHand();
    if (!held || held->Type().Kind != ItemKind::Weapon) return false;
    return IsFirearmClass(held->Type().Firing.Class);
}

bool FiresBursts(const Item* weapon) { return weapon && weapon->Type().Firing.Burst; }

// Whether the weapon has what a fire type spends: its own rounds, or those of the under-barrel
// attachment; a bayonet needs none.
bool HasRoundsForFireMode(const Item& weapon, TriggerMode fireType) {
    switch (fireType) {
        case TriggerMode::UnderBarrel:
        case TriggerMode::GrenadeLauncher: {
            const Item* launcher = weapon.FindAttachment(AttachmentKind::ILauncher);
            return launcher && launcher->GetRounds() > 0;
        }
        case TriggerMode::Bayonet: return true;
        default: return weapon.GetRounds() > 0;
    }
}

// The group of cell pictures: snap, rough, aimed (also the optical sight), and the launcher.
int CellGroup(FireMode aimKind, TriggerMode fireType) {
    if (fireType == TriggerMode::GrenadeLauncher) return 3;
    return std::clamp(int(aimKind) - 1, 0, 2);
}

}  // namespace

bool HoldsRocketWeapon(const Monster& character) {
    const Item* held = character.ItemInHand();
    if (!held || held->Type().Kind != ItemKind::Weapon) return false;
    if (held->Type().Firing.Class == WeaponClass::Launcher) return true;
    const Item* tube = held->FindAttachment(AttachmentKind::ILauncher);
    const ItemType* round = tube ? tube->GetAmmoType() : nullptr;
    return tube && tube->Type().Firing.IsLauncher && round && IsRocket(*round);
}

TriggerMode AttachmentFireType(const Monster& character) {
    const Item* held = character.ItemInHand();
    if (!held) return TriggerMode::None;
    // An under-barrel attachment is a grenade launcher or, firing shot, a shotgun.
    if (const Item* underBarrel = held->FindAttachment(AttachmentKind::ILauncher)) {
        return underBarrel->Type().Firing.IsLauncher ? TriggerMode::GrenadeLauncher
                                                     : TriggerMode::UnderBarrel;
    }
    if (held->FindAttachment(AttachmentKind::Bayonet)) return TriggerMode::Bayonet;
    return TriggerMode::None;
}

bool FireTriggerPanel::Update(Monster& character) {
    float sy = ScreenScaleY();
    RowMarks.fill(false);
    Table.Clear();
    Height = EmptyHeight * sy;
    ColumnTypes[3] = AttachmentFireType(character);
    if (!HoldsFirearm(character)) return false;

    const HudPictureSet& pictures = HudPictures();
    const Item& weapon = *character.ItemInHand();
    FireMode firstAim = FireMode::None;
    TriggerMode firstType = TriggerMode::None;
    for (FireMode aim : AimKinds) {
        std::array<TableCell, 4> cells;
        for (int c = 0; c < 4; ++c) {
            cells[static_cast<std::size_t>(c)] = pictures.TriggerDisabled;
            TriggerMode type = ColumnTypes[static_cast<std::size_t>(c)];
            if (!character.IsFireModeAvailable(aim, type)) continue;
            bool current = character.CursorAimingType == aim && character.CursorBurstType == type;
            int state = (HasRoundsForFireMode(weapon, type) ? 1 : 0) + (current ? 2 : 0);
            cells[static_cast<std::size_t>(c)] =
                pictures.FireMode[static_cast<std::size_t>(CellGroup(aim, type))]
                                 [static_cast<std::size_t>(state)];
            if (firstAim == FireMode::None) {
                firstAim = aim;
                firstType = type;
            }
            RowMarks[static_cast<std::size_t>(aim)] = true;
        }
        if (!RowMarks[static_cast<std::size_t>(aim)]) continue;
        int row = Table.AddRow(cells, Table.DefaultColour) - 1;
        for (int c = 0; c < 4; ++c) {
            TriggerMode type = ColumnTypes[static_cast<std::size_t>(c)];
            if (!character.IsFireModeAvailable(aim, type)) continue;
            std::string note =
                FormatDataText("%s, %s", GetLocalString(FireTypeNameBase + int(type)),
                               GetLocalString(AimKindNameBase + int(aim)))
                    .Text;
            Table.SetCellNote(row, c, note);
        }
        Height += RowHeight * sy;
    }
    if (firstAim != FireMode::None &&
        (!character.IsFireModeAvailable(character.CursorAimingType, character.CursorBurstType) ||
         character.CursorAimingType == FireMode::Launcher)) {
        character.CursorAimingType = firstAim;
        if (!character.IsFireModeAvailable(firstAim, character.CursorBurstType)) {
            character.CursorBurstType = firstType;
        }
        return Update(character);
    }
    const Item* held = character.ItemInHand();
    if (FiresBursts(held) && held->GetRounds() > 1) Height += BurstBarHeight * sy;
    return true;
}

void FireTriggerPanel::Layout(GuiControl& panel, Monster& character) {
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    Table.X = static_cast<int>(std::lround(static_cast<float>(panel.X) + TableLeft * sx));
    Table.Y = static_cast<int>(std::lround(static_cast<float>(panel.Y) + TableTop * sy - 5));
    const Item* held = character.ItemInHand();
    if (Bar) {
        Bar->Hidden = true;
        if (FiresBursts(held)) {
            int capacity = std::max(1, held->GetRoundCapacity());
            character.FireTuningBurst = std::clamp(character.FireTuningBurst, 1, capacity);
            int rounds = held->GetRounds();
            Bar->Maximum = static_cast<float>(rounds);
            Bar->Minimum = static_cast<float>(std::min(1, rounds));
            Bar->Position = static_cast<float>(std::min(character.FireTuningBurst, rounds));
            Bar->Hidden = rounds < 2;
            Bar->UpdateVisibility();
            Bar->Hidden = rounds < 2;
        }
        Bar->Disabled = false;
        Bar->OffsetX = static_cast<int>(BarInset * sx);
        Bar->OffsetY = static_cast<int>(Height - 20.3125f * sy);
        Bar->X = panel.X + Bar->OffsetX;
        Bar->Y = panel.Y + Bar->OffsetY;
    }
    TextureResource* attachment =
        ColumnTypes[3] == TriggerMode::UnderBarrel       ? TriggerPicture("FTA_ShotGun.w9b")
        : ColumnTypes[3] == TriggerMode::GrenadeLauncher ? TriggerPicture("FTA_GrCup.w9b")
        : ColumnTypes[3] == TriggerMode::Bayonet         ? TriggerPicture("FTA_Bayonet.w9b")
                                                         : nullptr;
    if (HudPictureSet* set = FindHudPictures()) set->TriggerAttachment = attachment;
    BuildSprites(panel);
}

void FireTriggerPanel::BuildSprites(const GuiControl& panel) {
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    const HudPictureSet& pictures = HudPictures();
    Sprites.clear();
    float x = static_cast<float>(panel.X);
    float y = static_cast<float>(panel.Y) + Height - BottomInset * sy;
    auto add = [&](TextureResource* picture, float px, float py) {
        if (picture) Sprites.push_back({picture, std::round(px), std::round(py)});
    };
    add(pictures.TriggerBottom, x, y);
    if (Bar && !Bar->Hidden) {
        y -= BarTall * sy;
        add(pictures.TriggerBarLine, x, y);
    }
    for (auto aim = AimKinds.rbegin(); aim != AimKinds.rend(); ++aim) {
        if (!RowMarks[static_cast<std::size_t>(*aim)]) continue;
        y -= RowHeight * sy;
        add(TriggerPicture("FT_L" + std::to_string(int(*aim)) + ".w9b"), x, y);
    }
    y -= HeaderHeight * sy;
    add(TriggerPicture("FT_BurstSel.w9b"), x, y);
    if (pictures.TriggerAttachment) add(pictures.TriggerAttachment, x + AttachmentX * sx, y + 1);
    y -= TopHeight * sy;
    add(pictures.TriggerTop, x, y);
}

bool FireTriggerPanel::ModeAt(int x, int y, FireMode& aimKind, TriggerMode& fireType) const {
    int row = Table.RowAt(x, y);
    if (row < 0) return false;
    int column = std::max(0, Table.ColumnAt(x, y));
    int marked = -1;
    for (FireMode aim : AimKinds) {
        if (RowMarks[static_cast<std::size_t>(aim)] && ++marked == row) {
            aimKind = aim;
            fireType = ColumnTypes[static_cast<std::size_t>(std::min(column, 3))];
            return true;
        }
    }
    return false;
}

void FireTriggerPanel::Draw(const GuiControl&) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    for (const Sprite& sprite : Sprites) overlay->QueueSprite(sprite.Picture, sprite.X, sprite.Y);
    Table.Draw();
}

BurstLengthBar::BurstLengthBar()
    : ScrollBar(0, 0, "FireTrigger\\FT_TBarBack.w9b", "FireTrigger\\FT_TBarBack.w9b") {
    Thumb = TriggerPicture("FT_TBar.w9b");
    ThumbPressed = Thumb;
    Minimum = 1;
    Position = 3;
    WholeNumbers = true;
    OnLeftPress = [this](GuiControl&) { GrabThumb(); };
    OnLeftRelease = [this](GuiControl&) {
        Pressed = Checked = false;
        if (Monster* main = MainSelectedCharacter()) {
            main->FireTuningBurst = static_cast<int>(Position);
        }
    };
}

void BurstLengthBar::Draw(float frameTime) {
    if (Hidden) return;
    ScrollBar::Draw(frameTime);
    ClampPosition();
    Monster* main = MainSelectedCharacter();
    if (main) main->FireTuningBurst = static_cast<int>(Position);
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay || !Thumb) return;

    float thumbX = ThumbStart();
    float thumbY = std::round(static_cast<float>(Y + MarginY));
    float thumbWidth = ThumbLength();
    float left = static_cast<float>(X);
    float right = static_cast<float>(X + Width);
    int spread = 0;
    if (main && Maximum > 0.001f) {
        spread = GetBurstLengthSpread(static_cast<int>(Position), static_cast<int>(Maximum), *main);
    }
    // The lengths the spread allows, in pixels either side of the thumb.
    float spreadPixels =
        Maximum > 0.001f
            ? static_cast<float>(static_cast<int>(
                  static_cast<float>(spread) * (static_cast<float>(Width) - thumbWidth) / Maximum))
            : 0;
    // The bar's picture is drawn for the screen, so its size stands for the layout's.
    float tall = static_cast<float>(Height);
    auto fill = [&](std::string_view name, float x, float width) {
        TextureResource* picture = TriggerPicture(name);
        if (!picture || width <= 0 || picture->Width <= 0 || picture->Height <= 0) return;
        overlay->QueueSpriteScaled(picture, x, thumbY, width / static_cast<float>(picture->Width),
                                   tall / static_cast<float>(picture->Height));
    };
    TextureResource* leftEnd = TriggerPicture("FT_RangeLB.w9b");
    TextureResource* rightEnd = TriggerPicture("FT_RangeRB.w9b");
    float leftEndWidth = leftEnd ? static_cast<float>(leftEnd->Width) : 0;
    float rightEndWidth = rightEnd ? static_cast<float>(rightEnd->Width) : 0;
    if (thumbX >= left + leftEndWidth) {
        float width = 0;
        if (thumbX > left + leftEndWidth) {
            width = std::min(std::round(spreadPixels), thumbX - (left + leftEndWidth));
            fill("FT_RangeFill_l.w9b", thumbX - width, width);
        }
        if (leftEnd) overlay->QueueSprite(leftEnd, thumbX - width - leftEndWidth, thumbY);
    }
    float thumbRight = thumbX + thumbWidth;
    if (thumbRight <= right - rightEndWidth) {
        float width = std::min(std::round(spreadPixels), right - rightEndWidth - thumbRight);
        fill("FT_RangeFill_r.w9b", thumbRight, width);
        if (rightEnd) overlay->QueueSprite(rightEnd, thumbRight + width, thumbY);
    }
    std::string text = FormatDataText("%i", static_cast<int>(Position)).Text;
    overlay->QueueText(static_cast<int>(thumbX) + 3, Y + 1, text, 0xFFFFFFFFu, 2);
}

int BurstSpread(int length, int rounds, int experience) {
    if (length >= rounds) return 0;
    float share = 0.2f - 0.01f * 0.19f * static_cast<float>(experience);
    return static_cast<int>(share * static_cast<float>(length) + 1);
}

int GetBurstLengthSpread(int length, int rounds, const Monster& shooter) {
    return BurstSpread(length, rounds, shooter.Skills()[Skill::EXP]);
}

}  // namespace w9
