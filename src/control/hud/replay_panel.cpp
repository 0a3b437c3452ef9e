#include "control/hud/replay_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "control/controller/player_controller.h"
#include "control/hud/new_enemy_markers.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

constexpr std::string_view PictureFolder = "Main\\Multiplayer\\GamePlayRecorder\\";
constexpr std::string_view HudFolder = "HUD\\";
constexpr Argb LabelColour = 0xFF8D9A7Eu;
constexpr Argb TextBlack = 0xFF000000u;
constexpr int SpeedFont = 2;
constexpr int TimeFont = 6;
constexpr int HoverTimeText = 521;

enum HintText : int {
    PlayHint = 848,
    PauseHint = 849,
    StopHint = 850,
    PlayCameraHint = 851,
    RecordCameraHint = 852,
    ShowAllHint = 853,
    SaveCameraHint = 854,
};

// The hint texts as the game ships them, for a text file that lacks them.
std::string_view HintFallback(int id) {
    switch (id) {
        case PlayHint: return "Play";
        case PauseHint: return "Pause";
        case StopHint: return "Stop";
        case PlayCameraHint: return "Follow the recorded camera (P)";
        case RecordCameraHint: return "Record a new camera path (C)";
        case ShowAllHint: return "Show every character (A)";
        case SaveCameraHint: return "Save the camera path (S)";
        default: return {};
    }
}

std::string PicturePath(std::string_view name) { return fmt::format("{}{}", PictureFolder, name); }

int ScaledX(float x) { return static_cast<int>(x * ScreenScaleX()); }
int ScaledY(float y) { return static_cast<int>(y * ScreenScaleY()); }

TextureResource* BmpPicture(std::string_view name, std::string_view folder) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, folder) : nullptr;
}

TextureResource* Picture(std::string_view name) { return BmpPicture(PicturePath(name), HudFolder); }

int TextWidth(std::string_view text, int slot) {
    const FontTable* fonts = Installed<FontTable>::Find();
    return fonts ? fonts->TextWidth(text, slot) : 0;
}

void QueueText(int x, int y, std::string_view text, Argb colour, int slot) {
    if (OverlayQueue* queue = Installed<OverlayQueue>::Find())
        queue->QueueText(x, y, text, colour, slot);
}

// Characters that the player's side does not see are hidden again, or all are shown.
void RefreshCharacterViews() {
    if (MonsterRegistry* characters = Characters()) {
        for (MonsterId id : characters->Ids())
            if (Monster* character = characters->Find(id)) character->RefreshOnScreen();
    }
}

}  // namespace

float ReplaySpeedAt(float p) { return p >= 0.5f ? 2 * p : 3.8f * p * p + 0.05f; }

float ReplayBarPositionOf(float speed) {
    if (speed >= 1) return speed / 2;
    return std::sqrt(std::max((5 * speed - 0.25f) * 0.05263158f, 0.0f));
}

std::string ReplaySpeedLabel(float speed) {
    int tenths = static_cast<int>((speed + 0.05f) * 10);
    return fmt::format("{},{}X", tenths / 10, tenths % 10);
}

std::string ReplayTimeLabel(float position, float length) {
    int now = static_cast<int>(position);
    int all = static_cast<int>(length);
    return fmt::format("{:02}:{:02}/{:02}:{:02}", now / 60, now % 60, all / 60, all % 60);
}

int ReplayPercent(float position, float length) {
    if (!(length > 0)) return 0;
    return static_cast<int>(std::lround(100 * position / length));
}

ReplayPanel::ReplayPanel() : GuiWindow(static_cast<int>(ScreenId::ReplayPanel)) {
    GameplayRecorder& recorder = Recorder();
    m_Background = std::make_unique<GuiControl>(0, ScaledY(517.2f), PicturePath("Background.w9b"),
                                                std::string_view{}, std::string_view{});
    DefaultControl = m_Background.get();

    m_Play = AddButton(23.4375f, 561.71875f, "PlayBtn", false, PlayHint);
    m_Pause = AddButton(65.625f, 561.71875f, "PauseBtn", false, PauseHint);
    m_Stop = AddButton(107.8125f, 561.71875f, "StopBtn", false, StopHint);
    m_PlayCamera = AddButton(395.3125f, 528.125f, "PlayCameraBtn", true, PlayCameraHint);
    m_RecordCamera = AddButton(424.21875f, 528.125f, "RecordCameraBtn", true, RecordCameraHint);
    m_ShowAll = AddButton(453.125f, 528.125f, "ShowAllBtn", true, ShowAllHint);
    m_SaveCamera = AddButton(394.53125f, 561.71875f, "SaveCameraBtn", false, SaveCameraHint);

    std::string velocity = PicturePath("Velocity.w9b");
    auto bar =
        std::make_unique<ScrollBar>(ScaledX(154.6875f), ScaledY(561.71875f), velocity, velocity);
    bar->Thumb = bar->ThumbPressed = BmpPicture("Pimpa.w9b", "hud\\");
    bar->MarginX = ScaledX(3.90625f);
    bar->MarginY = ScaledY(2.34375f);
    bar->Minimum = 0;
    bar->Maximum = 1;
    bar->Position = ReplayBarPositionOf(recorder.PlaybackSpeed());
    // The thumb's track is measured on the pictures: without it the thumb stays at the left.
    bar->UpdateVisibility();
    m_Speed = AddControl(std::move(bar));

    auto timeline = std::make_unique<GuiControl>();
    timeline->X = timeline->HomeX = ScaledX(17.1875f);
    timeline->Y = timeline->HomeY = ScaledY(529.453125f);
    timeline->Width = ScaledX(273.4375f);
    timeline->Height = ScaledY(14.0625f);
    timeline->OnLeftPress = [this](GuiControl& control) {
        PressButton(control);
        SeekUnderPointer();
    };
    timeline->OnLeftRelease = [](GuiControl& control) { ReleaseButton(control); };
    m_Timeline = AddControl(std::move(timeline));

    m_ProgressLine = Picture("ProgressLineMap.w9b");
    m_Highlight = Picture("Highlight.w9b");

    m_Play->OnLeftRelease = [](GuiControl& control) {
        if (!ReleaseButtonClicked(control)) return;
        GameplayRecorder& recorder = Recorder();
        if (recorder.State() != RecorderState::Idle)
            recorder.Play();
        else
            recorder.OpenRecording(true);
    };
    m_Stop->OnLeftRelease = [](GuiControl& control) {
        if (ReleaseButtonClicked(control)) Recorder().Stop(true);
    };
    m_Pause->OnLeftRelease = [](GuiControl& control) {
        if (!ReleaseButtonClicked(control)) return;
        GameplayRecorder& recorder = Recorder();
        if (recorder.State() == RecorderState::Playing)
            recorder.Pause();
        else
            recorder.Play();
    };
    m_PlayCamera->OnLeftRelease = [](GuiControl& control) {
        ReleaseButton(control);
        Recorder().SetCameraFollow(control.Pressed);
    };
    m_RecordCamera->OnLeftRelease = [](GuiControl& control) {
        ReleaseButton(control);
        Recorder().SetCameraEdit(control.Pressed);
    };
    m_ShowAll->OnLeftRelease = [](GuiControl& control) {
        ReleaseButton(control);
        Recorder().SetShowAll(control.Pressed);
        RefreshCharacterViews();
    };
    m_SaveCamera->OnLeftRelease = [](GuiControl& control) {
        if (ReleaseButtonClicked(control)) Recorder().SaveCameraRecords();
    };

    m_PlayCamera->Pressed = m_PlayCamera->Checked = recorder.CameraFollow();
    recorder.SetCameraEdit(false);
    recorder.SetShowAll(false);
    m_ShowAll->Disabled = !recorder.ShowAllAllowed();
}

GuiControl* ReplayPanel::AddButton(float x, float y, std::string_view name, bool toggle, int hint) {
    std::string base = PicturePath(name);
    auto button =
        std::make_unique<GuiControl>(ScaledX(x), ScaledY(y), fmt::format("{}.w9b", base),
                                     fmt::format("{}_Pressed.w9b", base), std::string_view{});
    button->Picture.Disabled = BmpPicture(fmt::format("{}_Disabled.w9b", base), HudFolder);
    button->Toggle = toggle;
    button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    GuiControl* added = AddControl(std::move(button));
    SetControlHint(*added, GetLocalString(hint, HintFallback(hint)));
    return added;
}

void ReplayPanel::UpdateControls() {
    GameplayRecorder& recorder = Recorder();
    RecorderState state = recorder.State();
    bool playing = state == RecorderState::Playing;
    bool paused = state == RecorderState::Paused;
    m_Play->Disabled = state == RecorderState::Recording;
    m_Stop->Disabled = state == RecorderState::Idle;
    m_Pause->Disabled = !playing;
    m_ShowAll->Disabled = !recorder.ShowAllAllowed();
    m_Speed->SetVisible(playing || paused);

    if (m_Speed->Captured || m_Speed->Pressed) {
        recorder.SetPlaybackSpeed(ReplaySpeedAt(std::clamp(m_Speed->Position, 0.0f, 1.0f)));
    } else {
        m_Speed->Position = std::clamp(ReplayBarPositionOf(recorder.PlaybackSpeed()), 0.0f, 1.0f);
    }

    m_HoverMark = false;
    if (recorder.Seeking() || !(playing || paused)) return;
    const GuiControl& line = *m_Timeline;
    int x = PointerX();
    int y = PointerY();
    if (x < line.X || x >= line.X + line.Width || y < line.Y || y >= line.Y + line.Height) return;
    if (line.Width <= 0) return;
    m_HoverTime =
        static_cast<float>(x - line.X) * recorder.Length() / static_cast<float>(line.Width);
    m_HoverMark = m_HoverTime >= recorder.Position();
}

void ReplayPanel::SeekUnderPointer() {
    UpdateControls();
    if (m_HoverMark) Recorder().SeekTo(m_HoverTime);
}

const GuiControl* ReplayPanel::Highlighted() const {
    switch (Recorder().State()) {
        case RecorderState::Idle: return m_Stop;
        case RecorderState::Playing: return m_Play;
        case RecorderState::Paused: return m_Pause;
        case RecorderState::Recording: break;
    }
    return nullptr;
}

void ReplayPanel::Draw(float frameTime) {
    if (Hidden()) return;
    UpdateControls();
    m_Background->Draw(frameTime);
    GuiWindow::Draw(frameTime);
    OverlayQueue* queue = Installed<OverlayQueue>::Find();
    if (!queue) return;
    if (const GuiControl* highlighted = Highlighted(); highlighted && m_Highlight)
        queue->QueueSprite(m_Highlight, static_cast<float>(highlighted->X),
                           static_cast<float>(highlighted->Y));
    const GameplayRecorder& recorder = Recorder();
    float share = recorder.Length() > 0 ? recorder.Position() / recorder.Length() : 0.0f;
    if (m_ProgressLine && share > 0)
        queue->QueueSpriteScaled(m_ProgressLine, static_cast<float>(m_Timeline->X),
                                 static_cast<float>(m_Timeline->Y), share, 1);
    DrawTexts();
}

void ReplayPanel::DrawTexts() {
    const GameplayRecorder& recorder = Recorder();
    if (!m_Speed->Hidden) {
        float range = m_Speed->Maximum - m_Speed->Minimum;
        float along =
            range > 0 ? (m_Speed->Position - m_Speed->Minimum) * m_Speed->FreeLength / range : 0.0f;
        QueueText(m_Speed->X + m_Speed->MarginX + static_cast<int>(along) + ScaledX(6),
                  m_Speed->Y + m_Speed->MarginY + ScaledY(6),
                  ReplaySpeedLabel(recorder.PlaybackSpeed()), LabelColour, SpeedFont);
    }
    QueueText(ScaledX(306), ScaledY(531), ReplayTimeLabel(recorder.Position(), recorder.Length()),
              TextBlack, TimeFont);
    if (recorder.State() != RecorderState::Idle) {
        std::string percent =
            fmt::format("{}%", ReplayPercent(recorder.Position(), recorder.Length()));
        float share = recorder.Length() > 0 ? recorder.Position() / recorder.Length() : 0.0f;
        float lineWidth = m_ProgressLine ? static_cast<float>(m_ProgressLine->Width) : 0.0f;
        float offset =
            std::max(2 * ScreenScaleX(),
                     share * lineWidth - static_cast<float>(TextWidth(percent, TimeFont)));
        QueueText(m_Timeline->X + static_cast<int>(offset), m_Timeline->Y + ScaledY(2), percent,
                  LabelColour, TimeFont);
    }
    if (m_HoverMark) {
        int seconds = static_cast<int>(m_HoverTime);
        DataFormatResult text =
            FormatDataText(GetLocalString(HoverTimeText, "%02d:%02d"), seconds / 60, seconds % 60);
        int hotX = 0, hotY = 0;
        if (const PlayerController* controller = FindPlayerController()) {
            hotX = controller->CurrentCursor().HotSpotX;
            hotY = controller->CurrentCursor().HotSpotY;
        }
        QueueText(PointerX() - hotX - TextWidth(text.Text, TimeFont) - ScaledX(3),
                  PointerY() - hotY, text.Text, TextBlack, TimeFont);
    }
}

void ReplayPanel::Click(GuiControl& control) {
    if (control.Disabled) return;
    if (PlayerController* controller = FindPlayerController()) controller->ClickControl(control);
}

bool ReplayPanel::OnKey(int code) {
    if (GuiWindow::OnKey(code)) return true;
    GameplayRecorder& recorder = Recorder();
    switch (code) {
        case VirtualKey::Escape:
            recorder.Stop(true);
            SetNetworkGameState(NetworkGameState::None);
            if (GameRequests* requests = FindGameRequests()) requests->AbandonGame();
            SwitchScreen(ScreenId::MainMenu);
            return true;
        case VirtualKey::Space:
            switch (recorder.State()) {
                case RecorderState::Idle: recorder.OpenRecording(true); break;
                case RecorderState::Playing: recorder.Pause(); break;
                case RecorderState::Paused: recorder.Play(); break;
                case RecorderState::Recording: break;
            }
            return true;
        case 'A': Click(*m_ShowAll); return true;
        case 'C': Click(*m_RecordCamera); return true;
        case 'P': Click(*m_PlayCamera); return true;
        case 'R': recorder.SetAutoplay(!recorder.Autoplay()); return true;
        case 'S': Click(*m_SaveCamera); return true;
        case VirtualKey::Multiply: SetHidden(!Hidden()); return true;
        default: return false;
    }
}

GuiControl* ReplayPanel::HitTest(int x, int y, bool useMask, bool rectangleOnly) {
    if (Hidden()) return DefaultControl;
    if (GuiControl* marker = NewEnemyMarkerAt(x, y)) return marker;
    if (GuiControl* hit = GuiWindow::HitTest(x, y, useMask, rectangleOnly)) return hit;
    return DefaultControl;
}

}  // namespace w9
