#include "control/hud/match_hud.h"

#include <fmt/format.h>

#include "control/inventory/item_pictures.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/match/match_step.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

constexpr Argb Yellow = 0xFFFFFF00u;
constexpr Argb Green = 0xFF00FF00u;
constexpr Argb Red = 0xFFFF0000u;
constexpr int ClockFont = 9;
constexpr int OwnerFont = 2;

int ScaledX(float x) { return int(x * ScreenScaleX()); }
int ScaledY(float y) { return int(y * ScreenScaleY()); }

const Item* HeldTrophy(const SideManager& sides, int side, std::string_view type) {
    for (MonsterId id : sides.Members(side)) {
        const Monster* member = FindMonsterById(id);
        const Item* held = member ? member->ItemInHand() : nullptr;
        if (held && held->Type().Name == type) return held;
    }
    return nullptr;
}

void DrawTrophyOwner(const SideManager& sides, const ScenarioRules& rules, OverlayQueue& overlay) {
    const MPSide* owner = sides.Side(rules.TrophyOwner);
    if (!owner) return;
    const Scenario& scenario = sides.CurrentScenario();
    int x = ScaledX(100), y = ScaledY(20);
    int width = 0;
    if (const Item* trophy = HeldTrophy(sides, rules.TrophyOwner, scenario.ObjectiveItemType)) {
        if (TextureResource* picture = ItemPicture(*trophy)) {
            overlay.QueueSprite(picture, float(x), float(y));
            width = picture->Width;
        }
    }
    Argb ink =
        sides.RelationOf(sides.LocalSide(), rules.TrophyOwner) == Relation::Friend ? Green : Red;
    int left = x + width + ScaledX(10);
    overlay.QueueText(left, y + ScaledY(8), owner->Player.PlayerName, ink, OwnerFont);
    int seconds = int(rules.TimeLeftToOwn);
    overlay.QueueText(left, y + ScaledY(20), fmt::format("{}:{:02}", seconds / 60, seconds % 60),
                      ink, OwnerFont);
}

}  // namespace

std::string MatchTimeText(float seconds) {
    int whole = int(seconds);
    int hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    if (hours > 0) return fmt::format("{}:{:02}:{:02}", hours, minutes, rest);
    return fmt::format("{:02}:{:02}", minutes, rest);
}

void DrawMatchHud() {
    const SideManager* sides = Sides();
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!sides || !overlay) return;
    const ScenarioRules& rules = sides->CurrentScenario().Rules;
    if (rules.TimeLimit > 0)
        overlay->QueueText(ScaledX(132), ScaledY(2), MatchTimeText(rules.TimeLimit), Yellow,
                           ClockFont);
    if (rules.GameType == MatchType::Trophy) DrawTrophyOwner(*sides, rules, *overlay);
}

}  // namespace w9
