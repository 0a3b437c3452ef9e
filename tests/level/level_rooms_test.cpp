// What the camera sees of a house: its room through the doorway from the front and nothing of it
// from behind, a room without a portal to the eye's never, and the storeys above the tracked
// character cut away.
#include "level/rooms/level_rooms.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "level/rooms/clip_volume.h"

namespace w9 {
namespace {

BoundingBox Box(Vector3 min, Vector3 max) {
    BoundingBox box;
    box.Set(min, max);
    return box;
}

// A house of two storeys, 4 x 4 m with 3 m storeys, a doorway in its front wall (z = 0) and
// open ground before it.
class LevelRoomsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LevelIndex index;
        index.Rooms = {{0, 0, Box({0, 0, 0}, {4, 3, 4})}, {0, 1, Box({0, 3, 0}, {4, 6, 4})}};
        index.Portals = {{{0, 1}, {Vector3{1.5f, 0, 0}, {1.5f, 2, 0}, {2.5f, 2, 0}, {2.5f, 0, 0}}}};
        m_Rooms.Build(index,
                      {
                          {0, -1, 0, -1, Box({-3, -0.1f, -5}, {7, 0, -1})},        // ground
                          {1, 0, 0, 0, Box({0.2f, 0, 3}, {3.8f, 0.1f, 3.8f})},     // back
                          {1, 0, 0, 0, Box({3.7f, 0, 0.2f}, {3.9f, 2.5f, 0.5f})},  // corner
                          {2, 0, 1, 0, Box({0.2f, 3, 0.2f}, {3.8f, 3.1f, 3.8f})},  // upstairs
                      });
    }

    std::vector<std::int32_t> Seen(const Vector3& eye, const Vector3& at) {
        Matrix4 view = Matrix4::LookAtLH(eye, at, {0, 1, 0});
        Matrix4 projection = Matrix4::PerspectiveFovLH(0.9f, 1, 0.3f, 500);
        ClipVolume frustum = ClipVolume::FromViewProjection(view * projection);
        m_Rooms.NextStamp();
        std::vector<bool> cutAway(4, false);
        std::vector<std::int32_t> pieces;
        m_Rooms.CollectVisiblePieces(frustum, m_Rooms.RoomAt(eye), eye, cutAway, pieces);
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    }

    LevelRooms m_Rooms;
};

TEST_F(LevelRoomsTest, TheRoomShowsThroughItsDoorwayOnly) {
    // From the front: the ground and, through the doorway, the back of the room; the corner
    // beside the doorway is hidden by the wall, the upper storey has no opening to outdoors.
    EXPECT_EQ(Seen({2, 1.5f, -6}, {2, 1.5f, 0}), (std::vector<std::int32_t>{0, 1}));
    // Turned away from the house: none of it (and the ground lies behind the eye).
    EXPECT_EQ(Seen({2, 1.5f, -6}, {2, 1.5f, -12}), (std::vector<std::int32_t>{}));
    // From inside the room: the ground through the doorway, or the corner piece.
    EXPECT_EQ(Seen({2, 1.5f, 2}, {2, 0.5f, -3}), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Seen({2, 1.5f, 2}, {3.8f, 1, 0.35f}), (std::vector<std::int32_t>{2}));
}

TEST_F(LevelRoomsTest, TheStoreysAboveTheTrackedCharacterAreCutAway) {
    EXPECT_EQ(m_Rooms.RoomAt({2, 0, 2}), 1);
    EXPECT_EQ(m_Rooms.RoomAt({2, 3.2f, 2}), 2);
    EXPECT_EQ(m_Rooms.RoomAt({2, 0, -2}), 0);
    std::vector<bool> cutAway;
    m_Rooms.UpdateFloorCutaway(Vector3{2, 0, 2}, cutAway);
    EXPECT_EQ(cutAway, (std::vector<bool>{false, false, false, true}));
    m_Rooms.UpdateFloorCutaway(Vector3{2, 3.2f, 2}, cutAway);
    EXPECT_EQ(cutAway, (std::vector<bool>{false, false, false, false}));
    m_Rooms.UpdateFloorCutaway(std::nullopt, cutAway);
    EXPECT_EQ(cutAway, (std::vector<bool>{false, false, false, false}));
}

}  // namespace
}  // namespace w9
