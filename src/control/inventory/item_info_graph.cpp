// The item information panel's graph: a weapon's hit chance over its range in each aim mode,
// and its fall-off, over a grid.
#include <string>

#include "control/inventory/item_info_layout.h"
#include "control/inventory/item_info_screen.h"
#include "control/inventory/item_pictures.h"
#include "items/hit_chance.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "render/overlay/font_table.h"

namespace w9 {

using namespace item_info;

HitChanceCurve ComputeHitChanceCurve(const Monster* shooter, const Item& weapon, FireMode aimMode) {
    HitChanceCurve curve;
    const FiringData& firing = weapon.Type().Firing;
    curve.RangeLow = firing.EffectiveRange;
    curve.RangeHigh = firing.MaxRange;
    const ItemType* ammo = weapon.GetAmmoType();
    curve.Reach = ammo ? ammo->Firing.Range : static_cast<int>(firing.MaxRange);
    float farthest = firing.MaxRange > 0 ? firing.MaxRange : 100.0f;
    WeaponRange range{firing.EffectiveRange, firing.RangeCurvature, firing.MaxRange};
    for (int i = 0; i < HitCurveSamples; ++i) {
        float distance = farthest * static_cast<float>(i) / (HitCurveSamples - 1);
        float& value = curve.Values[static_cast<std::size_t>(i)];
        if (aimMode == FireMode::None)
            value = 100.0f * RangeFalloff(range, distance);
        else if (shooter)
            value = ComputeHitChanceWithRange(*shooter, &weapon, aimMode, nullptr, distance, 1.0f)
                        .Chance;
    }
    return curve;
}

void ItemInfoScreen::DrawGrid() {
    // The graph keeps its foot, with its caption under it inside the well, and is as tall as
    // the figures above leave it.
    float top = LowerTop(GraphTop);
    float bottom = static_cast<float>(Y) + FY(GraphBottom);
    DrawStretched(InfoPicture("Setka.w9b"), static_cast<float>(X) + FX(GraphLeft), top,
                  FX(GraphWidth), bottom - top);
}

void ItemInfoScreen::DrawGraph() {
    auto left = static_cast<float>(X) + FX(GraphLeft);
    float top = LowerTop(GraphTop);
    float bottom = static_cast<float>(Y) + FY(GraphBottom);
    float height = bottom - top;
    DrawGrid();
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    float labelY = top + FY(4);
    // The fall-off is drawn last, over the chances of the aim kinds.
    for (std::size_t order = 1; order <= m_Curves.size(); ++order) {
        std::size_t kind = order % m_Curves.size();
        const HitChanceCurve& curve = m_Curves[kind];
        float scale = kind == 0 ? 0.01f : 1.0f;
        Argb colour = CurveColours[kind];
        if (overlay) {
            for (int i = 0; i + 1 < HitCurveSamples - 1; ++i) {
                float x0 = left + static_cast<float>(i) * FX(GraphWidth) * 0.005f;
                float x1 = left + static_cast<float>(i + 1) * FX(GraphWidth) * 0.005f;
                float y0 = bottom - curve.Values[static_cast<std::size_t>(i)] * scale * height;
                float y1 = bottom - curve.Values[static_cast<std::size_t>(i + 1)] * scale * height;
                overlay->QueueScreenLine(x0, y0, x1, y1, colour, colour);
            }
            overlay->FlushScreenLines();
        }
        std::string name(GetLocalString(kind == 0 ? Text::FallOffName
                                                  : Text::CurveName + static_cast<int>(kind)));
        QueueText(left + FX(GraphWidth - 4) - static_cast<float>(GetTextWidth(name, 6)), labelY,
                  name, colour, 6);
        labelY += static_cast<float>(GetTextHeight("T", 6)) + FY(3);
    }
    std::string caption = std::string(GetLocalString(Text::GraphCaption)) + " " +
                          Local(Text::GraphRange, static_cast<int>(m_Curves.front().RangeHigh));
    DrawSmallText(left, bottom + FY(3), caption, White);
}

}  // namespace w9
