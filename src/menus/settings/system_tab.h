// The System tab of the settings: the effects, music and surroundings volumes and the gamma on
// sliders with their values beside them, shadow detail, the screen size, three switches of the
// picture's quality and a panel that describes the control under the pointer. A volume is heard
// and the gamma seen at once; Close takes back what was not applied.
#pragma once

#include <array>

#include "gui/text_list.h"
#include "menus/settings/settings_frame.h"

namespace w9 {

class ScrollBar;

// Volume sliders run from silence (-10000 hundredths of a decibel) to full (0) and move the
// volume by the logarithm of their position, so that the quiet end has room.
inline constexpr float SilentVolume = -10000;
int VolumeFromSliderPosition(float position);
int SliderPositionFromVolume(float volume);
// What the box beside a volume slider shows: 0 at the left end to 100 at the right.
int VolumeBoxNumber(float position);

// Whether the display can draw shadows at that detail (1 to 3).
bool SupportsShadowDetail(int level);

class SystemOptionsTab : public SettingsTab {
public:
    enum Slider { FxVolume, MusicVolume, AmbientVolume, Gamma };
    static constexpr int SliderCount = 4;
    static constexpr int ShadowLevels = 4;
    static constexpr int SizeCount = 4;
    static constexpr std::array<int, SizeCount> Widths = {800, 1024, 1280, 1600};
    static constexpr std::array<int, SizeCount> Heights = {600, 768, 960, 1200};

    SystemOptionsTab();

    void Draw(float frameTime) override;

    // The controls show the settings (also after Defaults).
    void Refresh();
    // The gamma moved since it was last applied; the frame step applies it.
    bool GammaChanged() const { return m_GammaChanged; }
    void ApplyPendingGamma();

    ScrollBar& SliderControl(Slider slider) const { return *m_Sliders[slider]; }
    GuiControl& ShadowButton(int level) const { return *m_Shadows[level]; }
    GuiControl& SizeButton(int index) const { return *m_Sizes[index]; }
    GuiControl& HighlightsButton() const { return *m_Highlights; }
    GuiControl& FilteringButton() const { return *m_Filtering; }
    GuiControl& TextureQualityButton() const { return *m_TextureQuality; }
    const TextList& Description() const { return m_Description; }
    // The numbers of the value boxes, as drawn last.
    const std::array<int, SliderCount>& BoxNumbers() const { return m_BoxNumbers; }

protected:
    void Apply() override;
    void Defaults() override;

private:
    void AddSliders();
    void AddShadowButtons();
    void AddSizeButtons();
    void AddQualitySwitches();
    void ReadSliders();
    void DrawDescription();
    void DrawValueBoxes();

    std::array<ScrollBar*, SliderCount> m_Sliders{};
    std::array<GuiControl*, SliderCount> m_Boxes{};
    std::array<GuiControl*, ShadowLevels> m_Shadows{};
    std::array<GuiControl*, SizeCount> m_Sizes{};
    GuiControl* m_Highlights = nullptr;
    GuiControl* m_Filtering = nullptr;
    GuiControl* m_TextureQuality = nullptr;
    GuiControl* m_Panel = nullptr;
    TextList m_Description;
    std::array<int, SliderCount> m_BoxNumbers{};
    std::array<float, SliderCount> m_Shown{};  // the positions the settings were last read at
    bool m_GammaChanged = false;
};

}  // namespace w9
