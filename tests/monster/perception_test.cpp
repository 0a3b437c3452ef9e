#include "monster/perception/perception.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character_fixture.h"
#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "core/math/angles.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/perception/detection.h"
#include "monster/perception/squad_member_table.h"
#include "multiplayer/side_manager.h"
#include "platform/system/clock.h"
#include "platform/system/service.h"
#include "world/game_mode.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

class Perception : public CharacterTest {
protected:
    // Without a level every line is clear: only the cone, the distance and time decide. The
    // members are numbered into the sight-line table as they come.
    Monster& Viewer() {
        Monster& viewer = Make({0, 0, 0});
        viewer.SetSideIndex(0);
        BuildSquadMemberTable();
        return viewer;
    }
    // Targets stand in full light.
    Monster& Target(const Vector3& at) {
        Monster& target = Make(at);
        VisibilityCache& light = target.Visibility();
        light.StaticLight = 1;
        light.DynamicLight = 0;
        light.LightDirty = false;
        light.LightPosition = at;
        target.SetSideIndex(1);
        BuildSquadMemberTable();
        return target;
    }
};

TEST_F(Perception, AClearLineCountsDownUntilTheTargetIsNoticed) {
    Monster& viewer = Viewer();
    // Outside the inner cone at 60 m: D = 90 against R = 40, one second to notice.
    Monster& target = Target({-std::sin(1.0f) * 60, 0, std::cos(1.0f) * 60});
    EXPECT_TRUE(viewer.SeesCharacter(target, false));
    EXPECT_FALSE(viewer.SeesCharacter(target, true));
    ASSERT_EQ(target.Visibility().SeeMeInfo.size(), 1u);
    EXPECT_FLOAT_EQ(target.Visibility().SeeMeInfo[0].TimeToNotice, 1.0f);
    target.UpdateSeeMeInfo(0.6f);
    EXPECT_FALSE(viewer.SeesCharacter(target, true));
    target.UpdateSeeMeInfo(0.5f);
    EXPECT_TRUE(viewer.SeesCharacter(target, true));
    // A friend of the viewer shares what it noticed; the target's own side does not.
    Monster& friendly = Viewer();
    EXPECT_TRUE(friendly.SeesCharacter(target, true));
    Monster& ally = Target({5, 0, 5});
    EXPECT_FALSE(ally.SeesCharacter(target, true));
}

TEST_F(Perception, UnrefreshedEntriesGoAfterThreeSecondsAndTheViewerMustFace) {
    Monster& viewer = Viewer();
    Monster& target = Target({0, 0, 10});
    EXPECT_TRUE(viewer.SeesCharacter(target, true));  // inside the inner cone: at once
    target.UpdateSeeMeInfo(0.1f);
    target.UpdateSeeMeInfo(2.9f);
    EXPECT_EQ(target.Visibility().SeeMeInfo.size(), 1u);
    target.UpdateSeeMeInfo(0.2f);
    EXPECT_TRUE(target.Visibility().SeeMeInfo.empty());

    // Turned away, the viewer has a clear line but does not notice.
    viewer.SetOrientation({0, Pi, 0});
    EXPECT_FALSE(viewer.SeesCharacter(target, true));
    EXPECT_TRUE(viewer.SeesCharacter(target, false));
}

struct NoSurroundings : TimerSurroundings {};

TEST_F(Perception, AnEnemyOutOfSightForUnderASecondIsNotNewWhenItComesBack) {
    Installed<SideManager> sides;
    ManualClock clock;
    Replacement<Clock> useClock{clock};
    Installed<GameMode> mode;
    mode->Set(ScreenId::MainHud, RunState::Tactical);
    NoSurroundings surroundings;
    Installed<GameTimer> timer{surroundings};
    Monster& viewer = Viewer();
    Monster& enemy = Target({0, 0, 10});  // in the inner cone: noticed at once
    const int enemySide = sides->AddSide(true);
    sides->SetRelation(sides->LocalSide(), enemySide, Relation::Enemy);
    sides->SetRelation(enemySide, sides->LocalSide(), Relation::Enemy);
    // Out of sight is off the field: the sight test itself is another test's.
    auto look = [&](bool there, int frames) {
        enemy.SetSideIndex(there ? enemySide : NoSide);
        Monster* spotted = nullptr;
        for (int frame = 0; frame < frames; ++frame) {
            timer->OverrideNextFrameTime(0.1f);
            timer->Tick();
            spotted = viewer.SpotNewEnemy();
        }
        return spotted;
    };
    EXPECT_EQ(look(false, 1), nullptr);  // the first look learns that nobody is in sight
    EXPECT_EQ(look(true, 1), &enemy);
    EXPECT_EQ(look(true, 1), nullptr);
    EXPECT_EQ(look(false, 8), nullptr);  // 0.8 s away
    EXPECT_EQ(look(true, 1), nullptr);
    EXPECT_EQ(look(false, 12), nullptr);  // 1.2 s away: forgotten
    EXPECT_EQ(look(true, 1), &enemy);
}

TEST_F(Perception, FacingIsStrictAtTheViewHalfAngle) {
    Monster& viewer = Viewer();
    float half = viewer.GetViewHalfAngle();
    EXPECT_FLOAT_EQ(half, 1.4137167f);
    EXPECT_TRUE(
        viewer.IsFacingPoint({-std::sin(half - 0.01f) * 10, 0, std::cos(half - 0.01f) * 10}));
    EXPECT_FALSE(
        viewer.IsFacingPoint({-std::sin(half + 0.01f) * 10, 0, std::cos(half + 0.01f) * 10}));
}

TEST_F(Perception, AScopeShowsItsOwnFieldOfView) {
    ItemType rifle, scope;
    rifle.Kind = ItemKind::Weapon;
    rifle.Attachments = {AttachmentKind::Scope};
    scope.Kind = ItemKind::Attachment;
    scope.AttachmentKindOf = AttachmentKind::Scope;
    scope.Firing.FieldOfView = 8;
    Monster& viewer = Viewer();
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    auto weapon = std::make_unique<Item>(rifle);
    auto sight = std::make_unique<Item>(scope);
    ASSERT_TRUE(AttachItem(*weapon, sight));
    inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
    viewer.SetInventory(std::move(inventory));
    viewer.SetAimModeOnly(FireMode::AimOptFire);
    EXPECT_FLOAT_EQ(viewer.GetViewHalfAngle(), 8 * 0.008726646f);  // half the field, in radians
}

TEST_F(Perception, TheConcealmentIndicatorWeighsPoseGaitBusinessAndLight) {
    struct Case {
        Pose PoseValue;
        MoveMode Mode;
        bool Busy;    // reloading: noticed 1.1 times as soon
        float Light;  // on the character, without camouflage
        float Expected;
    };
    // 0.1 / (activity x pose-and-gait visibility)^2 + (1 - light)^2.
    for (const Case& c : {
             Case{Pose::Stand, MoveMode::Walk, false, 0.5f, 0.1f / 9 + 0.25f},
             Case{Pose::Lay, MoveMode::Walk, false, 0.5f, 0.1f / (3.8f * 3.8f) + 0.25f},
             Case{Pose::Sit, MoveMode::Run, true, 1, 0.1f / (1.1f * 3.9f * 1.1f * 3.9f)},
             Case{Pose::Stand, MoveMode::Walk, false, 0, 1},  // dark
             Case{Pose::Lay, MoveMode::Run, false, 1, 1},     // a gait that shows nothing
         }) {
        Monster& man = Make({4, 0, 4});
        man.SetPose(c.PoseValue);
        man.SetWalkType(c.Mode);
        if (c.Busy) man.EnqueueActions(List({ActionNode{action::Reload{}}}));
        man.Visibility().StaticLight = c.Light;
        man.Visibility().DynamicLight = 0;
        man.Visibility().LightDirty = false;
        EXPECT_NEAR(man.GetConcealmentIndicator(), c.Expected, 1e-4f)
            << int(c.PoseValue) << " " << int(c.Mode) << " " << c.Light;
    }
    // Camouflage takes the light's share: skill 100 and a full suit leave 1 - 0.7 of it.
    Monster& hidden = Make({6, 0, 6});
    hidden.Skills()[Skill::CAM] = 100;
    hidden.HearVisCam[0] = 1;
    hidden.Visibility().StaticLight = 1;
    hidden.Visibility().DynamicLight = 0;
    hidden.Visibility().LightDirty = false;
    EXPECT_NEAR(hidden.GetConcealmentIndicator(), 0.1f / 9 + 0.7f * 0.7f, 1e-4f);
}

TEST_F(Perception, TheAimTimeAtAPointIsTheTimeToNoticeSomeoneStandingThere) {
    Monster& watcher = Viewer();  // facing +z
    // At 5 m in the inner cone, fully lit, on a night without a sky: D = 1.5 x 5 = 7.5 is
    // within the aimed range.
    EXPECT_FLOAT_EQ(
        EstimateAimTime(watcher, watcher.Position(), FireMode::AimFire, {0, 0, 5}, nullptr), 0);
    // Behind the watcher nothing is noticed, whatever the mode.
    for (FireMode mode :
         {FireMode::None, FireMode::RoughFire, FireMode::AimFire, FireMode::AimOptFire})
        EXPECT_EQ(EstimateAimTime(watcher, watcher.Position(), mode, {0, 0, -5}, nullptr),
                  CannotNotice)
            << int(mode);
}

TEST_F(Perception, OnlyThePlayersSideAndItsFriendsWatchACharacterForThePlayer) {
    Installed<SideManager> sides;
    int computer = sides->AddSide(true);
    int neutral = sides->AddSide(true);
    sides->SetRelation(sides->LocalSide(), neutral, Relation::Friend);
    Monster& soldier = Make({0, 0, 10});
    soldier.SetSideIndex(computer);
    Monster& comrade = Make({5, 0, 10});
    comrade.SetSideIndex(computer);
    Monster& guide = Make({5, 0, 0});
    guide.SetSideIndex(neutral);

    soldier.SetSpottedBy(computer, comrade.Id());
    EXPECT_EQ(soldier.FindSeenEnemyOfPlayer(), nullptr);
    soldier.SetSpottedBy(neutral, guide.Id());
    EXPECT_EQ(soldier.FindSeenEnemyOfPlayer(), &guide);
    // A spotter that is gone watches no more.
    MonsterId gone = guide.Id();
    m_Registry->RequestDelete(gone);
    m_Registry->DeleteRequested();
    EXPECT_EQ(soldier.FindSeenEnemyOfPlayer(), nullptr);

    soldier.SetTimeSinceSeenBy(sides->LocalSide(), 4.5f);
    EXPECT_FLOAT_EQ(soldier.AwarenessOf(sides->LocalSide()), 4.5f);
    EXPECT_FLOAT_EQ(soldier.AwarenessOf(-1), NotSeenForLong);
}

TEST_F(Perception, ThePlayersPeopleAreShownButNotGivenAwayToSidesThatDoNotSeeThem) {
    Installed<SideManager> sides;
    int local = sides->LocalSide();
    int computer = sides->AddSide(true);
    sides->SetRelation(local, computer, Relation::Enemy);
    sides->SetRelation(computer, local, Relation::Enemy);
    // The soldier looks away from the mercenary, 30 m behind him.
    Monster& soldier = Make({0, 0, 0});
    soldier.SetSideIndex(computer);
    Monster& mercenary = Make({0, 0, -30});
    mercenary.SetSideIndex(local);
    BuildSquadMemberTable();
    ASSERT_FALSE(soldier.SeesCharacter(mercenary, true));

    mercenary.UpdateSighting(0.1f);
    EXPECT_FALSE(mercenary.VisibleToSide(computer));
    EXPECT_EQ(mercenary.SpottedBy(computer), MonsterId{});
}

TEST_F(Perception, AMemberWhoNewlySeesAnEnemyIsAboutToRemarkOnIt) {
    Installed<GameMode> mode;
    Installed<SideManager> sides;
    int local = sides->LocalSide();
    int computer = sides->AddSide(true);
    sides->SetRelation(local, computer, Relation::Enemy);
    sides->SetRelation(computer, local, Relation::Enemy);
    Monster& mercenary = Make({0, 0, 0});  // facing the soldier
    mercenary.SetSideIndex(local);
    Monster& soldier = Target({0, 0, 10});
    soldier.SetSideIndex(computer);
    BuildSquadMemberTable();
    ASSERT_TRUE(mercenary.SeesCharacter(soldier, true));

    soldier.UpdateSighting(0.1f);
    EXPECT_EQ(mercenary.Remarks().Sighting, SightingState::FirstPending);
}

// A patrol that walks into view one man every three tenths of a second stops the game once: the
// spotter's sighting stays with the automatic camera until it has been shown, and while it does
// he reports no other, also after the pause key has let the game run on. A man who turns up
// after that sighting has been shown stops the game again.
TEST_F(Perception, APatrolComingIntoViewManByManPausesTheGameOnce) {
    Installed<GameMode> mode;
    Installed<SideManager> sides;
    PauseSurroundings surroundings;
    Installed<PauseState> pause{surroundings};
    Installed<AutoCameraState> camera;
    AutoCameraRules& rules = camera->Queue.Rules();
    rules.Set(AutoCameraEvent::EncounteredNewEnemy, camera_rule::Pause | camera_rule::DrawShortcut);
    int local = sides->LocalSide();
    int computer = sides->AddSide(true);
    sides->SetRelation(local, computer, Relation::Enemy);
    sides->SetRelation(computer, local, Relation::Enemy);
    Monster& mercenary = Make({0, 0, 0});  // facing the field ahead
    mercenary.SetSideIndex(local);
    std::vector<Monster*> patrol;
    for (int i = 0; i < 5; ++i) {
        Monster& soldier = Target({0, 0, -40.0f - float(i)});  // behind him, out of view
        soldier.SetSideIndex(computer);
        patrol.push_back(&soldier);
    }
    BuildSquadMemberTable();
    ASSERT_FALSE(mercenary.SeesCharacter(*patrol[0], true));

    constexpr float Frame = 0.1f;
    int pauses = 0;
    float gameTime = 0;
    auto frame = [&] {
        float step = pause->IsPaused() ? 0 : Frame;
        pause->CountDown(step);
        for (Monster* soldier : patrol) soldier->UpdateSighting(step);
        StepAutoCamera(step, Frame);
        gameTime += step;
        if (!pause->HardPause()) return;
        // The player looks and presses the pause key.
        ++pauses;
        FreeAutoCameraEventsButSightings();
        pause->RequestHardPause(false);
    };
    auto stepIntoView = [&](int i) {
        patrol[std::size_t(i)]->SetPosition({float(i) - 2, 0, 10});
        BuildSquadMemberTable();
    };
    for (int i = 0; i < 4; ++i) {
        stepIntoView(i);
        for (int k = 0; k < 3; ++k) frame();
        EXPECT_TRUE(mercenary.SeesCharacter(*patrol[std::size_t(i)], true)) << i;
    }
    EXPECT_EQ(pauses, 1);
    // Once the sighting has been shown, the next man unseen so far stops the game again.
    while (gameTime < 3 && pauses == 1) frame();
    EXPECT_EQ(pauses, 1);
    stepIntoView(4);
    for (int k = 0; k < 3; ++k) frame();
    EXPECT_EQ(pauses, 2);
}

}  // namespace
}  // namespace w9
