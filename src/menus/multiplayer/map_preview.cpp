#include "menus/multiplayer/map_preview.h"

#include <cmath>

#include <fmt/format.h>

#include "control/inventory/item_pictures.h"
#include "core/base/installed.h"
#include "core/files/package_reader.h"
#include "core/math/angles.h"
#include "gui/gui_context.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/format/level_index.h"
#include "level/level.h"
#include "menus/menu_screen.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/side_manager.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

constexpr float PlanWidth = 200;  // layout units
constexpr float PlanHeight = 150;
constexpr float SignScale = 0.6f;
// The selected row's soldiers show 21 sixtieths of each second.
constexpr int BlinkShown = 21;
constexpr float DefaultHalfExtent = 100;

TextureResource* HudPicture(const std::string& name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, "HUD\\") : nullptr;
}

}  // namespace

float PlanU(float x, float halfExtent) { return (halfExtent - x) / (2 * halfExtent); }
float PlanV(float z, float halfExtent) { return (z + halfExtent) / (2 * halfExtent); }

MapPreview::MapPreview() = default;
MapPreview::~MapPreview() = default;

float MapPreview::HalfExtent(std::string_view sector) {
    if (sector == m_Sector) return m_HalfExtent;
    m_Sector = std::string(sector);
    m_HalfExtent = DefaultHalfExtent;
    PackageReader package =
        PackageReader::OpenGame(std::string(LevelPackageFolder) + std::string(sector));
    std::optional<std::vector<std::uint8_t>> bytes =
        package.IsOpen() ? package.ReadEntry(LevelIndexEntry) : std::nullopt;
    if (!bytes) return m_HalfExtent;
    TextReader text = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), m_Sector);
    LevelIndex index;
    if (!ReadLevelIndex(text, index)) m_HalfExtent = index.HalfExtent;
    return m_HalfExtent;
}

void MapPreview::DrawPlan(std::string_view sector, float x, float y) {
    TextureResource* plan = HudPicture(fmt::format("LevelPics\\{}.w9b", sector));
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!plan || !overlay || plan->Width <= 0 || plan->Height <= 0) return;
    overlay->QueueSpriteScaled(plan, float(LayoutX(x)), float(LayoutY(y)),
                               float(LayoutX(PlanWidth)) / float(plan->Width),
                               float(LayoutY(PlanHeight)) / float(plan->Height));
}

void MapPreview::DrawSigns(const SideManager& sides, const Scenario& scenario, int selectedSide,
                           float x, float y, float frameTime) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    m_Time += frameTime;
    float half = HalfExtent(scenario.Sector);
    auto at = [&](const Vector3& point, TextureResource* picture, float scale, float angle) {
        float cx = float(LayoutX(x + PlanU(point.X, half) * PlanWidth));
        float cy = float(LayoutY(y + PlanV(point.Z, half) * PlanHeight));
        float sx = scale * ScreenScaleX(), sy = scale * ScreenScaleY();
        overlay->QueueSpriteRotated(picture, cx - float(picture->Width) * sx / 2,
                                    cy - float(picture->Height) * sy / 2, sx, sy, angle);
    };
    bool blinkShown = int(60 * m_Time) % 60 < BlinkShown;
    for (int side = 0; side < sides.Count(); ++side) {
        int role = sides.Side(side)->Player.AssignedToRole;
        if (role < 0 || role >= int(scenario.Roles.size())) continue;
        if (side == selectedSide && !blinkShown) continue;
        const ScenarioRole& played = scenario.Roles[std::size_t(role)];
        TextureResource* sign = HudPicture(
            fmt::format("Menu\\Multiplayer\\SessionConfiguring\\SoldierColor{}.w9b", played.Color));
        if (!sign) continue;
        for (std::size_t slot = 0; slot < played.Soldiers.size(); ++slot) {
            if (!played.SoldierEnabled[slot]) continue;
            const ScenarioSoldier& soldier = played.Soldiers[slot];
            at(soldier.Pos, sign, SignScale, Pi / 2 - HeadingTo(soldier.Pos, soldier.Target));
        }
    }
    const std::vector<Vector3>& places = scenario.Rules.InitialPlaces;
    if (scenario.Rules.GameType != MatchType::Trophy || places.empty()) return;
    if (!m_Trophy || m_Trophy->Type().Name != scenario.ObjectiveItemType) {
        const ItemType* type = ItemTypes().Find(scenario.ObjectiveItemType);
        m_Trophy = type ? std::make_unique<Item>(*type) : nullptr;
    }
    TextureResource* trophy = m_Trophy ? ItemPicture(*m_Trophy) : nullptr;
    if (!trophy) return;
    std::size_t place = std::size_t(m_Time) % places.size();
    at(places[place], trophy, SignScale, 0);
}

}  // namespace w9
