#include "menus/character_selection.h"

#include <algorithm>
#include <cmath>

#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "gui/edit_box.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "gui/text_list.h"
#include "menus/lineup_view.h"
#include "menus/menu_screen.h"
#include "monster/monster.h"
#include "monster/skills/skill_set.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view Folder = "CreateCharHUD\\SelectCharHUD\\";
constexpr std::string_view CandidatesFile = "INI\\Test\\Characters.ini";
constexpr std::string_view FastStartFile = "INI\\Test\\FastStart.ini";
constexpr std::string_view LimitsFile = "INI\\Test\\MinMaxSkills.ini";
constexpr std::string_view KitsFile = "INI\\Test\\SelectCharHUD_Inv.ini";
constexpr std::string_view FestiveKitsFile = "INI\\Test\\SelectCharHUD_Inv_Christmas.ini";
constexpr Argb Black = 0xFF000000u;
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb HistoryColour = 0xFF0A0A0Au;
constexpr int ListFont = 2;
constexpr std::string_view BackdropPicture = "Media\\BackGr.tga";
// The outlined speech font smears black letters, so the nickname is typed in the list font.
constexpr int NicknameFont = ListFont;
constexpr int NicknameLength = 10;
constexpr int ProfileCount = 5;
constexpr float HistoryMargin = 8;
// The chosen candidate's name floats this far above its head, in metres.
constexpr float NameLift = 0.25f;

namespace text {
constexpr int Loading = 901;
constexpr int LineupFailed = 934;
constexpr int NicknameLabel = 902;
constexpr int AttributeHint = 974;
constexpr int TestHint = 976;
constexpr int StartHint = 977;
constexpr int FirstProfile = 1016;
constexpr int AttributesTitle = 1057;
}  // namespace text

// The seven attributes of the preview: HP, energy, gunfighting, shooting, sniping, intellect and
// experience.
constexpr std::array<int, 7> PreviewSkills = {0, 1, 15, 13, 14, 11, 12};

std::string PictureOf(std::string_view name) { return std::string(Folder) + std::string(name); }

std::unique_ptr<GuiControl> Button(float x, float y, std::string_view name, bool withDisabled) {
    std::string base = PictureOf(name);
    auto button = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), base + ".w9b",
                                               base + "_Pressed.w9b", "");
    if (withDisabled) {
        if (TextureCache* cache = Installed<TextureCache>::Find()) {
            button->Picture.Disabled = cache->GetBmpTexture(base + "_Disabled.w9b", "HUD\\");
        }
    }
    button->OnLeftPress = PressButton;
    return button;
}

std::unique_ptr<GuiControl> Area(float x, float y, float width, float height) {
    auto area = std::make_unique<GuiControl>();
    area->X = area->HomeX = LayoutX(x);
    area->Y = area->HomeY = LayoutY(y);
    area->Width = LayoutX(width);
    area->Height = LayoutY(height);
    return area;
}

std::unique_ptr<GuiControl> Picture(float x, float y, std::string_view name) {
    std::string file = PictureOf(name);
    auto picture = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), file, file, "");
    picture->OnLeftPress = [](GuiControl&) {};
    picture->OnLeftRelease = [](GuiControl&) {};
    return picture;
}

// A control's rectangle on the screen.
ScreenRect AreaOf(const GuiControl& control) {
    return {static_cast<float>(control.X), static_cast<float>(control.Y),
            static_cast<float>(control.X + control.Width),
            static_cast<float>(control.Y + control.Height)};
}

}  // namespace

CharacterSelectionScreen::CharacterSelectionScreen()
    : GuiWindow(static_cast<int>(ScreenId::CharacterSelection)) {
    if (TextureCache* textures = Installed<TextureCache>::Find())
        textures->ReleaseUnusedTextures(true);
    SetFactionChoice(-1);
    SetMouseLook(true);
    TextReader candidates{GamePath(std::string(CandidatesFile)), true};
    m_Candidates = ReadCandidates(candidates);
    BuildControls();
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        Cursor.Picture = cache->GetTexture("bmp\\HUD\\Menu\\Cursors\\CurMENUBullet.w9b");
        m_Backdrop = cache->GetTexture(BackdropPicture);
    }
    m_View = std::make_unique<CharacterLineupView>(ConsoleVars().HappyNewYear != 0);
}

CharacterSelectionScreen::~CharacterSelectionScreen() {
    m_Kits.reset();
    m_View.reset();
    if (TextureCache* textures = Installed<TextureCache>::Find())
        textures->ReleaseUnusedTextures(true);
}

void CharacterSelectionScreen::BuildControls() {
    // The panel lies under everything else of the lower half.
    AddControl(Picture(0, 400, "back.w9b"));
    auto historyBack = Picture(188.28125f, 419.53125f, "History_Back.w9b");
    historyBack->DrawCallback = [this](float frameTime) { m_History->Draw(frameTime); };
    AddControl(std::move(historyBack));

    // Greyed, not locked: its hint shows also before a candidate is chosen.
    auto attributes = Area(521.875f, 417.96875f, 257.8125f, 132.8125f);
    attributes->Greyed = true;
    m_Attributes = AddControl(std::move(attributes));
    SetControlHint(*m_Attributes, GetLocalString(text::AttributeHint));

    auto bar =
        std::make_unique<ScrollBar>(LayoutX(476.5625f), LayoutY(419.53125f),
                                    PictureOf("scroller_back.w9b"), PictureOf("scroller_back.w9b"));
    bar->Vertical = true;
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        bar->Thumb = bar->ThumbPressed = cache->GetBmpTexture("pimpa.w9b", "hud\\");
    }
    bar->ThumbScaleX = bar->ThumbScaleY = 0.78125f * ScreenScaleX();
    m_HistoryBar = AddControl(std::move(bar));

    auto lineup = Area(0, 0, 800, 400);
    lineup->OnLeftPress = [this](GuiControl& view) {
        PressButton(view);
        // A click between two candidates, on the room alone, chooses no one.
        int index = m_View->CandidateAt(static_cast<float>(PointerX()),
                                        static_cast<float>(PointerY()), AreaOf(view));
        if (index >= 0) ChooseCandidate(index);
    };
    lineup->DrawCallback = [this](float frameTime) { DrawLineup(frameTime); };
    m_Lineup = AddControl(std::move(lineup));

    auto nickname =
        std::make_unique<EditBox>(LayoutX(78.125f), LayoutY(567.96875f), 2, 2, LayoutX(80), "",
                                  "NickEditor.ifl", NicknameFont, Black);
    nickname->MaxLength = NicknameLength;
    nickname->Disabled = true;
    m_Nickname = AddControl(std::move(nickname));

    m_ProfileArea = AddControl(Area(19.53125f, 437.5f, 136.71875f, 129.6875f));
    m_ProfileArea->DrawCallback = [this](float frameTime) { m_Profiles->Draw(frameTime); };

    m_Test = AddControl(Button(518.75f, 560.9375f, "Test", true));
    SetControlHint(*m_Test, GetLocalString(text::TestHint));
    m_Test->OnLeftRelease = [this](GuiControl& button) {
        ReleaseButton(button);
        if (button.Greyed || m_Chosen < 0) return;
        StartTest(m_Candidates[m_Chosen], m_Nickname->Text(), m_Profile);
    };
    m_Start = AddControl(Button(607.8125f, 560.9375f, "Start", true));
    SetControlHint(*m_Start, GetLocalString(text::StartHint));
    m_Start->OnLeftRelease = [this](GuiControl& button) {
        ReleaseButton(button);
        if (button.Greyed || m_Chosen < 0) return;
        StartWithoutTest(m_Candidates[m_Chosen], m_Nickname->Text(), m_Profile);
    };
    m_Cancel = AddControl(Button(699.21875f, 560.9375f, "Cancel", false));
    m_Cancel->OnLeftRelease = [](GuiControl& button) {
        ReleaseButton(button);
        SwitchScreenAfterFrame(ScreenId::MainMenu);
    };

    m_HistoryArea = AddControl(Area(188.28125f, 410.15625f, 289.0625f, 178.125f));

    m_Profiles = std::make_unique<TextList>();
    m_Profiles->InitInControl(*m_ProfileArea, 0, 0, ListFont);
    for (int i = 0; i < ProfileCount; ++i) {
        m_Profiles->AddLine(GetLocalString(text::FirstProfile + i), Black, ListFont);
    }
    m_Profiles->SelectLine(0);
    m_History = std::make_unique<TextList>();
    // The story keeps clear of the sheet's edges and of the scroller beside it.
    m_History->InitInControl(*m_HistoryArea, LayoutX(HistoryMargin), 0, ListFont);
    m_History->AttachScrollBar(*m_HistoryBar);
}

bool CharacterSelectionScreen::PointerOver(const GuiControl& control) const {
    int x = PointerX();
    int y = PointerY();
    return x >= control.X && y >= control.Y && x < control.X + control.Width &&
           y < control.Y + control.Height;
}

void CharacterSelectionScreen::ChooseCandidate(int index) {
    if (m_Stage != Stage::Interactive || index < 0 || index >= CandidateCount) return;
    if (m_View->SelectCandidate(index)) ShowCandidate(index);
}

void CharacterSelectionScreen::ShowCandidate(int index) {
    m_Chosen = index;
    m_History->FreeLines();
    m_History->AddLine(" ", HistoryColour, ListFont);
    m_History->AddLine(m_Candidates[index].History, HistoryColour, ListFont);
    m_History->AddLine(" ", HistoryColour, ListFont);
    m_History->AttachScrollBar(*m_HistoryBar);
    m_HistoryBar->Position = m_HistoryBar->Maximum;  // the bar's maximum shows the first line
    m_History->ScrollFromBar(*m_HistoryBar);
    m_Attributes->Greyed = false;
}

void CharacterSelectionScreen::SetProfile(int profile) {
    if (profile < 0 || profile >= ProfileCount) return;
    m_Profile = profile;
    m_Profiles->SelectLine(profile);
}

MainActorRecord CharacterSelectionScreen::Preview() const {
    MainActorRecord record;
    if (m_Chosen < 0) return record;
    record.SetFromCandidate(m_Candidates[m_Chosen], m_Nickname->Text());
    TextReader fastStart{GamePath(std::string(FastStartFile)), true};
    LoadFastStartSkills(record, fastStart, m_Profile);
    TextReader limits{GamePath(std::string(LimitsFile)), true};
    ClampToSkillLimits(record, limits);
    return record;
}

void CharacterSelectionScreen::UpdateButtons() {
    bool chosen = m_Chosen >= 0;
    bool named = !m_Nickname->Text().empty();
    Config* config = Installed<Config>::Find();
    bool fastStart = config && config->FastStartEnabled;
    // Greyed buttons are still pointed at, so that their hints tell what they are for.
    m_Start->Greyed = !(chosen && fastStart && named);
    m_Test->Greyed = !(chosen && named);
    m_Nickname->Disabled = !chosen;
    KeepNicknameFocus();
}

void CharacterSelectionScreen::Draw(float frameTime) {
    if (!m_View->Ok()) return LeaveWithoutLineup();
    if (m_Stage == Stage::Loading) {
        // One candidate a frame, with the loading text and its row of dots.
        if (m_Loaded == CandidateCount) {
            m_Stage = Stage::Interactive;
            SetMouseLook(false);
            m_Kits.reset();
        } else {
            if (!m_Kits) {
                std::string_view kits =
                    ConsoleVars().HappyNewYear != 0 ? FestiveKitsFile : KitsFile;
                m_Kits = std::make_unique<TextReader>(GamePath(std::string(kits)), true);
            }
            m_View->CreateCandidate(m_Loaded, m_Candidates[m_Loaded].ActorFile, *m_Kits);
            ++m_Loaded;
            DrawLoading();
            return;
        }
    }
    UpdateButtons();
    GuiWindow::Draw(frameTime);
    m_History->ScrollFromBar(*m_HistoryBar);
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    int labelFont = ScreenWidth() > 800 ? 6 : 0;
    overlay.QueueText(LayoutX(19), LayoutY(570), GetLocalString(text::NicknameLabel), Black,
                      labelFont);
    DrawAttributes();
    overlay.QueueText(LayoutX(20), LayoutY(420), GetLocalString(text::AttributesTitle), Black, 6);
}

void CharacterSelectionScreen::LeaveWithoutLineup() {
    if (m_Left) return;
    m_Left = true;
    // The pointer is given back first: the box is answered by it, and the menu needs it after.
    SetMouseLook(false);
    ShowMessageBox(GetLocalString(text::LineupFailed), BoxAnswer::Ok);
    SwitchScreen(ScreenId::MainMenu);
}

void CharacterSelectionScreen::DrawLoading() {
    std::string dots = "[      ]";
    for (int i = 0; i < m_Loaded && i < 6; ++i) dots[1 + i] = '.';
    std::string line = std::string(GetLocalString(text::Loading)) + dots;
    int x = (ScreenWidth() - GetTextWidth(line, ListFont)) / 2;
    int y = (ScreenHeight() - GetTextHeight(line, ListFont)) / 2;
    Installed<OverlayQueue>::Get().QueueText(x, y, line, White, ListFont);
}

void CharacterSelectionScreen::DrawLineup(float frameTime) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    ScreenRect area = AreaOf(*m_Lineup);
    float areaWidth = area.X1 - area.X0;
    float areaHeight = area.Y1 - area.Y0;
    // The evening behind the room shows where the room leaves its picture clear.
    if (m_Backdrop && m_Backdrop->Width > 0 && m_Backdrop->Height > 0) {
        overlay.QueueSpriteScaled(m_Backdrop, area.X0, area.Y0, areaWidth / m_Backdrop->Width,
                                  areaHeight / m_Backdrop->Height);
    }
    m_View->Draw(frameTime, area, static_cast<float>(PointerX()), static_cast<float>(PointerY()));
    if (TextureResource* picture = m_View->Picture()) {
        overlay.QueueSpriteScaled(picture, area.X0, area.Y0,
                                  areaWidth / CharacterLineupView::TargetWidth,
                                  areaHeight / CharacterLineupView::TargetHeight);
    }
    DrawChosenName(area);
}

void CharacterSelectionScreen::DrawChosenName(const ScreenRect& area) {
    const Monster* chosen = m_View->Candidate(m_View->Chosen());
    if (!chosen) return;
    Vector3 above = chosen->Position() + Vector3{0, chosen->HeadHeight() + NameLift, 0};
    float x = 0, y = 0;
    if (!m_View->ScreenPoint(above, area, x, y)) return;
    const std::string& name = m_Candidates[m_View->Chosen()].Name;
    int textX = static_cast<int>(x) - GetTextWidth(name, ListFont) / 2;
    int textY = static_cast<int>(y) - GetTextHeight(name, ListFont);
    if (static_cast<float>(textY) < area.Y0) return;
    // A shadow keeps it readable over the wall.
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    overlay.QueueText(textX + 1, textY + 1, name, Black, ListFont);
    overlay.QueueText(textX, textY, name, White, ListFont);
}

void CharacterSelectionScreen::DrawAttributes() {
    if (m_Chosen < 0) return;
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    int lineHeight = GetTextHeight("H", 6);
    int widest = 0;
    for (std::size_t i = 0; i < PreviewSkills.size(); ++i) {
        std::string_view name = GetSkillDisplayName(PreviewSkills[i]);
        widest = std::max(widest, GetTextWidth(name, 6));
        overlay.QueueText(LayoutX(522), LayoutY(423) + static_cast<int>(i) * lineHeight, name,
                          Black, 6);
    }
    MainActorRecord preview = Preview();
    int valueX = static_cast<int>(522 * ScreenScaleX()) + widest + 50;
    for (std::size_t i = 0; i < PreviewSkills.size(); ++i) {
        overlay.QueueText(valueX, LayoutY(423) + static_cast<int>(i) * lineHeight,
                          std::to_string(preview.Skills[PreviewSkills[i]]), Black, 6);
    }
}

// Only Escape, and every key while the line-up loads, are kept from the controller; in these
// menus the game's camera does not follow its keys, so the arrows move nothing else.
bool CharacterSelectionScreen::OnKey(int code) {
    if (m_Stage == Stage::Loading) return true;
    if (PointerOver(*m_Lineup) && code >= '1' && code <= '6') ChooseCandidate('6' - code);
    switch (code) {
        case WindowInput::LeftClick:
            if (PointerOver(*m_ProfileArea)) {
                int line = m_Profiles->LineAt(PointerX(), PointerY());
                if (line >= 0) SetProfile(line);
            }
            return false;
        case VirtualKey::Return:
            if (m_Chosen >= 0 && !m_Nickname->Text().empty()) ClickControl(*m_Test);
            return false;
        case VirtualKey::Escape: ClickControl(*m_Cancel); return true;
        case VirtualKey::Up: OnMouseWheel(0.5f); return false;
        case VirtualKey::Down: OnMouseWheel(-0.5f); return false;
        // The quote key goes past the nickname box, straight to the window.
        case VirtualKey::Quote: return GuiWindow::OnKey(code);
        default: break;
    }
    KeepNicknameFocus();
    if (m_Nickname->HandleKey(code)) return false;
    return GuiWindow::OnKey(code);
}

bool CharacterSelectionScreen::OnCharacter(std::uint8_t code) {
    if (m_Stage == Stage::Loading) return false;
    // Over the line-up a digit chooses a candidate; the letter it types is not part of the name.
    if (PointerOver(*m_Lineup) && code >= '1' && code <= '6') return true;
    KeepNicknameFocus();
    if (!m_Nickname->Focused) return false;
    return m_Nickname->HandleCharacter(code);
}

// The nickname box holds the keyboard whenever a candidate is chosen. A click hands the focus to
// the control under the pointer, and the box would get it back only at the next frame: a key
// typed straight after a click, in the same frame, would be lost.
void CharacterSelectionScreen::KeepNicknameFocus() { m_Nickname->SetFocus(m_Chosen >= 0); }

void CharacterSelectionScreen::OnMouseWheel(float delta) {
    if (PointerOver(*m_Lineup)) return m_View->MoveCamera(delta);
    m_HistoryBar->Position = std::clamp(m_HistoryBar->Position + 10 * delta, m_HistoryBar->Minimum,
                                        m_HistoryBar->Maximum);
    m_History->ScrollFromBar(*m_HistoryBar);
}

}  // namespace w9
