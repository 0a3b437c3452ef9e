// The pause budgets of a network game on screen: a panel at the top right with a bar for every
// side that has a player, or "Real-Time" once no side has budget left.
#include <algorithm>

#include "app/application.h"
#include "app/world_links.h"
#include "core/settings/local_strings.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr Argb Red = 0xFFFF0000;
constexpr Argb White = 0xFFFFFFFF;
constexpr Argb TranslucentWhite = 0x80FFFFFF;
constexpr int TextFont = 2;
constexpr int RealTimeFont = 10;
constexpr int NoPlayerText = 676;
constexpr const char* Folder = "bmp\\HUD\\Main\\Multiplayer\\";

// Layout units of the 800 x 600 screen.
constexpr float PanelX = 674;
constexpr float PanelY = 8;
constexpr float LineHeight = 10.9f;
constexpr float BarX = 4;
constexpr float BarY = 2;
constexpr float NameX = 8;
constexpr float RealTimeTop = 8;
constexpr float RealTimeRight = 4;

TextureResource* Picture(const char* name) {
    return GetTexture(std::string(Folder) + name, {}, true);
}

}  // namespace

void WorldLinks::DrawBudgets(const PauseState& pause) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    const FontTable* fonts = Installed<FontTable>::Find();
    if (!overlay || !fonts) return;
    Application& app = App();
    float sx = app.ScreenScaleX();
    float sy = app.ScreenScaleY();

    int local = LocalSideIndex();
    std::vector<int> sides;
    if (PauseState::InSlots(local)) sides.push_back(local);
    float largest = 0;
    bool anyLeft = false;
    for (int side = 0; side < PauseSideSlots; ++side) {
        largest = std::max({largest, pause.Budget(side), pause.RemainingBudget(side)});
        PauseSideInfo info = DescribeSideForPause(side);
        if (info.HasPlayer && pause.RemainingBudget(side) > 0) anyLeft = true;
        if (side != local && info.HasPlayer) sides.push_back(side);
    }
    if (!anyLeft) {
        int width = fonts->TextWidth("Real-Time", RealTimeFont);
        int x = app.ScreenWidth() - width - static_cast<int>(RealTimeRight * sx);
        overlay->QueueText(x, static_cast<int>(RealTimeTop * sy), "Real-Time", Red, RealTimeFont);
        return;
    }
    if (largest <= 0) return;

    float x = PanelX * sx;
    float y = PanelY * sy;
    overlay->QueueSpriteScaled(Picture("Back_Top.w9b"), x, y, sx, sy);
    for (int side : sides) {
        bool pausing = pause.SideFlags(side) != 0;
        overlay->QueueSpriteScaled(Picture("Back_Middle.w9b"), x, y, sx, sy);
        overlay->QueueSpriteScaled(
            Picture(side == local ? "PlayerSideLine.w9b" : "EnemySideLine.w9b"), x, y, sx, sy);
        TextureResource* bar = Picture(pausing ? "RedBar.w9b" : "GreenBar.w9b");
        float barWidth = bar ? bar->Width * sx : 0;
        if (DescribeSideForPause(side).HasPlayer) {
            float share = std::clamp(pause.RemainingBudget(side) / largest, 0.0f, 1.0f);
            overlay->QueueSpriteScaled(bar, x + BarX * sx, y + BarY * sy, sx * share, sy);
            overlay->QueueSpriteScaled(Picture(pausing ? "RedTri.w9b" : "GreenTri.w9b"),
                                       x + BarX * sx + barWidth * share, y + BarY * sy, sx, sy);
            Argb colour = pausing ? Red : side == local ? White : TranslucentWhite;
            std::string name =
                fonts->TruncateString(SideName(side), TextFont, static_cast<int>(barWidth));
            overlay->QueueText(static_cast<int>(x + NameX * sx), static_cast<int>(y), name, colour,
                               TextFont);
        } else {
            overlay->QueueText(static_cast<int>(x + NameX * sx), static_cast<int>(y),
                               GetLocalString(NoPlayerText), White, TextFont);
        }
        y += LineHeight * sy;
    }
    overlay->QueueSpriteScaled(Picture("Back_Bottom.w9b"), x, y, sx, sy);
}

}  // namespace w9
