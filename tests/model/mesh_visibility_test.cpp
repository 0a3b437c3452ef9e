#include "model/mesh/mesh_visibility.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "model/mesh/mesh_node.h"
#include "render/world/cone_tests.h"

namespace w9 {
namespace {

// Looking along +z from the origin, the base 10 m away and 10 m wide.
ViewPyramid Pyramid() {
    ViewPyramid pyramid;
    pyramid.Apex = {0, 0, 0};
    pyramid.Corners = {Vector3{-5, -5, 10}, Vector3{5, -5, 10}, Vector3{5, 5, 10},
                       Vector3{-5, 5, 10}};
    pyramid.Build();
    return pyramid;
}

TEST(MeshVisibility, BoxAgainstPyramid) {
    struct Case {
        Vector3 Min, Max;
        bool Inside;
    };
    const Case cases[] = {
        {{-1, -1, 4}, {1, 1, 6}, true},
        {{-1, -1, 10}, {1, 1, 12}, true},      // touching the base counts
        {{20, -1, 4}, {22, 1, 6}, false},      // beyond every corner in x
        {{-1, -1, -5}, {1, 1, -1}, false},     // behind the apex
        {{3.5f, -1, 2}, {4.5f, 1, 3}, false},  // beside a side plane, within the corners' x range
        {{-50, -50, -50}, {50, 50, 50}, true},
    };
    for (const Case& c : cases) {
        MeshNode node;
        node.LocalBox.Set(c.Min, c.Max);
        EXPECT_EQ(node.IntersectsFrustum(Pyramid()), c.Inside) << c.Min.X << " " << c.Min.Z;
    }
}

TEST(MeshVisibility, QuadAgainstPyramid) {
    GroupQuad floor{{Vector3{-1, -1, 3}, Vector3{1, -1, 3}, Vector3{1, -1, 5}, Vector3{-1, -1, 5}},
                    {0, 1, 0},
                    {2, 0, 0},
                    {0, 0, 2}};
    EXPECT_TRUE(GroupQuadInPyramid(floor, Pyramid()));
    GroupQuad behind = floor;
    for (Vector3& corner : behind.Corners) corner.Z -= 10;
    EXPECT_FALSE(GroupQuadInPyramid(behind, Pyramid()));
    EXPECT_TRUE(IsPointInFrontOfPlane({0, 2, 0}, {0, 1, 0}, {0, 1, 0}));
    EXPECT_FALSE(IsPointInFrontOfPlane({0, 1, 0}, {0, 1, 0}, {0, 1, 0}));
}

// A grid of 1 m cells holding entries by (i, j, kind, index).
class FakeGrid : public MeshGrid {
public:
    float CellSize() const override { return 1; }
    int SlotCount(int i, int j, int kind) const override {
        int count = 0;
        for (const auto& [slot, entry] : Slots)
            if (std::get<0>(slot) == i && std::get<1>(slot) == j && std::get<2>(slot) == kind)
                count = std::max(count, std::get<3>(slot) + 1);
        return count;
    }
    GridEntryHandle EntryAt(int i, int j, int kind, int index) const override {
        auto found = Slots.find({i, j, kind, index});
        return found == Slots.end() ? GridEntryHandle::None : found->second;
    }
    bool IsOwnedBy(GridEntryHandle entry, const MeshNode& node) const override {
        return Owner.at(entry) == &node;
    }
    std::int32_t SlotId(int i, int j, int kind, int index) const override {
        return ((i * 64 + j) * 16 + kind) * 256 + index;
    }
    void ClearSlot(int i, int j, int kind, int index) override { Slots[{i, j, kind, index}] = {}; }
    void RestoreSlot(std::int32_t id, GridEntryHandle entry) override {
        Restored.push_back(entry);
        Slots[{id / 256 / 16 / 64, id / 256 / 16 % 64, id / 256 % 16, id % 256}] = entry;
    }
    void DropEntry(GridEntryHandle entry) override { Dropped.push_back(entry); }
    void ReleaseObject(GridEntryHandle object) override { Released.push_back(object); }

    std::map<std::tuple<int, int, int, int>, GridEntryHandle> Slots;
    std::map<GridEntryHandle, const MeshNode*> Owner;
    std::vector<GridEntryHandle> Restored, Dropped, Released;
};

TEST(MeshVisibility, DetachAndRestoreGridEntries) {
    FakeGrid grid;  // outlives the nodes, which give their entries back to it
    MeshNode door, other;
    door.LocalBox.Set({-0.5f, 0, -0.5f}, {1000, 2, 0.5f});  // reaches past the grid
    auto add = [&](int i, int j, int kind, int index, std::uint64_t id, const MeshNode* owner) {
        grid.Slots[{i, j, kind, index}] = GridEntryHandle(id);
        grid.Owner[GridEntryHandle(id)] = owner;
    };
    add(31, 31, 0, 0, 1, &door);
    add(63, 32, 10, 2, 2, &door);  // the border cell the clamped box reaches
    add(32, 32, 3, 0, 3, &other);
    add(20, 32, 0, 0, 4, &door);  // outside the box: not looked at
    door.DetachFromGrid(grid);
    ASSERT_EQ(door.DetachedOwn.size(), 2u);
    EXPECT_EQ(grid.EntryAt(31, 31, 0, 0), GridEntryHandle::None);
    EXPECT_EQ(grid.EntryAt(63, 32, 10, 2), GridEntryHandle::None);
    EXPECT_EQ(grid.EntryAt(32, 32, 3, 0), GridEntryHandle(3));
    EXPECT_EQ(grid.EntryAt(20, 32, 0, 0), GridEntryHandle(4));

    door.RestoreOwnEntries();
    EXPECT_TRUE(door.DetachedOwn.empty());
    // The last removed comes back first.
    EXPECT_EQ(grid.Restored,
              (std::vector<GridEntryHandle>{GridEntryHandle(2), GridEntryHandle(1)}));
    EXPECT_EQ(grid.EntryAt(63, 32, 10, 2), GridEntryHandle(2));

    door.DetachObject(grid, GridEntryHandle(3));
    EXPECT_EQ(grid.Released, (std::vector<GridEntryHandle>{GridEntryHandle(3)}));
    EXPECT_EQ(door.DetachedObjects.size(), 1u);
    door.DetachFromGrid(grid);
    door.DetachFromGrid(grid);  // forgets the entries held before
    EXPECT_EQ(grid.Dropped.size(), 2u);
}

}  // namespace
}  // namespace w9
