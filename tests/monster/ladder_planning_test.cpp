// Plans made by a character that stands on a ladder, on a baked house of two storeys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bake/bake_job.h"
#include "bake/level_recipe.h"
#include "core/files/package_reader.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/character_fixture.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::string_view TwoStoreys =
    R"(# a house of two storeys, its floors joined by a ladder
level Storeys extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
house at 0 0 size 8 6 floors 2 door front 0
)";

class LadderPlanning : public CharacterTest {
protected:
    void SetUp() override {
        for (const bake::BakeOutput& output :
             bake::BakeLevel(TwoStoreys, "levels/Storeys.level", "Media.pack/Storeys")) {
            std::ofstream out(m_Folder.Path() / std::filesystem::path(output.Path).filename(),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(output.Bytes.data()),
                      static_cast<std::streamsize>(output.Bytes.size()));
        }
        PackageReader package(m_Folder.Path() / "Storeys.w9p");
        std::unique_ptr<Level> level = Level::LoadFromPackage(package, "Storeys", 0);
        ASSERT_TRUE(level);
        ASSERT_FALSE(level->Ladders().empty());
        m_Levels->Adopt(std::move(level));
    }
    const LevelLadder& TheLadder() { return CurrentLevel()->Ladders().front(); }
    // A climber half way up the ladder.
    Monster& Climber() {
        const LevelLadder& ladder = TheLadder();
        Vector3 foot = ladder.Lower->Position;
        Vector3 middle{foot.X, (foot.Y + ladder.Upper->Position.Y) / 2, foot.Z};
        Monster& climber = Make(middle);
        climber.SetOnLadderId(0);
        return climber;
    }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
};

TEST_F(LadderPlanning, AClimberWhoDiesFallsOffTheLadder) {
    Monster& climber = Climber();
    climber.Body().Health = 0;
    climber.Update(0.02f, 0.02f);
    EXPECT_EQ(climber.OnLadderId(), -1);
    // 170 x 1 / 70 kg at half response: about 1.2 m/s, enough to move the body.
    EXPECT_TRUE(climber.PhysicsDriven());
}

TEST_F(LadderPlanning, AClimberGoingDownClimbsStraightToTheFoot) {
    Monster& climber = Climber();
    const Vector3 start = climber.Position();
    const Vector3 foot = TheLadder().Lower->Position;
    // Beside the ladder on the ground floor: the way from the top leads down this ladder.
    ActionList plan = climber.PlanMove(foot + Vector3{1.5f, 0, 0}, 0, true, 0);
    ASSERT_FALSE(plan.empty());
    const auto* climb = plan.front().As<action::LadderUp>();
    ASSERT_TRUE(climb);
    EXPECT_FALSE(climb->Climb);
    EXPECT_EQ(climb->Ladder, 0);
    ExpectNear(plan.front().Origin, start);
    ExpectNear(plan.front().Destination, foot);
    for (auto it = std::next(plan.begin()); it != plan.end(); ++it)
        EXPECT_FALSE(it->Is(ActionKind::LadderUp) || it->Is(ActionKind::LadderDown));
}

TEST_F(LadderPlanning, AClimberGoingElsewhereFirstClimbsToTheTop) {
    Monster& climber = Climber();
    const Vector3 start = climber.Position();
    const Vector3 top = TheLadder().Upper->Position;
    ActionList plan = climber.PlanMove(top + Vector3{0, 0, 1.0f}, 0, true, 0);
    ASSERT_GE(plan.size(), 2u);
    auto node = plan.begin();
    const auto* up = node->As<action::LadderUp>();
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->Climb);
    ExpectNear(node->Origin, start);
    ExpectNear(node->Destination, {start.X, top.Y, start.Z});
    ++node;
    const auto* off = node->As<action::LadderDown>();
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->Climb);
    ExpectNear(node->Destination, top);
}

}  // namespace
}  // namespace w9
