#include "monster/monster.h"

#include "character_fixture.h"
#include "gui/gui_fixture.h"
#include "monster/perception/squad_member_table.h"
#include "multiplayer/side_manager.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

class MonsterTest : public CharacterTest {};

TEST_F(MonsterTest, NameLabelsTakeTheSmallestPowerOfTwoTexture) {
    struct Case {
        int W, H, TextureW, TextureH;
    };
    for (const Case& c :
         {Case{20, 12, 32, 16}, Case{14, 10, 16, 16}, Case{14, 14, 16, 16}, Case{15, 30, 32, 32}}) {
        NameLabelSize size = NameLabelSizeFor(c.W, c.H);
        EXPECT_EQ(size.TextureWidth, c.TextureW) << c.W;
        EXPECT_EQ(size.TextureHeight, c.TextureH) << c.H;
        EXPECT_EQ(size.Width, c.W + 2);
        EXPECT_EQ(size.Height, c.H + 2);
    }
}

TEST_F(MonsterTest, AQuestSideMakesItsOwnAttitudeFriendlyAndNoOther) {
    Monster& character = Make();
    EXPECT_EQ(character.QuestSide(), GlobalSide::Civilian);
    character.SetQuestSide(GlobalSide::Side4);
    EXPECT_EQ(character.AttitudeTo(GlobalSide::Side4), Relation::Friend);
    EXPECT_EQ(character.AttitudeTo(GlobalSide::Player), Relation::None);
    EXPECT_EQ(character.AttitudeTo(GlobalSide::Civilian), Relation::None);
}

TEST_F(MonsterTest, LyingDownResetsTheWalkTypeAndSittingKeepsIt) {
    Monster& character = Make();
    character.SetWalkType(MoveMode::Run);
    character.SetPose(Pose::Sit);
    EXPECT_EQ(character.CurWalkType(), MoveMode::Run);
    character.SetPose(Pose::Lay);
    EXPECT_EQ(character.CurWalkType(), MoveMode::Walk);
}

TEST_F(MonsterTest, TheSightCacheNumbersSideMembersAndStartsUntraced) {
    std::vector<Monster*> members;
    for (int side : {1, 0, 0, 1, 0}) {
        Monster& member = Make();
        member.SetSideIndex(side);
        members.push_back(&member);
    }
    Make();  // outside the sides
    ASSERT_EQ(BuildSquadMemberTable(), 5);
    // Side 0 first, then side 1, each in the order they were made.
    std::vector<int> ids;
    for (Monster* member : members) ids.push_back(member->BodyId());
    EXPECT_EQ(ids, (std::vector{1000003, 1000000, 1000001, 1000004, 1000002}));

    SightPairRecord* pair = m_Registry->SightPairs().Find(1000000, 1000004);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->EyeFrom.X, NotTraced);
    EXPECT_FALSE(pair->EyeBlocked);
    EXPECT_EQ(pair->SmokeCloudHint, -1);
    EXPECT_EQ(m_Registry->SightPairs().Find(1000000, 1000005), nullptr);
    pair->EyeFrom = {1, 2, 3};
    ResetSquadMemberTable();
    EXPECT_EQ(pair->EyeFrom.X, NotTraced);
}

class NameLabelTest : public test::GuiFixture {
protected:
    Installed<MonsterRegistry> Registry;
    Installed<SideManager> Sides;
};

TEST_F(NameLabelTest, TheNameIsWrittenForThePlayersPeopleOnly) {
    Monster& mercenary = Registry->Create({}, "soldier.act", true);
    mercenary.SetQuestSide(GlobalSide::Player);
    mercenary.SetName("Ivo");
    const TextureResource* label = mercenary.NameLabel();
    ASSERT_NE(label, nullptr);
    // The test font: I, v and o are 5, 5 and 3 pixels wide and 10 high, with a pixel round.
    EXPECT_FLOAT_EQ(label->Width, 15);
    EXPECT_FLOAT_EQ(label->Height, 12);
    ASSERT_NE(label->Master, nullptr);
    EXPECT_FLOAT_EQ(label->Master->Width, 16);
    EXPECT_FLOAT_EQ(label->Master->Height, 16);
    gfx::PixelView<gfx::Color> pixels = Device->EditPixels((*Cache)->TextureOf(label->Master));
    EXPECT_NE(pixels.At(3, 5), 0u);    // inside the I
    EXPECT_EQ(pixels.At(15, 15), 0u);  // beyond the text

    Monster& soldier = Registry->Create({}, "soldier.act", true);
    soldier.SetSideIndex(Sides->AddSide(true));
    soldier.SetName("Ivo");
    EXPECT_EQ(soldier.NameLabel(), nullptr);
    mercenary.SetName("");
    EXPECT_EQ(mercenary.NameLabel(), nullptr);
}

}  // namespace
}  // namespace w9
