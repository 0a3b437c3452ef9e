#include <cmath>

#include "character_fixture.h"
#include "control/camera/auto_camera.h"
#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/loaded_levels.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/animation/animation_numbers.h"
#include "monster/combat/combat.h"
#include "monster/combat/shot_record.h"
#include "multiplayer/side_manager.h"
#include "support/baked_game.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// A rifle with a loaded clip in the hands of a character of its own side.
class FiringTest : public CharacterTest {
protected:
    FiringTest() {
        m_Ammo.Name = "Rounds";
        m_Ammo.Kind = ItemKind::Ammunition;
        m_Ammo.Calibre = "5.6";
        m_Ammo.Ammo.MuzzleSpeed = 900;
        m_Ammo.Firing.ShotHeat = 1;
        m_Clip.Name = "Magazine";
        m_Clip.Kind = ItemKind::Clip;
        m_Clip.Calibre = "5.6";
        m_Clip.Capacity = 30;
        m_Rifle.Name = "Rifle";
        m_Rifle.Kind = ItemKind::Weapon;
        m_Rifle.Calibre = "5.6";
        m_Rifle.Resource = 1000;
        m_Rifle.Firing.Class = WeaponClass::Rifle;
        m_Rifle.Firing.Burst = true;
        m_Rifle.Firing.CutOff = 3;
        m_Rifle.Attachments = {AttachmentKind::Scope};
        m_Scope.Kind = ItemKind::Attachment;
        m_Scope.AttachmentKindOf = AttachmentKind::Scope;
        m_Scope.Resource = 100;
        m_Mode->SetScreenDirectly(ScreenId::MainHud);
    }

    Monster& Armed(int rounds, const ItemType* weaponType = nullptr) {
        Monster& character = Make();
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        inventory->AddPocket({PocketKind::Bag, 8, 8, false, {}});
        auto weapon = std::make_unique<Item>(weaponType ? *weaponType : m_Rifle);
        auto clip = std::make_unique<Item>(m_Clip);
        clip->SetRounds(rounds, &m_Ammo);
        LoadClipIntoWeapon(*weapon, clip);
        inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
        character.SetInventory(std::move(inventory));
        return character;
    }

    ItemType m_Ammo, m_Clip, m_Rifle, m_Scope;
    Installed<GameMode> m_Mode;
    Installed<ItemDatabase> m_ItemTypes;  // none: a shot's record names its round by index
};

TEST(ShotWearTest, WearFactorAndHeatFollowFoulingAndHeat) {
    struct Case {
        float Heat, Fouling, Heat2, Factor;
    };
    // Heat capacity 10, a round of heat 1; the factor is read after the round's heat.
    for (const Case& c :
         {Case{0, 0, 1, 1 + 10 * 0.01f}, Case{0, 1, 1, 61 + 10 * 0.01f}, Case{9, 0, 10, 11},
          Case{9, 1, 10, 71}, Case{15, 0, 15.25f, 0}, Case{20, 0, 20, 0}}) {
        ShotWear wear = WearOfShot(c.Heat, 10, c.Fouling, 1);
        EXPECT_FLOAT_EQ(wear.Heat, c.Heat2) << c.Heat;
        if (c.Factor > 0) {
            EXPECT_NEAR(wear.Factor, c.Factor, 1e-4f) << c.Heat << " " << c.Fouling;
        }
    }
    // A weapon without heat capacity wears by its fouling alone.
    EXPECT_FLOAT_EQ(WearOfShot(5, 0, 0, 1).Factor, 1);
    EXPECT_FLOAT_EQ(WearOfShot(5, 0, 0, 1).Heat, 5);
}

TEST(ShotWearTest, SilencersWearFasterWithFasterRounds) {
    EXPECT_FLOAT_EQ(SilencerWear(300), 1);
    EXPECT_NEAR(SilencerWear(565), 1.75f, 1e-4f);
    EXPECT_FLOAT_EQ(SilencerWear(900), 4);
}

TEST(ShotWearTest, SurpriseGrowsAsTheOutcomeWasLessLikely) {
    EXPECT_NEAR(HitSurprise(1), 0, 1e-5f);
    EXPECT_NEAR(HitSurprise(0.5f), 1, 1e-5f);
    EXPECT_NEAR(HitSurprise(0), 9.9816f, 1e-3f);
    EXPECT_NEAR(HitSurprise(-3), HitSurprise(0), 1e-6f);
}

TEST_F(FiringTest, AnEmptyWeaponIsReadyOnlyOffTheMainScreen) {
    Monster& character = Armed(0);
    EXPECT_FALSE(character.IsHeldWeaponReady(false));
    m_Mode->SetScreenDirectly(ScreenId::Shop);
    EXPECT_TRUE(character.IsHeldWeaponReady(false));
    EXPECT_FALSE(character.IsHeldWeaponReady(true));
    // Spending a shot of it leaves the weapon as it was.
    character.ConsumeShot(false);
    EXPECT_EQ(character.ItemInHand()->Heat, 0);
}

TEST_F(FiringTest, AWornOrJammedWeaponFiresOnlyForTheComputer) {
    Monster& character = Armed(5);
    Item& weapon = *character.ItemInHand();
    weapon.Jammed = true;
    bool blocked = false;
    EXPECT_FALSE(character.CanFireHeldWeapon(false, &blocked));
    EXPECT_TRUE(blocked);
    weapon.Jammed = false;
    weapon.Durability = 100;  // condition 0.1
    EXPECT_FALSE(character.IsHeldWeaponReady());
    character.SetOnLadderId(3);
    weapon.Durability = 1000;
    EXPECT_FALSE(character.IsHeldWeaponReady());
}

TEST_F(FiringTest, FireModesFollowPoseWeaponAndScope) {
    ItemType machineGun = m_Rifle;
    machineGun.Firing.Class = WeaponClass::MachineGun;
    Monster& gunner = Armed(50, &machineGun);
    EXPECT_TRUE(gunner.IsFireModeAvailable(FireMode::SnapFire, TriggerMode::Single));
    EXPECT_FALSE(gunner.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::Single));
    gunner.SetPose(Pose::Sit);
    EXPECT_TRUE(gunner.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::Single));
    EXPECT_FALSE(gunner.IsFireModeAvailable(FireMode::SnapFire,
                                            TriggerMode::Single));  // snap fire is for standing

    Monster& rifleman = Armed(10);
    EXPECT_FALSE(
        rifleman.IsFireModeAvailable(FireMode::AimOptFire, TriggerMode::Single));  // no scope
    EXPECT_TRUE(rifleman.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::WeaponBurst));
    EXPECT_FALSE(rifleman.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::Bayonet));
    std::unique_ptr<Item> scope = std::make_unique<Item>(m_Scope);
    scope->Durability = 14;  // condition 0.14
    ASSERT_TRUE(AttachItem(*rifleman.ItemInHand(), scope));
    EXPECT_FALSE(rifleman.IsFireModeAvailable(FireMode::AimOptFire, TriggerMode::Single));
    EXPECT_TRUE(rifleman.IsFireModeAvailable(FireMode::AimFire, TriggerMode::Single));

    Monster& unarmed = Make();
    FireMode fireMode = FireMode::RoughFire;
    TriggerMode trigger = TriggerMode::Single;
    EXPECT_FALSE(unarmed.FindAvailableFireMode(fireMode, trigger));
    EXPECT_EQ(fireMode, FireMode::Unavailable);
    EXPECT_EQ(trigger, TriggerMode::None);
    FireMode mode = FireMode::AimOptFire;
    TriggerMode burst = TriggerMode::Single;
    EXPECT_TRUE(gunner.FindAvailableFireMode(mode, burst));
    EXPECT_EQ(mode, FireMode::RoughFire);
    EXPECT_EQ(burst, TriggerMode::Any);
}

// A crouching gunner's bipod rests where the gun's model puts its legs: the machine gun held low
// over open ground has its bipod point 0.28 above the grass, while the barrel point between hand
// and muzzle that a gun without the point is probed at stays 0.57 high.
TEST_F(FiringTest, TheBipodIsProbedAtTheGunsBipodPoint) {
    Installed<GameFolder> data(BakedStarterData());
    Installed<ModelCache> models;
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(
        "level Field extent 20 height 10 lightmap 32 spacing 4\n"
        "ground size 30 cell 5 colour 7f7a4c\n",
        "Field", folder.Path(), *levels);
    ItemType bipod;
    bipod.Kind = ItemKind::Attachment;
    bipod.AttachmentKindOf = AttachmentKind::Bipod;
    ItemType gun = m_Rifle;
    gun.Firing.Class = WeaponClass::MachineGun;
    gun.ModelName = "ITEMS\\MG4.ACT";
    gun.Attachments = {AttachmentKind::Bipod};
    Monster& gunner = Armed(50, &gun);
    gunner.SetPose(Pose::Sit);
    EXPECT_FALSE(gunner.HasBipodSupport()) << "no bipod fitted";
    auto legs = std::make_unique<Item>(bipod);
    ASSERT_TRUE(AttachItem(*gunner.ItemInHand(), legs));
    gunner.AttachHandModel(gunner.ItemInHand());
    ModelInstance* hands = gunner.HandModel();
    ASSERT_TRUE(hands);
    hands->SetWorldMatrix(Matrix4::Translation({0, 0.25f, 0}));
    hands->UpdateBoneMatrices();
    EXPECT_TRUE(gunner.HasBipodSupport());
    // Raised by 0.2 the legs hang 0.48 above the ground, out of the probe's 0.4.
    gunner.SetPosition({0, 0.2f, 0});
    hands->SetWorldMatrix(Matrix4::Translation({0, 0.45f, 0}));
    hands->UpdateBoneMatrices();
    EXPECT_FALSE(gunner.HasBipodSupport());
}

TEST_F(FiringTest, ARocketTubeUnderTheBarrelFiresOnlyAsALauncher) {
    ItemType grenade = m_Ammo;
    grenade.Calibre = "40";
    grenade.Grenade.Present = true;
    ItemType rocket = grenade;
    rocket.Grenade.Type = ExplosiveType::Rpg;
    ItemType tube;
    tube.Kind = ItemKind::Attachment;
    tube.AttachmentKindOf = AttachmentKind::ILauncher;
    tube.Firing.IsLauncher = true;
    tube.Calibre = "40";
    tube.Capacity = 1;
    ItemType rifle = m_Rifle;
    rifle.Attachments = {AttachmentKind::ILauncher};
    Monster& c = Armed(10, &rifle);
    auto launcher = std::make_unique<Item>(tube);
    launcher->SetRounds(1, &grenade);
    ASSERT_TRUE(AttachItem(*c.ItemInHand(), launcher));
    EXPECT_TRUE(c.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::GrenadeLauncher));
    EXPECT_TRUE(c.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::WeaponBurst));
    EXPECT_FALSE(c.IsFireModeAvailable(FireMode::Launcher, TriggerMode::Single));

    // Loaded with a rocket the weapon is a launcher: fire mode 5, single, not lying.
    c.ItemInHand()->Attachments().front()->SetRounds(1, &rocket);
    EXPECT_FALSE(c.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::GrenadeLauncher));
    EXPECT_FALSE(c.IsFireModeAvailable(FireMode::RoughFire, TriggerMode::WeaponBurst));
    EXPECT_TRUE(c.IsFireModeAvailable(FireMode::Launcher, TriggerMode::Single));
    c.SetPose(Pose::Lay);
    EXPECT_FALSE(c.IsFireModeAvailable(FireMode::Launcher, TriggerMode::Single));
}

TEST_F(FiringTest, AimingALauncherPreparesItOnceAndPlaysThePreparationStanding) {
    ItemType launcherType = m_Rifle;
    launcherType.Firing.Class = WeaponClass::Launcher;
    Monster& c = Armed(1, &launcherType);
    ASSERT_TRUE(c.ItemInHand()->Explosive);
    EXPECT_EQ(c.LauncherFirstByte(), 0);
    c.EnqueueActions(
        List({ActionNode{action::Aim{FireMode::Launcher, 0}, Vector3{}, Vector3{}, 1.0f}}));
    c.ExecuteAim(c.Actions().front(), 0.01f);
    EXPECT_TRUE(c.ItemInHand()->Explosive->Prepared);
    EXPECT_EQ(c.LauncherFirstByte(), 1);
    EXPECT_EQ(c.LastAnimationState(), int(Anim::PrepareLauncherStand));

    // With the crouched walk asked for, the aim of the pose plays instead.
    c.Actions().front().As<action::Aim>()->Option = 1;
    c.ExecuteAim(c.Actions().front(), 0.01f);
    EXPECT_TRUE(c.ItemInHand()->Explosive->Prepared);
    EXPECT_EQ(c.LastAnimationState(), int(Anim::AimStand));
}

TEST_F(FiringTest, TheComputerThrowsOnlyTheGrenadesThatServeTheFight) {
    Installed<SideManager> sides;
    const int computer = sides->AddSide(true);
    struct Case {
        ExplosiveType Type;
        bool Any, ExplosiveOnly;  // found by a computer side
    };
    for (const Case& c :
         {Case{ExplosiveType::StdDefense, true, true},
          Case{ExplosiveType::StdOffensive, true, true}, Case{ExplosiveType::Smoke, true, false},
          Case{ExplosiveType::Flash, true, false}, Case{ExplosiveType::AirBurst, true, false},
          Case{ExplosiveType::LaunchedSmoke, true, false},
          Case{ExplosiveType::HighExplosive, false, false},
          Case{ExplosiveType::Flare, false, false}, Case{ExplosiveType::Rpg, false, false}}) {
        ItemType grenade = m_Rifle;
        grenade.Firing.Class = WeaponClass::Grenade;
        grenade.Grenade.Present = true;
        grenade.Grenade.Type = c.Type;
        Monster& thrower = Armed(0, &grenade);
        // A player's character throws whatever it holds.
        EXPECT_EQ(thrower.FindGrenade(true), thrower.ItemInHand()) << int(c.Type);
        thrower.SetSideIndex(computer);
        EXPECT_EQ(thrower.FindGrenade(false) != nullptr, c.Any) << int(c.Type);
        EXPECT_EQ(thrower.FindGrenade(true) != nullptr, c.ExplosiveOnly) << int(c.Type);
    }
}

TEST_F(FiringTest, AFireOrderQueuesTurnAimFireAtAndOneNodePerRound) {
    struct Case {
        int Rounds, Trigger;
        std::size_t Shots;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{0, 0, 1}, Case{10, 1, 3}, Case{2, 1, 2}}) {
        Monster& character = Armed(c.Rounds);
        character.CursorBurstType = TriggerMode(c.Trigger);
        Vector3 point{0, 1, 10};
        character.QueueFireAction(nullptr, point, false, false, false, GameRandom());
        std::vector<ActionKind> expected{ActionKind::Turn, ActionKind::Aim, ActionKind::FireAt};
        expected.insert(expected.end(), c.Shots, ActionKind::FireAtCharacter);
        EXPECT_EQ(Kinds(character), expected) << c.Rounds << " " << c.Trigger;
        if (c.Shots == 0) continue;
        auto round = std::next(character.Actions().begin(), 3);
        const auto& plan = *round->As<action::FireAtCharacter>()->Plan;
        EXPECT_EQ(plan.Option & 0xFF, c.Trigger);
        EXPECT_TRUE(plan.Option & ShotFlags::Camera);  // the first round raises the camera
        ExpectNear(round->Destination, point);
    }
}

TEST_F(FiringTest, ABurstFromADoubleClipStopsAtItsHalfAndTurnsTheClipOver) {
    m_Clip.ForceDouble = true;  // 30 rounds: its first half is spent with 15 left
    struct Case {
        int Rounds;
        std::size_t Shots;
        bool Turned;
    };
    for (const Case& c :
         {Case{17, 2, true}, Case{16, 1, true}, Case{20, 3, false}, Case{10, 3, false}}) {
        Monster& character = Armed(c.Rounds);
        character.CursorBurstType = TriggerMode::WeaponBurst;  // three rounds
        Vector3 point{0, 1, 10};
        character.QueueFireAction(nullptr, point, false, false, false, GameRandom());
        std::vector<ActionKind> expected{ActionKind::Turn, ActionKind::Aim, ActionKind::FireAt};
        expected.insert(expected.end(), c.Shots, ActionKind::FireAtCharacter);
        if (c.Turned) expected.push_back(ActionKind::Reload);
        EXPECT_EQ(Kinds(character), expected) << c.Rounds;
    }

    // The last round of the cut burst keeps the turn from being cancelled.
    Monster& character = Armed(16);
    character.CursorBurstType = TriggerMode::WeaponBurst;
    Vector3 point{0, 1, 10};
    character.QueueFireAction(nullptr, point, false, false, false, GameRandom());
    ActionList& queue = character.Actions();
    while (!queue.front().Is(ActionKind::FireAtCharacter)) queue.pop_front();
    ASSERT_TRUE(std::next(queue.begin())->Is(ActionKind::Reload));
    EXPECT_TRUE(std::next(queue.begin())->Cancellable);
    character.ExecuteFireAtCharacter(queue.front(), 0.01f);
    EXPECT_FALSE(std::next(queue.begin())->Cancellable);
    EXPECT_TRUE(queue.front().As<action::FireAtCharacter>()->Plan->Option & ShotFlags::Fired);
}

TEST_F(FiringTest, FireModesChangeWithThePoseTheQueueEndsIn) {
    ItemType machineGun = m_Rifle;
    machineGun.Firing.Class = WeaponClass::MachineGun;
    Monster& gunner = Armed(50, &machineGun);
    Vector3 point{0, 1, 10};
    gunner.QueueFireAction(nullptr, point, false, false, false, GameRandom());
    EXPECT_EQ(gunner.CursorAimingType, FireMode::SnapFire);

    Monster& lying = Armed(10);
    lying.SetPose(Pose::Lay);
    lying.CursorAimingType = FireMode::SnapFire;
    lying.QueueFireAction(nullptr, point, false, false, false, GameRandom());
    EXPECT_EQ(lying.CursorAimingType, FireMode::RoughFire);
}

TEST_F(FiringTest, EachRoundOfABurstFiresOnceAndTheLastEndsTheFire) {
    Monster& character = Armed(10);
    character.CursorBurstType = TriggerMode::WeaponBurst;
    Vector3 point{0, 1, 10};
    character.QueueFireAction(nullptr, point, false, false, false, GameRandom());
    ActionList& queue = character.Actions();
    std::vector<ActionNode*> rounds;
    for (ActionNode& node : queue)
        if (node.Is(ActionKind::FireAtCharacter)) rounds.push_back(&node);
    ASSERT_EQ(rounds.size(), 3u);
    while (!queue.front().Is(ActionKind::FireAtCharacter)) queue.pop_front();
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        ActionNode& head = queue.front();
        EXPECT_FALSE(character.FireDoneFlag) << i;
        character.ExecuteFireAtCharacter(head, 0.01f);
        character.ExecuteFireAtCharacter(head, 0.01f);  // fired already: no second round
        EXPECT_TRUE(head.As<action::FireAtCharacter>()->Plan->Option & ShotFlags::Fired);
        EXPECT_FALSE(head.Cancellable);
        queue.pop_front();
    }
    EXPECT_TRUE(character.FireDoneFlag);
}

TEST_F(FiringTest, ASpentShotTakesARoundAndHeatsAndWearsTheWeapon) {
    Monster& character = Armed(2);
    Item& weapon = *character.ItemInHand();
    weapon.Cleanliness = 50;
    m_Rifle.DirtResource = 100;
    m_Rifle.Firing.HeatCapacity = 10;
    character.ConsumeShot(false);
    EXPECT_EQ(weapon.GetRounds(), 1);
    EXPECT_FLOAT_EQ(weapon.Heat, 1);
    // Half fouled: F = 60 x 0.125 + 10 x 0.01 + 1 = 8.6, times the round's heat and 0.05.
    EXPECT_NEAR(weapon.Durability, 1000 - 8.6f * 0.05f, 1e-3f);
    EXPECT_FLOAT_EQ(weapon.Cleanliness, 0);  // fouled by 200 x the heat, not below 0
    character.CoolDownInventory(0.4f);
    EXPECT_FLOAT_EQ(weapon.Heat, 0.6f);
}

TEST_F(FiringTest, RoundsWhoseLineMeetsNothingAimAtTheFarProbeWithoutPlannedOutcome) {
    Monster& character = Armed(10);
    character.CursorBurstType = TriggerMode::WeaponBurst;
    Vector3 point{0, 1.2f, 10};
    character.QueueFireAction(nullptr, point, false, false, false, GameRandom());
    ActionList& queue = character.Actions();
    while (!queue.front().Is(ActionKind::FireAt)) queue.pop_front();
    auto& record = queue.front().As<action::FireAt>()->Fire;
    character.StepFireAt(queue.front().Destination, record, true, true);
    EXPECT_TRUE(character.WeaponRaised());
    Vector3 muzzle = character.GetWeaponPoint();
    int rounds = 0;
    for (auto node = std::next(queue.begin()); node != queue.end(); ++node, ++rounds) {
        const ShotPlan& plan = *node->As<action::FireAtCharacter>()->Plan;
        // The trigger byte gives way to the (empty) outcome; the order's own bits stay.
        EXPECT_EQ(plan.Option & ShotFlags::Outcome, 0);
        EXPECT_EQ(bool(plan.Option & ShotFlags::Camera), rounds == 0);
        EXPECT_NEAR(Length(node->Origin - muzzle), 300, 0.01f);
        EXPECT_TRUE(plan.AimAtOrigin);
    }
    EXPECT_EQ(rounds, 3);
    ExpectNear(record.AimPoint, point);
}

TEST_F(FiringTest, TheHitChanceTakesWoundsAndStaminaAsTheShootersFitness) {
    m_Rifle.Firing.EffectiveRange = 300;
    m_Rifle.Firing.RangeCurvature = 2;
    m_Rifle.Firing.MaxRange = 800;
    Monster& shooter = Armed(10);
    auto chance = [&] {
        return ComputeHitChanceWithRange(shooter, nullptr, FireMode::AimFire, nullptr, 50, 1)
            .Chance;
    };
    float rested = chance();
    ASSERT_GT(rested, 0);
    MonsterBody& body = shooter.Body();
    body.Health = body.MaxHealth / 2;  // 0.2 + 0.3 x 0.5 + 0.5
    EXPECT_NEAR(chance() / rested, 0.85f, 1e-5f);
    body.RightArmWounded = true;
    EXPECT_NEAR(chance() / rested, 0.65f, 1e-5f);
}

TEST_F(FiringTest, AShotBehindTheShooterOrBeyondThePoseLimitsIsNotFired) {
    Monster& character = Armed(10);
    character.SetOrientation({0, 0, 0});  // facing +z
    struct Case {
        Pose Stance;
        Vector3 Point;
        bool Fires;
    };
    for (const Case& c : {Case{Pose::Stand, {0, 0, -10}, false},
                          Case{Pose::Lay, {0, std::tan(0.698f) * 10, 10}, false},
                          Case{Pose::Lay, {0, std::tan(0.35f) * 10, 10}, true}}) {
        character.SetPose(c.Stance);
        ShotRecord record;
        Vector3 point = c.Point;
        EXPECT_EQ(character.PrepareShot(record, point, 0, nullptr), c.Fires) << c.Point.Y;
    }
}

TEST_F(FiringTest, AtTheEndOfAMotionOnlyARifleOrPistolComesUpAimed) {
    struct Case {
        HandsClass HandType;
        int Expected;
    };
    for (const Case& c : {Case{HandsClass::Rifle, 2}, Case{HandsClass::RG, 2},
                          Case{HandsClass::Grenade, 0}, Case{NoHandType, 0}}) {
        ItemType weapon = m_Rifle;
        weapon.HandType = c.HandType;
        Monster& character = Armed(10, &weapon);
        character.Actions().push_back(ActionNode{action::PlayMotion{}, {}, {}, 0.02f});
        character.Update(0.05f, 0.05f);
        EXPECT_FALSE(character.HasActions());
        EXPECT_EQ(character.AimMode(), FireMode(c.Expected)) << int(c.HandType);
    }
}

TEST_F(FiringTest, AShooterOfThePlayerThatLosesSightOfItsTargetStopsRepeating) {
    Installed<SideManager> sides;
    Monster& shooter = Armed(10);
    shooter.SetSideIndex(sides->LocalSide());
    Monster& target = Make({0, 0, -20});  // behind the shooter
    target.SetSideIndex(sides->AddSide(true));
    FireRecord record;
    record.Target = target.Id();
    record.PointMode = false;
    record.Repeat = true;
    shooter.Actions().push_back(ActionNode{action::FireAt{record}, {}, {0, 0, -20}, 1});
    shooter.Actions().push_back(ActionNode{action::FireAtCharacter{target.Id(), {}}, {}, {}, 1});
    FireRecord& held = shooter.Actions().front().As<action::FireAt>()->Fire;

    shooter.StepFireAt({0, 0, 0}, held, false, true);
    EXPECT_FALSE(held.SawTarget);
    EXPECT_FALSE(held.Repeat);
    EXPECT_EQ(shooter.Actions().size(), 1u);
    EXPECT_EQ(shooter.Head()->Remaining, 0);
    ClearAutoCameraQueue();
}

TEST_F(FiringTest, ReloadNowTakesItsNodeAwayAndLoadsASpareClip) {
    Monster& character = Armed(0);
    EXPECT_FALSE(character.HasSpareAmmo());
    auto spare = std::make_unique<Item>(m_Clip);
    spare->SetRounds(30, &m_Ammo);
    ASSERT_TRUE(character.Inventory()->FindPocket(PocketKind::Bag)->PutAnywhere(spare));
    EXPECT_TRUE(character.HasSpareAmmo());
    character.EnqueueActions(List({ActionNode{action::WeaponCommand{1}}}));
    EXPECT_FALSE(character.ExecuteWeaponCommand(character.Actions().front(), 0.01f));
    EXPECT_FALSE(character.HasActions());
    EXPECT_EQ(character.ItemInHand()->GetRounds(), 30);
}

TEST_F(FiringTest, AWeaponAimsOnlyWithinItsElevationLimits) {
    Monster& character = Armed(10);
    auto at = [](float degrees) {
        float a = degrees * 3.14159265f / 180;
        return Vector3{0, std::sin(a) * 10, std::cos(a) * 10};
    };
    EXPECT_TRUE(character.CanAimAt(at(50)));
    EXPECT_FALSE(character.CanAimAt(at(60)));
    EXPECT_FALSE(character.CanAimAt(at(-60)));
}

// The rounds of a queue and their points.
std::vector<const ActionNode*> RoundsOf(const Monster& character) {
    std::vector<const ActionNode*> rounds;
    for (const ActionNode& node : character.Actions())
        if (node.Is(ActionKind::FireAtCharacter)) rounds.push_back(&node);
    return rounds;
}

TEST_F(FiringTest, AComputerSweepFiresItsCountBackAndForthAlongTheLine) {
    Installed<SideManager> sides;
    m_Rifle.Firing.FireTime = 1;  // the sweep lasts at least 4.5 s: twelve rounds turn back
    Monster& gunner = Armed(5);
    gunner.SetSideIndex(sides->AddSide(true));
    Vector3 from{-2, 1, 10}, to{2, 1, 10};
    gunner.QueueFireActionAt(nullptr, from, to, false, 12, GameRandom());

    std::vector<ActionKind> expected{ActionKind::Turn, ActionKind::Aim, ActionKind::FireAt};
    expected.insert(expected.end(), 12, ActionKind::FireAtCharacter);
    EXPECT_EQ(Kinds(gunner), expected);  // the count is not cut to the five rounds loaded
    const auto& fire = std::next(gunner.Actions().begin(), 2)->As<action::FireAt>()->Fire;
    EXPECT_TRUE(fire.PointMode);
    ExpectNear(fire.AimPoint, from);  // without a target the sweep starts at its first end

    std::vector<const ActionNode*> rounds = RoundsOf(gunner);
    bool turnedBack = false;
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const ActionNode& round = *rounds[i];
        const auto& shot = *round.As<action::FireAtCharacter>();
        EXPECT_FALSE(shot.Target);
        EXPECT_EQ(bool(shot.Plan->Option & ShotFlags::Camera), i == 0);
        // Every round lies on the line between the two ends.
        EXPECT_GE(round.Destination.X, -2.0001f);
        EXPECT_LE(round.Destination.X, 2.0001f);
        EXPECT_FLOAT_EQ(round.Destination.Z, 10);
        if (i > 0 && round.Destination.X < rounds[i - 1]->Destination.X) turnedBack = true;
    }
    EXPECT_TRUE(turnedBack);
}

TEST_F(FiringTest, ASweepAtAPlayersTuningFiresTheRoundsLoaded) {
    Monster& shooter = Armed(4);
    shooter.FireTuningBurst = 0;  // no length set: everything in the clip
    shooter.QueueFireActionAt(nullptr, {-1, 1, 10}, {1, 1, 10}, false, 12, GameRandom());
    EXPECT_EQ(RoundsOf(shooter).size(), 4u);
}

TEST_F(FiringTest, ANarrowSweepAtATargetFollowsTheTargetAndAWideOneThePoints) {
    Monster& target = Make({0, 0, 10});
    struct Case {
        float Width;
        bool FollowsTarget;
    };
    for (Case c : {Case{0.1f, true}, Case{2.0f, false}}) {
        Monster& shooter = Armed(10);
        shooter.CursorAimingType = FireMode::RoughFire;
        shooter.FireTuningBurst = 3;
        Vector3 from{0, 1, 10};
        shooter.QueueFireActionAt(&target, from, from + Vector3{c.Width, 0, 0}, true, -1,
                                  GameRandom());
        std::vector<const ActionNode*> rounds = RoundsOf(shooter);
        ASSERT_FALSE(rounds.empty()) << c.Width;
        for (const ActionNode* round : rounds) {
            const auto& shot = *round->As<action::FireAtCharacter>();
            EXPECT_EQ(shot.Target, c.FollowsTarget ? target.Id() : MonsterId{}) << c.Width;
            // Following the target, the sweep collapses onto one point of the body, kept as an
            // offset from the target.
            if (c.FollowsTarget) ExpectNear(round->Destination, rounds.front()->Destination);
        }
        if (!c.FollowsTarget) {
            EXPECT_GT(rounds.back()->Destination.X, 0);
        }
    }
}

TEST_F(FiringTest, FiringPosesAreCountedWithoutLeavingThePose) {
    Installed<SideManager> sides;
    Monster& target = Make({0, 0, 10});
    // Without a level every line is clear; a computer character high above its target does not
    // try lying, and standing fire brings the snap stance in.
    Monster& sniper = Armed(10);
    sniper.SetSideIndex(sides->AddSide(true));
    sniper.SetPosition({0, 5, 0});
    sniper.SetPose(Pose::Sit);
    std::array<bool, 3> poses{};
    bool extra = false;
    EXPECT_EQ(sniper.CountFiringPoses(target, false, &poses, &extra), 2);
    EXPECT_EQ(poses, (std::array<bool, 3>{false, true, true}));
    EXPECT_TRUE(extra);
    EXPECT_EQ(sniper.CurrentPose(), Pose::Sit);
    // The quick question stops at the pose the character is in.
    EXPECT_EQ(sniper.CountFiringPoses(target, false), 1);
    // A strict count wants the target in front.
    sniper.SetOrientation({0, 3.14159265f, 0});
    EXPECT_EQ(sniper.CountFiringPoses(target, true, &poses), 0);

    // Without a weapon only the eyes count, in the pose the character is in.
    Monster& unarmed = Make();
    unarmed.SetPose(Pose::Lay);
    EXPECT_EQ(unarmed.CountFiringPoses(target, false, &poses, &extra), 1);
    EXPECT_EQ(poses, (std::array<bool, 3>{true, false, false}));
    EXPECT_FALSE(extra);
}

}  // namespace
}  // namespace w9
