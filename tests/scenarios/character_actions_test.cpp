// A character's actions played on a baked yard with a two-storey house: walks round a wall,
// through the house's door and up its ladder, the poses, fire, throws, the knife, first aid,
// sight and death; and a day of orders in which every kind of action runs.
#include <algorithm>
#include <memory>

#include "ai/actiongraph/reload_step.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/level.h"
#include "monster/executor/action_tally.h"
#include "physics/ground_object.h"
#include "scenarios/arena_fixture.h"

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

    // A ground object that carries an item of the type.
    static bool LiesOnTheGround(std::string_view type) {
        BodyLists* lists = FindBodyLists();
        if (!lists) return false;
        for (const auto& body : lists->GroundObjects.Bodies()) {
            const auto* object = dynamic_cast<const GroundObject*>(body.get());
            if (object && object->GetItem() && object->GetItem()->Type().Name == type) return true;
        }
        return false;
    }

    // The hero fires at the character with the trigger; the rounds it took.
    int FireAt(Monster& target, int trigger) {
        const Item* rifle = hero->ItemInHand();
        int before = rifle->GetRounds();
        hero->CursorBurstType = trigger;
        Vector3 point = target.Position() + Vector3{0, 1.2f, 0};
        hero->QueueFireAction(&target, point, true, false, false);
        EXPECT_TRUE(PlayOut(*hero));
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
    // As the HUD's reload button does.
    ASSERT_TRUE(TryReloadWeapon(*hero));
    ASSERT_TRUE(PlayOut(*hero));
    EXPECT_EQ(hero->ItemInHand()->GetRounds(), hero->ItemInHand()->GetRoundCapacity());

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
    hero->QueueGrenadeThrow(target->Position(), false, 0);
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
    EXPECT_TRUE(target->Body().Health < health || LiesOnTheGround("KN-1 Knife"));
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

}  // namespace
}  // namespace w9
