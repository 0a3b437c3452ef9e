// The item information panel's page of figures for each kind of item, the rating words over a
// weapon's figures, and the figures of another weapon compared with the shown one.
#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "control/inventory/item_info_layout.h"
#include "control/inventory/item_info_screen.h"
#include "control/inventory/item_pictures.h"
#include "gui/gui_window.h"
#include "items/item_database.h"
#include "render/overlay/font_table.h"

namespace w9 {

using namespace item_info;

namespace {

float WeaponValue(const ItemType& type, WeaponProperty property) {
    switch (property) {
        case WeaponProperty::Resource: return type.Resource;
        case WeaponProperty::DirtResource: return type.DirtResource;
        case WeaponProperty::SingleFireTime: return type.Firing.SingleFireTime;
        case WeaponProperty::BurstFireTime: return type.Firing.BurstFireTime;
        case WeaponProperty::PrepareTime: return type.Firing.PrepareTime;
        case WeaponProperty::Balance: return type.Firing.Balance;
        case WeaponProperty::GrenadeReach: return type.Grenade.FragmentRange;
        case WeaponProperty::GrenadeRadius: return type.Grenade.Radius;
    }
    return 0;
}

bool LowerIsBetter(WeaponProperty property) {
    return property == WeaponProperty::SingleFireTime ||
           property == WeaponProperty::BurstFireTime || property == WeaponProperty::PrepareTime;
}

std::vector<const ItemType*> AllItemTypes() {
    std::vector<const ItemType*> types;
    const ItemDatabase& database = ItemTypes();
    for (int i = 0; i < database.Count(); ++i)
        if (const ItemType* type = database.At(i)) types.push_back(type);
    return types;
}

std::string RatingWord(const ItemType& type, WeaponProperty property) {
    return std::string(
        GetLocalString(Text::RatingWord + RateWeaponProperty(type, property, AllItemTypes())));
}

}  // namespace

int RateWeaponProperty(const ItemType& weapon, WeaponProperty property,
                       const std::vector<const ItemType*>& types) {
    float value = WeaponValue(weapon, property);
    float lowest = value, highest = value;
    for (const ItemType* other : types) {
        if (!other || other->Kind != ItemKind::Weapon || other->Firing.Class != weapon.Firing.Class)
            continue;
        lowest = std::min(lowest, WeaponValue(*other, property));
        highest = std::max(highest, WeaponValue(*other, property));
    }
    if (!(highest > lowest)) return 5;
    int rating = std::clamp(static_cast<int>((value - lowest) / ((highest - lowest) * 0.2f)), 0, 5);
    return LowerIsBetter(property) ? 5 - rating : rating;
}

float ItemInfoScreen::FigureLineHeight() {
    // Lines a text height apart, closer on a small screen, where the longest page would run
    // out of its well.
    float fitting = FY(FiguresWellBottom - StatsTop) / MostFigureLines;
    return std::min(static_cast<float>(GetTextHeight("T", StatFont)), std::floor(fitting));
}

void ItemInfoScreen::DrawLine(int line, std::string_view label, std::string_view value,
                              float valueColumn, int hintHolder, std::string_view hint) {
    float lineHeight = FigureLineHeight();
    float x = static_cast<float>(X) + FX(16);
    float y = m_LinesTop + static_cast<float>(line) * lineHeight;
    QueueText(x, y, label, LabelColour, StatFont);
    QueueText(x + valueColumn, y, value, White, StatFont);
    m_StatsBottom = std::max(m_StatsBottom, y + lineHeight);
    if (hintHolder > 0 && m_PlacingHints)
        PlaceRatingHint(hintHolder, x + valueColumn, y, value, hint);
}

void ItemInfoScreen::PlaceRatingHint(int holder, float x, float y, std::string_view value,
                                     std::string_view hint) {
    GuiControl& control = *m_StatHints[static_cast<std::size_t>(holder - 1)];
    control.X = static_cast<int>(x);
    control.Y = static_cast<int>(y);
    control.OffsetX = control.X - X;
    control.OffsetY = control.Y - Y;
    control.Width = std::max(1, GetTextWidth(value, StatFont));
    control.Height = std::max(1, static_cast<int>(FigureLineHeight()));
    control.Hidden = false;
    if (GuiWindow* window = CurrentWindow())
        window->SetControlHint(control, hint);
    else
        control.SetHint(hint);
}

float ItemInfoScreen::FiguresWellFoot() const {
    return static_cast<float>(Y) + FY(FiguresWellBottom);
}

float ItemInfoScreen::LowerTop(float layoutTop) const {
    auto top = static_cast<float>(Y);
    return std::max({top + FY(layoutTop), top + FY(LowerWellTop + 3), m_StatsBottom + FY(4)});
}

void ItemInfoScreen::DrawStatistics(const Item& item, const HitChanceCurve* figureSource) {
    const ItemType& type = item.Type();
    const FiringData& firing = type.Firing;
    int line = 0;
    auto column = [](int text) {
        return static_cast<float>(GetTextWidth(GetLocalString(text), StatFont)) + FX(8);
    };
    // A hand grenade's page, and that of a box of launcher rounds, which are grenades too.
    auto grenadePage = [&](bool box) {
        const GrenadeData& grenade = type.Grenade;
        float width = column(Text::FuseAndDelay);
        int holder = 1;
        if (grenade.Fragments > 0)
            DrawLine(line++, GetLocalString(Text::Fragments),
                     fmt::format("{}", grenade.Fragments) + (box ? " " : "") +
                         Local(Text::ToMetres, static_cast<int>(grenade.FragmentRange)) +
                         std::string(GetLocalString(Text::Around)),
                     width, holder++, RatingWord(type, WeaponProperty::GrenadeReach));
        DrawLine(line++, GetLocalString(Text::BlastRadius),
                 Local(Text::ToMetres, static_cast<int>(grenade.Radius)), width, holder,
                 RatingWord(type, WeaponProperty::GrenadeRadius));
        float delay = (grenade.DelayMin + grenade.DelayMax) / 2;
        DrawLine(line++, GetLocalString(Text::FuseAndDelay),
                 Local(Text::Seconds, (grenade.FuseMin + grenade.FuseMax) / 2.0) +
                     (delay > 0 ? Local(Text::SecondTime, static_cast<double>(delay))
                                : std::string(" / - ")),
                 width);
    };
    switch (type.Kind) {
        case ItemKind::Weapon:
            if (firing.Class == WeaponClass::Grenade) {
                grenadePage(false);
                break;
            }
            {
                float width = column(Text::WearAndDirt);
                if (figureSource) {
                    const HitChanceCurve& figures = *figureSource;
                    DrawLine(line++, GetLocalString(Text::Reach), fmt::format("{}", figures.Reach),
                             width);
                    if (firing.Class != WeaponClass::Launcher && type.Calibre != "None")
                        DrawLine(line++, GetLocalString(Text::Range),
                                 fmt::format("{} - {}", static_cast<int>(figures.RangeLow),
                                             static_cast<int>(figures.RangeHigh)),
                                 width);
                }
                DrawLine(line++, GetLocalString(Text::WearAndDirt),
                         Local(Text::Pair, static_cast<int>(type.Resource * 0.01f),
                               static_cast<int>(type.DirtResource * 0.001f)),
                         width, 3,
                         RatingWord(type, WeaponProperty::Resource) + " / " +
                             RatingWord(type, WeaponProperty::DirtResource));
                std::string times =
                    (firing.Single
                         ? Local(Text::FireTimeValue, static_cast<double>(firing.SingleFireTime)) +
                               " /"
                         : std::string(" - /")) +
                    (firing.Burst ? " " + Local(Text::FireTimeValue,
                                                static_cast<double>(firing.BurstFireTime))
                                  : std::string(" - "));
                // The missing mode adds nothing to the hint.
                std::string timesHint =
                    (firing.Single ? RatingWord(type, WeaponProperty::SingleFireTime) + " "
                                   : std::string()) +
                    "/ " +
                    (firing.Burst ? RatingWord(type, WeaponProperty::BurstFireTime) + " "
                                  : std::string());
                DrawLine(line++, GetLocalString(Text::FireTime), times,
                         column(Text::FireTimeColumn), 4, timesHint);
                DrawLine(line++, GetLocalString(Text::ReadyLabel),
                         Local(Text::ReadyValue, static_cast<double>(firing.PrepareTime)), width, 2,
                         RatingWord(type, WeaponProperty::PrepareTime));
                DrawLine(line++, GetLocalString(Text::Balance),
                         fmt::format("{}", static_cast<int>(firing.Balance * 100)), width, 1,
                         RatingWord(type, WeaponProperty::Balance));
                if (firing.CutOff >= 1)
                    DrawLine(line++, GetLocalString(Text::Burst),
                             Local(Text::BurstRounds, firing.CutOff), width);
            }
            break;
        case ItemKind::Ammunition: {
            if (type.Grenade.Present) {
                grenadePage(true);
                break;
            }
            const AmmoData& ammo = type.Ammo;
            float width = column(Text::Energy);
            double energy = 0.0005 * ammo.Mass * ammo.MuzzleSpeed * ammo.MuzzleSpeed;
            DrawLine(line++, GetLocalString(Text::Mass),
                     Local(Text::MassValue, static_cast<double>(ammo.Mass)), width);
            DrawLine(line++, GetLocalString(Text::Speed),
                     fmt::format("{:3.1f} {}", ammo.MuzzleSpeed, GetLocalString(Text::SpeedUnit)),
                     width);
            DrawLine(line++, GetLocalString(Text::Energy),
                     fmt::format("{:4.1f} / {:4.1f}", energy * ammo.DamageFactor,
                                 energy * ammo.ShockFactor),
                     width);
            DrawLine(line++, GetLocalString(Text::Piercing),
                     fmt::format("{:4.1f}", energy * ammo.PiercingFactor), width);
            break;
        }
        case ItemKind::Clip: {
            float width = column(Text::Capacity);
            DrawLine(line++, GetLocalString(Text::Calibre), type.Calibre, width);
            DrawLine(line++, GetLocalString(Text::Capacity), fmt::format("{}", type.Capacity),
                     width);
            break;
        }
        case ItemKind::Attachment: {
            float width = column(Text::DeviceReach);
            switch (type.AttachmentKindOf) {
                case AttachmentKind::Scope:
                    // A scope reaches as far as it lets one notice; one without that figure
                    // keeps the reach of a plain sight.
                    DrawLine(line++, GetLocalString(Text::DeviceReach),
                             Local(Text::Metres,
                                   static_cast<int>(firing.SightRange > 0 ? firing.SightRange
                                                                          : type.Reach)),
                             width);
                    if (firing.FieldOfView > 0)
                        DrawLine(line++, GetLocalString(Text::ViewAngle),
                                 fmt::format("{:3.2f} ", firing.FieldOfView), width);
                    break;
                case AttachmentKind::Laser:
                case AttachmentKind::Light:
                    DrawLine(line++, GetLocalString(Text::DeviceReach),
                             Local(Text::Metres, static_cast<int>(type.Reach)), width);
                    if (!type.BeamVisible)
                        DrawLine(line++, GetLocalString(Text::BeamUnseen), "", 0);
                    break;
                case AttachmentKind::Silencer:
                    DrawLine(line++, GetLocalString(Text::Silencing),
                             fmt::format("{} %", static_cast<int>(type.Silencing * 100)), width);
                    break;
                case AttachmentKind::ILauncher:
                    DrawLine(line++, GetLocalString(Text::Rounds),
                             fmt::format("{}", item.GetRoundCapacity()), width);
                    break;
                default: break;
            }
            break;
        }
        case ItemKind::Mine: {
            const MineData& mine = type.Mine;
            float width = column(Text::Fragments);
            int kind = static_cast<int>(mine.Type);
            std::string name = kind >= 0 && kind <= 3
                                   ? std::string(GetLocalString(Text::MineTypeName + kind))
                                   : std::string();
            if (mine.Type != MineType::String && mine.BurstAngle > 0 && mine.BurstAngle < 5.969026f)
                name += GetLocalString(Text::Directed);
            DrawLine(line++, GetLocalString(Text::Trigger), name, width);
            if (mine.Type == MineType::String) break;
            DrawLine(line++, GetLocalString(Text::Blast),
                     Local(Text::Pair, static_cast<int>(mine.ExplForce),
                           static_cast<int>(mine.ExplWaveDist)),
                     width);
            DrawLine(line++, GetLocalString(Text::Fragments),
                     fmt::format("{}", mine.ShiversCount) +
                         Local(Text::ToMetres, static_cast<int>(mine.ShiversDist)) +
                         std::string(GetLocalString(Text::Around)),
                     width);
            DrawLine(line++, GetLocalString(Text::ArmsIn),
                     Local(Text::Seconds, static_cast<double>(mine.ActivationTime)), width);
            break;
        }
        case ItemKind::BodyArmour:
        case ItemKind::HeadArmour:
        case ItemKind::FaceArmour:
        case ItemKind::SlotArmour: {
            // A table of at most three zones under five headers.
            constexpr std::array<float, 5> Columns = {0, 25, 90, 175, 215};
            auto cell = [&](int row, int col, const std::string& text, Argb colour) {
                float lineHeight = FY(12);
                QueueText(static_cast<float>(X) + FX(16 + Columns[static_cast<std::size_t>(col)]),
                          m_LinesTop + static_cast<float>(row) * lineHeight, text, colour,
                          StatFont);
                m_StatsBottom =
                    std::max(m_StatsBottom, m_LinesTop + static_cast<float>(row + 1) * lineHeight);
            };
            for (int col = 0; col < 5; ++col)
                cell(0, col, std::string(GetLocalString(Text::ArmourHeader + col)), LabelColour);
            for (std::size_t zone = 0; zone < type.Zones.size() && zone < 3; ++zone) {
                const ArmourZone& z = type.Zones[zone];
                int row = static_cast<int>(zone) + 1;
                cell(row, 0, fmt::format("{}", zone + 1), White);
                cell(row, 1,
                     std::string(GetLocalString(Text::Material + static_cast<int>(z.Material))),
                     White);
                cell(
                    row, 2,
                    fmt::format("{} ({}%)", GetLocalString(Text::Side + static_cast<int>(z.Side)),
                                static_cast<int>(item.ZoneCondition(static_cast<int>(zone)) * 100)),
                    White);
                cell(row, 3, fmt::format("{:.0f}/{:.0f}", z.Penetration, z.Stopping), White);
                cell(row, 4,
                     fmt::format("{}% / {}%", static_cast<int>(z.BluntHealth * 100),
                                 static_cast<int>(z.BluntStamina * 100)),
                     White);
            }
            return;
        }
        default: break;
    }
}

bool ItemInfoScreen::SetCompareItem(const Item& item) {
    if (Hidden || !m_Item || !IsComparableWeapon(item)) return false;
    m_Compare = item.Clone(true);
    m_CompareFigures = ComputeHitChanceCurve(nullptr, *m_Compare, FireMode::None);
    return true;
}

bool ItemInfoScreen::IsComparableWeapon(const Item& item) {
    return item.Kind() == ItemKind::Weapon && item.Type().Firing.Class != WeaponClass::Grenade;
}

bool ItemInfoScreen::OffersComparisonWith(const Item& item) const {
    return !Hidden && m_Item && &item != m_Original && IsComparableWeapon(*m_Item) &&
           IsComparableWeapon(item);
}

void ItemInfoScreen::DrawComparison() {
    // The compared weapon's name in green over its figures, in the lower well.
    float top = LowerTop(DescriptionTop);
    QueueText(static_cast<float>(X) + FX(DescriptionLeft), top, m_Compare->Type().Name, Green, 6);
    m_LinesTop = top + static_cast<float>(GetTextHeight("T", 6)) + FY(3);
    DrawStatistics(*m_Compare, &m_CompareFigures);
}

}  // namespace w9
