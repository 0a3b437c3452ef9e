#include "menus/settings/system_tab.h"

#include <cmath>
#include <limits>
#include <string>

#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_system.h"
#include "core/base/installed.h"
#include "core/files/resource_packages.h"
#include "core/settings/config.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "menus/console.h"
#include "menus/settings/gamma.h"
#include "menus/settings/settings_memory.h"
#include "menus/settings/settings_texts.h"
#include "platform/gfx/device.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view Folder = "Menu\\Options\\";
constexpr std::string_view Track = "Menu\\Options\\TrackBar.w9b";
constexpr std::string_view Thumb = "Menu\\Options\\TrackBarPimpa.w9b";
constexpr std::string_view FxPreview = "GUI\\Reload.wav";
constexpr std::string_view AmbientPreview = "Environment\\Night\\6.wav";
constexpr float LogRange = 6.907755279f;  // ln 1000
constexpr float FullVolume = 0;

struct Place {
    float X, Y;
};

constexpr Place SliderPlaces[SystemOptionsTab::SliderCount] = {
    {229, 118}, {229, 151}, {229, 184}, {229, 248}};
constexpr Place BoxPlaces[SystemOptionsTab::SliderCount] = {
    {457, 116}, {457, 148}, {457, 183}, {457, 248}};
constexpr int SliderHints[SystemOptionsTab::SliderCount] = {
    settings_text::FxVolumeHint, settings_text::MusicVolumeHint, settings_text::AmbientVolumeHint,
    settings_text::GammaHint};
constexpr std::string_view ShadowNames[SystemOptionsTab::ShadowLevels] = {"OffBtn", "LowBtn",
                                                                          "MediumBtn", "FullBtn"};
constexpr float RowXs[4] = {229, 294, 360, 426};
// The full detail needs the larger textures.
constexpr int ShadowTextureSide = 1024;
constexpr int FullShadowTextureSide = 2048;

TextureResource* HudPicture(std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, "hud\\") : nullptr;
}

Config& Settings() { return Installed<Config>::Get(); }

std::unique_ptr<GuiControl> Blank(float x, float y, float width, float height) {
    auto control = std::make_unique<GuiControl>();
    control->X = control->HomeX = LayoutX(x);
    control->Y = control->HomeY = LayoutY(y);
    control->Width = LayoutX(width);
    control->Height = LayoutY(height);
    return control;
}

// One of a row of buttons of which one is chosen.
void ChooseInRow(std::span<GuiControl* const> row, int chosen) {
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        row[i]->Checked = i == chosen;
        row[i]->Pressed = i == chosen;
        row[i]->Captured = false;
    }
}

void SetMusicVolumeNow(int volume) {
    if (SoundSystem* sounds = FindSoundSystem()) sounds->Player.SetVolume(volume, false);
}

void PlayAmbientPreview() {
    SoundManager* sounds = CurrentSoundManager();
    if (!sounds) return;
    sounds->ApplyVolumes();
    sounds->SetForceEnabled(true);
    sounds->PlayAmbientSound(AmbientPreview, false);
    sounds->SetForceEnabled(false);
}

}  // namespace

int VolumeFromSliderPosition(float position) {
    float range = FullVolume - SilentVolume;
    return static_cast<int>(
        SilentVolume + range * std::log((position - SilentVolume) * 999 / range + 1) / LogRange);
}

int SliderPositionFromVolume(float volume) {
    float range = FullVolume - SilentVolume;
    return static_cast<int>(
        SilentVolume + range * (std::exp((volume - SilentVolume) * LogRange / range) - 1) / 999);
}

int VolumeBoxNumber(float position) { return static_cast<int>(position / 100 + 100); }

bool SupportsShadowDetail(int level) {
    int needed = level >= 3 ? FullShadowTextureSide : ShadowTextureSide;
    return gfx::Device::MaxTextureSide >= needed;
}

SystemOptionsTab::SystemOptionsTab() : SettingsTab(ScreenId::SystemOptions, Tab::System) {
    if (TextureCache* cache = Installed<TextureCache>::Find()) cache->ReleaseUnusedTextures(true);
    AddSliders();
    AddTabRow();
    auto panel = Blank(534.375f, 96.09375f, 189.0625f, 139.0625f);
    m_Panel = AddControl(std::move(panel));
    AddApplyAndDefaults();
    AddCloseAndOk();
    AddShadowButtons();
    AddSizeButtons();
    AddQualitySwitches();
    AddBackgrounds(59, 87, "Menu\\Options\\Back.w9b");
    FinishFrame();
    Refresh();
    m_GammaChanged = false;
    m_Description.InitInControl(*m_Panel, 4, 4, SettingsTextSlot);
}

void SystemOptionsTab::AddSliders() {
    for (int i = 0; i < SliderCount; ++i) {
        auto bar = std::make_unique<ScrollBar>(LayoutX(SliderPlaces[i].X),
                                               LayoutY(SliderPlaces[i].Y), Track, Track);
        bar->Thumb = bar->ThumbPressed = HudPicture(Thumb);
        bar->Vertical = false;
        bool gamma = i == Gamma;
        bar->Minimum = gamma ? 0 : SilentVolume;
        bar->Maximum = gamma ? 1 : FullVolume;
        bar->MarginY = LayoutY(-1);
        bar->UpdateVisibility();
        SetControlHint(*bar, GetLocalString(SliderHints[i]));
        ScrollBar* raw = bar.get();
        bar->OnLeftRelease = [raw, i](GuiControl& control) {
            raw->ReleaseThumb();
            ClearButtonState(control);
            if (i == FxVolume) PlayFrozenSoundEffectAt(FxPreview, 0, 10, 0, 15);
            if (i == AmbientVolume) PlayAmbientPreview();
        };
        m_Sliders[i] = AddControl(std::move(bar));
    }
    for (int i = 0; i < SliderCount; ++i) {
        m_Boxes[i] = AddControl(Blank(BoxPlaces[i].X, BoxPlaces[i].Y, 34, 25));
    }
}

void SystemOptionsTab::AddShadowButtons() {
    for (int level = 0; level < ShadowLevels; ++level) {
        GuiControl* button =
            AddControl(MakeMenuButton(RowXs[level], 281, Folder, ShadowNames[level], false));
        SetControlHint(*button, GetLocalString(settings_text::ShadowOffHint + level));
        button->OnLeftPress = [level](GuiControl& control) {
            if (level > 0 && !SupportsShadowDetail(level)) {
                ShowMessageBox(GetLocalString(settings_text::ShadowsUnsupported), BoxAnswer::Ok);
                return;
            }
            PressButton(control);
        };
        button->OnLeftRelease = [this, level](GuiControl& control) {
            if (!control.Captured) return;  // a refused press
            Settings().ShadowDetails = level;
            ChooseInRow(m_Shadows, level);
        };
        m_Shadows[level] = button;
    }
}

void SystemOptionsTab::AddSizeButtons() {
    for (int i = 0; i < SizeCount; ++i) {
        GuiControl* button = AddControl(
            MakeMenuButton(RowXs[i], 315, Folder, std::to_string(Widths[i]) + "Btn", false));
        button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
        button->OnLeftRelease = [this, i](GuiControl&) {
            Settings().ScreenSizeX = Widths[i];
            Settings().ScreenSizeY = Heights[i];
            ChooseInRow(m_Sizes, i);
        };
        m_Sizes[i] = button;
    }
}

void SystemOptionsTab::AddQualitySwitches() {
    auto add = [this](float x, std::string_view name, int hint, bool Config::*field) {
        GuiControl* button = AddControl(MakeMenuButton(x, 349, Folder, name, false));
        button->Toggle = true;
        SetControlHint(*button, GetLocalString(hint));
        button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
        button->OnLeftRelease = [field](GuiControl& control) {
            ReleaseButton(control);
            Settings().*field = control.Checked;
            if (field != &Config::HiResTextures) return;
            if (ResourcePackages* packages = ResourcePackages::Current()) {
                packages->CloseResourcePackages();
                packages->OpenResourcePackages(Settings().HiResTextures);
            }
        };
        return button;
    };
    m_Highlights = add(228, "Highlights", settings_text::HighlightsHint, &Config::Highlights);
    m_Filtering = add(316, "Filtering", settings_text::FilteringHint, &Config::Filtering);
    m_TextureQuality =
        add(406, "QualText", settings_text::TextureQualityHint, &Config::HiResTextures);
}

void SystemOptionsTab::Refresh() {
    const Config& config = Settings();
    ChooseInRow(m_Shadows, config.ShadowDetails);
    auto set = [](GuiControl& button, bool on) {
        button.Checked = on;
        button.Pressed = on;
    };
    set(*m_Highlights, config.Highlights);
    set(*m_Filtering, config.Filtering);
    set(*m_TextureQuality, config.HiResTextures);
    int size = -1;
    for (int i = 0; i < SizeCount; ++i) {
        if (Widths[i] == config.ScreenSizeX) size = i;
    }
    ChooseInRow(m_Sizes, size);
    m_Sliders[Gamma]->Position = config.GammaValue;
    m_Shown[Gamma] = config.GammaValue;
    // A volume whose switch is off shows silence, and is read as silence at the next draw, so
    // that Apply keeps it switched off; any other is read only once its slider moves.
    auto volume = [this](Slider slider, float value, bool enabled) {
        ScrollBar& bar = *m_Sliders[slider];
        bar.Position = enabled ? static_cast<float>(SliderPositionFromVolume(value)) : SilentVolume;
        m_Shown[slider] = enabled ? bar.Position : std::numeric_limits<float>::quiet_NaN();
    };
    volume(FxVolume, config.FXSoundVolume, config.FXSoundEnable);
    volume(MusicVolume, static_cast<float>(config.MusicVolume), config.IsMusicEnabled());
    volume(AmbientVolume, static_cast<float>(config.AmbientSoundVolume), config.AmbientSoundEnable);
    if (m_GammaChanged) ApplyPendingGamma();
}

void SystemOptionsTab::ReadSliders() {
    // A slider changes its setting only once it has moved, so that opening the tab and leaving
    // it changes nothing.
    Config& config = Settings();
    auto moved = [this](Slider slider) {
        float position = m_Sliders[slider]->Position;
        if (position == m_Shown[slider]) return false;
        m_Shown[slider] = position;
        return true;
    };
    if (moved(FxVolume)) {
        config.FXSoundVolume =
            static_cast<float>(VolumeFromSliderPosition(m_Sliders[FxVolume]->Position));
    }
    if (moved(AmbientVolume)) {
        config.AmbientSoundVolume = VolumeFromSliderPosition(m_Sliders[AmbientVolume]->Position);
    }
    if (moved(MusicVolume)) {
        int volume = VolumeFromSliderPosition(m_Sliders[MusicVolume]->Position);
        if (volume != config.MusicVolume) {
            config.MusicVolume = volume;
            SetMusicVolumeNow(volume);
        }
    }
    if (moved(Gamma) && config.GammaValue != m_Sliders[Gamma]->Position) {
        config.GammaValue = m_Sliders[Gamma]->Position;
        m_GammaChanged = true;
    }
}

void SystemOptionsTab::ApplyPendingGamma() {
    if (!m_GammaChanged) return;
    ApplyGammaFromConfig();
    m_GammaChanged = false;
}

void SystemOptionsTab::Draw(float frameTime) {
    if (Hidden()) return;
    ReadSliders();
    SettingsTab::Draw(frameTime);
    DrawDescription();
    DrawValueBoxes();
    DrawColumnTitle(settings_text::SoundTitle, 96.5f);
    DrawColumnTitle(settings_text::PictureTitle, 228.5f);
}

void SystemOptionsTab::DrawDescription() {
    DrawHoveredHint(*this, m_Description);
    m_Description.Draw(0);
}

void SystemOptionsTab::DrawValueBoxes() {
    const Config& config = Settings();
    for (int i = 0; i < SliderCount; ++i) {
        m_BoxNumbers[i] = i == Gamma ? static_cast<int>(std::lround(config.GammaValue * 100))
                                     : VolumeBoxNumber(m_Sliders[i]->Position);
        std::string text = std::to_string(m_BoxNumbers[i]);
        const GuiControl& box = *m_Boxes[i];
        int x = box.X + (box.Width - GetTextWidth(text, SettingsValueSlot)) / 2;
        int y = box.Y + (box.Height - GetTextHeight(text, SettingsValueSlot)) / 2;
        Installed<OverlayQueue>::Get().QueueText(x, y, text, SettingsInk, SettingsValueSlot);
    }
}

void SystemOptionsTab::Apply() {
    Config& config = Settings();
    config.FXSoundEnable = config.FXSoundVolume != SilentVolume;
    config.AmbientSoundEnable = config.AmbientSoundVolume != static_cast<int>(SilentVolume);
    config.SetMusicEnabled(config.MusicVolume != static_cast<int>(SilentVolume));
    SaveSettingsOrSay();
    const SettingsMemory* memory = FindSettingsMemory();
    if (memory && (config.ScreenSizeY != memory->Backup.ScreenSizeY ||
                   config.ShadowDetails != memory->Backup.ShadowDetails)) {
        ShowMessageBox(GetLocalString(settings_text::AfterRestart), BoxAnswer::Ok);
    }
    RememberAppliedSettings();
    ApplySoundVolumes();
}

void SystemOptionsTab::Defaults() {
    Config& config = Settings();
    const Config defaults;
    config.ScreenSizeX = defaults.ScreenSizeX;
    config.ScreenSizeY = defaults.ScreenSizeY;
    config.FXSoundEnable = defaults.FXSoundEnable;
    config.FXSoundVolume = defaults.FXSoundVolume;
    config.ShadowDetails = defaults.ShadowDetails;
    config.GammaValue = defaults.GammaValue;
    config.MusicVolume = defaults.MusicVolume;
    config.SetMusicEnabled(defaults.MusicEnable);
    ApplySoundVolumes();
    // What the player hears and sees follows at once, as when the sliders move.
    SetMusicVolumeNow(config.MusicVolume);
    m_GammaChanged = true;
    Refresh();
}

void ApplyPendingGamma() {
    if (auto* tab = dynamic_cast<SystemOptionsTab*>(CurrentScreen())) tab->ApplyPendingGamma();
}

}  // namespace w9
