#include "menus/multiplayer/spectator_window.h"

#include "control/hud/match_hud.h"
#include "control/input/key_bindings.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/gui_control.h"
#include "menus/multiplayer/statistics_window.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/effect_world.h"
#include "strategy/screens/strategic_map_screen.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

constexpr int WatchingText = 561;
constexpr Argb Yellow = 0xFFFFFF00u;
constexpr int MessageFont = 9;
constexpr float MessageShownSeconds = 2.4f;
constexpr int MessageY = 6;

}  // namespace

SpectatorWindow::SpectatorWindow() : GuiWindow(int(ScreenId::MultiplayerCountdown)) {
    auto cover = std::make_unique<GuiControl>();
    cover->Width = ScreenWidth();
    cover->Height = ScreenHeight();
    DefaultControl = AddControl(std::move(cover));
}

void SpectatorWindow::Draw(float frameTime) {
    if (Hidden() || CurrentWindow() != this) return;
    GuiWindow::Draw(frameTime);
    m_MessageTimer -= frameTime;
    if (m_MessageTimer < 0) {
        m_MessageTimer = MessageSeconds;
        if (EffectWorld* effects = CurrentEffectWorld()) {
            std::string text(GetLocalString(WatchingText));
            int x = (ScreenWidth() - GetTextWidth(text, MessageFont)) / 2;
            CreateTimedMarker(*effects, x, MessageY, std::move(text), Yellow, MessageFont,
                              MessageShownSeconds, 0);
        }
    }
    DrawMatchHud();
}

bool SpectatorWindow::OnKey(int code) {
    if (code == VirtualKey::Escape) {
        SwitchScreen(ScreenId::MainMenu);
        return true;
    }
    if (code == 'Q') {
        OpenMultiplayerStatistics();
        return true;
    }
    const KeyBindings* keys = FindKeyBindings();
    if (keys && keys->CommandForKey(code) == int(KeyCommand::StrategicMap)) {
        if (SwitchScreen(ScreenId::StrategicMap))
            if (StrategicMapScreen* map = CurrentStrategicMap())
                map->SetInfoMode(MapInfoMode::Sector);
        return true;
    }
    return GuiWindow::OnKey(code);
}

}  // namespace w9
