#include "menus/difficulty_dialog.h"

#include <memory>
#include <string>

#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "menus/menu_pictures.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view Folder = "GameComplexity\\";
constexpr std::string_view LevelNames[DifficultyDialog::LevelCount] = {"Easy", "Normal", "Hard",
                                                                       "Custom"};

TextureResource* DialogPicture(std::string_view name) { return InterfacePicture(Folder, name); }

}  // namespace

DifficultyDialog::DifficultyDialog() : MessageBoxWindow(BoxAnswer::Ok) {
    GuiControl& frame = Frame();
    UsePicture(frame, DialogPicture("GC_Back.w9b"), nullptr);
    frame.X = frame.HomeX = (ScreenWidth() - frame.Width) / 2;
    frame.Y = frame.HomeY = (ScreenHeight() - frame.Height) / 2;
    if (GuiControl* ok = OkButton()) {
        UsePicture(*ok, DialogPicture("GC_Ok.w9b"), DialogPicture("GC_Ok_Sel.w9b"));
    }
    for (int level = 0; level < LevelCount; ++level) {
        std::string name(LevelNames[level]);
        auto button = std::make_unique<GuiControl>();
        UsePicture(*button, DialogPicture("GC_" + name + "_off.w9b"),
                   DialogPicture("gc_" + name + "_on.w9b"));
        if (level == GameComplexity::CustomLevel) {
            button->Picture.Disabled = DialogPicture("GC_" + name + "_Dis.w9b");
        }
        button->Toggle = true;
        button->OnLeftPress = [](GuiControl& control) {
            if (!control.Greyed) PressButton(control);
        };
        button->OnLeftRelease = [this, level](GuiControl& control) {
            if (control.Greyed) return;
            ReleaseButton(control);
            SelectLevel(level);
        };
        m_Levels[level] = button.get();
        frame.AddChild(std::move(button));
    }
    // The custom flags are set on the game options screen; without it Custom would lead nowhere.
    m_Levels[GameComplexity::CustomLevel]->Greyed = !HasScreen(ScreenId::GameOptions);
    m_Head = DialogPicture("GC_Head.w9b");
    LayOut();
    SelectLevel(GameComplexity::DefaultLevel);
}

void DifficultyDialog::LayOut() {
    GuiControl& frame = Frame();
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    int easy = m_Levels[0]->Width;
    int normal = m_Levels[1]->Width;
    int gap = (frame.Width - easy - normal - m_Levels[2]->Width) / 4;
    int row = static_cast<int>(43 * sy);
    m_Levels[0]->OffsetX = gap;
    m_Levels[1]->OffsetX = 2 * gap + easy;
    m_Levels[2]->OffsetX = 3 * gap + easy + normal;
    for (int level = 0; level < 3; ++level) m_Levels[level]->OffsetY = row;
    m_Levels[3]->OffsetX = (frame.Width - m_Levels[3]->Width) / 2;
    m_Levels[3]->OffsetY = static_cast<int>(71 * sy);
    if (GuiControl* ok = OkButton()) {
        ok->OffsetX = static_cast<int>(135 * sx);
        ok->OffsetY = static_cast<int>(117 * sy);
    }
    for (std::size_t i = 0; i < frame.Children.Size(); ++i) {
        GuiControl* child = frame.Children.At(i);
        child->X = child->HomeX = frame.X + child->OffsetX;
        child->Y = child->HomeY = frame.Y + child->OffsetY;
    }
}

void DifficultyDialog::SelectLevel(int level) {
    for (GuiControl* button : m_Levels) {
        button->Checked = false;
        button->Pressed = false;
    }
    m_Custom = level == GameComplexity::CustomLevel;
    m_Levels[level]->Checked = true;
    m_Levels[level]->Pressed = true;
    if (GameComplexity* complexity = Installed<GameComplexity>::Find()) complexity->Apply(level);
}

bool DifficultyDialog::OnKey(int code) {
    switch (code) {
        case VirtualKey::Return:
        case VirtualKey::Space: SetAnswer(BoxAnswer::Ok); return true;
        case VirtualKey::Escape: SetAnswer(BoxAnswer::Cancel); return true;
        default: return false;
    }
}

void DifficultyDialog::Draw(float frameTime) {
    MessageBoxWindow::Draw(frameTime);
    if (!m_Head) return;
    const GuiControl& frame = Frame();
    Installed<OverlayQueue>::Get().QueueSprite(
        m_Head, static_cast<float>(frame.X) + 119.5f * ScreenScaleX(),
        static_cast<float>(frame.Y) + 12.5f * ScreenScaleY());
}

int RunDifficultyDialog() {
    DifficultyDialog dialog;
    int answer = dialog.RunModal();
    int result = dialog.CustomChosen() ? DifficultyResult::Custom : 0;
    // A box ended by the closing game counts as left.
    if (answer == BoxAnswer::Cancel || answer == BoxAnswer::None) {
        result |= DifficultyResult::Cancelled;
    }
    return result;
}

}  // namespace w9
