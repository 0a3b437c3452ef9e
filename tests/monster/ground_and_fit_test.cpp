// The ground under characters, whether they fit at a point and what a blast reaches of them, on a
// small baked level with a house (its floor 0.15 above the ground) and a row of sandbags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bake/bake_job.h"
#include "bake/level_recipe.h"
#include "control/camera.h"
#include "control/camera/camera_rig.h"
#include "control/camera/game_camera.h"
#include "core/base/installed.h"
#include "core/files/package_reader.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_fixture.h"
#include "multiplayer/side_manager.h"
#include "strategy/sector.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::string_view Yard =
    R"(# a house and a row of sandbags on flat ground
level Yard extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
house at 0 0 size 6 5 floors 1 door front 0
sandbags from 8 10 to 14 10
)";

class GroundAndFit : public CharacterTest {
protected:
    Installed<StrategicGame> m_Strategy;
    void SetUp() override {
        for (const bake::BakeOutput& output :
             bake::BakeLevel(Yard, "levels/Yard.level", "Media.pack/Yard")) {
            std::ofstream out(m_Folder.Path() / std::filesystem::path(output.Path).filename(),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(output.Bytes.data()),
                      static_cast<std::streamsize>(output.Bytes.size()));
        }
        PackageReader package(m_Folder.Path() / "Yard.w9p");
        std::unique_ptr<Level> level = Level::LoadFromPackage(package, "Yard", 0);
        ASSERT_TRUE(level);
        m_Levels->Adopt(std::move(level));
    }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
    Installed<SideManager> m_Sides;
};

TEST_F(GroundAndFit, TheHeightSnapsToGroundWithinAStepAndIsKeptBeyondUnlessForced) {
    struct Case {
        Vector3 At;
        bool Force;
        bool Taken;
        float Y;  // the height afterwards
    };
    // The ground lies at 0 out in the yard and the house's floor at 0.15.
    for (Case c :
         {Case{{20, 0.35f, -20}, false, true, 0},  // 0.35 below: within the 0.4
          Case{{20, 0.45f, -20}, false, false, 0.45f}, Case{{20, 0.45f, -20}, true, true, 0},
          Case{{0, 0, 0}, false, true, 0.15f},  // 0.15 up onto the floor
          Case{{20, -0.35f, -20}, false, false, -0.35f}}) {
        Monster& walker = Make(c.At);
        EXPECT_EQ(walker.UpdateGroundInfo(c.Force), c.Taken) << c.At.X << " " << c.At.Y;
        EXPECT_NEAR(walker.Position().Y, c.Y, 0.01f) << c.At.X << " " << c.At.Y;
        EXPECT_NEAR(walker.GroundPoint().Y, c.At.X == 0 ? 0.15f : 0.0f, 0.01f);
        EXPECT_TRUE(walker.HasGroundInfo());
    }
}

TEST_F(GroundAndFit, TheZoneIsTheBuildingUnlessTheFloorsAreSlicedByHand) {
    Monster& inside = Make({0, 0.15f, 0});
    Monster& outside = Make({20, 0, -20});
    inside.UpdateGroundInfo(true);
    outside.UpdateGroundInfo(true);
    EXPECT_GE(inside.GetZoneIndex(true), 0);
    EXPECT_EQ(outside.GetZoneIndex(true), -1);
    inside.SetManualZone(5, 2);
    EXPECT_EQ(inside.GetZoneIndex(false), 5);
    EXPECT_EQ(inside.GetZoneFloor(false), 2);
    EXPECT_GE(inside.GetZoneIndex(true), 0);
    // Nothing changes at an unchanged position: the walker is not snapped again.
    Vector3 before = outside.Position();
    EXPECT_TRUE(outside.UpdateGroundInfo(false));
    EXPECT_EQ(outside.Position(), before);
}

TEST_F(GroundAndFit, AFloorChosenByHandHoldsWhileTheFloorsAreSlicedByHand) {
    Installed<CameraRig> rig;
    Camera& camera = rig->View;
    Monster& walker = Make({0, 0.15f, 0});
    walker.UpdateGroundInfo(true);
    const int house = walker.GetZoneIndex(true);
    ASSERT_GE(house, 0);
    camera.DisableAutoSlicing = true;
    EXPECT_EQ(walker.GetZoneIndex(false), -1);  // nothing chosen: nothing to slice by
    walker.SetManualZone(house, 3);
    struct Step {
        Vector3 To;
        bool Manual;
        int Zone;  // the zone the view slices by afterwards, with slicing by hand
    };
    const Step steps[] = {
        {{20, 0, -20}, true, house},      // out onto ground of no building: kept
        {{0.5f, 0.15f, 0}, true, house},  // back into its building: kept
        {{0, 0.15f, 0.5f}, false, -1},    // any update under automatic slicing forgets it
    };
    for (const Step& step : steps) {
        camera.DisableAutoSlicing = step.Manual;
        walker.SetPosition(step.To);
        walker.UpdateGroundInfo(true);
        camera.DisableAutoSlicing = true;
        EXPECT_EQ(walker.GetZoneIndex(false), step.Zone) << step.To.X;
        if (step.Zone == house) {
            EXPECT_EQ(walker.GetZoneFloor(false), 3);
        }
    }
    camera.DisableAutoSlicing = false;
    EXPECT_EQ(walker.GetZoneIndex(false), house);  // automatic: where it stands
}

// A member of the local side in an exit area of the sector is polled every 2 s of real time; from
// the poll that finds it there it waits 7 s of game time before it may leave.
TEST_F(GroundAndFit, TheExitWaitStartsAtThePollThatFindsTheMemberInAnExitArea) {
    CreateStrategicWorld();
    StratSector* sector = StrategicWorld()->CreateSector("Farm");
    ASSERT_NE(sector, nullptr);
    ExitPoint exit;
    exit.Corners = {Vector3{15, 0, 15}, Vector3{15, 0, 25}, Vector3{25, 0, 25}, Vector3{25, 0, 15}};
    sector->ExitPoints.push_back(exit);
    CurrentLevel()->SetSectorIndex(sector->Id());
    Monster& member = Make({20, 0, 20});
    EXPECT_FLOAT_EQ(member.ExitCountdown(), 7);  // not polled yet: the full wait
    struct Step {
        Vector3 At;
        float Real, Game;
        float Wait;
    };
    const Step steps[] = {
        {{20, 0, 20}, 0.1f, 0.1f, 6.9f},  // the first poll finds it inside
        {{20, 0, 20}, 1.0f, 3.0f, 3.9f},  // no poll: the wait runs on
        {{20, 0, 20}, 1.0f, 5.0f, 0},     // a poll inside keeps the running wait; floored at 0
        {{0, 0, 30}, 1.0f, 0.1f, 0},      // outside, but no poll yet
        {{0, 0, 30}, 1.5f, 0.1f, 7},      // the poll finds it outside: off, the full wait again
    };
    for (const Step& step : steps) {
        member.SetPosition(step.At);
        member.UpdateAreaPoll(step.Real, step.Game);
        EXPECT_NEAR(member.ExitCountdown(), step.Wait, 1e-4f) << step.Real << " " << step.Game;
    }
    EXPECT_EQ(member.TriggerCountdown, Monster::ExitCountdownOff);
    DeleteStrategicWorld();
}

TEST_F(GroundAndFit, ACharacterFitsWhereNoWallOrStandingCharacterIs) {
    Monster& walker = Make({20, 0, 20});
    EXPECT_TRUE(walker.CanStandAt({20, 0, 20}, false));
    EXPECT_FALSE(walker.CanStandAt({11, 0, 10}, false));  // in the sandbags
    // Lying takes more room: close beside the bags a standing body fits, a lying one not.
    EXPECT_TRUE(walker.CanStandAt({11, 0, 10.9f}, false, Pose::Stand));
    EXPECT_FALSE(walker.CanStandAt({11, 0, 10.9f}, false, Pose::Lay));

    Monster& other = Make({-20, 0, -20});
    EXPECT_FALSE(walker.CanStandAt({-20, 0, -20.2f}, false));
    // One who walks on is no obstacle, unless all characters count.
    other.EnqueueActions(List({Move({-20, 0, -20}, {-20, 0, -10}, 5)}));
    EXPECT_TRUE(walker.CanStandAt({-20, 0, -20.2f}, false));
    EXPECT_FALSE(walker.CanStandAt({-20, 0, -20.2f}, true));
    // Nor is one a floor above.
    Make({20, 1.2f, -20});
    EXPECT_TRUE(walker.CanStandAt({20, 0, -20}, true));
    // Nor one who lies dead there.
    Monster& dead = Make({-10, 0, 20});
    EXPECT_FALSE(walker.CanStandAt({-10, 0, 20.3f}, true));
    dead.Body().Health = -1;
    EXPECT_TRUE(walker.CanStandAt({-10, 0, 20.3f}, false));
    EXPECT_TRUE(walker.CanStandAt({-10, 0, 20.3f}, true));
}

TEST_F(GroundAndFit, AMissPassesBesideTheBodyByAtLeastHalfItsPoseBox) {
    Monster& victim = Make({20, 0, 20});
    const Vector3 aimed{20, 1, 20};
    const Vector3 from{20, 1, 0};  // looking along +z: the side axis is x
    for (int i = 0; i < 20; ++i) {
        Vector3 miss = victim.GetBodyPointNear(aimed, from, 0);
        // The stand box is 0.6 wide and 1.7 high: at least 0.36 aside and 0.85 up or down.
        EXPECT_GE(std::fabs(miss.X - aimed.X), 0.36f - 1e-4f);
        EXPECT_GE(std::fabs(miss.Y - aimed.Y), 0.85f - 1e-4f);
        EXPECT_NEAR(miss.Z, aimed.Z, 1e-4f);
    }
}

TEST_F(GroundAndFit, ABlastBeyondLowCoverReachesAStandingManByHisHeadAndNotALyingOne) {
    // The sandbags stand 0.85 high across z = 10 (x 10.6 and 10 meet a bag in every layer); the
    // blasts go off low, 3 m before them.
    Monster& standing = Make({10.6f, 0, 11});
    Monster& lying = Make({10, 0, 11});
    lying.SetPose(Pose::Lay);
    lying.SetCollisionBox(PoseBoxOf(PoseBoxKind::Lay));
    const Vector3 beforeStanding{10.6f, 0.3f, 7}, beforeLying{10, 0.3f, 7};
    TraceResult hit;
    ASSERT_TRUE(CurrentLevel()->Geometry().TraceSegment(beforeStanding, standing.GetAnchorPoint(),
                                                        trace_mask::Ground, trace_mode::None, hit));
    EXPECT_TRUE(standing.CanSee(beforeStanding));
    EXPECT_FALSE(lying.CanSee(beforeLying));
    // In the open both are in its reach.
    EXPECT_TRUE(standing.CanSee({10.6f, 0.3f, 13}));
    EXPECT_TRUE(lying.CanSee({10, 0.3f, 13}));
}

}  // namespace
}  // namespace w9
