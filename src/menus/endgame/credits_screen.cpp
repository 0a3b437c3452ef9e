#include "menus/endgame/credits_screen.h"

#include <algorithm>
#include <array>

#include "audio/game_sounds.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "gui/gui_context.h"
#include "menus/menu_screen.h"
#include "platform/gfx/device.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/overlay_queue.h"
#include "render/overlay/overlay_states.h"
#include "render/overlay/texture_font.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::string_view CreditsFile = "INI\\Credits.ini";

// A picture stretched over the screen, its alpha times the given one, drawn as the overlay draws
// its texts.
void DrawStretched(gfx::Device& device, TextureResource* picture, int alpha) {
    if (!picture || alpha <= 0) return;
    SpriteRect rect{0, picture->Width, 0, picture->Height};
    // A sprite is a rectangle of its master.
    while (picture->IsSprite() && picture->Master) {
        rect = {picture->Rect.Left, picture->Rect.Right, picture->Rect.Top, picture->Rect.Bottom};
        picture = picture->Master;
    }
    float width = picture->Width > 0 ? picture->Width : 1;
    float height = picture->Height > 0 ? picture->Height : 1;
    float u0 = rect.Left / width, u1 = rect.Right / width;
    float v0 = rect.Top / height, v1 = rect.Bottom / height;
    auto right = static_cast<float>(ScreenWidth()) - 0.5f;
    auto bottom = static_cast<float>(ScreenHeight()) - 0.5f;
    Argb colour = (static_cast<Argb>(std::min(alpha, 255)) << 24) | 0x00FFFFFFu;
    std::array<TextVertex, 6> quad = {{
        {-0.5f, -0.5f, 0, 1, colour, u0, v0},
        {right, -0.5f, 0, 1, colour, u1, v0},
        {-0.5f, bottom, 0, 1, colour, u0, v1},
        {-0.5f, bottom, 0, 1, colour, u0, v1},
        {right, -0.5f, 0, 1, colour, u1, v0},
        {right, bottom, 0, 1, colour, u1, v1},
    }};
    SetModulatedOverlayStates(device);
    device.SetTexture(0, TextureOf(picture));
    device.DrawUser(gfx::Primitive::TriangleList,
                    gfx::VertexFormat::PositionTransformed | gfx::VertexFormat::Diffuse |
                        gfx::VertexFormat::Tex1,
                    std::span<const TextVertex>(quad));
}

}  // namespace

float SlideShow::Advance(float frameTime) {
    Time += frameTime;
    if (Time >= ShotPause) {
        Time = 0;
        // Without pictures there is no slide show to move on.
        if (Count > 0) Index = (Index + 1) % Count;
        return 0;
    }
    if (Time >= ShotPause - 1) return Time - (ShotPause - 1);
    return 0;
}

void CreditsContent::Read(TextReader& reader) {
    DefineRichTextNames(reader);
    reader.SkipWord();
    ShotPause = reader.GetFloat();
    reader.SkipWord();
    Speed = reader.GetFloat();
    reader.SkipWord();
    int count = std::clamp(reader.GetInt(), 0, MaxShots);
    Shots.clear();
    for (int i = 0; i < count && reader.HasMoreData(); ++i) {
        Shots.push_back(reader.ReadDelimited('"'));
    }
    reader.SkipWord();
    Items = ReadRichText(reader);
}

CreditsScreen::CreditsScreen() : GuiWindow(static_cast<int>(ScreenId::Credits)) {
    auto decoration =
        std::make_unique<GuiControl>(LayoutX(153), LayoutY(29), "CreateCharHUD\\back.w9b",
                                     std::string_view{}, std::string_view{});
    decoration->OnLeftPress = IgnoreClick;
    decoration->OnLeftRelease = IgnoreClick;
    m_Decoration = AddControl(std::move(decoration));
    m_Scroll = static_cast<float>(ScreenHeight());

    TextReader reader{GamePath(CreditsFile), true};
    CreditsContent content;
    if (reader.HasSource()) content.Read(reader);
    m_Speed = content.Speed;
    m_Slides.ShotPause = content.ShotPause;
    for (const std::string& name : content.Shots) m_Pictures.push_back(GetBmpTexture(name));
    m_Slides.Count = static_cast<int>(m_Pictures.size());
    m_Items = std::move(content.Items);

    SetMouseLook(true);
    PostMusicEvent(MusicEvent::Credits);
}

CreditsScreen::~CreditsScreen() {
    SetMouseLook(false);
    PostMusicEvent(MusicEvent::ChangeGameState);
}

bool CreditsScreen::OnKey(int code) {
    // The pointer's re-check of every frame is no key.
    if (code == WindowInput::Recheck) return false;
    if (code == VirtualKey::Escape) SwitchScreenAfterFrame(ScreenId::MainMenu);
    SetMouseLook(true);
    return true;
}

void CreditsScreen::Draw(float frameTime) {
    m_Scroll -= frameTime * m_Speed;
    float fade = m_Slides.Advance(frameTime);
    DrawSlides(fade);
    if (m_Decoration) m_Decoration->Draw(frameTime);
    DrawItems();
}

void CreditsScreen::DrawSlides(float fade) {
    if (m_Slides.Count <= 0) return;
    TextureResource* shown = m_Pictures[static_cast<std::size_t>(m_Slides.Index)];
    TextureResource* next =
        m_Pictures[static_cast<std::size_t>((m_Slides.Index + 1) % m_Slides.Count)];
    auto shownAlpha = static_cast<int>((1 - fade) * 255);
    auto nextAlpha = static_cast<int>(fade * 255);
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    overlay.QueueDrawCallback(
        [shown, shownAlpha](gfx::Device& device) { DrawStretched(device, shown, shownAlpha); });
    overlay.QueueDrawCallback(
        [next, nextAlpha](gfx::Device& device) { DrawStretched(device, next, nextAlpha); });
}

void CreditsScreen::DrawItems() {
    int screenWidth = ScreenWidth();
    int screenHeight = ScreenHeight();
    int y = static_cast<int>(m_Scroll);
    m_Visible = 0;
    for (const RichTextItem& item : m_Items) {
        int height = RichTextHeight(item);
        if (y + height > 0 && y < screenHeight) {
            DrawRichText(item, (screenWidth - RichTextWidth(item)) / 2, y);
            ++m_Visible;
        }
        if (screenHeight < y + height) break;
        y += height;
    }
    // The whole column has passed: it comes again from the bottom.
    if (m_Visible == 0) m_Scroll = static_cast<float>(ScreenHeight());
}

}  // namespace w9
