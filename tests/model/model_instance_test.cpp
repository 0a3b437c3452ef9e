#include "model/model_instance.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "core/base/installed.h"
#include "core/files/package_writer.h"
#include "model/model_cache.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::string_view Triangle = R"(xof 0303txt 0032
Mesh { 3; 0;0;0;, 2;0;0;, 0;1;1;; 1; 3;0,1,2;;
 MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }
)";

// Points translated to (1, 2, 3) and (0, 0, 5).
constexpr std::string_view RiflePoints = R"(TotalSceneBones 3
"LASER_TL" 1 0 0 0  0 1 0 0  0 0 1 0  1 2 3 1
"RHAND"    1 0 0 0  0 1 0 0  0 0 1 0  0 0 5 1
"MAG"      1 0 0 0  0 1 0 0  0 0 1 0  0 -1 0 1
)";

class ModelTest : public ::testing::Test {
protected:
    PackageReader MakePackage(std::string_view name,
                              std::vector<std::pair<std::string, std::string>> entries) {
        PackageWriter writer;
        for (const auto& [entry, bytes] : entries) writer.Add(entry, bytes);
        std::filesystem::path file = m_Folder.Path() / fmt::format("{}.w9p", name);
        EXPECT_FALSE(writer.Write(file).has_value());
        PackageReader reader(file);
        EXPECT_TRUE(reader.IsOpen());
        return reader;
    }

    PackageReader Rifle() {
        return MakePackage("rifle", {{"Actors\\ITEMS\\RIFLE.ACT", std::string(Triangle)},
                                     {"Actors\\ITEMS\\RIFLE.ACT.inf", std::string(RiflePoints)},
                                     {"Actors\\ITEMS\\RIFLE.att", "0 1.5707964 0  0.5 0 0"},
                                     {"Actors\\ITEMS\\SCOPE.ACT", std::string(Triangle)}});
    }

    test::TempFolder m_Folder;
};

Vector3 TranslationOf(const Matrix4& m) { return m.Translation(); }

TEST_F(ModelTest, StaticInstanceFindsItsPoints) {
    PackageReader package = Rifle();
    std::string name = "Actors\\items\\rifle.act";
    ModelInstance rifle(&package, name, nullptr);
    EXPECT_EQ(name, "ACTORS\\ITEMS\\RIFLE.ACT");
    ASSERT_EQ(rifle.SubsetCount(), 1u);
    EXPECT_EQ(rifle.BaseBox.Min, (Vector3{0, 0, 0}));
    EXPECT_EQ(rifle.BaseBox.Max, (Vector3{2, 1, 1}));
    EXPECT_EQ(rifle.TextureLayerCount, 3);
    EXPECT_EQ(rifle.FinalMatrices.size(), 3u);
    EXPECT_EQ(rifle.Point(StandardPoint::RightHand), 1);
    EXPECT_EQ(rifle.Point(StandardPoint::Magazine), 2);
    EXPECT_EQ(rifle.Point(StandardPoint::Centre), -1);
    // Laser and light both go to the shared point when neither has its own.
    EXPECT_EQ(rifle.FindWeaponPartPoint(WeaponPartKind::Laser), 0);
    EXPECT_EQ(rifle.FindWeaponPartPoint(WeaponPartKind::Light), 0);
    EXPECT_EQ(rifle.FindWeaponPartName(WeaponPartKind::Light), "LASER_TL");
    EXPECT_EQ(rifle.FindWeaponPartPoint(WeaponPartKind::Scope), -1);
    EXPECT_FALSE(rifle.FindWeaponPartName(WeaponPartKind::Scope));

    // hold = T x Rz x Ry x Rx: a point moves 0.5 along x, then turns a quarter about y.
    ASSERT_TRUE(rifle.HoldMatrix);
    Vector3 held = TransformPoint({0, 0, 1}, *rifle.HoldMatrix);
    EXPECT_NEAR(held.X, 1, 1e-5f);
    EXPECT_NEAR(held.Z, -0.5f, 1e-5f);

    rifle.SetWorldMatrix(Matrix4::Translation({10, 0, 0}));
    Matrix4 point;
    ASSERT_TRUE(rifle.GetPointMatrix(0, point));
    EXPECT_EQ(TranslationOf(point), (Vector3{11, 2, 3}));
    EXPECT_EQ(point.M[2][2], -1);  // the third row is negated
    EXPECT_FALSE(rifle.GetPointMatrix(-1, point));
    EXPECT_FALSE(rifle.GetPointMatrix(3, point));
}

TEST_F(ModelTest, PointsAndHoldOffsetFallBackToTheGameFolder) {
    // The package holds the model only; its points and hold offset lie in the game folder,
    // named with the data's backslashes and another letter case.
    PackageReader package =
        MakePackage("lamp", {{"Actors\\ITEMS\\LAMP.ACT", std::string(Triangle)}});
    std::filesystem::create_directories(m_Folder.Path() / "actors" / "items");
    std::ofstream(m_Folder.Path() / "actors" / "items" / "lamp.act.inf") << RiflePoints;
    std::ofstream(m_Folder.Path() / "actors" / "items" / "lamp.att") << "0 0 0  0.5 0 0";
    m_Folder.InstallGameFolder();
    std::string name = "Actors\\items\\lamp.act";
    ModelInstance lamp(&package, name, nullptr);
    ASSERT_TRUE(lamp.NamedPoints);
    EXPECT_EQ(lamp.Point(StandardPoint::RightHand), 1);
    ASSERT_TRUE(lamp.HoldMatrix);
    EXPECT_EQ(TranslationOf(*lamp.HoldMatrix), (Vector3{0.5f, 0, 0}));
}

TEST_F(ModelTest, AttachedModelsFollowTheirParentWhenAsked) {
    PackageReader package = Rifle();
    std::string rifleName = "Actors\\ITEMS\\RIFLE.ACT", scopeName = "Actors\\ITEMS\\SCOPE.ACT";
    auto rifle = std::make_unique<ModelInstance>(&package, rifleName, nullptr);
    ModelInstance scope(&package, scopeName, nullptr);

    EXPECT_FALSE(rifle->AttachChild(&scope, -1));
    EXPECT_FALSE(rifle->AttachChild(&scope, 7));
    EXPECT_FALSE(scope.AttachChild(rifle.get(), 0));  // the scope has no points
    EXPECT_FALSE(scope.Parent());
    EXPECT_TRUE(rifle->AttachChild(nullptr, 0));

    ASSERT_TRUE(rifle->AttachChildAt(&scope, "RHAND"));
    EXPECT_EQ(scope.Parent(), rifle.get());
    EXPECT_EQ(TranslationOf(scope.WorldMatrix), (Vector3{0, 0, 5}));
    rifle->SetWorldMatrix(Matrix4::Translation({0, 3, 0}));
    EXPECT_EQ(TranslationOf(scope.WorldMatrix), (Vector3{0, 0, 5}));  // not until asked
    scope.UpdateFromParent(true);
    EXPECT_EQ(TranslationOf(scope.WorldMatrix), (Vector3{0, 3, 5}));
    EXPECT_FALSE(rifle->AttachChild(rifle.get(), 0));

    rifle.reset();  // a parent that goes lets its children go
    EXPECT_FALSE(scope.Parent());
    EXPECT_EQ(scope.WorldMatrix, Matrix4::Identity());
    EXPECT_FALSE(scope.LocalMatrix);
}

TEST_F(ModelTest, WorldBoxComesFromTwoCorners) {
    PackageReader package = Rifle();
    std::string name = "Actors\\ITEMS\\SCOPE.ACT";
    ModelInstance scope(&package, name, nullptr);
    // A quarter turn about y: (x, y, z) becomes (z, y, -x).
    scope.SetWorldMatrix(Matrix4::RotationY(std::numbers::pi_v<float> / 2));
    scope.UpdateWorldBounds(false);
    EXPECT_NEAR(scope.LocalBox.Min.X, 0, 1e-5f);
    EXPECT_NEAR(scope.LocalBox.Max.X, 1, 1e-5f);
    EXPECT_NEAR(scope.LocalBox.Min.Z, -2, 1e-5f);
    EXPECT_NEAR(scope.LocalBox.Max.Z, 0, 1e-5f);
    auto bounds = scope.GetWorldBounds();
    EXPECT_NEAR(bounds[5], 0, 1e-5f);
}

TEST_F(ModelTest, PartsGrowTheWeaponBox) {
    PackageReader package = Rifle();
    std::string rifleName = "Actors\\ITEMS\\RIFLE.ACT", scopeName = "Actors\\ITEMS\\SCOPE.ACT";
    ModelInstance rifle(&package, rifleName, nullptr);
    ModelInstance laser(&package, scopeName, nullptr), magazine(&package, scopeName, nullptr);
    FittedPart parts[] = {{&laser, WeaponPartKind::Laser}, {&magazine, std::nullopt}};
    rifle.ExtendBoundsByItemParts(parts, false);
    // The laser at (1, 2, 3) reaches (3, 3, 4); the magazine at (0, -1, 0) reaches down to -1.
    EXPECT_EQ(rifle.CurrentBox.Max, (Vector3{3, 3, 4}));
    EXPECT_EQ(rifle.CurrentBox.Min, (Vector3{0, -1, 0}));
    EXPECT_EQ(rifle.BoxSize, (Vector3{3, 4, 4}));
}

TEST_F(ModelTest, MissingModelStillGivesAnInstance) {
    PackageReader package = Rifle();
    std::string name = "Actors\\ITEMS\\NOTHERE.ACT";
    ModelInstance missing(&package, name, nullptr);
    EXPECT_EQ(missing.SubsetCount(), 0u);
    EXPECT_EQ(missing.BaseBox.Max, (Vector3{0.1f, 0.1f, 0.1f}));
    EXPECT_FALSE(missing.HoldMatrix);
    EXPECT_FALSE(missing.IntersectRay({0, 5, 0}, {0, -1, 0}));
}

class RecordingScene : public ModelScene {
public:
    void AddSceneNode(ModelInstance& instance) override { Added.push_back(&instance); }
    void RemoveSceneNode(ModelInstance& instance) override { std::erase(Added, &instance); }
    void OrderAfterParent(ModelInstance&) override {}
    void UpdateCells(ModelInstance&) override {}
    std::vector<ModelInstance*> Added;
};

TEST_F(ModelTest, CacheHandsReleasedInstancesOutAgain) {
    std::vector<std::optional<PackageReader>> packages(10);
    packages[2] = Rifle();
    RecordingScene scene;
    Installed<ModelCache> cache(std::move(packages), std::vector<ModelReplacement>{});
    cache->SetCurrentLevel(&scene);

    ModelInstance* first;
    ModelInstance* second;
    {
        ActorEntity a("ITEMS\\RIFLE.ACT", 1, 0, false, false);
        ActorEntity b("ITEMS\\RIFLE.ACT", 1, 0, false, false);
        first = a.Model();
        second = b.Model();
        EXPECT_NE(first, second);
        EXPECT_EQ(first->SubsetCount(), 1u);
        EXPECT_EQ(scene.Added.size(), 2u);
        EXPECT_EQ(cache->HeldCount("ITEMS\\RIFLE.ACT"), 0u);
    }  // b goes back first, then a
    EXPECT_EQ(cache->HeldCount("ITEMS\\RIFLE.ACT"), 2u);
    EXPECT_FALSE(first->Visible);  // reset as it was held
    ActorEntity c("ITEMS\\RIFLE.ACT", 1, 0, false, false);
    EXPECT_EQ(c.Model(), first);
    EXPECT_TRUE(c.Model()->Visible);
    ActorEntity d("ITEMS\\RIFLE.ACT", 9, 2, true, false);
    EXPECT_EQ(d.Model(), second);
    EXPECT_FALSE(d.Model()->Visible);
    EXPECT_TRUE(d.Model()->InCellGrid);
    EXPECT_EQ(d.Model()->ObjectFlags, 2);
    EXPECT_EQ(scene.Added.size(), 2u);  // held instances stay on the scene list

    // A shared instance stays in the cache, and a later request takes it from there.
    ActorEntity shared("ITEMS\\SCOPE.ACT", 1, 0, false, true);
    EXPECT_EQ(cache->HeldCount("ITEMS\\SCOPE.ACT"), 1u);
    ActorEntity other("ITEMS\\SCOPE.ACT", 1, 0, false, false);
    EXPECT_EQ(other.Model(), shared.Model());
    EXPECT_EQ(cache->HeldCount("ITEMS\\SCOPE.ACT"), 0u);
}

TEST_F(ModelTest, HighestPackageAndLatestReplacementWin) {
    std::vector<std::optional<PackageReader>> packages(10);
    packages[1] = MakePackage("low", {{"Actors\\ITEMS\\BOX.ACT", std::string(Triangle)}});
    std::string twoSubsets(Triangle);
    twoSubsets.replace(twoSubsets.find("1; 1; 0;;"), 9, "2; 1; 1;;");
    twoSubsets.replace(twoSubsets.find("} } }"), 5,
                       "} Material { 0;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }");
    packages[7] = MakePackage("high", {{"Actors\\ITEMS\\BOX.ACT", twoSubsets},
                                       {"Actors\\ITEMS\\GIFT.ACT", std::string(Triangle)}});
    Installed<ModelCache> cache(std::move(packages),
                                std::vector<ModelReplacement>{{"ITEMS\\BO", "ITEMS\\NONE.ACT"},
                                                              {"ITEMS\\BOX", "ITEMS\\GIFT.ACT"}});
    {
        ActorEntity box("ITEMS\\BOX.ACT", 1, 0, false, false);
        EXPECT_EQ(box.Model()->SubsetCount(), 2u);
        EXPECT_EQ(box.Name(), "ITEMS\\BOX.ACT");
    }
    cache->FestiveMode = true;
    ActorEntity festive("items\\box.act", 1, 0, false, false);
    EXPECT_EQ(festive.Name(), "ITEMS\\GIFT.ACT");
    EXPECT_EQ(festive.Model()->SubsetCount(), 1u);
}

TEST_F(ModelTest, ReleasingAfterShutdownDestroysTheInstance) {
    std::optional<ActorEntity> late;
    {
        std::vector<std::optional<PackageReader>> packages(10);
        packages[0] = Rifle();
        Installed<ModelCache> cache(std::move(packages), std::vector<ModelReplacement>{});
        late.emplace("ITEMS\\RIFLE.ACT", 1, 0, false, false);
        ActorEntity shared("ITEMS\\SCOPE.ACT", 1, 0, false, true);  // no level: held anyway
        EXPECT_EQ(cache->HeldCount("ITEMS\\SCOPE.ACT"), 1u);
    }
    EXPECT_EQ(late->Model()->SubsetCount(), 1u);
    late.reset();  // destroyed, not cached; the sanitizers see a leak or a double free otherwise
}

}  // namespace
}  // namespace w9
