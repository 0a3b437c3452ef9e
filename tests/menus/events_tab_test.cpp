#include "menus/settings/events_tab.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "settings_fixture.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

using Kind = AutoCameraEvent;

class EventsTabTest : public test::SettingsFixture {
protected:
    EventsTabTest() { Rules().Clear(); }

    AutoCameraRules& Rules() { return AutoCamera->Queue.Rules(); }
};

TEST_F(EventsTabTest, TheRulesFileRoundTripsWithTheFlagWordsInTheirOrder) {
    Rules().Set(Kind::UnderFire, camera_rule::Pause | camera_rule::MoveCamera);
    Rules().Set(Kind::NoTarget, camera_rule::Select | camera_rule::DrawShortcut);
    TextStream stream = TextStream::Deferred();
    Rules().Write(stream);
    std::string text(stream.Text());
    EXPECT_NE(text.find("\nOutOfActions  \n"), std::string::npos) << "no flag: the name alone";
    EXPECT_NE(text.find("\nUnderFire  Pause  MoveCamera  \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nNoTarget  Select  DrawShortcut  \nEND"), std::string::npos) << text;

    Folder.Write("AutoCamera.cfg", text);
    Rules().Clear();
    LoadAutoCameraRules();
    EXPECT_EQ(Rules().Of(Kind::UnderFire), camera_rule::Pause | camera_rule::MoveCamera);
    EXPECT_EQ(Rules().Of(Kind::NoTarget), camera_rule::Select | camera_rule::DrawShortcut);
    EXPECT_EQ(Rules().Of(Kind::Wounded), 0);
}

TEST_F(EventsTabTest, DamagedRulesFilesAreReadWithoutHarm) {
    std::string good =
        "OutOfActions DrawShortcut\nWounded Pause Select DrawShortcut MoveCamera\n"
        "UnderFire Pause\nNoTarget Select\nEND\n";
    test::FeedDamagedCopies(
        std::span(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
        [&](std::span<const std::uint8_t> copy) {
            Folder.Write("AutoCamera.cfg",
                         std::string_view(reinterpret_cast<const char*>(copy.data()), copy.size()));
            LoadAutoCameraRules();
            for (int k = 0; k < AutoCameraEventCount; ++k) {
                EXPECT_EQ(Rules().Of(Kind(k)) & ~15, 0);
            }
            return true;
        },
        {.FlippedCopies = 300, .ExpectGoodAccepted = false});
}

// The switches act on the rules at once; Apply writes them, Defaults reads the defaults' file,
// and Close takes back what was not applied, Defaults included.
TEST_F(EventsTabTest, SwitchesApplyDefaultsAndClose) {
    Rules().Set(Kind::UnderFire, camera_rule::DrawShortcut);
    Folder.Write(EventOptionsTab::DefaultsFile, "Grenade Pause\nEND\n");
    EventOptionsTab tab;
    EXPECT_TRUE(tab.Switch(6, EventOptionsTab::ShortCut).Checked);
    EXPECT_FALSE(tab.Switch(6, EventOptionsTab::Pause).Checked);
    EXPECT_EQ(tab.EventList().RowCount(), EventOptionsTab::EventCount);

    Click(tab.Switch(6, EventOptionsTab::Pause));
    EXPECT_EQ(Rules().Of(Kind::UnderFire), camera_rule::DrawShortcut | camera_rule::Pause);
    EXPECT_TRUE(tab.Switch(6, EventOptionsTab::Pause).Checked);
    Click(tab.Switch(6, EventOptionsTab::Pause));
    Click(tab.Switch(6, EventOptionsTab::Camera));
    EXPECT_EQ(Rules().Of(Kind::UnderFire), camera_rule::DrawShortcut | camera_rule::MoveCamera);

    Click(tab.ApplyButton());
    EXPECT_NE(Folder.Read("AutoCamera.cfg").find("UnderFire  DrawShortcut  MoveCamera"),
              std::string::npos);

    Click(tab.DefaultsButton());
    EXPECT_EQ(Rules().Of(Kind::UnderFire), 0);
    EXPECT_EQ(Rules().Of(Kind::Grenade), camera_rule::Pause);
    EXPECT_TRUE(tab.Switch(9, EventOptionsTab::Pause).Checked);
    Click(tab.CloseButton());
    EXPECT_EQ(Rules().Of(Kind::UnderFire), camera_rule::DrawShortcut | camera_rule::MoveCamera);
    EXPECT_EQ(Rules().Of(Kind::Grenade), 0);
}

}  // namespace
}  // namespace w9
