// The place round a navigation point from which a point can be seen.
#include <gtest/gtest.h>

#include <memory>

#include "level/nav/check_point.h"
#include "monster/character_fixture.h"

namespace w9 {
namespace {

std::unique_ptr<CheckPoint> Place(const Vector3& at, const Vector3& a, const Vector3& b) {
    auto place = std::make_unique<CheckPoint>();
    place->Position = at;
    place->Axis[0] = a;
    place->Axis[1] = b;
    return place;
}

class ViewPlaces : public CharacterTest {};

TEST_F(ViewPlaces, ThePlaceMustLookPastBothCornersAndTheCharacterStaysWhereItWas) {
    // Without a level every line is clear; the character is 0.6 m wide, so a stand point lies
    // 0.3 along both axes of its place.
    Monster& watcher = Make({20, 0, 20});
    BoundingBox box;
    box.Set({-0.3f, 0, -0.3f}, {0.3f, 1.8f, 0.3f});
    watcher.SetCollisionBox(box);
    CheckPoint nav;
    nav.Children.push_back(Place({0, 0, 0}, {-1, 0, 0}, {0, 0, -1}));  // looks north-east
    nav.Children.push_back(Place({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));    // looks south-west
    EXPECT_EQ(watcher.FindViewPlace({5, 0, 5}, nav), nav.Children[0].get());
    EXPECT_EQ(watcher.FindViewPlace({-5, 0, -5}, nav), nav.Children[1].get());
    // South-east: the first place's corner at -z is less than a right angle off, the second's at
    // +x too.
    EXPECT_EQ(watcher.FindViewPlace({5, 0, -5}, nav), nullptr);
    ExpectNear(watcher.Position(), {20, 0, 20});
    EXPECT_FALSE(watcher.MoveToViewPoint({5, 0, 5}));  // no level, no navigation points
}

}  // namespace
}  // namespace w9
