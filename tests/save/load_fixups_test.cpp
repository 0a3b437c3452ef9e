// The load fixups: resolution in the order of registration, sector owners kept for the last
// pass, targets that are gone, and the owners of sectors that a new game frees.
#include <gtest/gtest.h>

#include <vector>

#include "save/load_fixups.h"

namespace w9 {
namespace {

class LoadFixupsTest : public testing::Test {
protected:
    void SetUp() override {
        DropLoadFixups();
        saved = CurrentFixupLookups();
        CurrentFixupLookups() = {};
        CurrentFixupLookups().SetSectorOwner = [this](int sector, int side) {
            owners.push_back({sector, side});
        };
        CurrentFixupLookups().FindMonster = [this](int id, bool) -> Monster* {
            return id == 7 ? fakeCharacter : nullptr;
        };
    }
    void TearDown() override {
        DropLoadFixups();
        CurrentFixupLookups() = saved;
    }

    LoadFixup MonsterFixup(FixupKind kind, int id) {
        LoadFixup fixup;
        fixup.Kind = kind;
        fixup.Id = id;
        fixup.Apply =
            w9::MonsterFixup([this, id](Monster* found) { resolved.push_back(found ? id : -id); });
        return fixup;
    }

    FixupLookups saved;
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
    CurrentFixupLookups().FindGroundObject = [object](int) { return object; };
    CurrentFixupLookups().FindGrenade = [object](int id) { return id == 4 ? object : nullptr; };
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
