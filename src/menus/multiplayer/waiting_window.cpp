#include "menus/multiplayer/waiting_window.h"

#include <vector>

#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/gui_control.h"
#include "multiplayer/side_manager.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_resource.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr int TitleText = 579;
constexpr int NotReadyText = 580;
constexpr int LastNameText = 581;
constexpr int TitleFont = 5;
constexpr int NamesFont = 6;
constexpr Argb Ink = 0xFF7D9178u;

std::vector<std::string> SidesNotReady() {
    std::vector<std::string> names;
    if (const SideManager* sides = Sides())
        for (int index = 0; index < sides->Count(); ++index)
            if (!sides->Side(index)->Ready) names.push_back(sides->Side(index)->Player.PlayerName);
    return names;
}

void DrawCentred(std::string_view text, int centreX, int y, int font) {
    Installed<OverlayQueue>::Get().QueueText(centreX - GetTextWidth(text, font) / 2, y, text, Ink,
                                             font);
}

}  // namespace

std::string WaitingForText(std::span<const std::string> names) {
    if (names.empty()) return {};
    std::string text = std::string(GetLocalString(NotReadyText)) + names.front();
    for (std::size_t index = 1; index < names.size(); ++index) {
        text += index + 1 == names.size() ? std::string(GetLocalString(LastNameText)) : ", ";
        text += names[index];
    }
    return text;
}

WaitingWindow::WaitingWindow() : GuiWindow(int(ScreenId::MultiplayerWaiting)) {
    m_Picture = AddControl(std::make_unique<GuiControl>(0, 0, "Main\\Multiplayer\\Waiting.w9b",
                                                        std::string_view{}, std::string_view{}));
    DefaultControl = m_Picture;
}

void WaitingWindow::Draw(float frameTime) {
    m_Picture->X = (ScreenWidth() - m_Picture->Width) / 2;
    m_Picture->Y = (ScreenHeight() - m_Picture->Height) / 2;
    GuiWindow::Draw(frameTime);
    int centre = m_Picture->X + m_Picture->Width / 2;
    std::string_view title = GetLocalString(TitleText);
    DrawCentred(title, centre,
                m_Picture->Y + (m_Picture->Height / 2 - GetTextHeight(title, TitleFont)) / 2,
                TitleFont);
    std::vector<std::string> names = SidesNotReady();
    std::string waiting = WaitingForText(names);
    if (waiting.empty()) return;
    int height = GetTextHeight(waiting, NamesFont);
    DrawCentred(waiting, centre, m_Picture->Y + (m_Picture->Height * 3 / 2 - height) / 2,
                NamesFont);
}

}  // namespace w9
