// The load fixups: resolution in the order of registration, sector owners kept for the last
// pass, targets that are gone, and the owners of sectors that a new game frees.
#include <gtest/gtest.h>

#include <vector>

#include "core/base/installed.h"
#include "save/load_fixups.h"

namespace w9 {
namespace {

class LoadFixupsTest : public testing::Test {
protected:
    void SetUp() override {
        fixups->Lookups = {};
        fixups->Lookups.SetSectorOwner = [this](int sector, int side) {
            owners.push_back({sector, side});
        };
        fixups->Lookups.FindMonster = [this](int id, bool) -> Monster* {
            return id == 7 ? fakeCharacter : nullptr;
        };
    }

    LoadFixup MonsterFixup(FixupKind kind, int id) {
        LoadFixup fixup;
        fixup.Kind = kind;
        fixup.Id = id;
        fixup.Apply =
            w9::MonsterFixup([this, id](Monster* found) { resolved.push_back(found ? id : -id); });
        return fixup;
    }

    Installed<LoadFixupList> fixups;
    Monster* fakeCharacter = reinterpret_cast<Monster*>(&owners);  // compared, never used
    std::vector<std::pair<int, int>> owners;
    std::vector<int> resolved;
};

TEST_F(LoadFixupsTest, SectorOwnersWaitForThePassThatDoesNotKeepThem) {
    AddSectorOwnerFixup(3, 1);
    AddLoadFixup(MonsterFixup(FixupKind::Monster, 7));
    AddSectorOwnerFixup(5, 2);
    AddLoadFixup(MonsterFixup(FixupKind::Monster, 8));
    SetReadingSavedState(true);
    ResolveLoadFixups(true);
    EXPECT_EQ(resolved, (std::vector<int>{7, -8}));
    EXPECT_TRUE(owners.empty());
    EXPECT_EQ(PendingLoadFixups(), 2);
    EXPECT_FALSE(IsReadingSavedState());
    ResolveLoadFixups(false);
    EXPECT_EQ(owners, (std::vector<std::pair<int, int>>{{3, 1}, {5, 2}}));
    EXPECT_EQ(PendingLoadFixups(), 0);
}

TEST_F(LoadFixupsTest, AnimationsOfACharacterThatIsGoneAreSkipped) {
    AddLoadFixup(MonsterFixup(FixupKind::Animation, 9));
    AddLoadFixup(MonsterFixup(FixupKind::UpdateAnimation, 7));
    AddLoadFixup(MonsterFixup(FixupKind::Other, 7));
    ResolveLoadFixups(false);
    EXPECT_EQ(resolved, (std::vector<int>{7}));
}

TEST_F(LoadFixupsTest, AGrenadeIsFoundByItsGrenadeIdAndAMissingOneLeavesTheSlot) {
    auto* object = reinterpret_cast<GroundObject*>(&resolved);  // compared, never used
    fixups->Lookups.FindGroundObject = [object](int) { return object; };
    fixups->Lookups.FindGrenade = [object](int id) { return id == 4 ? object : nullptr; };
    std::vector<GroundObject*> slots(2, reinterpret_cast<GroundObject*>(&owners));
    for (int i = 0; i < 2; ++i) {
        LoadFixup fixup;
        fixup.Kind = FixupKind::GrenadeId;
        fixup.Id = 4 + i;
        fixup.Apply = GroundObjectFixup([&slots, i](GroundObject* found) { slots[i] = found; });
        AddLoadFixup(std::move(fixup));
    }
    ResolveLoadFixups(false);
    EXPECT_EQ(slots[0], object);
    EXPECT_EQ(slots[1], reinterpret_cast<GroundObject*>(&owners));
}

TEST_F(LoadFixupsTest, ASideMemberIsLookedForInItsSideAndThenAmongTheDead) {
    auto* member = reinterpret_cast<Monster*>(&resolved);  // compared, never used
    fixups->Lookups.FindSideMember = [&](int side, int id) -> Monster* {
        return side == 1 && id == 3 ? member : nullptr;
    };
    fixups->Lookups.FindDead = [this](int id) { return id == 7 ? fakeCharacter : nullptr; };
    // {side, id, found}: the member of its side; past the sides or not in it, a dead one or none.
    struct Case {
        int Side, Id;
        Monster* Found;
    };
    const Case cases[] = {
        {1, 3, member}, {0, 3, nullptr}, {9, 7, fakeCharacter}, {1, 7, fakeCharacter}};
    std::vector<Monster*> found(std::size(cases), member);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        LoadFixup fixup;
        fixup.Kind = FixupKind::SideMember;
        fixup.Side = cases[i].Side;
        fixup.Id = cases[i].Id;
        fixup.Apply = w9::MonsterFixup([&found, i](Monster* target) { found[i] = target; });
        AddLoadFixup(std::move(fixup));
    }
    ResolveLoadFixups(false);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(found[i], cases[i].Found) << i;
}

TEST_F(LoadFixupsTest, FreedSectorsTakeTheirPendingOwnersWithThem) {
    AddSectorOwnerFixup(3, 1);
    AddLoadFixup(MonsterFixup(FixupKind::Monster, 7));
    DropSectorOwnerFixups();
    EXPECT_EQ(PendingLoadFixups(), 1);
    ResolveLoadFixups(false);
    EXPECT_TRUE(owners.empty());
}

}  // namespace
}  // namespace w9
