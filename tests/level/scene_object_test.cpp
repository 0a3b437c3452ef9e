// Scene objects: placed as their record says, worn down by explosions by distance, and showing
// their damaged model once their health is gone, when the game has one.
#include "level/objects/scene_object.h"

#include <gtest/gtest.h>

#include <numbers>

#include "core/base/installed.h"
#include "core/files/package_writer.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "physics/ground_object.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

// A unit triangle; the box of the model runs from (0, 0, 0) to (2, 2, 0).
constexpr std::string_view Triangle = R"(xof 0303txt 0032
Mesh { 3; 0;0;0;, 2;0;0;, 0;2;0;; 1; 3;0,1,2;;
 MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }
)";

class SceneObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        PackageWriter writer;
        writer.Add("Actors\\OBJECTS\\DRUM.ACT", std::string(Triangle));
        writer.Add("Actors\\OBJECTS\\DRUM_D.ACT", std::string(Triangle));
        writer.Add("Actors\\OBJECTS\\CRATE.ACT", std::string(Triangle));
        std::filesystem::path file = m_Folder.Path() / "actors4.w9p";
        ASSERT_FALSE(writer.Write(file).has_value());
        std::vector<std::optional<PackageReader>> packages(10);
        packages[4].emplace(file);
        m_Cache.emplace(std::move(packages), std::vector<ModelReplacement>{});
    }

    test::TempFolder m_Folder;
    std::optional<Installed<ModelCache>> m_Cache;
};

TEST(SceneObjectNames, TheDamagedModelTakesASuffixBeforeTheExtension) {
    EXPECT_EQ(DamagedModelFile("cart.act"), "cart_d.act");
    EXPECT_EQ(DamagedModelFile("carts.v2\\cart"), "carts.v2\\cart_d");
    EXPECT_EQ(DamagedModelFile("cart"), "cart_d");
}

TEST_F(SceneObjectTest, StandsWhereItsPlacementPutsIt) {
    Installed<BodyLists> bodies;  // which give the running ids
    Matrix4 placement = Matrix4::RotationY(std::numbers::pi_v<float> / 2);
    placement.SetTranslation({5, 1, -3});
    std::unique_ptr<SceneObject> drum = LoadSceneObject(-1, "drum.act", placement, 50);
    ASSERT_TRUE(drum->Instance());
    EXPECT_EQ(drum->Instance()->ObjectFlags, SceneObjectFlags);
    EXPECT_EQ(drum->Position, (Vector3{5, 1, -3}));
    EXPECT_EQ(drum->Instance()->WorldMatrix.Translation(), (Vector3{5, 1, -3}));
    EXPECT_EQ(drum->World.Translation(), (Vector3{0, 0, 0}));
    EXPECT_GE(drum->Id(), 0);  // a running id was given
    std::unique_ptr<SceneObject> next = LoadSceneObject(-1, "drum.act", placement, 50);
    EXPECT_EQ(next->Id(), drum->Id() + 1);
    EXPECT_EQ(LoadSceneObject(7, "drum.act", placement)->Id(), 7);
}

TEST_F(SceneObjectTest, ExplosionsWearItDownTillTheDamagedModelShows) {
    std::unique_ptr<SceneObject> drum =
        LoadSceneObject(1, "drum.act", Matrix4::Translation({0, 0, 0}), 50);
    // The model's middle is (1, 1, 0): a blast 4 m off takes strength / 16, one closer than 1 m
    // the whole strength.
    drum->OnExplosion({1, 1, 4}, 320);
    EXPECT_FLOAT_EQ(drum->Health, 30);
    EXPECT_FLOAT_EQ(drum->ApplyBlast({1, 1.5f, 0}, 10), -1);  // it does not move
    EXPECT_FLOAT_EQ(drum->Health, 20);
    EXPECT_EQ(drum->Position, (Vector3{0, 0, 0}));
    EXPECT_FALSE(drum->DamagePending());
    drum->OnExplosion({1, 1, 0}, 100);
    EXPECT_FLOAT_EQ(drum->Health, 0);
    ASSERT_TRUE(drum->DamagePending());
    drum->ApplyPendingModel();
    EXPECT_FALSE(drum->DamagePending());
    EXPECT_TRUE(drum->ShowsDamagedModel());
    EXPECT_EQ(drum->ModelName(), "objects\\drum_d.act");
    ASSERT_TRUE(drum->Instance());
    EXPECT_EQ(drum->Instance()->ObjectFlags, SceneObjectFlags);
    drum->ApplyPendingModel();  // nothing pending: nothing changes
    EXPECT_EQ(drum->ModelName(), "objects\\drum_d.act");

    // Without a damaged model the object keeps its own.
    std::unique_ptr<SceneObject> crate =
        LoadSceneObject(2, "crate.act", Matrix4::Translation({0, 0, 0}), 5);
    crate->OnExplosion({1, 1, 0}, 100);
    EXPECT_FLOAT_EQ(crate->Health, 0);
    EXPECT_FALSE(crate->DamagePending());
}

}  // namespace
}  // namespace w9
