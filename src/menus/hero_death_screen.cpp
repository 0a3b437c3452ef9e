#include "menus/hero_death_screen.h"

#include <algorithm>

#include "audio/game_sounds.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/game_folder.h"
#include "core/files/game_path.h"
#include "core/settings/config.h"
#include "gui/gui_context.h"
#include "menus/console.h"
#include "menus/menu_screen.h"
#include "platform/gfx/device.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/video/video_texture.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr int CaptionSlot = 1;
constexpr Argb CaptionColour = 0xFFFFFFFFu;
constexpr int CaptionBottomGap = 10;

bool VideosShown() {
    Config* config = Installed<Config>::Find();
    return config && config->ShowVideo;
}

}  // namespace

HeroDeathScreen::HeroDeathScreen() : GuiWindow(static_cast<int>(ScreenId::HeroDeath)) {}

HeroDeathScreen::~HeroDeathScreen() {
    SetMouseLook(false);
    CloseVideo();
}

bool HeroDeathScreen::PlayVideo(std::string_view file, std::function<void()> onEnd,
                                bool fitToScreen) {
    CloseVideo();
    m_OnEnd = std::move(onEnd);
    m_Returned = false;
    m_Scale = 1.0f;
    if (!VideosShown()) {
        SetMouseLook(false);
        Finish();
        return false;
    }
    TextureCache* cache = Installed<TextureCache>::Find();
    auto video = cache ? std::make_unique<VideoTexture>(*cache) : nullptr;
    if (!video || !video->Open(GamePath(file), BeginVideoSound())) {
        // A video that cannot play counts as ended: the screen does not stay black.
        SetMouseLook(false);
        Finish();
        return false;
    }
    m_Video = std::move(video);
    // The first frame is there at once.
    m_Video->UpdateWithAlpha(0.0, 255);
    if (fitToScreen) {
        m_Scale =
            std::min(static_cast<float>(ScreenWidth()) / static_cast<float>(m_Video->Width()),
                     static_cast<float>(ScreenHeight()) / static_cast<float>(m_Video->Height()));
    }
    SetMouseLook(true);
    return true;
}

void HeroDeathScreen::SetCaption(std::string_view text) {
    m_Caption.clear();
    while (!text.empty() && m_Caption.size() < MaxCaptionLines) {
        std::size_t end = text.find('^');
        std::string_view line = text.substr(0, end);
        m_Caption.emplace_back(line.substr(0, MaxCaptionLength));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool HeroDeathScreen::OnKey(int code) {
    // The pointer's re-check that every frame sends is no key: it leaves the video playing.
    if (code == WindowInput::Recheck) return false;
    SetMouseLook(false);
    Finish();
    return true;
}

void HeroDeathScreen::Stop() {
    SetMouseLook(false);
    CloseVideo();
    m_OnEnd = {};
    m_Returned = true;
}

void HeroDeathScreen::CloseVideo() { m_Video.reset(); }

void HeroDeathScreen::Finish() {
    CloseVideo();
    if (m_Returned) return;
    m_Returned = true;
    // The return function may replace this screen; nothing here is touched after it.
    std::function<void()> onEnd = std::move(m_OnEnd);
    if (onEnd) onEnd();
}

void HeroDeathScreen::Draw(float frameTime) {
    if (!m_Video) return;
    if (m_Video->IsFinished()) {
        SetMouseLook(false);
        return Finish();
    }
    m_Video->UpdateWithAlpha(frameTime, 255);
    float width = static_cast<float>(m_Video->Width()) * m_Scale;
    float height = static_cast<float>(m_Video->Height()) * m_Scale;
    Installed<OverlayQueue>::Get().QueueSpriteScaled(
        m_Video->Resource(), (static_cast<float>(ScreenWidth()) - width) / 2,
        (static_cast<float>(ScreenHeight()) - height) / 2, m_Scale, m_Scale);
    DrawCaption();
}

void HeroDeathScreen::DrawCaption() {
    if (m_Caption.empty()) return;
    int lineHeight = GetTextHeight("H", CaptionSlot);
    int widest = 0;
    for (const std::string& line : m_Caption) {
        widest = std::max(widest, GetTextWidth(line, CaptionSlot));
    }
    int x = (ScreenWidth() - widest) / 2;
    int count = static_cast<int>(m_Caption.size());
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    for (int i = 0; i < count; ++i) {
        int y = ScreenHeight() - lineHeight * count - CaptionBottomGap + i * lineHeight;
        overlay.QueueText(x, y, m_Caption[i], CaptionColour, CaptionSlot);
    }
}

// The death video fitted to the screen; the main menu follows (at once with ShowVideo off).
void StartHeroDeathScreen(std::string_view caption) {
    if (!SwitchScreen(ScreenId::HeroDeath)) return;
    auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen());
    if (!screen) return;
    screen->SetCaption(caption);
    screen->PlayVideo(
        HeroDeathScreen::DeathVideo, [] { SwitchScreenAfterFrame(ScreenId::MainMenu); }, true);
}

bool PlayVideoScreen(const char* file, std::function<void()> finished) {
    if (!VideosShown() || !SwitchScreen(ScreenId::HeroDeath)) return false;
    auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen());
    // The caller runs its own follow-up when the video does not play.
    if (!screen || !screen->PlayVideo(file, {}, true)) return false;
    screen->SetReturn(std::move(finished));
    return true;
}

void CloseVideoScreen() {
    if (auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen())) screen->Stop();
}

}  // namespace w9
