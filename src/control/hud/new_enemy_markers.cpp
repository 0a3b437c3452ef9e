#include "control/hud/new_enemy_markers.h"

#include <memory>

#include "control/hud/hud_pictures.h"
#include "control/hud/squad_portraits.h"
#include "gui/gui_context.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr int ColumnX = 750;
constexpr int ColumnStep = 63;
constexpr int TopY = 390;
constexpr int RowStep = 27;
constexpr int BottomY = 10;

}  // namespace

std::vector<MarkerPlace> NewEnemyMarkerPlaces(std::size_t count, float scaleX, float scaleY) {
    // The steps are whole pixels of the scaled screen.
    int columnStep = static_cast<int>(ColumnStep * scaleX);
    int rowStep = static_cast<int>(RowStep * scaleY);
    int top = static_cast<int>(TopY * scaleY);
    float bottom = BottomY * scaleY;
    std::vector<MarkerPlace> places;
    places.reserve(count);
    int x = static_cast<int>(ColumnX * scaleX);
    int y = top;
    for (std::size_t i = 0; i < count; ++i) {
        places.push_back({x, y});
        y -= rowStep;
        if (y < bottom) {
            x -= columnStep;
            y = top;
        }
    }
    return places;
}

NewEnemyMarkers::NewEnemyMarkers() = default;
NewEnemyMarkers::~NewEnemyMarkers() = default;

void DrawNewEnemyMarkers(const std::vector<MonsterId>& enemies, float frameTime) {
    NewEnemyMarkers* set = FindNewEnemyMarkers();
    if (!set) return;
    auto& markers = set->Markers;
    std::erase_if(markers, [](const auto& entry) { return !FindMonsterById(entry.first, true); });
    for (auto& [id, marker] : markers) marker->Hidden = true;
    std::vector<MarkerPlace> places =
        NewEnemyMarkerPlaces(enemies.size(), ScreenScaleX(), ScreenScaleY());
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        std::unique_ptr<PortraitControl>& marker = markers[enemies[i]];
        if (!marker) {
            marker = std::make_unique<PortraitControl>(enemies[i]);
            marker->SetPicture(HudPictures().EnemyFrame);
        }
        marker->X = places[i].X;
        marker->Y = places[i].Y;
        marker->Hidden = false;
        marker->Draw(frameTime);
    }
}

void FreeNewEnemyMarkers() {
    if (NewEnemyMarkers* set = FindNewEnemyMarkers()) set->Markers.clear();
}

GuiControl* NewEnemyMarkerAt(int x, int y) {
    NewEnemyMarkers* set = FindNewEnemyMarkers();
    if (!set) return nullptr;
    GuiControl* hit = nullptr;
    for (auto& [id, marker] : set->Markers) {
        Monster* enemy = FindMonsterById(id);
        if (marker->Hidden || !enemy || enemy->IsDead()) continue;
        if (GuiControl* found = marker->HitTest(x, y, false, true)) hit = found;
    }
    return hit;
}

}  // namespace w9
