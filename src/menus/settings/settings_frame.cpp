#include "menus/settings/settings_frame.h"

#include <string>
#include <utility>

#include "audio/game_sounds.h"
#include "audio/sound_system.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "gui/text_list.h"
#include "menus/character_creation.h"
#include "menus/settings/gamma.h"
#include "menus/settings/settings_memory.h"
#include "menus/settings/settings_texts.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view TabFolder = "Menu\\GameSet\\";
constexpr std::string_view ButtonFolder = "Menu\\Options\\";
constexpr std::string_view FramePicture = "Menu\\Options\\GlobalBack.w9b";
constexpr std::string_view Pointer = "Menu\\Cursors\\CurMENUBullet.w9b";
constexpr float TabRowY = 41.40625f;

struct TabPlace {
    float X;
    std::string_view Name;
    ScreenId Screen;
};

constexpr TabPlace TabPlaces[SettingsTab::TabCount] = {
    {50, "SystemBut", ScreenId::SystemOptions},
    {186.71875f, "GameBut", ScreenId::GameOptions},
    {323.4375f, "EventsBut", ScreenId::EventOptions},
    {460.15625f, "ControlsBut", ScreenId::ControlOptions},
};

TextureResource* HudPicture(std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, "HUD\\") : nullptr;
}

}  // namespace

SettingsTab::SettingsTab(ScreenId id, Tab own) : MenuScreen(id), m_Own(own) {
    ShowBranding = false;
}

void SettingsTab::AddTabRow() {
    for (int i = 0; i < TabCount; ++i) {
        const TabPlace& place = TabPlaces[i];
        GuiControl* tab =
            AddControl(MakeMenuButton(place.X, TabRowY, TabFolder, place.Name, false));
        // The events tab shows its own button lit whatever the pointer does.
        if (m_Own == Tab::Events && i == static_cast<int>(Tab::Events)) {
            tab->Picture.Normal = tab->Picture.Pressed;
        }
        tab->OnLeftPress = [](GuiControl& control) { PressButton(control); };
        ScreenId screen = place.Screen;
        bool own = static_cast<int>(m_Own) == i;
        tab->OnLeftRelease = [this, screen, own](GuiControl& control) {
            ReleaseButton(control);
            if (own) return;
            LeaveOnce();
            SwitchScreen(screen);
        };
        m_Tabs[i] = tab;
    }
}

void SettingsTab::AddApplyAndDefaults() {
    m_Apply = AddControl(MakeMenuButton(337, 503, ButtonFolder, "ApplyBtn", false));
    m_Apply->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    m_Apply->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        Apply();
    };
    m_Defaults = AddControl(MakeMenuButton(422, 503, ButtonFolder, "DefaultsBtn", false));
    m_Defaults->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    m_Defaults->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        Defaults();
    };
}

void SettingsTab::AddCloseAndOk() {
    m_Close = AddControl(MakeMenuButton(653, 513, ButtonFolder, "CloseBtn", false));
    m_Close->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    m_Close->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        Close();
    };
    m_Ok = AddControl(MakeMenuButton(566, 513, ButtonFolder, "OkBtn", false));
    m_Ok->OnLeftPress = [this](GuiControl& control) { PressOk(control); };
    m_Ok->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        // A press that left the settings (the custom difficulty's road) has applied already and
        // has nothing to close.
        if (HasLeft()) return;
        ClickControl(*m_Apply);
        ClickControl(*m_Close);
    };
}

void SettingsTab::PressOk(GuiControl& ok) { PressButton(ok); }

void SettingsTab::LeaveOnce() {
    if (std::exchange(m_Left, true)) return;
    Leave();
}

void SettingsTab::AddBackgrounds(float x, float y, std::string_view background) {
    auto back = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), background, background,
                                             std::string_view{});
    GuiControl* backRaw = back.get();
    Children.PushFront(backRaw, std::move(back));
    auto frame = std::make_unique<GuiControl>(LayoutX(39), LayoutY(29), FramePicture, FramePicture,
                                              std::string_view{});
    GuiControl* frameRaw = frame.get();
    Children.PushFront(frameRaw, std::move(frame));
}

void SettingsTab::FinishFrame() {
    AddTitleBackground();
    Cursor.Picture = HudPicture(Pointer);
    Cursor.HotSpotX = 0;
    Cursor.HotSpotY = 0;
    if (Title()) Title()->Hide();
    if (SettingsMemory* memory = FindSettingsMemory(); memory && memory->TakeBackup) {
        memory->TakeBackup = false;
        if (const Config* config = Installed<Config>::Find()) memory->Backup = *config;
    }
}

bool SettingsTab::OnKey(int code) {
    if (code != VirtualKey::Escape) return false;
    ClickAsIfPointed(*m_Close);
    return true;
}

void SettingsTab::Draw(float frameTime) {
    if (Hidden()) return;
    GuiControl& own = TabButton(m_Own);
    own.Checked = true;
    own.Pressed = true;
    MenuScreen::Draw(frameTime);
}

void SettingsTab::Close() {
    LeaveOnce();
    RestoreAppliedSettings();
    // The custom difficulty's road to the character selection ends when the settings close.
    CampaignBeingMade().CustomDifficultyRequested = false;
    SwitchScreen(ScreenId::MainMenu);
}

void SettingsTab::DrawColumnTitle(int textId, float y) {
    std::string_view text = GetLocalString(textId);
    float sx = ScreenScaleX();
    int x = static_cast<int>(
        (105 * sx - static_cast<float>(GetTextWidth(text, SettingsTextSlot))) / 2 + 100 * sx);
    Installed<OverlayQueue>::Get().QueueText(x, static_cast<int>(y * ScreenScaleY()), text,
                                             SettingsInk, SettingsTextSlot);
}

void CopySettingsInto(Config& target, const Config& source) {
    bool music = target.MusicEnable;
    ConfigHooks hooks = std::move(target.Hooks);
    target = source;
    target.Hooks = std::move(hooks);
    if (target.MusicEnable != music && target.Hooks.MusicEnabledChanged) {
        target.Hooks.MusicEnabledChanged(target.MusicEnable);
    }
}

void RememberAppliedSettings() {
    SettingsMemory* memory = FindSettingsMemory();
    const Config* config = Installed<Config>::Find();
    if (memory && config) memory->Backup = *config;
}

void RestoreAppliedSettings() {
    SettingsMemory* memory = FindSettingsMemory();
    if (!memory) return;
    if (Config* config = Installed<Config>::Find()) {
        CopySettingsInto(*config, memory->Backup);
        ApplyGammaFromConfig();
        if (SoundSystem* sounds = FindSoundSystem()) {
            sounds->Player.SetVolume(config->MusicVolume, false);
        }
    }
    memory->TakeBackup = true;
    ApplySoundVolumes();
}

void DrawHoveredHint(GuiWindow& tab, TextList& panel) {
    GuiControl* under = tab.HitTest(PointerX(), PointerY(), true, true);
    if (under && under->Hint && !under->Hint->Text.empty()) {
        const std::string& text = under->Hint->Text;
        if (panel.Lines().empty() || panel.Lines().front().Source != text) {
            panel.FreeLines();
            panel.AddLine(text, SettingsInk, SettingsTextSlot);
        }
    } else if (under && !under->Hint) {
        panel.FreeLines();
    }
}

bool SaveSettingsOrSay() {
    const Config* config = Installed<Config>::Find();
    if (!config) return false;
    std::optional<FileError> error = config->Save();
    if (!error) return true;
    LogMessage(LogLevel::Important, "The settings were not saved: {}", error->Text());
    ShowMessageBox(GetLocalString(settings_text::NotSaved), BoxAnswer::Ok);
    return false;
}

}  // namespace w9
