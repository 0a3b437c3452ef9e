// Putting characters on a place of the sector (also one a named character came in by while the
// player was elsewhere), facing along a walk that came from elsewhere, and the weapon points of
// an empty hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/math/angles.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/roster/sector_roster.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

TEST(FormationSpot, FiveMembersRoundTheMiddleAndTheRestOnIt) {
    const Vector3 m{10, 2, -4};
    const Vector3 expected[] = {m,
                                m + Vector3{1.15f, 0, -1.15f},
                                m + Vector3{1.15f, 0, 1.15f},
                                m + Vector3{-1.15f, 0, 1.15f},
                                m + Vector3{-1.15f, 0, -1.15f},
                                m + Vector3{0, 0, 1.15f},
                                m,
                                m};
    for (int rank = 0; rank < 8; ++rank) ExpectNear(FormationSpot(m, rank), expected[rank]);
}

class SectorPlacement : public CharacterTest {
protected:
    // A place 4 m square about (10, 0, 6).
    static constexpr std::array<Vector3, 4> Place{Vector3{8, 0, 4}, Vector3{8, 0, 8},
                                                  Vector3{12, 0, 8}, Vector3{12, 0, 4}};
    Installed<SideManager> m_Sides;
};

TEST_F(SectorPlacement, MembersOfThePlayersSideTakeTheirSpotsFacingTheMiddleOfTheLevel) {
    Monster& first = Make();
    Monster& second = Make();
    first.SetSideIndex(m_Sides->LocalSide());
    second.SetSideIndex(m_Sides->LocalSide());
    EXPECT_TRUE(second.PlaceAtPlace(Place));
    EXPECT_TRUE(first.PlaceAtPlace(Place));
    ExpectNear(first.Position(), {10, 0, 6});
    ExpectNear(second.Position(), {11.15f, 0, 4.85f});
    EXPECT_NEAR(first.Orientation().Y, HeadingTo({10, 0, 6}, {}), 1e-5f);
}

// A squad that travels into a sector comes in one member at a time, each joining the side just
// before it is placed, the later ones not after the earlier ones on the side.
TEST_F(SectorPlacement, MembersWhoComeInOneByOneEachTakeASpotOfTheirOwn) {
    Monster& hero = Make({50, 0, 50});
    Monster& second = Make({50, 0, 50});
    Monster& third = Make({50, 0, 50});
    for (Monster* member : {&third, &second, &hero}) {
        member->SetSideIndex(m_Sides->LocalSide());
        EXPECT_TRUE(member->PlaceAtPlace(Place));
    }
    ExpectNear(third.Position(), {10, 0, 6});
    ExpectNear(second.Position(), {11.15f, 0, 4.85f});
    ExpectNear(hero.Position(), {11.15f, 0, 7.15f});
}

TEST_F(SectorPlacement, OthersWithoutALevelStandAtTheMiddleUnplaced) {
    Monster& stranger = Make({50, 0, 50});
    EXPECT_FALSE(stranger.PlaceAtPlace(Place));
    ExpectNear(stranger.Position(), {10, 0, 6});
}

TEST_F(SectorPlacement, ANamedCharacterThatCameInWhileThePlayerWasAwayAppearsWhereItCameIn) {
    Monster& scout = Make({50, 0, 50});
    SectorActorEntry entry;
    entry.Id = scout.Id();
    entry.Sector = 3;
    SectorActorEntry& named = m_Roster->Add(std::move(entry));
    // No level is loaded: the player is not in sector 5, so the place waits.
    named.SetSector(5, &Place);
    ASSERT_TRUE(named.PendingPlace.has_value());
    EXPECT_EQ(*named.PendingPlace, Place);
    LoadSectorActorsIntoLevel(5);
    ExpectNear(scout.Position(), {10, 0, 6});
    EXPECT_FALSE(named.PendingPlace.has_value());

    // Taken out of the sector again, it forgets a place it was still to come in by.
    named.SetSector(6, &Place);
    RemoveFromSector(named, false);
    EXPECT_FALSE(named.PendingPlace.has_value());
}

TEST_F(SectorPlacement, ACharacterFacesAlongTheFirstWalkOfItsQueue) {
    struct Case {
        Vector3 To;
        Anim Walk;
        float Heading;
    };
    const Case cases[] = {
        {{0, 0, 5}, Anim::WalkStand, 0},
        // Headings turn from +z away from +x: east is three quarters of a turn.
        {{5, 0, 0}, Anim::WalkStand, 3 * Pi / 2},
        {{5, 0, 0}, Anim::BackStepStand, Pi / 2},
    };
    for (const Case& c : cases) {
        Monster& walker = Make();
        walker.Actions().push_back(ActionNode{action::Move{int(c.Walk), 0, {}}, {}, c.To, 1});
        walker.FaceHeadMove();
        float heading = walker.Orientation().Y;
        EXPECT_NEAR(std::remainder(heading - c.Heading, TwoPi), 0, 1e-4f) << int(c.Walk);
    }
    // A queue that does not start with a walk leaves the character as it stands.
    Monster& waiting = Make();
    waiting.SetOrientation({0, 1, 0});
    waiting.Actions().push_back(Turn(1, 2, 1));
    waiting.FaceHeadMove();
    EXPECT_FLOAT_EQ(waiting.Orientation().Y, 1);
}

TEST_F(SectorPlacement, AnEmptyHandHasNoWeaponPoints) {
    Monster& character = Make();
    EXPECT_FALSE(character.GetWeaponBackPoint());
    EXPECT_FALSE(character.GetWeaponLeftHandMatrix());
}

}  // namespace
}  // namespace w9
