#include "menus/endgame/outro_screen.h"

#include <algorithm>

#include "audio/game_sounds.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "level/level_frame.h"
#include "menus/console.h"
#include "menus/menu_screen.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view OutroFile = "INI\\Outro";
constexpr std::string_view PictureFolder = "HUD\\Outro\\";
constexpr Argb CommentColour = 0xFF000000u;
constexpr int CommentFont = 6;

std::string RestOfLine(TextReader& reader, std::size_t limit) {
    return reader.ReadRestOfLine().substr(0, limit);
}

OutroFrame ReadFrame(TextReader& reader) {
    OutroFrame frame;
    reader.SkipWord();
    frame.Delay = std::max(reader.GetInt(), 0);
    reader.SkipWord();
    frame.Picture = RestOfLine(reader, OutroFrame::MaxNameLength);
    if (reader.TestKeyword("wav")) frame.Wav = RestOfLine(reader, OutroFrame::MaxNameLength);
    if (reader.TestKeyword("mp3")) {
        frame.HasMp3 = true;
        frame.Mp3 = RestOfLine(reader, OutroFrame::MaxNameLength);
    }
    reader.SkipWord();
    frame.Comment = RestOfLine(reader, OutroFrame::MaxCommentLength);
    reader.SkipWord();
    return frame;
}

GameEnding* Ending() {
    GameRequests* requests = FindGameRequests();
    return requests ? &requests->Ending() : nullptr;
}

// The final video's end: the hall of fame, whose close button then leads to the credits.
void OpenHallOfFameAfterOutro() {
    if (GameEnding* ending = Ending()) {
        ending->HallOfFameAfterOutro = true;
        ending->OutroPlayed = true;
    }
    SwitchScreenAfterFrame(ScreenId::HallOfFame);
}

}  // namespace

std::vector<OutroSequence> ReadOutros(TextReader& reader) {
    std::vector<OutroSequence> outros;
    while (reader.TestKeyword("outro")) {
        OutroSequence& sequence = outros.emplace_back();
        while (reader.TestKeyword("frame")) sequence.push_back(ReadFrame(reader));
        reader.SkipWord();
    }
    return outros;
}

OutroScreen::OutroScreen() : GuiWindow(static_cast<int>(ScreenId::Outro)) {
    auto bar = std::make_unique<ScrollBar>(LayoutX(774), LayoutY(29), "NewPersInfo\\Slider.w9b",
                                           "NewPersInfo\\Slider.w9b");
    bar->Vertical = true;
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        bar->Thumb = bar->ThumbPressed =
            cache->GetBmpTexture("NewPersInfo\\SliderPimpa.w9b", "hud\\");
    }
    bar->AddArrowButtons("NewPersInfo\\SliderUpBtn.w9b", "NewPersInfo\\SliderUpBtn_Sel.w9b",
                         "NewPersInfo\\SliderDownBtn.w9b", "NewPersInfo\\SliderDownBtn_Sel.w9b");
    m_Bar = AddControl(std::move(bar));

    TextReader reader{GamePath(OutroFile), true};
    m_Outros = ReadOutros(reader);
    int number = 0;
    if (GameEnding* ending = Ending()) number = ending->Outro;
    if (number >= 0 && number < static_cast<int>(m_Outros.size()) &&
        !m_Outros[static_cast<std::size_t>(number)].empty()) {
        m_Sequence = &m_Outros[static_cast<std::size_t>(number)];
    }

    m_Comment.Init(ScreenWidth() - LayoutX(30), LayoutY(62.5f), LayoutX(15), LayoutY(531.25f),
                   CommentFont);
    m_Comment.AttachScrollBar(*m_Bar);
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        Cursor.Picture = cache->GetTexture("bmp\\HUD\\Menu\\Cursors\\CurMENUBullet.w9b");
    }
    StartFrame();
}

OutroScreen::~OutroScreen() { StopFrameSound(); }

const OutroFrame* OutroScreen::CurrentFrame() const {
    if (!m_Sequence || m_Frame < 0 || m_Frame >= static_cast<int>(m_Sequence->size())) {
        return nullptr;
    }
    return &(*m_Sequence)[static_cast<std::size_t>(m_Frame)];
}

void OutroScreen::StartFrame() {
    const OutroFrame* frame = CurrentFrame();
    if (!frame) return;
    m_Comment.FreeLines();
    m_Comment.AddLine(frame->Comment, CommentColour, CommentFont);
    m_Comment.AttachScrollBar(*m_Bar);
    m_Comment.ScrollFromBar(*m_Bar);
    if (!frame->HasMp3) StopAllMusic();
    StopFrameSound();
    if (!frame->Wav.empty()) {
        if (SoundManager* sounds = CurrentSoundManager()) {
            m_Sound = sounds->PlayInterfaceLoop("Outro\\" + frame->Wav, true);
        }
    }
}

void OutroScreen::StopFrameSound() {
    if (m_Sound.IsEmpty()) return;
    if (SoundManager* sounds = CurrentSoundManager()) sounds->StopSound(m_Sound);
    m_Sound = {};
}

void OutroScreen::NextFrame() {
    m_FrameTime = 0;
    if (!m_Sequence || m_Frame + 1 >= static_cast<int>(m_Sequence->size())) return End();
    ++m_Frame;
    StartFrame();
}

void OutroScreen::End() {
    StopAllMusic();
    StopFrameSound();
    GameEnding* ending = Ending();
    EndOfGame kind = ending ? ending->Kind : EndOfGame::None;
    if (kind == EndOfGame::None) {
        m_Ended = true;
        SwitchScreenAfterFrame(IsLevelLoaded() ? ScreenId::MainHud : ScreenId::StrategicMap);
    } else if (kind == EndOfGame::HallOfFame) {
        if (m_Ended) return;
        m_Ended = true;
        // The video screen takes this one's place; nothing of it is touched afterwards.
        if (!PlayVideoScreen(FinalVideo.data(), OpenHallOfFameAfterOutro)) {
            OpenHallOfFameAfterOutro();
        }
    }
    // Any other end leaves the last frame on the screen.
}

bool OutroScreen::OnKey(int code) {
    if (GuiWindow::OnKey(code)) return true;
    if (code != VirtualKey::Escape && code != VirtualKey::Space) return false;
    NextFrame();
    return true;
}

void OutroScreen::Draw(float frameTime) {
    if (const OutroFrame* frame = CurrentFrame()) {
        TextureResource* picture = GetBmpTexture(std::string(PictureFolder) + frame->Picture);
        Installed<OverlayQueue>::Get().QueueSprite(picture, 0, 0);
    }
    m_Comment.Draw(frameTime);
    if (!m_Bar->Hidden) m_Comment.ScrollFromBar(*m_Bar);

    if (const OutroFrame* frame = CurrentFrame()) {
        m_FrameTime += frameTime;
        if (m_FrameTime >= static_cast<float>(frame->Delay)) {
            // The screen may be replaced here: its children are not drawn after that.
            NextFrame();
            if (m_Ended) return;
        }
    }
    for (std::size_t i = 0; i < Children.Size(); ++i) Children.At(i)->Draw(frameTime);
}

}  // namespace w9
