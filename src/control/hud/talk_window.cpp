#include "control/hud/talk_window.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr int TalkFont = 2;
constexpr Argb NameColour = 0xFFFFFFFFu;
constexpr Argb SelectedChoiceColour = 0xFFFFFFFFu;
// Pixels the scroller moves for one notch of the wheel, and for one step.
constexpr float HistoryWheelStep = 40;
constexpr float ScrollerStep = 8;
// The faces: the player's character mirrored beside the answers, the other beside the history.
constexpr float LargePlayerFaceScale = 1.0f, PlayerFaceScale = 2.1f;
constexpr float LargePartnerFaceScale = 0.75f, PartnerFaceScale = 1.2f;

// Positions are in 800 x 600 units, rounded down on the screen.
int LayoutX(float x) { return static_cast<int>(std::floor(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::floor(y * ScreenScaleY())); }

OverlayQueue* Overlay() { return Installed<OverlayQueue>::Find(); }

std::unique_ptr<GuiControl> Panel(float x, float y, std::string_view picture) {
    return std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), picture, picture,
                                        std::string_view{});
}

// Where a face may stand, in layout units: beside the history up to where its text starts, and
// above the plate of the player's name.
struct FaceBox {
    float X, Y, Width, Height;
};
constexpr FaceBox PartnerFace{9, 379, 58, 81};
constexpr FaceBox PlayerFace{704, 470, 96, 101};

// The face a character shows on the talk screen: the large one when it has one.
const TextureResource* TalkFace(const Monster& character, bool& large) {
    large = character.LargeFacePicture() != nullptr;
    return large ? character.LargeFacePicture() : character.FacePicture();
}

// The face at its scale, made smaller where it would run out of its box. Pictures are made at
// the screen's size: the scale applies to them as they are.
std::optional<SpriteRect> FaceRect(const Monster* character, const FaceBox& box, float largeScale,
                                   float scale) {
    bool large = false;
    const TextureResource* face = character ? TalkFace(*character, large) : nullptr;
    if (!face) return std::nullopt;
    float w = std::max(1.0f, static_cast<float>(face->Width));
    float h = std::max(1.0f, static_cast<float>(face->Height));
    float s = std::min({large ? largeScale : scale, box.Width * ScreenScaleX() / w,
                        box.Height * ScreenScaleY() / h});
    auto x = static_cast<float>(LayoutX(box.X)), y = static_cast<float>(LayoutY(box.Y));
    return SpriteRect{x, x + w * s, y, y + h * s};
}

void DrawFace(const Monster& character, const SpriteRect& rect, bool mirrored) {
    OverlayQueue* overlay = Overlay();
    bool large = false;
    const TextureResource* face = TalkFace(character, large);
    if (!overlay || !face || face->Width <= 0) return;
    float s = rect.Width() / static_cast<float>(face->Width);
    auto* picture = const_cast<TextureResource*>(face);
    if (mirrored) {
        overlay->QueueSpriteFlipped(picture, rect.Left, rect.Top, s, s, FlipLeftRight);
    } else {
        overlay->QueueSpriteScaled(picture, rect.Left, rect.Top, s, s);
    }
}

}  // namespace

TalkWindow::TalkWindow()
    : GuiWindow(static_cast<int>(ScreenId::Talk)), m_Blank(std::make_unique<GuiControl>()) {
    auto scroller = std::make_unique<ScrollBar>(LayoutX(784), LayoutY(378), "Talk\\Scroller.w9b",
                                                "Talk\\Scroller.w9b");
    if (Installed<TextureCache>::Find()) {
        scroller->Thumb = GetBmpTexture("Talk\\ScrollerPimpa.w9b", "hud\\");
        scroller->ThumbPressed = scroller->Thumb;
    }
    scroller->Vertical = true;
    scroller->ArrowStep = ScrollerStep * ScreenScaleY();
    // The panels lie under the name plate and the scroller: they are drawn first.
    m_ChoicePanel = AddControl(Panel(0, 462, "Talk\\ChoiceBack.w9b"));
    m_HistoryPanel = AddControl(Panel(0, 370, "Talk\\HistoryBack.w9b"));
    m_NamePlate = AddControl(Panel(698, 571, "Talk\\MoneyBox.w9b"));
    m_Scroller = AddControl(std::move(scroller));

    m_HistoryPanel->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    m_HistoryPanel->OnLeftRelease = [](GuiControl& c) { ReleaseButton(c); };
    m_ChoicePanel->OnLeftPress = [this](GuiControl& c) {
        PressButton(c);
        SelectChoiceAtPointer();
    };
    m_ChoicePanel->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        // Without answers a click goes on; with them only a chosen line answers.
        if (!m_ChoicesShown || ChosenIndex()) m_AnswerGiven = true;
    };
    DefaultControl = m_Blank.get();
}

TalkWindow::~TalkWindow() = default;

void TalkWindow::Open(MonsterId partner, MonsterId playerCharacter) {
    m_Partner = partner;
    m_PlayerCharacter = playerCharacter;
    m_HistoryPanel->Hidden = false;
    m_ChoicePanel->Hidden = false;
    m_Choices = std::make_unique<TextList>();
    m_Choices->InitInControl(*m_ChoicePanel, LayoutX(25), LayoutY(11), TalkFont);
    m_Choices->SelectionColour = SelectedChoiceColour;
    m_History = std::make_unique<TextList>();
    m_History->InitInControl(*m_HistoryPanel, LayoutX(71), LayoutY(11), TalkFont);
    m_History->AttachScrollBar(*m_Scroller);
    m_Scroller->ArrowStep = ScrollerStep * ScreenScaleY();
    m_History->ScrollSpeed = 0;
    m_History->SpeedMagnitude = 0;
    m_ChoiceCount = 0;
    m_ChoicesShown = true;
    m_AnswerGiven = false;
}

void TalkWindow::CloseLists() {
    m_Choices.reset();
    m_History.reset();
    m_ChoiceCount = 0;
}

void TalkWindow::AddHistoryLine(std::string_view text, Argb colour) {
    if (!m_History) return;
    m_History->AddLine(text, colour, TalkFont);
    m_History->DropOldestLines(HistoryLimit);
    // The newest line shows at the foot of the history.
    int overflow = m_History->GetContentHeight() - m_History->Height;
    m_History->ScrollOffset = overflow > 0 ? static_cast<float>(-overflow) : 0.0f;
    m_History->ScrollSpeed = 0;
    SyncScroller();
}

void TalkWindow::ShowChoices(const std::vector<std::string>& texts) {
    if (!m_Choices) return;
    m_Choices->FreeLines();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        m_Choices->AddPrefixedLineInFont(texts[i], fmt::format("{}) ", i + 1), ChoiceColour,
                                         TalkFont, static_cast<int>(i));
    }
    m_ChoiceCount = static_cast<int>(texts.size());
    m_ChoicesShown = true;
}

void TalkWindow::ShowContinue(std::string_view text) {
    if (!m_Choices) return;
    m_Choices->FreeLines();
    m_Choices->AddLine(text, SpeakerColour, TalkFont);
    m_ChoiceCount = 0;
    m_ChoicesShown = false;
}

void TalkWindow::SyncScroller() {
    if (!m_History) return;
    int overflow = m_History->GetContentHeight() - m_History->Height;
    m_Scroller->Minimum = 0;
    m_Scroller->Maximum = static_cast<float>(std::max(0, overflow));
    if (overflow > 0) {
        m_Scroller->UpdateThumb(static_cast<float>(m_History->GetContentHeight()),
                                static_cast<float>(m_History->Height));
    }
    m_Scroller->UpdateVisibility();
    m_History->SyncScrollBar(*m_Scroller);
    ScrollHistoryToBar();
}

void TalkWindow::ScrollHistoryToBar() {
    if (m_History) m_History->ScrollFromBar(*m_Scroller);
}

void TalkWindow::SelectChoiceAtPointer() {
    if (!m_Choices || !m_ChoicesShown) return;
    int line = m_Choices->LineAt(PointerX(), PointerY());
    if (line >= 0) m_Choices->SelectLine(line);
}

std::optional<int> TalkWindow::ChosenIndex() const {
    if (!m_Choices || m_Choices->SelectedLine < 0) return std::nullopt;
    int id = m_Choices->Lines()[static_cast<std::size_t>(m_Choices->SelectedLine)].Id;
    if (id < 0 || id >= m_ChoiceCount) return std::nullopt;
    return id;
}

void TalkWindow::SelectChoice(int index) {
    if (!m_Choices) return;
    const auto& lines = m_Choices->Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].Id == index) return m_Choices->SelectLine(static_cast<int>(i));
    }
}

bool TalkWindow::OnKey(int code) {
    if (code > VirtualKey::Digit0 && code <= VirtualKey::Digit0 + 9) {
        int digit = code - VirtualKey::Digit0;
        if (digit <= m_ChoiceCount && m_Choices) {
            SelectChoice(digit - 1);
            m_AnswerGiven = true;
            return true;
        }
    }
    if (code == VirtualKey::Down || code == VirtualKey::Up) {
        if (m_Choices)
            code == VirtualKey::Down ? m_Choices->SelectNext() : m_Choices->SelectPrevious();
        return true;
    }
    if (code == VirtualKey::Return || code == VirtualKey::Space) {
        if (!m_ChoicesShown || ChosenIndex()) m_AnswerGiven = true;
        return true;
    }
    return false;
}

void TalkWindow::OnMouseWheel(float delta) {
    if (m_Scroller->Hidden) return;
    m_Scroller->Position += HistoryWheelStep * delta;
    m_Scroller->ClampPosition();
    m_Scroller->Position =
        std::clamp(m_Scroller->Position, m_Scroller->Minimum, m_Scroller->Maximum);
    ScrollHistoryToBar();
}

void TalkWindow::Draw(float frameTime) {
    if (Hidden()) return;
    GuiWindow::Draw(frameTime);
    if (!m_ChoicePanel->Hidden) DrawPlayerSide(frameTime);
    if (!m_HistoryPanel->Hidden) DrawPartnerSide(frameTime);
}

void TalkWindow::DrawPlayerSide(float frameTime) {
    if (m_Choices) m_Choices->Draw(frameTime);
    const Monster* player = FindMonsterById(m_PlayerCharacter);
    if (!player) return;
    if (std::optional<SpriteRect> rect = FaceRectOf(true)) DrawFace(*player, *rect, true);
    const FontTable* fonts = Installed<FontTable>::Find();
    OverlayQueue* overlay = Overlay();
    if (!fonts || !overlay) return;
    const GuiControl& plate = *m_NamePlate;
    std::string name = fonts->TruncateString(player->Name(), TalkFont, plate.Width);
    int x = plate.X + (plate.Width - fonts->TextWidth(name, TalkFont)) / 2;
    int y = plate.Y + (plate.Height - fonts->TextHeight(name, TalkFont)) / 2;
    overlay->QueueText(x, y, name, NameColour, TalkFont);
}

void TalkWindow::DrawPartnerSide(float frameTime) {
    if (m_History) {
        m_History->Draw(frameTime);
        m_Scroller->Hidden = m_History->LineCount() < 2;
        // While the thumb is dragged the history follows it.
        if (!m_Scroller->Hidden && m_Scroller->Pressed) ScrollHistoryToBar();
    }
    const Monster* partner = FindMonsterById(m_Partner);
    if (std::optional<SpriteRect> rect = FaceRectOf(false)) DrawFace(*partner, *rect, false);
}

std::optional<SpriteRect> TalkWindow::FaceRectOf(bool player) const {
    if (player)
        return FaceRect(FindMonsterById(m_PlayerCharacter), PlayerFace, LargePlayerFaceScale,
                        PlayerFaceScale);
    return FaceRect(FindMonsterById(m_Partner), PartnerFace, LargePartnerFaceScale,
                    PartnerFaceScale);
}

TalkWindow* CurrentTalkWindow() {
    GuiWindow* screen = CurrentScreen();
    if (!screen || screen->Id() != static_cast<int>(ScreenId::Talk)) return nullptr;
    return static_cast<TalkWindow*>(screen);
}

}  // namespace w9
