#include "menus/character_selection.h"

#include <algorithm>
#include <cmath>

#include "app/render_links.h"
#include "app/screen_switch.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "gui/edit_box.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "gui/text_list.h"
#include "menus/console_variables.h"
#include "menus/lineup_stage.h"
#include "menus/menu_screen.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/skills/skill_set.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr std::string_view Folder = "CreateCharHUD\\SelectCharHUD\\";
constexpr std::string_view CandidatesFile = "INI\\Test\\Characters.ini";
constexpr std::string_view FastStartFile = "INI\\Test\\FastStart.ini";
constexpr std::string_view LimitsFile = "INI\\Test\\MinMaxSkills.ini";
constexpr std::string_view FacesFolder = "LargeFaces\\";
constexpr Argb Black = 0xFF000000u;
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb HistoryColour = 0xFF0A0A0Au;
constexpr Argb GlowColour = 0xFFFFC35Cu;
constexpr int ListFont = 2;
constexpr std::string_view BackdropPicture = "Media\\BackGr.tga";
constexpr std::string_view RoomModel = "SelectCharHUD\\small_new.act";
constexpr std::string_view FestiveRoomModel = "SelectCharHUD\\small_new_christmas.act";
constexpr std::string_view EaselPicture = "Easel.w9b";
// Where the easel picture's board holds the portrait, in its 120 x 240 layout.
constexpr float BoardLeft = 10.0f / 120, BoardTop = 10.0f / 240;
constexpr float BoardWidth = 100.0f / 120, BoardHeight = 120.0f / 240;
constexpr float LedgeBottom = 156.0f / 240;
// The outlined speech font smears black letters, so the nickname is typed in the list font.
constexpr int NicknameFont = ListFont;
constexpr int NicknameLength = 10;
constexpr int ProfileCount = 5;

namespace text {
constexpr int Loading = 901;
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

// A picture stretched over a rectangle of the screen and cut off at a bottom edge: a candidate
// who steps forward reaches out of the room's picture.
void QueueCutOff(TextureResource* picture, const ScreenRect& to, float bottom) {
    if (!picture || picture->Width <= 0 || picture->Height <= 0 || to.Y0 >= bottom) return;
    float scaleX = (to.X1 - to.X0) / static_cast<float>(picture->Width);
    float scaleY = (to.Y1 - to.Y0) / static_cast<float>(picture->Height);
    float shown = std::min(to.Y1, bottom) - to.Y0;
    SpriteRect region{0, static_cast<float>(picture->Width), 0, shown / scaleY};
    Installed<OverlayQueue>::Get().QueueSpriteRegionScaled(picture, region, to.X0, to.Y0, scaleX,
                                                           scaleY);
}

}  // namespace

CharacterSelectionScreen::CharacterSelectionScreen()
    : GuiWindow(static_cast<int>(ScreenId::CharacterSelection)) {
    ReleaseUnusedTextures();
    SetFactionChoice(-1);
    SetMouseLook(true);
    TextReader candidates{GamePath(std::string(CandidatesFile)), true};
    m_Candidates = ReadCandidates(candidates);
    BuildControls();
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        Cursor.Picture = cache->GetTexture("bmp\\HUD\\Menu\\Cursors\\CurMENUBullet.w9b");
        m_Backdrop = cache->GetTexture(BackdropPicture);
        m_Easel = cache->GetBmpTexture(PictureOf(EaselPicture), "HUD\\");
        gfx::TextureDesc desc;
        desc.Width = LineupStage::TargetWidth;
        desc.Height = LineupStage::TargetHeight;
        desc.Usage = gfx::TextureUsage::RenderTarget;
        desc.DepthBuffer = true;
        m_RoomTarget = cache->Device().CreateTexture(desc);
        if (m_RoomTarget) m_RoomPicture = cache->WrapTexture(m_RoomTarget);
    }
    // A game folder without the room shows the candidates before the evening alone.
    std::string_view roomModel = ConsoleVars().HappyNewYear != 0 ? FestiveRoomModel : RoomModel;
    if (ModelFileExists(roomModel)) {
        m_Room = std::make_unique<ActorEntity>(roomModel, 0, 0, false, false);
    }
    if (ModelInstance* room = m_Room ? m_Room->Model() : nullptr) {
        room->SetWorldMatrix(Matrix4::Scaling({0.5f, 0.5f, 0.5f}));
    }
}

CharacterSelectionScreen::~CharacterSelectionScreen() {
    m_RoomPicture.reset();
    if (TextureCache* cache = Installed<TextureCache>::Find(); cache && m_RoomTarget) {
        cache->Device().Destroy(m_RoomTarget);
    }
    m_Room.reset();
    ReleaseUnusedTextures();
}

void CharacterSelectionScreen::BuildControls() {
    // The panel lies under everything else of the lower half.
    AddControl(Picture(0, 400, "back.w9b"));
    auto historyBack = Picture(188.28125f, 419.53125f, "History_Back.w9b");
    historyBack->DrawCallback = [this](float frameTime) { m_History->Draw(frameTime); };
    AddControl(std::move(historyBack));

    auto attributes = Area(521.875f, 417.96875f, 257.8125f, 132.8125f);
    attributes->Disabled = true;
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
    lineup->OnLeftRelease = [this](GuiControl& view) {
        // A click between two easels, on the room alone, chooses no one.
        int index = m_Places.CandidateAt(static_cast<float>(PointerX()),
                                         static_cast<float>(PointerY()), m_Distance, AreaOf(view));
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
        if (button.Disabled || m_Chosen < 0) return;
        StartTest(m_Candidates[m_Chosen], m_Nickname->Text(), m_Profile);
    };
    m_Start = AddControl(Button(607.8125f, 560.9375f, "Start", true));
    SetControlHint(*m_Start, GetLocalString(text::StartHint));
    m_Start->OnLeftRelease = [this](GuiControl& button) {
        ReleaseButton(button);
        if (button.Disabled || m_Chosen < 0) return;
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
    m_History->InitInControl(*m_HistoryArea, 0, 0, ListFont);
    m_History->AttachScrollBar(*m_HistoryBar);
}

bool CharacterSelectionScreen::PointerOver(const GuiControl& control) const {
    int x = PointerX();
    int y = PointerY();
    return x >= control.X && y >= control.Y && x < control.X + control.Width &&
           y < control.Y + control.Height;
}

void CharacterSelectionScreen::ChooseCandidate(int index) {
    if (index < 0 || index >= CandidateCount) return;
    m_Chosen = index;
    m_History->FreeLines();
    m_History->AddLine(" ", HistoryColour, ListFont);
    m_History->AddLine(m_Candidates[index].History, HistoryColour, ListFont);
    m_History->AddLine(" ", HistoryColour, ListFont);
    m_History->AttachScrollBar(*m_HistoryBar);
    m_HistoryBar->Position = m_HistoryBar->Maximum;  // the bar's maximum shows the first line
    m_History->ScrollFromBar(*m_HistoryBar);
    m_Attributes->Disabled = false;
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
    m_Start->Disabled = !(chosen && fastStart && named);
    m_Test->Disabled = !(chosen && named);
    m_Nickname->Disabled = !chosen;
    m_Nickname->SetFocus(chosen);
}

void CharacterSelectionScreen::Draw(float frameTime) {
    if (m_Stage == Stage::Loading) {
        // One candidate a frame, with the loading text and its row of dots.
        if (m_Loaded == CandidateCount) {
            m_Stage = Stage::Interactive;
            SetMouseLook(false);
        } else {
            TextureCache* cache = Installed<TextureCache>::Find();
            const CandidateRecord& candidate = m_Candidates[m_Loaded];
            if (cache && !candidate.Images.empty()) {
                m_Faces[m_Loaded] = cache->GetBmpTexture(
                    std::string(FacesFolder) + candidate.Images + "_big.w9b", "HUD\\");
            }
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

void CharacterSelectionScreen::DrawLoading() {
    std::string dots = "[      ]";
    for (int i = 0; i < m_Loaded && i < 6; ++i) dots[1 + i] = '.';
    std::string line = std::string(GetLocalString(text::Loading)) + dots;
    int x = (ScreenWidth() - GetTextWidth(line, ListFont)) / 2;
    int y = (ScreenHeight() - GetTextHeight(line, ListFont)) / 2;
    Installed<OverlayQueue>::Get().QueueText(x, y, line, White, ListFont);
}

void CharacterSelectionScreen::DrawRoom() {
    TextureCache* cache = Installed<TextureCache>::Find();
    ModelInstance* room = m_Room ? m_Room->Model() : nullptr;
    if (!cache || !room || !m_RoomTarget || !m_RoomPicture) return;
    gfx::Device& device = cache->Device();
    gfx::TextureId kept = device.RenderTarget();
    // The room's lights, ambient and views must not reach the game's own drawing.
    gfx::StateBlock saved = device.CaptureState(gfx::StateMask::All());
    device.SetRenderTarget(m_RoomTarget, true);
    device.BeginScene();
    // Left clear, so that the evening outside shows through the window.
    device.Clear(gfx::ClearFlags::All, 0, 1.0f, 0);
    Vector3 eye = LineupStage::Eye(m_Distance);
    device.SetTransform(gfx::Transform::View, ToDeviceMatrix(LineupStage::View(m_Distance)));
    device.SetTransform(gfx::Transform::Projection, ToDeviceMatrix(LineupStage::Projection()));
    device.Enable(gfx::State::Lighting, true);
    // No ambient light: the room's own colours glow enough to be seen by.
    device.SetState(gfx::State::Ambient, gfx::Color{0});
    gfx::Light lamp;
    lamp.Type = gfx::LightType::Point;
    lamp.Position = {0, LineupStage::LookAtHeight, 0.5f};
    lamp.Diffuse = {0.8f, 0.8f, 1.0f, 0};
    lamp.Range = 50;
    lamp.Falloff = 1;
    lamp.Attenuation0 = lamp.Attenuation1 = lamp.Attenuation2 = 0.2f;
    device.SetLight(0, lamp);
    device.EnableLight(0, true);
    gfx::Light spot;
    spot.Type = gfx::LightType::Spot;
    spot.Position = {eye.X, eye.Y, eye.Z};
    // The spot follows the pointer: it aims at the point of the near plane under it.
    Vector3 pointer{2 * static_cast<float>(PointerX()) / (800 * ScreenScaleX()) - 1,
                    1 - 2 * static_cast<float>(PointerY()) / (400 * ScreenScaleY()), 0};
    Vector3 aim =
        TransformCoord(pointer, Inverse(LineupStage::View(m_Distance) * LineupStage::Projection()));
    Vector3 towards = aim - eye;
    spot.Direction = {towards.X, towards.Y, towards.Z};
    spot.Diffuse = {0.9f, 0.9f, 1.0f, 0};
    spot.Range = 100;
    spot.Falloff = 1;
    spot.Attenuation0 = 1;
    spot.Theta = 0.2f;
    spot.Phi = 0.3f;
    device.SetLight(1, spot);
    device.EnableLight(1, true);
    device.Enable(gfx::State::AlphaTest, true);
    device.SetState(gfx::State::AlphaRef, 255u);
    room->Draw(device);
    device.Enable(gfx::State::AlphaTest, false);
    device.EnableLight(1, false);
    device.EndScene();
    device.SetRenderTarget(kept, true);
    device.Apply(saved);
}

void CharacterSelectionScreen::DrawLineup(float frameTime) {
    // The candidates stand on their easels in the room; the chosen one steps forward.
    m_Places.Step(m_Chosen, frameTime);
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    ScreenRect area = AreaOf(*m_Lineup);
    float areaWidth = area.X1 - area.X0;
    float areaHeight = area.Y1 - area.Y0;
    if (m_Backdrop && m_Backdrop->Width > 0 && m_Backdrop->Height > 0) {
        overlay.QueueSpriteScaled(m_Backdrop, area.X0, area.Y0, areaWidth / m_Backdrop->Width,
                                  areaHeight / m_Backdrop->Height);
    }
    DrawRoom();
    if (m_RoomPicture) {
        overlay.QueueSpriteScaled(m_RoomPicture.get(), area.X0, area.Y0,
                                  areaWidth / LineupStage::TargetWidth,
                                  areaHeight / LineupStage::TargetHeight);
    }
    for (int i : m_Places.DrawOrder()) {
        ScreenRect easel;
        if (!m_Places.Easel(i, m_Distance, area, easel)) continue;
        DrawCandidate(i, easel, area.Y1);
    }
}

void CharacterSelectionScreen::DrawCandidate(int index, const ScreenRect& easel, float bottom) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    float width = easel.X1 - easel.X0;
    float height = easel.Y1 - easel.Y0;
    QueueCutOff(m_Easel, easel, bottom);
    ScreenRect board;
    board.X0 = easel.X0 + width * BoardLeft;
    board.Y0 = easel.Y0 + height * BoardTop;
    board.X1 = board.X0 + width * BoardWidth;
    board.Y1 = board.Y0 + height * BoardHeight;
    QueueCutOff(m_Faces[index], board, bottom);
    if (index != m_Chosen) return;
    // The chosen candidate glows: a warm frame of three widening lines round the board.
    for (int ring = 1; ring <= 3; ++ring) {
        float r = static_cast<float>(ring) * 2;
        Argb colour = (GlowColour & 0x00FFFFFFu) | (static_cast<Argb>(255 - ring * 60) << 24);
        float x0 = board.X0 - r, y0 = board.Y0 - r, x1 = board.X1 + r;
        float y1 = std::min(board.Y1 + r, bottom);
        overlay.QueueScreenLine(x0, y0, x1, y0, colour, colour);
        overlay.QueueScreenLine(x1, y0, x1, y1, colour, colour);
        overlay.QueueScreenLine(x1, y1, x0, y1, colour, colour);
        overlay.QueueScreenLine(x0, y1, x0, y0, colour, colour);
    }
    overlay.FlushScreenLines();
    // The name under the ledge, with a shadow that keeps it readable over the floor; above the
    // board when the ledge is out of the picture.
    const std::string& name = m_Candidates[index].Name;
    int textHeight = GetTextHeight(name, ListFont);
    int textX = static_cast<int>((board.X0 + board.X1) / 2) - GetTextWidth(name, ListFont) / 2;
    int textY = static_cast<int>(easel.Y0 + height * LedgeBottom) + 4;
    if (static_cast<float>(textY + textHeight) > bottom) {
        textY = static_cast<int>(board.Y0) - textHeight - 8;
    }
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

bool CharacterSelectionScreen::OnKey(int code) {
    if (m_Stage == Stage::Loading) return true;
    if (PointerOver(*m_Lineup) && code >= '1' && code <= '6') {
        ChooseCandidate('6' - code);
        return true;
    }
    switch (code) {
        case WindowInput::LeftClick:
            if (PointerOver(*m_ProfileArea)) {
                int line = m_Profiles->LineAt(PointerX(), PointerY());
                if (line >= 0) SetProfile(line);
            }
            return GuiWindow::OnKey(code);
        case VirtualKey::Return:
            if (m_Chosen >= 0 && !m_Nickname->Text().empty()) ClickControl(*m_Test);
            return true;
        case VirtualKey::Escape: ClickControl(*m_Cancel); return true;
        case VirtualKey::Up: OnMouseWheel(0.5f); return true;
        case VirtualKey::Down: OnMouseWheel(-0.5f); return true;
        default: break;
    }
    if (m_Nickname->Focused && m_Nickname->HandleKey(code)) return true;
    return GuiWindow::OnKey(code);
}

bool CharacterSelectionScreen::OnCharacter(std::uint8_t code) {
    if (m_Stage == Stage::Loading || !m_Nickname->Focused) return false;
    return m_Nickname->HandleCharacter(code);
}

void CharacterSelectionScreen::OnMouseWheel(float delta) {
    if (PointerOver(*m_Lineup)) {
        float distance = m_Distance - 0.1f * delta;
        if (distance >= 1 && distance <= 6) m_Distance = distance;
        return;
    }
    m_HistoryBar->Position = std::clamp(m_HistoryBar->Position + 10 * delta, m_HistoryBar->Minimum,
                                        m_HistoryBar->Maximum);
    m_History->ScrollFromBar(*m_HistoryBar);
}

}  // namespace w9
