#include "menus/menu_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/game_sounds.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "gui/gui_context.h"
#include "menus/menu_texts.h"
#include "platform/gfx/device.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/command_queue.h"

namespace w9 {

namespace {

constexpr std::string_view ControlFolder = "HUD\\";
constexpr std::string_view Version = "1.13";
constexpr int TextSlot = 1;
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb ShadowBlack = 0xFF000000u;
constexpr float CursorHotSpot = 20;
constexpr std::string_view ShotSound = "GUI\\5,7.wav";
constexpr float ShotSoundDistance = 0.4f;
// The kick of the cursor, in pixels: right by 10 to 17, up by 11 to 18.
constexpr int RecoilRight = 10;
constexpr int RecoilUp = -18;
constexpr int RecoilSpread = 8;

constexpr std::array<float, 2> TargetPlaces[MenuScreen::TargetCount] = {
    {57, 0}, {531, 94}, {414, 215}};

bool IsGrassWidth(int width) { return width == 800 || width == 1024 || width == 1280; }

TextureResource* MenuPicture(std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, ControlFolder) : nullptr;
}

// The texels of a picture in its texture: a sprite's rectangle in its master, or the whole.
gfx::Rect TexelRect(const TextureResource& picture) {
    if (picture.IsSprite()) {
        return {static_cast<int>(picture.Rect.Left), static_cast<int>(picture.Rect.Top),
                static_cast<int>(picture.Rect.Right), static_cast<int>(picture.Rect.Bottom)};
    }
    return {0, 0, static_cast<int>(picture.SourceWidth), static_cast<int>(picture.SourceHeight)};
}

gfx::Color StampTexel(gfx::Color hole, gfx::Color texel) {
    constexpr std::uint32_t Max = 255;
    std::uint32_t alpha = gfx::AlphaOf(hole);
    bool magenta = gfx::RedOf(hole) >= Max - 2 && gfx::BlueOf(hole) >= Max - 2 &&
                   gfx::GreenOf(hole) <= 2 && alpha > Max / 2;
    if (magenta) return texel & 0x00FFFFFFu;
    if (alpha <= 2 || gfx::AlphaOf(texel) < 3) return texel;
    auto mix = [alpha](std::uint32_t h, std::uint32_t t) {
        return (h * alpha + t * (Max - alpha)) / Max;
    };
    return gfx::MakeColor(Max, mix(gfx::RedOf(hole), gfx::RedOf(texel)),
                          mix(gfx::GreenOf(hole), gfx::GreenOf(texel)),
                          mix(gfx::BlueOf(hole), gfx::BlueOf(texel)));
}

}  // namespace

int LayoutX(float x) { return static_cast<int>(std::floor(x * ScreenScaleX() + 0.5f)); }
int LayoutY(float y) { return static_cast<int>(std::floor(y * ScreenScaleY() + 0.5f)); }

std::unique_ptr<GuiControl> MakeMenuButton(float x, float y, std::string_view folder,
                                           std::string_view name, bool withDisabled) {
    std::string base = std::string(folder) + std::string(name);
    auto button = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), base + ".w9b",
                                               base + "_Sel.w9b", std::string_view{});
    button->Picture.Hover = button->Picture.Pressed;
    if (withDisabled) button->Picture.Disabled = MenuPicture(base + "_Dis.w9b");
    button->Toggle = false;
    return button;
}

void ClickAsIfPointed(GuiControl& control) {
    // The release of some buttons acts only while the pointer is over them.
    bool hover = control.Hover;
    control.Hover = true;
    control.OnLeftPress(control);
    control.OnLeftRelease(control);
    control.Hover = hover;
}

MenuScreen::MenuScreen(ScreenId id) : GuiWindow(static_cast<int>(id)) {
    SetHidden(true);
    Cursor.Picture = MenuPicture("Menu\\Cursors\\CurMENUTarget.w9b");
    Cursor.HotSpotX = static_cast<int>(ScreenScaleX() * CursorHotSpot);
    Cursor.HotSpotY = static_cast<int>(ScreenScaleY() * CursorHotSpot);
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        for (int turn = 0; turn < HoleTurns; ++turn) {
            for (int variant = 0; variant < TargetCount; ++variant) {
                m_Holes[turn * TargetCount + variant] = cache->GetTexture(
                    "bmp\\HUD\\Menu\\NewMainMenu\\Holes\\Hole" + std::to_string(turn) + "_" +
                    std::to_string(variant) + ".tga");
            }
        }
        m_PublisherLogo = cache->GetBmpTexture("Tarsel_Logo.w9b");
        m_MakerLogo = cache->GetBmpTexture("Morvane.w9b");
    }
}

MenuScreen::~MenuScreen() {
    if (GuiContext* context = FindGuiContext();
        context && context->Captured == m_Background.get()) {
        context->Captured = nullptr;
    }
}

void MenuScreen::AddTitleBackground() {
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    // Each is put under what came before, so the screen's buttons stay on top.
    auto title = std::make_unique<GuiControl>(
        static_cast<int>(229 * sx), static_cast<int>(507 * sy), "MENU\\NewMainMenu\\Title.w9b",
        "MENU\\NewMainMenu\\Title.w9b", std::string_view{});
    title->Picture.Disabled = title->Picture.Normal;
    m_Title = title.get();
    Children.PushFront(m_Title, std::move(title));

    int width = ScreenWidth();
    std::string grassName =
        "MENU\\NewMainMenu\\Grass" + std::to_string(IsGrassWidth(width) ? width : 1024) + ".w9b";
    auto grass = std::make_unique<GuiControl>(0, static_cast<int>(350 * sy), grassName, grassName,
                                              std::string_view{});
    if (IsGrassWidth(width)) grass->Picture.Disabled = grass->Picture.Normal;
    GuiControl* grassRaw = grass.get();
    Children.PushFront(grassRaw, std::move(grass));

    SetHidden(false);

    for (int i = 0; i < TargetCount; ++i) {
        std::string name = "Menu\\NewMainMenu\\Target" + std::to_string(i + 1) + ".w9b";
        auto target =
            std::make_unique<GuiControl>(LayoutX(TargetPlaces[i][0]), LayoutY(TargetPlaces[i][1]),
                                         name, name, std::string_view{});
        target->Toggle = false;
        target->OnLeftPress = [this, i](GuiControl& control) {
            if (control.Hover) ShootTarget(control, i);
            PressButton(control);
        };
        target->OnLeftRelease = [](GuiControl& control) { ReleaseButton(control); };
        m_Targets[i] = target.get();
        Children.PushFront(m_Targets[i], std::move(target));
    }

    m_Background = std::make_unique<GuiControl>(0, 0, "MENU\\NewMainMenu\\MenuBackground1024.w9b",
                                                "MENU\\NewMainMenu\\MenuBackground1024.w9b",
                                                std::string_view{});
    DefaultControl = m_Background.get();
}

bool MenuScreen::OnKey(int code) { return code == 27; }

void MenuScreen::Draw(float frameTime) {
    if (Hidden()) return;
    if (m_Background) m_Background->Draw(frameTime);
    GuiWindow::Draw(frameTime);
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    if (ShowBranding) {
        if (m_PublisherLogo) overlay.QueueSprite(m_PublisherLogo, 20 * sx, 555 * sy);
        if (m_MakerLogo) overlay.QueueSprite(m_MakerLogo, 90 * sx, 526 * sy);
        overlay.QueueText(static_cast<int>(790 * sx) - GetTextWidth(Version, TextSlot),
                          static_cast<int>(2 * sy), Version, White, TextSlot);
    }
    std::string_view line = GetLocalString(MenuText::BottomLine);
    int x = (ScreenWidth() - GetTextWidth(line, TextSlot)) / 2;
    int y = static_cast<int>(static_cast<float>(ScreenHeight()) - 2 * sy) -
            GetTextHeight(line, TextSlot);
    overlay.QueueText(x + 1, y + 1, line, ShadowBlack, TextSlot);
    overlay.QueueText(x, y, line, White, TextSlot);
}

void MenuScreen::ShootButton(GuiControl& button, GuiControl* target, int variant) {
    TextureResource* hole = m_Holes[RandomInt(HoleTurns) * TargetCount + variant];
    // The hover picture is usually the pressed one: each texture is stamped once.
    TextureResource* done[6] = {};
    int count = 0;
    auto stamp = [&](TextureResource* picture, const GuiControl& control) {
        if (!picture) return;
        for (int i = 0; i < count; ++i) {
            if (done[i] == picture) return;
        }
        done[count++] = picture;
        StampBulletHole(picture, control.X, control.Y, hole);
    };
    stamp(button.Picture.Normal, button);
    stamp(button.Picture.Pressed, button);
    stamp(button.Picture.Hover, button);
    stamp(button.Picture.Disabled, button);
    if (target) {
        stamp(target->Picture.Normal, *target);
        stamp(target->Picture.Pressed, *target);
    }
    PlayShotAndRecoil();
}

void MenuScreen::ShootTarget(GuiControl& target, int variant) {
    TextureResource* hole = m_Holes[RandomInt(HoleTurns) * TargetCount + variant];
    TextureResource* done[4] = {};
    int count = 0;
    for (TextureResource* picture : {target.Picture.Normal, target.Picture.Pressed,
                                     target.Picture.Hover, target.Picture.Disabled}) {
        if (!picture || std::find(done, done + count, picture) != done + count) continue;
        done[count++] = picture;
        StampBulletHole(picture, target.X, target.Y, hole);
    }
    PlayShotAndRecoil();
}

void MenuScreen::PlayShotAndRecoil() {
    int cx = PointerX();
    int cy = PointerY();
    PlayFrozenSoundEffectAt(ShotSound, static_cast<float>(cx / 200), 6,
                            static_cast<float>(cy / 200), ShotSoundDistance);
    int dx = RecoilRight + RandomInt(RecoilSpread);
    int dy = RecoilUp + RandomInt(RecoilSpread);
    JerkCursor(dx, dy);
}

void StampBulletHole(TextureResource* picture, int left, int top, TextureResource* hole) {
    TextureCache* cache = Installed<TextureCache>::Find();
    if (!cache || !picture || !hole || picture->ScaleX == 0 || picture->ScaleY == 0) return;
    gfx::TextureId pictureTexture = cache->TextureOf(picture);
    gfx::TextureId holeTexture = cache->TextureOf(hole);
    gfx::Device& device = cache->Device();
    gfx::PixelView<const gfx::Color> holePixels = device.Pixels(holeTexture);
    if (!holePixels || !pictureTexture) return;
    gfx::Rect holeRect = TexelRect(*hole);
    gfx::Rect area = TexelRect(*picture);

    int hx =
        static_cast<int>(static_cast<float>(PointerX() - left) / picture->ScaleX +
                         static_cast<float>(area.Left) - static_cast<float>(holeRect.Width()) / 2);
    int hy =
        static_cast<int>(static_cast<float>(PointerY() - top) / picture->ScaleY +
                         static_cast<float>(area.Top) - static_cast<float>(holeRect.Height()) / 2);
    gfx::Rect overlap{std::max(area.Left, hx), std::max(area.Top, hy),
                      std::min(area.Right, hx + holeRect.Width()),
                      std::min(area.Bottom, hy + holeRect.Height())};
    if (overlap.Empty()) return;

    gfx::PixelView<gfx::Color> texels = device.EditPixels(pictureTexture, 0, overlap);
    if (!texels) return;
    overlap.Right = std::min(overlap.Right, texels.Width);
    overlap.Bottom = std::min(overlap.Bottom, texels.Height);
    for (int y = overlap.Top; y < overlap.Bottom; ++y) {
        int holeY = holeRect.Top + y - hy;
        if (holeY < 0 || holeY >= holePixels.Height) continue;
        for (int x = overlap.Left; x < overlap.Right; ++x) {
            int holeX = holeRect.Left + x - hx;
            if (holeX < 0 || holeX >= holePixels.Width) continue;
            gfx::Color& texel = texels.At(x, y);
            texel = StampTexel(holePixels.At(holeX, holeY), texel);
        }
    }
}

void IgnoreClick(GuiControl&) {}

void SwitchScreenAfterFrame(ScreenId id) {
    Installed<CommandQueue>::Get().Post(CommandType::SwitchScreen).Payload = id;
}

void ShowMessageAfterFrame(std::string_view text) {
    Installed<CommandQueue>::Get().Post(CommandType::ShowMessage).Payload = std::string(text);
}

}  // namespace w9
