#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <variant>
#include <vector>

#include "control/hud/fire_trigger_panel.h"
#include "control/hud/hud_pictures.h"
#include "core/base/installed.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/character_fixture.h"
#include "monster/weapon/weapon_in_hand.h"
#include "render/textures/texture_resource.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

TEST(FireTrigger, BurstSpreadShrinksWithExperience) {
    EXPECT_EQ(BurstSpread(10, 30, 100), 1);  // (0.2 - 0.19) x 10 + 1
    EXPECT_EQ(BurstSpread(10, 30, 0), 3);    // 0.2 x 10 + 1
    EXPECT_EQ(BurstSpread(20, 30, 50), 3);   // (0.2 - 0.095) x 20 + 1 = 3.1
    EXPECT_EQ(BurstSpread(30, 30, 0), 0);    // the whole clip: no spread
}

// A rifle that takes an under-barrel tube and a bayonet, in the hands of a standing character;
// every cell picture of the panel is a picture of its own.
class FireTriggerPanelTest : public CharacterTest {
protected:
    FireTriggerPanelTest() {
        m_Ammo.Kind = ItemKind::Ammunition;
        m_Ammo.Calibre = "5.6";
        m_Clip.Kind = ItemKind::Clip;
        m_Clip.Calibre = "5.6";
        m_Clip.Capacity = 30;
        m_Rifle.Kind = ItemKind::Weapon;
        m_Rifle.Calibre = "5.6";
        m_Rifle.Firing.Class = WeaponClass::Rifle;
        m_Rifle.Firing.Burst = true;
        m_Rifle.Firing.CutOff = 3;
        m_Rifle.Attachments = {AttachmentKind::ILauncher, AttachmentKind::Bayonet};
        m_Tube.Kind = ItemKind::Attachment;
        m_Tube.AttachmentKindOf = AttachmentKind::ILauncher;
        m_Tube.Calibre = "40";
        m_Tube.Capacity = 1;
        m_Shell = m_Ammo;
        m_Shell.Calibre = "40";
        m_Shell.Grenade.Present = true;
        m_Bayonet.Kind = ItemKind::Attachment;
        m_Bayonet.AttachmentKindOf = AttachmentKind::Bayonet;
        m_Mode->SetScreenDirectly(ScreenId::MainHud);
        for (int group = 0; group < FireModeCount; ++group)
            for (int state = 0; state < FireModeStates; ++state)
                m_Pictures->FireMode[group][state] = &m_Cells[group][state];
    }

    Monster& Armed(int rounds) {
        Monster& character = Make();
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        auto weapon = std::make_unique<Item>(m_Rifle);
        auto clip = std::make_unique<Item>(m_Clip);
        clip->SetRounds(rounds, &m_Ammo);
        LoadClipIntoWeapon(*weapon, clip);
        inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
        character.SetInventory(std::move(inventory));
        return character;
    }

    void Attach(Monster& character, const ItemType& type, int rounds, const ItemType* round) {
        auto attachment = std::make_unique<Item>(type);
        if (round) attachment->SetRounds(rounds, round);
        ASSERT_TRUE(AttachItem(*character.ItemInHand(), attachment));
    }

    // The state (0 to 3) of a cell picture, or -1 for any other picture.
    int CellState(const TableCell& cell) const {
        const auto* picture = std::get_if<TextureResource*>(&cell);
        for (int group = 0; group < FireModeCount; ++group)
            for (int state = 0; state < FireModeStates; ++state)
                if (picture && *picture == &m_Cells[group][state]) return state;
        return -1;
    }

    ItemType m_Ammo, m_Clip, m_Rifle, m_Tube, m_Shell, m_Bayonet;
    std::array<std::array<TextureResource, FireModeStates>, FireModeCount> m_Cells;
    Installed<HudPictureSet> m_Pictures;
    Installed<GameMode> m_Mode;
    Installed<ItemDatabase> m_ItemTypes;  // none: an empty tube finds no round of its calibre
};

TEST_F(FireTriggerPanelTest, TheFourthColumnIsTheAttachmentsOwnFireType) {
    ItemType rocket = m_Shell;
    rocket.Grenade.Type = ExplosiveType::Rpg;
    ItemType launcherTube = m_Tube;
    launcherTube.Firing.IsLauncher = true;
    struct Case {
        const ItemType* Attachment;
        const ItemType* Round;
        TriggerMode Type;
        bool Rocket;
    };
    for (const Case& c : {Case{nullptr, nullptr, TriggerMode::None, false},
                          Case{&m_Tube, &m_Shell, TriggerMode::UnderBarrel, false},
                          Case{&launcherTube, &m_Shell, TriggerMode::GrenadeLauncher, false},
                          Case{&launcherTube, &rocket, TriggerMode::GrenadeLauncher, true},
                          Case{&m_Bayonet, nullptr, TriggerMode::Bayonet, false}}) {
        Monster& character = Armed(30);
        if (c.Attachment) {
            ASSERT_NO_FATAL_FAILURE(Attach(character, *c.Attachment, 1, c.Round));
        }
        EXPECT_EQ(AttachmentFireType(character), c.Type) << int(c.Type);
        EXPECT_EQ(HoldsRocketWeapon(character), c.Rocket) << int(c.Type);
        // A rocket in the tube makes the weapon a launcher: the panel offers nothing for it.
        FireTriggerPanel panel;
        EXPECT_EQ(panel.Update(character), !c.Rocket) << int(c.Type);
    }
}

TEST_F(FireTriggerPanelTest, ACellIsLitOnlyWhenTheWeaponHasRoundsForItsFireType) {
    for (int rounds : {0, 30}) {
        Monster& character = Armed(rounds);
        ItemType launcherTube = m_Tube;
        launcherTube.Firing.IsLauncher = true;
        ASSERT_NO_FATAL_FAILURE(Attach(character, launcherTube, 0, nullptr));  // an empty tube
        FireTriggerPanel panel;
        panel.Table.Init(std::vector<TableColumn>(4, TableColumn{true, 26}), 104, 104, 0, 0);
        ASSERT_TRUE(panel.Update(character));
        ASSERT_GT(panel.Table.RowCount(), 0);
        int cells = 0;
        for (int row = 0; row < panel.Table.RowCount(); ++row) {
            for (int column = 0; column < 4; ++column) {
                int state = CellState(panel.Table.Cell(column, row));
                if (state < 0) continue;
                ++cells;
                bool lit = (state & 1) != 0;
                bool tube = panel.ColumnTypes[column] == TriggerMode::GrenadeLauncher;
                EXPECT_EQ(lit, !tube && rounds > 0) << rounds << " row " << row << " " << column;
            }
        }
        EXPECT_GT(cells, 3);
    }
}

}  // namespace
}  // namespace w9
