// Spent cases: a round throws out its case and a belt its link, up and out beside the shooter;
// a round without a case model, or whose model the game lacks, throws out nothing.
#include "monster/combat/spent_cases.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character_fixture.h"
#include "core/base/installed.h"
#include "core/files/package_writer.h"
#include "items/item.h"
#include "model/model_cache.h"
#include "physics/ground_object.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::string_view Triangle = R"(xof 0303txt 0032
Mesh { 3; 0;0;0;, 0.01;0;0;, 0;0.01;0;; 1; 3;0,1,2;;
 MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }
)";

class SpentCasesTest : public CharacterTest {
protected:
    void SetUp() override {
        PackageWriter writer;
        writer.Add("Actors\\ITEMS\\CASE.ACT", std::string(Triangle));
        writer.Add("Actors\\ITEMS\\LINK.ACT", std::string(Triangle));
        std::filesystem::path file = m_Folder.Path() / "actors2.w9p";
        ASSERT_FALSE(writer.Write(file).has_value());
        std::vector<std::optional<PackageReader>> packages(10);
        packages[2].emplace(file);
        m_Cache.emplace(std::move(packages), std::vector<ModelReplacement>{});
    }
    std::span<const std::unique_ptr<PhysicsBody>> Debris() const {
        return FindBodyLists()->Debris.Bodies();
    }

    test::TempFolder m_Folder;
    std::optional<Installed<ModelCache>> m_Cache;
    Installed<BodyLists> m_Bodies;
};

TEST_F(SpentCasesTest, ARoundThrowsOutItsCaseAndABeltItsLink) {
    Monster& shooter = Make({2, 0, 3});
    ItemType ammo{.Name = "Rounds", .Kind = ItemKind::Ammunition};
    ammo.Firing.Casing = "ITEMS\\CASE.ACT";
    ItemType belt{.Name = "Belt", .Kind = ItemKind::Clip};
    belt.ChainModel = "ITEMS\\LINK.ACT";
    EjectCasing(shooter, nullptr, ammo, &belt);
    ASSERT_EQ(Debris().size(), 2u);
    EXPECT_EQ(Debris()[0]->ModelName(), "ITEMS\\CASE.ACT");
    EXPECT_EQ(Debris()[1]->ModelName(), "ITEMS\\LINK.ACT");
    // Without a model the hand is 1.2 m up; a case leaves 8 cm above it, rising, at 1.2 to
    // 1.35 m/s, within 22.5 degrees of the shooter's side (facing +z: along x).
    for (const auto& body : Debris()) {
        ExpectNear(body->Position, {2, 1.28f, 3});
        float speed = Length(body->Velocity);
        EXPECT_GE(speed, 1.2f);
        EXPECT_LE(speed, 1.35f);
        EXPECT_GT(body->Velocity.Y, 0);
        float flat = std::hypot(body->Velocity.X, body->Velocity.Z);
        EXPECT_GE(std::abs(body->Velocity.X) / flat, std::cos(0.3927f) - 1e-4f);
        EXPECT_EQ(body->UncollidableActor, shooter.Id());
        // Nobody of the player's side sees this shooter: its cases stay hidden.
        EXPECT_FALSE(body->IsVisible());
    }

    // A magazine sheds no link; "None" and a model the game lacks throw out no case.
    ItemType magazine{.Name = "Magazine", .Kind = ItemKind::Clip};
    EjectCasing(shooter, nullptr, ammo, &magazine);
    EXPECT_EQ(Debris().size(), 3u);
    for (const char* none : {"None", "ITEMS\\GONE.ACT", ""}) {
        ItemType caseless{.Name = "Caseless", .Kind = ItemKind::Ammunition};
        caseless.Firing.Casing = none;
        EjectCasing(shooter, nullptr, caseless, nullptr);
    }
    EXPECT_EQ(Debris().size(), 3u);
}

}  // namespace
}  // namespace w9
