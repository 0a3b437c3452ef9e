// A character's actions played on a baked yard with a two-storey house: walks round a wall,
// through the house's door and up its ladder, the poses, fire, throws, the knife, first aid,
// sight and death; and a day of orders in which every kind of action runs.
#include <algorithm>
#include <map>
#include <memory>

#include "ai/actiongraph/reload_step.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/level.h"
#include "level/nav/check_point.h"
#include "monster/executor/action_tally.h"
#include "multiplayer/match/treatments.h"
#include "physics/ground_object.h"
#include "scenarios/arena_fixture.h"
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

// The house stands in the north with its door to the south, its ladder in the north-east corner
// up to the upper floor; a wall stands across the way from the south.
constexpr std::string_view HouseRecipe = R"(# a yard with a house of two storeys
level Tutorial extent 40 height 12 lightmap 128 spacing 2
ground size 84 cell 6 colour 7f7a4c
house at 0 16 size 8 6 floors 2 walls c2ab7e roof 6f6a3c door front 0 switch window left 0
box at 0 6 size 10 2.5 1 colour 8c7a55 material Ground
crate at -12 -6
)";

// The wall's outline and the house's, in x and z.
constexpr float WallHalfWidth = 5, WallSouth = 5.5f, WallNorth = 6.5f;
constexpr float HouseWest = -4, HouseEast = 4, HouseSouth = 13, HouseNorth = 19;
constexpr float UpperFloor = 2.9f;

class CharacterActionsTest : public ArenaTest {
protected:
    std::string_view Recipe() const override { return HouseRecipe; }

    static bool InsideHouse(const Vector3& p) {
        return p.X > HouseWest && p.X < HouseEast && p.Z > HouseSouth && p.Z < HouseNorth;
    }
    static bool AcrossTheWall(const Vector3& p) { return p.Z > WallSouth && p.Z < WallNorth; }

    // The character stands at the point; its body follows in the next frame.
    void Place(Monster& character, float x, float z) {
        character.SetPosition(Ground(x, z));
        Play(1);
    }

    // Plays until the character has nothing left to do; whether it came to that within the
    // seconds.
    bool PlayOut(const Monster& character, int seconds = 30) {
        return PlayUntil(seconds * 60, [&] { return !character.HasActions(); });
    }

    // What the hands held leaves the inventory; the item of the type takes its place.
    static std::unique_ptr<Item> Hold(Monster& character, std::string_view type) {
        std::unique_ptr<Item> held;
        if (Item* item = character.ItemInHand()) held = character.Inventory()->Remove(item);
        character.GiveItemByName(type);
        const Item* now = character.ItemInHand();
        EXPECT_TRUE(now && now->Type().Name == type) << type << " is not in the hands";
        return held;
    }
    static void Hold(Monster& character, std::unique_ptr<Item> item) {
        if (Item* held = character.ItemInHand()) character.Inventory()->Remove(held);
        Pocket* hands = character.Inventory()->FindPocket(PocketKind::Hands);
        ASSERT_TRUE(hands && hands->PutAnywhere(item));
        character.AttachHandModel(character.ItemInHand());
    }

    // An unarmed man of a computer side that leaves him be, standing at the point.
    Monster* Stranger(float x, float z, Relation toPlayer) {
        std::vector<Monster*> made =
            Spawn(Behaviour::NoReaction, Basic, {{{x, 0, z}, false}}, toPlayer);
        return made.empty() ? nullptr : made.front();
    }

    // A full magazine of the rifle's rounds in the hero's pockets.
    void GiveSpareMagazine() {
        Item* magazine = hero->GiveItemByName("AR-7 Magazine");
        ASSERT_NE(magazine, nullptr);
        magazine->SetRounds(magazine->GetRoundCapacity(), FindItemTypeByName("5.6mm Rounds"));
    }

    // The first ground object that carries an item of the type, or null.
    static GroundObject* FindOnTheGround(std::string_view type) {
        BodyLists* lists = FindBodyLists();
        if (!lists) return nullptr;
        for (const auto& body : lists->GroundObjects.Bodies()) {
            auto* object = dynamic_cast<GroundObject*>(body.get());
            if (object && object->GetItem() && object->GetItem()->Type().Name == type)
                return object;
        }
        return nullptr;
    }

    // The hero fires at the character with the trigger; the rounds it took.
    int FireAt(Monster& target, TriggerMode trigger) {
        const Item* rifle = hero->ItemInHand();
        int before = rifle->GetRounds();
        hero->CursorBurstType = trigger;
        Vector3 point = target.Position() + Vector3{0, 1.2f, 0};
        hero->QueueFireAction(&target, point, true, false, false, GameRandom());
        EXPECT_TRUE(PlayOut(*hero))
            << "head " << int(hero->Head()->Kind()) << " n " << hero->Actions().size() << " rem "
            << hero->Head()->Remaining << " pose " << int(hero->CurrentPose()) << " target dead "
            << target.IsDead();
        return before - rifle->GetRounds();
    }
};

TEST_F(CharacterActionsTest, AWalkGoesRoundTheWallThroughTheDoorAndUpTheLadder) {
    Level* level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->DoorCount(), 1);
    ASSERT_EQ(level->Ladders().size(), 1u);
    ASSERT_FALSE(level->Door(0).Open);
    Place(*hero, 0, 0);
    Vector3 upstairs = Ground(-2, 16, UpperFloor + 1);
    ASSERT_GT(upstairs.Y, UpperFloor);
    ASSERT_TRUE(hero->OrderMoveTo(upstairs, int(MoveMode::Walk), 0));

    Installed<ActionTally> tally;
    bool roundTheEnd = false, climbed = false, inWall = false;
    ASSERT_TRUE(PlayUntil(90 * 60, [&] {
        Vector3 p = hero->Position();
        if (AcrossTheWall(p)) {
            roundTheEnd = roundTheEnd || std::abs(p.X) > WallHalfWidth;
            inWall = inWall || std::abs(p.X) < WallHalfWidth - 0.2f;
        }
        climbed = climbed || hero->IsOnLadder();
        return !hero->HasActions();
    }));
    EXPECT_TRUE(roundTheEnd);
    EXPECT_FALSE(inWall);
    EXPECT_TRUE(level->Door(0).Open);
    EXPECT_TRUE(climbed);
    EXPECT_GT(tally->Of(ActionKind::UseDoor), 0);
    EXPECT_GT(tally->Of(ActionKind::LadderUp), 0);
    EXPECT_LT(Length(hero->Position() - upstairs), 1.0f);
    EXPECT_FALSE(hero->IsOnLadder());

    // Down the ladder and out again: he sits to step onto it at the top and stands up at its
    // foot, as he was.
    ASSERT_TRUE(hero->OrderMoveTo(Ground(0, 0), int(MoveMode::Walk), 0));
    ASSERT_TRUE(PlayOut(*hero, 90));
    EXPECT_LT(Length(hero->Position() - Ground(0, 0)), 1.0f);
    EXPECT_EQ(hero->CurrentPose(), Pose::Stand);
}

TEST_F(CharacterActionsTest, EveryPoseIsReachedFromEveryOtherAndLowersTheEyes) {
    Place(*hero, -20, -20);
    // Stand, crouch, lie, stand up at once, lie at once, crouch, stand.
    for (Pose pose : {Pose::Sit, Pose::Lay, Pose::Stand, Pose::Lay, Pose::Sit, Pose::Stand}) {
        Pose from = hero->CurrentPose();
        float eyes = hero->GetEyePoint().Y;
        hero->QueueSetPose(pose, MoveMode::Walk, true);
        ASSERT_TRUE(PlayOut(*hero, 10)) << int(from) << " to " << int(pose);
        EXPECT_EQ(hero->CurrentPose(), pose) << int(from) << " to " << int(pose);
        Play(30);  // the body settles into the pose
        if (int(pose) < int(from)) {
            EXPECT_LT(hero->GetEyePoint().Y, eyes - 0.3f);
        } else {
            EXPECT_GT(hero->GetEyePoint().Y, eyes + 0.3f);
        }
    }
}

// Put down somewhere else and told in the same frame to take a pose, he takes it where he now
// stands: his body is measured as it is, not as though it still stood at the old place. Close
// to the wall there is room to stand but none to lie.
TEST_F(CharacterActionsTest, APoseAskedRightAfterThePlacingIsTakenWhereHeNowStands) {
    Place(*hero, 0, -30);
    struct Case {
        float X, Z;
        Pose Wanted;
        bool Fits;
    };
    const Case cases[] = {
        {-20, -20, Pose::Lay, true},
        {20, -20, Pose::Sit, true},
        {-20, 20, Pose::Stand, true},
        {0, WallSouth - 0.9f, Pose::Sit, true},
        {0, WallSouth - 0.9f, Pose::Lay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << " " << c.Z << " pose " << int(c.Wanted));
        Pose before = hero->CurrentPose();
        hero->SetPosition(Ground(c.X, c.Z));
        EXPECT_EQ(hero->CanTakePose(c.Wanted), c.Fits);
        hero->QueueSetPose(c.Wanted, MoveMode::Walk, true);
        ASSERT_TRUE(PlayOut(*hero, 10));
        EXPECT_EQ(hero->CurrentPose(), c.Fits ? c.Wanted : before);
    }
}

TEST_F(CharacterActionsTest, SingleShotsAndBurstsTakeTheirRoundsAReloadFillsTheRifleAndHeDies) {
    Monster* target = Stranger(0, -15, Relation::Enemy);
    ASSERT_NE(target, nullptr);
    Place(*hero, 0, -30);
    ASSERT_NO_FATAL_FAILURE(GiveSpareMagazine());
    const Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->GetRounds(), rifle->GetRoundCapacity());

    EXPECT_EQ(FireAt(*target, TriggerMode::Single), 1);
    EXPECT_EQ(FireAt(*target, TriggerMode::Single), 1);
    EXPECT_EQ(FireAt(*target, TriggerMode::WeaponBurst), 3);

    // The rest goes in bursts; the last burst is cut short by the empty magazine.
    while (rifle->GetRounds() > 0) ASSERT_GT(FireAt(*target, TriggerMode::WeaponBurst), 0);
    EXPECT_FALSE(hero->CanFireHeldWeapon(false));
    // As the HUD's reload button does: the magazine changes, then he goes through the reload.
    Installed<ActionTally> tally;
    ASSERT_TRUE(TryReloadWeapon(*hero));
    ASSERT_NE(hero->QueueReload(false, false), nullptr);
    ASSERT_TRUE(PlayOut(*hero));
    EXPECT_EQ(hero->ItemInHand()->GetRounds(), hero->ItemInHand()->GetRoundCapacity());
    EXPECT_GT(tally->Of(ActionKind::Reload), 0);

    // He is shot till he falls.
    for (int burst = 0; burst < 10 && !target->IsDead(); ++burst)
        FireAt(*target, TriggerMode::WeaponBurst);
    EXPECT_TRUE(target->IsDead());
}

TEST_F(CharacterActionsTest, AThrownGrenadeGoesOffBesideTheEnemyAndHurtsHim) {
    Monster* target = Stranger(0, -20, Relation::Enemy);
    ASSERT_NE(target, nullptr);
    Place(*hero, 0, -32);
    Hold(*hero, "RG-4 Grenade");
    float health = target->Body().Health;
    hero->QueueGrenadeThrow(target->Position(), false, 0, GameRandom());
    ASSERT_TRUE(PlayOut(*hero));
    EXPECT_EQ(hero->ItemInHand(), nullptr);
    // The fuse burns for at most two seconds and a half.
    EXPECT_TRUE(PlayUntil(5 * 60, [&] { return target->Body().Health < health; }));
}

TEST_F(CharacterActionsTest, AKnifeInHandStabsTheEnemyAndAThrownOneLeavesTheHands) {
    Monster* target = Stranger(0, -20, Relation::Enemy);
    ASSERT_NE(target, nullptr);
    Place(*hero, 0, -26);
    Hold(*hero, "KN-1 Knife");
    // The chances are drawn from a seed with which the stabs wound him and leave him standing for
    // the throw.
    SeedRandom(1);
    ASSERT_TRUE(hero->HoldsKnife());
    float health = target->Body().Health;
    // He walks up and stabs, again after a miss.
    for (int attack = 0; attack < 8 && target->Body().Health >= health; ++attack) {
        hero->QueueMeleeAttack(*target, 2, 5, true);
        ASSERT_TRUE(PlayOut(*hero));
    }
    EXPECT_LT(target->Body().Health, health);
    EXPECT_LT(Length(hero->Position() - target->Position()), 2.5f);

    // From 5 m off the knife flies: into him or past him onto the ground.
    Place(*hero, target->Position().X, target->Position().Z - 5);
    health = target->Body().Health;
    hero->QueueThrowKnife(*target, target->CollisionBox().Centre(), false);
    ASSERT_TRUE(PlayOut(*hero));
    Play(120);
    EXPECT_EQ(hero->ItemInHand(), nullptr);
    EXPECT_TRUE(target->Body().Health < health || FindOnTheGround("KN-1 Knife"));
}

TEST_F(CharacterActionsTest, FirstAidStopsAFriendsBleeding) {
    Monster* patient = Stranger(-10, -20, Relation::Friend);
    ASSERT_NE(patient, nullptr);
    Place(*hero, -10, -24);
    patient->Body().Wounds.push_back(Wound{BodyPart::LeftArm, 10, 5});
    patient->Body().LeftArmWounded = true;
    Item* medikit = hero->ItemInHand();
    Hold(*hero, "Field Medikit");
    medikit = hero->ItemInHand();
    ASSERT_TRUE(hero->HoldsUsableMedikit(false));

    // As the player's order to treat him builds it: up to him, the care, and up again.
    Vector3 spot = patient->Position() + Vector3{0, 0, -0.8f};
    ASSERT_TRUE(hero->AppendMoveTo(spot, int(MoveMode::Walk), 0));
    hero->QueueTurnTo(patient->Position(), false);
    ActionList care;
    care.push_back(ActionNode{action::Revive{patient->Id()}, spot, spot, 0});
    hero->SetActionDuration(care.back());
    care.push_back(ActionNode{action::SetPose{Pose::Stand, MoveMode::Walk, PoseCheck::Plain}});
    hero->SetActionDuration(care.back());
    hero->EnqueueActions(std::move(care));
    ASSERT_TRUE(PlayOut(*hero, 60));
    EXPECT_EQ(medikit->UseCount, 1);
    EXPECT_EQ(TreatmentsOf(patient->Id()), 1) << "the patient received one care";
    EXPECT_EQ(TreatmentsOf(hero->Id()), 0);
    EXPECT_FALSE(patient->Body().LeftArmWounded);
    for (const Wound& wound : patient->Body().Wounds) EXPECT_LE(wound.Bleeding, 0);
}

TEST_F(CharacterActionsTest, AnEnemyBehindTheHouseIsNotSeenTillHeStepsOut) {
    Place(*hero, 0, -10);
    Monster* enemy = Stranger(0, 24, Relation::Enemy);
    ASSERT_NE(enemy, nullptr);
    int side = hero->SideIndex();
    Play(5 * 60);
    EXPECT_FALSE(enemy->VisibleToSide(side));
    EXPECT_FALSE(hero->SeesCharacter(*enemy, false));

    ASSERT_TRUE(enemy->AppendMoveTo(Ground(14, 24), int(MoveMode::Walk), 0));
    EXPECT_TRUE(PlayUntil(30 * 60, [&] { return enemy->VisibleToSide(side); }));
    EXPECT_TRUE(hero->SeesCharacter(*enemy, false));
}

// A node made as the network (or a replay) hands one over: it becomes the queue of a character
// that has nothing to do.
ActionNode Received(ActionData data, const Monster& character) {
    return ActionNode{std::move(data), character.Position(), character.Position(), 0.2f};
}

TEST_F(CharacterActionsTest, ADayOfOrdersRunsEveryKindOfAction) {
    Installed<ActionTally> tally;
    Monster* foe = Stranger(10, -20, Relation::Enemy);
    Monster* mate = Stranger(-14, -10, Relation::Friend);
    Monster* sleeper = Stranger(-18, -10, Relation::Friend);
    ASSERT_TRUE(foe && mate && sleeper);
    PlayerController* controller = FindPlayerController();
    ASSERT_NE(controller, nullptr);
    Place(*hero, 0, 0);

    // Up to the upper floor through the door and up the ladder, then down to the switch.
    ASSERT_TRUE(hero->OrderMoveTo(Ground(-2, 16, UpperFloor + 1), int(MoveMode::Walk), 0));
    ASSERT_TRUE(PlayOut(*hero, 60));
    OrderUseObject(*controller, 0);
    ASSERT_TRUE(PlayOut(*hero, 60));

    // Out in the open: turns, poses, a look round, a watch and an aim.
    ASSERT_TRUE(hero->OrderMoveTo(Ground(0, -8), int(MoveMode::Run), 0));
    hero->QueueTurnTo(Ground(-10, -8), false);
    hero->QueueSetPose(Pose::Sit, MoveMode::Walk, true);
    hero->QueueSetPose(Pose::Stand, MoveMode::Walk, true);
    hero->QueueLookAround(2, 1);
    hero->QueueAimAhead(FireMode::RoughFire);
    ASSERT_TRUE(PlayOut(*hero));
    hero->ChooseFireMode(FireMode::None);  // a watch ahead, which the next order ends
    Play(30);
    // From the south-west corner of the house, one step to where the ground along its west wall
    // is seen.
    float width = hero->CollisionBox().Max.X - hero->CollisionBox().Min.X;
    const CheckPoint* corner = CurrentLevel()->FindNearestNavPoint(Ground(-4.5f, 12.5f), width, 1);
    ASSERT_NE(corner, nullptr);
    ASSERT_TRUE(hero->OrderMoveTo(corner->StandPoint(width), int(MoveMode::Walk), 0));
    ASSERT_TRUE(PlayOut(*hero));
    EXPECT_TRUE(hero->MoveToViewPoint(Ground(-4.3f, 26)));
    ASSERT_TRUE(PlayOut(*hero));

    // The weapon and the pockets.
    ASSERT_NO_FATAL_FAILURE(GiveSpareMagazine());
    ASSERT_NE(hero->QueueReload(false, false), nullptr);
    hero->QueueReLock(false);
    ASSERT_TRUE(PlayOut(*hero));
    {
        // As the aim button plans it under direct control.
        ActionList raise;
        raise.emplace_back(action::WeaponCommand{3}, Vector3{}, Vector3{}, 0.0f);
        hero->EnqueueActions(std::move(raise));
    }
    // The pocket of the spare magazine is opened.
    const Pocket* vest = nullptr;
    for (const Pocket& pocket : hero->Inventory()->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (!vest && placed.Held->Kind() == ItemKind::Clip) vest = &pocket;
    ASSERT_NE(vest, nullptr);
    hero->QueueItemAction(hero->GetItemUseTime(vest), vest, 0, false);
    ASSERT_TRUE(PlayOut(*hero));
    std::unique_ptr<Item> rifle = Hold(*hero, "Camo Paint");
    {
        // As the context menu's Use of a camouflage kit.
        ActionList paint;
        paint.push_back(ActionNode{action::ApplyItem{1}, hero->Position(), hero->Position(), 0});
        hero->EnqueueActions(std::move(paint));
        ++hero->ItemInHand()->UseCount;
    }
    ASSERT_TRUE(PlayOut(*hero));
    hero->QueueSetPose(Pose::Stand, MoveMode::Walk, true);

    // A pistol thrown 6 m ahead and picked up again.
    hero->QueueThrowItem(std::make_unique<Item>(*FindItemTypeByName("P-9 Pistol")), Ground(-6, -8),
                         false, false, GameRandom());
    ASSERT_TRUE(PlayOut(*hero));
    GroundObject* pistol = nullptr;
    ASSERT_TRUE(
        PlayUntil(120, [&] { return (pistol = FindOnTheGround("P-9 Pistol")) != nullptr; }));
    hero->QueuePickUp(pistol->Id(), pistol->Position, MoveMode::Walk);
    ASSERT_TRUE(PlayOut(*hero));

    // A mine planted and disarmed. Planting a mine risks setting it off: the chance is drawn
    // afresh from a seed with which it is planted.
    SeedRandom(3);
    Hold(*hero, "M-3 Mine");
    hero->QueuePlaceMine(Ground(-4, -12), Ground(-4, -12), false);
    ASSERT_TRUE(PlayOut(*hero));
    ASSERT_FALSE(FindBodyLists()->PlacedCharges.Bodies().empty()) << "the mine went off";
    GroundObject* mine = FindPlacedMine(FindBodyLists()->PlacedCharges.Bodies().back()->Id());
    ASSERT_NE(mine, nullptr);
    hero->QueueDisarmMine(mine->Id());
    ASSERT_TRUE(PlayOut(*hero));

    // A grenade lands two metres in front of him; he picks it up and throws it away, as an
    // action graph has its man do, once it has come down.
    Hold(*hero, "RG-4 Grenade");
    hero->QueueGrenadeThrow(hero->Position() + hero->Facing() * 2, false, 0, GameRandom());
    ASSERT_TRUE(PlayOut(*hero));
    ASSERT_TRUE(PlayUntil(3 * 60, [&] {
        hero->QueueThrowAwayNearestExplosive();
        return hero->HasActions();
    }));
    ASSERT_TRUE(PlayOut(*hero, 10));

    // A rocket launcher, loaded from its tube, sends a rocket into the empty south-east of the
    // yard.
    Hold(*hero, "RL-1 Rocket Launcher");
    Item* tube = hero->GiveItemByName("RL-1 Tube");
    ASSERT_NE(tube, nullptr);
    tube->SetRounds(1, FindItemTypeByName("RL-1 Rocket"));
    ASSERT_TRUE(TryReloadWeapon(*hero));
    ASSERT_TRUE(hero->IsLauncherLoaded());
    hero->QueueLaunchGrenade(Ground(30, -34), false, GameRandom());
    ASSERT_TRUE(PlayOut(*hero));
    EXPECT_FALSE(hero->IsLauncherLoaded());
    Hold(*hero, std::move(rifle));

    // The fight: shots till he is hit, the knife, a grenade, and more shots till he falls. Its
    // chances are drawn afresh from a seed with which he flinches from a hit before he falls.
    SeedRandom(1);
    float health = foe->Body().Health;
    auto flinched = [&] { return tally->Of(ActionKind::HitReaction) > 0; };
    for (int burst = 0; burst < 15 && (foe->Body().Health >= health || !flinched()); ++burst)
        FireAt(*foe, TriggerMode::WeaponBurst);
    ASSERT_LT(foe->Body().Health, health);
    rifle = Hold(*hero, "KN-1 Knife");
    hero->QueueMeleeAttack(*foe, 2, 5, true);
    ASSERT_TRUE(PlayOut(*hero));
    hero->QueueThrowKnife(*foe, foe->CollisionBox().Centre(), false);
    ASSERT_TRUE(PlayOut(*hero));
    Hold(*hero, "RG-4 Grenade");
    hero->QueueGrenadeThrow(foe->Position() + Vector3{3, 0, 3}, false, 0, GameRandom());
    ASSERT_TRUE(PlayOut(*hero));
    Hold(*hero, std::move(rifle));
    ASSERT_TRUE(TryReloadWeapon(*hero) || hero->CanFireHeldWeapon(false));
    for (int burst = 0; burst < 20 && !foe->IsDead(); ++burst)
        FireAt(*foe, TriggerMode::WeaponBurst);
    ASSERT_TRUE(foe->IsDead());
    // Clear of the fight, he stands up and cheers.
    ASSERT_TRUE(hero->OrderMoveTo(Ground(-8, -16), int(MoveMode::Walk), 0));
    ASSERT_TRUE(PlayOut(*hero));
    hero->QueueSetPose(Pose::Stand, MoveMode::Walk, true);
    ASSERT_TRUE(PlayOut(*hero));
    hero->QueueVictory(2);
    ASSERT_TRUE(PlayOut(*hero));

    // Friends: first aid, a talk, a meeting, a word, the action graph taken up again.
    mate->Body().Wounds.push_back(Wound{BodyPart::LeftArm, 10, 5});
    rifle = Hold(*hero, "Field Medikit");
    Vector3 spot = mate->Position() + Vector3{0, 0, -0.8f};
    ASSERT_TRUE(hero->AppendMoveTo(spot, int(MoveMode::Walk), 0));
    {
        ActionList care;
        care.push_back(ActionNode{action::Revive{mate->Id()}, spot, spot, 0});
        hero->SetActionDuration(care.back());
        hero->EnqueueActions(std::move(care));
    }
    ASSERT_TRUE(PlayOut(*hero, 60));
    Hold(*hero, std::move(rifle));
    EXPECT_TRUE(hero->QueueTalkTo(mate, false, 4, 1));
    ASSERT_TRUE(PlayOut(*hero, 60));
    hero->QueueMeeting(*mate, mate->Position() + Vector3{1.5f, 0, 0});
    {
        // As a move order's "going" remark.
        ActionList speak;
        speak.push_back(
            ActionNode{action::Speak{"Going started"}, hero->Position(), hero->Position(), 0});
        hero->EnqueueActions(std::move(speak));
    }
    hero->QueueResumeActionGraph();
    ASSERT_TRUE(PlayOut(*hero, 60));

    // A sleeper woken by an order.
    sleeper->Body().Sleeping = true;
    Play(60);
    ASSERT_TRUE(sleeper->AppendMoveTo(Ground(-18, -6), int(MoveMode::Walk), 0));
    ASSERT_TRUE(PlayOut(*sleeper, 60));

    // What only another machine sends: the markers and a move between pockets.
    for (ActionData data : {ActionData{action::Marker7{}}, ActionData{action::Marker28{}},
                            ActionData{action::Marker30{}}, ActionData{action::MoveItem{}}}) {
        ASSERT_TRUE(PlayOut(*mate));
        mate->ReplaceActions(Received(std::move(data), *mate));
        ASSERT_TRUE(PlayOut(*mate));
    }

    // Last, the friend leaves the sector.
    mate->QueueLeaveSector(1);
    Play(5 * 60);

    // What nothing in the game starts yet, and why.
    const std::map<ActionKind, std::string_view> notYet = {
        {ActionKind::ResumeActionGraph,
         "queued only for a character whose running action graph a player's order suspended; no "
         "action graph runs yet"},
    };
    std::vector<std::string_view> missing;
    for (int kind = 0; kind < ActionKindCount; ++kind)
        if (tally->Of(ActionKind(kind)) == 0 && !notYet.contains(ActionKind(kind)))
            missing.push_back(ActionKindName(ActionKind(kind)));
    EXPECT_TRUE(missing.empty()) << "never run: " << testing::PrintToString(missing);
}

}  // namespace
}  // namespace w9
