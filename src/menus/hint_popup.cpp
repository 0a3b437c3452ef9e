#include "menus/hint_popup.h"

#include <algorithm>

#include "control/controller/player_controller.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "render/overlay/font_table.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr Argb TextColour = 0xFFFFFFFFu;

struct FramePictures {
    TextureResource* Top = nullptr;
    TextureResource* Middle = nullptr;
    TextureResource* Bottom = nullptr;
};

FramePictures LoadFrame(TextureCache& cache) {
    return {cache.GetTexture("bmp\\HUD\\Hint\\Top.tga"),
            cache.GetTexture("bmp\\HUD\\Hint\\Middle.tga"),
            cache.GetTexture("bmp\\HUD\\Hint\\Bottom.tga")};
}

int PictureWidth(const TextureResource* picture) {
    return picture ? static_cast<int>(picture->Width) : 0;
}
int PictureHeight(const TextureResource* picture) {
    return picture ? static_cast<int>(picture->Height) : 0;
}

bool OnScreen(int value, int limit) { return value >= 0 && value < limit; }

GameHintPopup::Direction Either(GameHintPopup::Direction a, GameHintPopup::Direction b) {
    return RandomUnit() < 0.5f ? a : b;
}

}  // namespace

GameHintPopup::GameHintPopup(int fontSlot, HintFinder finder)
    : m_FontSlot(fontSlot), m_Finder(std::move(finder)) {
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        m_Texture = cache->CreateBlank(TextureWidth, TextureHeight);
        m_Control.Picture.Normal = m_Texture.get();
    }
}

GameHintPopup::~GameHintPopup() = default;

void GameHintPopup::Reset() {
    m_State = State::Waiting;
    m_Timer = 0;
    m_Hint = nullptr;
}

void GameHintPopup::Update(float frameTime) {
    // An open context menu stands where the hint would: no hint comes out over it.
    if (const PlayerController* controller = FindPlayerController();
        controller && controller->Mode() == ControllerMode::ContextMenu) {
        Reset();
        return;
    }
    int x = PointerX();
    int y = PointerY();
    switch (m_State) {
        case State::Waiting:
            if (x != m_LastX || y != m_LastY) {
                m_LastX = x;
                m_LastY = y;
                m_Timer = 0;
                m_Hint = nullptr;
                return;
            }
            if (!m_Hint) m_Timer += frameTime;
            if (m_Timer < m_HoverDelay) return;
            if (!m_Hint) m_Hint = m_Finder(m_LastX, m_LastY);
            if (!m_Hint) return;
            m_Timer = 0;
            m_State = State::SlidingIn;
            Build();
            return;
        case State::SlidingIn:
            if (StepSlide(frameTime)) m_State = State::Shown;
            if (m_Finder(x, y) != m_Hint) StartHiding();
            break;
        case State::Shown:
            m_Timer += frameTime;
            if (m_Timer >= m_ShowTime || m_Finder(x, y) != m_Hint) {
                StartHiding();
                m_ShowTime = 0;
            }
            break;
        case State::SlidingOut:
            if (StepSlide(frameTime)) {
                m_State = State::Hidden;
                m_Timer = 0;
                return;
            }
            break;
        case State::Hidden: {
            const HintText* under = m_Finder(x, y);
            if (under == m_Hint) return;
            m_LastX = x;
            m_LastY = y;
            m_Timer = 0;
            m_Hint = under;
            m_State = State::Waiting;
            return;
        }
    }
    m_Control.Draw(frameTime);
}

bool GameHintPopup::StepSlide(float frameTime) {
    m_Carry += frameTime;
    int pixels = std::max(1, static_cast<int>(m_Carry * m_Speed));
    if (m_Speed > 0) m_Carry = std::max(0.0f, m_Carry - static_cast<float>(pixels) / m_Speed);
    return m_Control.SlideStep(pixels);
}

void GameHintPopup::Build() {
    TextureCache* cache = Installed<TextureCache>::Find();
    if (!cache || !m_Texture || !m_Hint) return;
    FramePictures frame = LoadFrame(*cache);
    int most = PictureWidth(frame.Middle);
    int textWidth = GetTextWidth(m_Hint->Text, m_FontSlot);
    if (textWidth < most - 2 * Margin) {
        m_Width = textWidth + 2 * Margin;
    } else if (textWidth >= 2 * (most - 2 * Margin)) {
        m_Width = most;
    } else {
        m_Width = std::min(static_cast<int>(0.6f * static_cast<float>(textWidth)), most);
    }
    m_Width = std::clamp(m_Width, 1, TextureWidth);

    std::string text = m_Hint->Text;
    // With a command, the key that gives it; an unbound command names what stands for no key.
    if (m_Hint->Value != 0) text += " (" + KeyNameForCommand(m_Hint->Value) + ")";
    m_Control.Width = m_Width;
    m_Control.Height = TextureHeight;
    m_Text = std::make_unique<TextList>();
    m_Text->InitInControl(m_Control, Margin, Margin, m_FontSlot);
    m_Text->AddLine(text, TextColour, m_FontSlot, TextList::IndexId);
    m_ShowTime = static_cast<float>(m_Hint->Text.size()) * TimePerCharacter;
    RenderFrame();
    Place();
}

std::string_view GameHintPopup::Text() const {
    if (!m_Text || m_Text->Lines().empty()) return {};
    return m_Text->Lines().front().Source;
}

void GameHintPopup::RenderFrame() {
    TextureCache& cache = Installed<TextureCache>::Get();
    FramePictures frame = LoadFrame(cache);
    int middleHeight = std::max(1, PictureHeight(frame.Middle));
    int rows = m_Text->GetContentHeight() / middleHeight;
    m_Height = std::min(TextureHeight, rows * middleHeight + PictureHeight(frame.Top) +
                                           PictureHeight(frame.Bottom));
    m_Control.Height = m_Height;
    cache.ClearPixels(m_Texture.get());
    int left = m_Width / 2;
    int right = m_Width - left;
    int y = 0;
    auto copyRow = [&](TextureResource* picture) {
        if (!picture) return;
        int height = PictureHeight(picture);
        cache.CopyTextureRect(picture, 0, 0, m_Texture.get(), 0, y, left, height);
        cache.CopyTextureRect(picture, PictureWidth(picture) - right, 0, m_Texture.get(), left, y,
                              right, height);
        y += height;
    };
    copyRow(frame.Top);
    for (int i = 0; i < rows; ++i) copyRow(frame.Middle);
    copyRow(frame.Bottom);

    int textX = (m_Width - m_Text->GetMaxLineWidth()) / 2;
    int textY = (m_Height - m_Text->GetContentHeight()) / 2;
    for (const TextList::Line& line : m_Text->Lines()) {
        m_Text->RenderToTexture(m_Texture.get(), line.Text, textX, textY + line.Top, m_FontSlot);
    }
}

void GameHintPopup::Place() {
    const GuiWindow* window = CurrentWindow();
    CursorPicture cursor = window ? window->Cursor : CursorPicture{};
    int x0 = PointerX() - cursor.HotSpotX;
    int y0 = PointerY() - cursor.HotSpotY;
    int cw = PictureWidth(cursor.Picture);
    int ch = PictureHeight(cursor.Picture);
    int w = ScreenWidth();
    int h = ScreenHeight();
    int pw = m_Width;
    int ph = m_Height;
    if (OnScreen(x0 - pw, w) && OnScreen(y0 + ch + ph, h)) {
        m_ShownX = x0 - pw, m_ShownY = y0 + ch;
        m_Direction = Either(Direction::Down, Direction::Left);
        m_AnchorX = x0, m_AnchorY = y0 + ch;
    } else if (OnScreen(x0 - pw, w) && OnScreen(y0 - ph, h)) {
        m_ShownX = x0 - pw, m_ShownY = y0 - ph;
        m_Direction = Either(Direction::Left, Direction::Up);
        m_AnchorX = x0, m_AnchorY = y0;
    } else if (OnScreen(x0 + cw + pw, w) && OnScreen(y0 - ph, h)) {
        m_ShownX = x0 + cw, m_ShownY = y0 - ph;
        m_Direction = Either(Direction::Up, Direction::Right);
        m_AnchorX = x0 + cw, m_AnchorY = y0;
    } else if (OnScreen(x0 + cw + pw, w) && OnScreen(y0 + ch + ph, h)) {
        m_ShownX = x0 + cw, m_ShownY = y0 + ch;
        m_Direction = Either(Direction::Right, Direction::Down);
        m_AnchorX = x0 + cw, m_AnchorY = y0 + ch;
    }
    // With no place that fits, the popup keeps its last place and direction.

    bool across = m_Direction == Direction::Left || m_Direction == Direction::Right;
    m_Speed = static_cast<float>(across ? pw : ph) / SlideTime;
    m_Carry = 0;
    m_Control.X = m_Control.HomeX = m_ShownX;
    m_Control.Y = m_Control.HomeY = m_ShownY;
    // Each starts a popup's size back towards the pointer and is cut at the pointer's edge.
    switch (m_Direction) {
        case Direction::Left:
            m_Control.X = m_ShownX + pw + 1;
            m_Control.Slide = SlideMode::LeftToHome;
            m_Control.SlideEdge = m_AnchorX;
            m_Control.VisibleSide = false;
            break;
        case Direction::Right:
            m_Control.X = m_ShownX - pw;
            m_Control.Slide = SlideMode::RightToEdge;
            m_Control.SlideEdge = m_ShownX;
            m_Control.VisibleSide = true;
            break;
        case Direction::Up:
            m_Control.Y = m_ShownY + ph + 1;
            m_Control.Slide = SlideMode::UpToHome;
            m_Control.SlideEdge = m_AnchorY;
            m_Control.VisibleSide = false;
            break;
        case Direction::Down:
            m_Control.Y = m_ShownY - ph;
            m_Control.Slide = SlideMode::DownToEdge;
            m_Control.SlideEdge = m_ShownY;
            m_Control.VisibleSide = true;
            break;
    }
}

void GameHintPopup::StartHiding() {
    m_State = State::SlidingOut;
    m_Timer = 0;
    m_Carry = 0;
    if (m_FirstHide) {
        m_Control.X = m_ShownX;
        m_Control.Y = m_ShownY;
        m_FirstHide = false;
    }
    // Back the way it came, until it lies wholly beyond the pointer's edge.
    switch (m_Direction) {
        case Direction::Left:
            m_Control.Slide = SlideMode::RightToEdge;
            m_Control.SlideEdge = m_AnchorX;
            break;
        case Direction::Right:
            m_Control.Slide = SlideMode::LeftToHome;
            m_Control.HomeX = m_AnchorX - m_Width;
            break;
        case Direction::Up:
            m_Control.Slide = SlideMode::DownToEdge;
            m_Control.SlideEdge = m_AnchorY;
            break;
        case Direction::Down:
            m_Control.Slide = SlideMode::UpToHome;
            m_Control.HomeY = m_AnchorY - m_Height;
            break;
    }
}

std::unique_ptr<HintPopup> MakeGameHintPopup(GuiWindow&) {
    return std::make_unique<GameHintPopup>(1);
}

}  // namespace w9
