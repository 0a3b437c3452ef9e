#include "menus/settings/system_tab.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/scroll_bar.h"
#include "menus/settings/gamma.h"
#include "settings_fixture.h"

namespace w9 {
namespace {

// The ends of the slider and two points between, worked out from the logarithm by hand:
// -10000 + 10000 ln(999 f + 1) / ln 1000 for the share f of the way along.
TEST(VolumeSlider, MovesTheVolumeByTheLogarithmOfItsPosition) {
    struct Case {
        float Position;
        int Volume;
    } cases[] = {{-10000, -10000}, {0, 0}, {-5000, -1002}, {-9000, -3320}};
    for (const Case& c : cases) {
        EXPECT_NEAR(VolumeFromSliderPosition(c.Position), c.Volume, 1) << c.Position;
        EXPECT_NEAR(SliderPositionFromVolume(float(c.Volume)), c.Position, 6) << c.Volume;
    }
    EXPECT_EQ(VolumeBoxNumber(-10000), 0);
    EXPECT_EQ(VolumeBoxNumber(0), 100);
    EXPECT_EQ(VolumeBoxNumber(-5050), 49);
}

// The inner points: (63, 63 + 96 g) and (127, c + g / 2 (255 - c)) with c = (g + 1) 127.5, each
// cut to a whole number; the ramp passes through them and keeps black and white.
TEST(Gamma, TheRampPassesThroughTheCurvesPoints) {
    struct Case {
        float Gamma;
        float Dark, Middle;
    } cases[] = {{0, 63, 127}, {0.5f, 111, 207}, {1, 159, 255}, {0.3f, 91, 178}};
    for (const Case& c : cases) {
        GammaCurve curve = GammaCurveFor(c.Gamma);
        EXPECT_EQ(curve.Y1, c.Dark) << c.Gamma;
        EXPECT_EQ(curve.Y2, c.Middle) << c.Gamma;
        gfx::GammaRamp ramp = GammaRampFor(c.Gamma);
        EXPECT_NEAR(ramp.Red[63], c.Dark * 255, 255) << c.Gamma;
        EXPECT_NEAR(ramp.Red[127], std::min(c.Middle * 255, 65024.0f), 255) << c.Gamma;
        EXPECT_EQ(ramp.Red[0], 0);
        EXPECT_EQ(ramp.Red[255], 65024);
        EXPECT_EQ(ramp.Green, ramp.Red);
        EXPECT_EQ(ramp.Blue, ramp.Red);
    }
    gfx::GammaRamp identity = GammaRampFor(0);
    for (int level = 0; level < 255; ++level) EXPECT_NEAR(identity.Red[level], level * 255, 510);
}

class SystemTabTest : public test::SettingsFixture {
protected:
    SystemTabTest() {
        WriteControlPicture("Menu/Options/TrackBar", 220, 16);
        WriteControlPicture("Menu/Options/TrackBarPimpa", 10, 18);
    }

    // Drags a slider's thumb to a point of its track, as the mouse does, and lets the tab read it.
    void Drag(SystemOptionsTab& tab, SystemOptionsTab::Slider slider, int x) {
        ScrollBar& bar = tab.SliderControl(slider);
        PointAt(x, bar.Y + 2);
        bar.OnLeftPress(bar);
        bar.OnLeftRelease(bar);
        tab.Draw(0);
    }
};

TEST_F(SystemTabTest, AGammaAboveOneIsReplacedByAHalfBeforeItIsApplied) {
    Settings->GammaValue = 1.5f;
    ApplyGammaFromConfig();
    EXPECT_FLOAT_EQ(Settings->GammaValue, 0.5f);
}

TEST_F(SystemTabTest, ASilencedSliderIsStoredSwitchedOffAndShowsSoAgain) {
    {
        SystemOptionsTab tab;
        Drag(tab, SystemOptionsTab::FxVolume, 0);
        EXPECT_FLOAT_EQ(Settings->FXSoundVolume, -10000);
        EXPECT_EQ(tab.BoxNumbers()[SystemOptionsTab::FxVolume], 0);
        Click(tab.ApplyButton());
        EXPECT_FALSE(Settings->FXSoundEnable);
        EXPECT_NE(SavedSettings().find("FXSoundEnable  0"), std::string::npos);
        EXPECT_NE(SavedSettings().find("FXSoundVolume  -10000"), std::string::npos);
        Drag(tab, SystemOptionsTab::AmbientVolume, 800);
        EXPECT_EQ(tab.BoxNumbers()[SystemOptionsTab::AmbientVolume], 100);
    }
    SystemOptionsTab again;
    EXPECT_FLOAT_EQ(again.SliderControl(SystemOptionsTab::FxVolume).Position, -10000);
}

// Opening the tab and leaving it moves nothing, though a volume's slider position does not give
// back exactly the same volume.
TEST_F(SystemTabTest, OpeningAndDrawingChangesNoSetting) {
    Settings->MusicVolume = -1234;
    Settings->FXSoundVolume = -777;
    SystemOptionsTab tab;
    for (int i = 0; i < 3; ++i) tab.Draw(0.1f);
    EXPECT_EQ(Settings->MusicVolume, -1234);
    EXPECT_FLOAT_EQ(Settings->FXSoundVolume, -777);
    EXPECT_FALSE(tab.GammaChanged());
}

// A sound switched off shows its slider at silence; Apply must not switch it on again.
TEST_F(SystemTabTest, ASwitchedOffSoundStaysOffThroughApply) {
    Settings->FXSoundEnable = false;
    Settings->FXSoundVolume = -2000;
    SystemOptionsTab tab;
    tab.Draw(0.1f);
    EXPECT_EQ(tab.BoxNumbers()[SystemOptionsTab::FxVolume], 0);
    Click(tab.ApplyButton());
    EXPECT_FALSE(Settings->FXSoundEnable);
    EXPECT_FLOAT_EQ(Settings->FXSoundVolume, -10000);
}

TEST_F(SystemTabTest, CloseTakesBackWhatWasNotApplied) {
    Settings->GammaValue = 0.2f;
    SystemOptionsTab tab;
    Drag(tab, SystemOptionsTab::Gamma, 800);
    EXPECT_FLOAT_EQ(Settings->GammaValue, 1);
    EXPECT_TRUE(tab.GammaChanged());
    Click(tab.ShadowButton(0));
    EXPECT_EQ(Settings->ShadowDetails, 0);
    EXPECT_TRUE(tab.ShadowButton(0).Checked);
    EXPECT_FALSE(tab.ShadowButton(2).Checked);
    Click(tab.CloseButton());
    EXPECT_FLOAT_EQ(Settings->GammaValue, 0.2f);
    EXPECT_EQ(Settings->ShadowDetails, 2);
    EXPECT_TRUE(Memory->TakeBackup);
}

TEST_F(SystemTabTest, AWidthBringsItsHeightAndDefaultsKeepTheQualitySwitches) {
    SystemOptionsTab tab;
    Click(tab.SizeButton(2));
    EXPECT_EQ(Settings->ScreenSizeX, 1280);
    EXPECT_EQ(Settings->ScreenSizeY, 960);
    EXPECT_TRUE(tab.SizeButton(2).Checked);
    EXPECT_FALSE(tab.SizeButton(1).Checked);
    Click(tab.HighlightsButton());
    EXPECT_FALSE(Settings->Highlights);
    Settings->GammaValue = 0.9f;
    Click(tab.DefaultsButton());
    EXPECT_EQ(Settings->ScreenSizeX, Config().ScreenSizeX);
    EXPECT_EQ(Settings->ScreenSizeY, Config().ScreenSizeY);
    EXPECT_FLOAT_EQ(Settings->GammaValue, Config().GammaValue);
    EXPECT_FALSE(Settings->Highlights);
    EXPECT_TRUE(tab.SizeButton(1).Checked);
    EXPECT_EQ(SavedSettings(), "") << "nothing is saved before Apply";
}

}  // namespace
}  // namespace w9
