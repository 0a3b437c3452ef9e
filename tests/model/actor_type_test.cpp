// Actors read from packages the writer made: the skeleton, clips, defaults of missing entries,
// points of a skinned model, the skin following the pose, and damaged clip entries.
#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "core/files/package_writer.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "model/actor/actor_type.h"
#include "model/actor/actor_writer.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

// Three bones up the y axis; a box on the upper bone, weighted to it.
ActorSource SmallActor() {
    ActorSource source;
    source.Bones = {{"root", -1, false, {0, 0, 0}},
                    {"arm", 0, false, {0, 1, 0}},
                    {"RHAND", 1, true, {0, 2, 0}}};
    XMesh box;
    box.Positions = {{-0.1f, 1.0f, 0}, {0.1f, 1.0f, 0}, {0, 2.0f, 0}};
    box.Indices = {0, 2, 1};
    box.FaceMaterials = {0};
    box.Materials = {{"m", {}, "arm.tga"}};
    box.BoneCount = 3;
    box.Skin = {{"root", {}, {}, {}}, {"arm", {0, 1, 2}, {1, 1, 1}, {}}, {"RHAND", {}, {}, {}}};
    source.Parts = {{"arm.x", box, ""}};
    // A quarter turn of the arm about z (its tip swings toward -x).
    ActorSourceFrame still{{Matrix4(), Matrix4(), Matrix4()}, {}};
    ActorSourceFrame turned{{Matrix4(), Matrix4::RotationZ(1.5707964f), Matrix4()}, {}};
    source.Clips = {{"bend", 480, 2, {still, turned}}, {"sway", 480, 2, {still}}};
    source.AnimationSets =
        "anim IDLE_STAND simple \"bend\"\nanim IDLE_STAND simple \"sway\"\nEND\n";
    return source;
}

class ActorTest : public ::testing::Test {
protected:
    void Write(const ActorSource& source, const std::string& damagedEntry = {}) {
        std::optional<FileError> error;
        ActorPackageEntries entries = WriteActorPackage(source, error);
        ASSERT_FALSE(error);
        PackageWriter writer;
        for (auto& [name, bytes] : entries) {
            if (name == damagedEntry) bytes.resize(bytes.size() / 2);
            writer.Add(name, bytes);
        }
        std::filesystem::create_directories(m_Folder.Path() / "Actors");
        ASSERT_FALSE(writer.Write(m_Folder.Path() / "Actors" / "SMALL.w9p"));
        m_Folder.InstallGameFolder();
    }
    test::TempFolder m_Folder;
};

TEST_F(ActorTest, ReadsTheActorWithDefaultsForMissingEntries) {
    Write(SmallActor());
    std::shared_ptr<ActorType> type = GetActorType("ACTORS\\SMALL");
    ASSERT_TRUE(type);
    EXPECT_EQ(type->Bones.BoneCount(), 3);
    EXPECT_FLOAT_EQ(type->Attach.RotateX, 3.1415927f);
    EXPECT_TRUE(type->Attach.Invert);
    EXPECT_FLOAT_EQ(type->Speeds[int(Gait::StandRun)], 1.0f);
    ASSERT_TRUE(type->SnapClip && type->DefaultClip);
    AnimationClip* bend = type->FindTypeClip("BEND");
    ASSERT_TRUE(bend);
    EXPECT_TRUE(bend->SameClass(*type->FindTypeClip("SWAY")));
    EXPECT_FALSE(type->DefaultClip->SameClass(*type->DefaultClip));  // class 0
    // The slot listed twice keeps its second entry.
    const AnimationSet* idle = type->AnimationSets.Get(FindAnimationSlot("IDLE_STAND"));
    ASSERT_TRUE(idle);
    EXPECT_EQ(std::get<std::string>(idle->Modifiers.at(0).Argument), "sway");
    EXPECT_EQ(GetActorType("ACTORS\\NONE"), nullptr);
}

TEST_F(ActorTest, TheSkinAndThePointsFollowThePose) {
    Write(SmallActor());
    std::string name = "Actors\\small";
    ModelInstance model(nullptr, name, nullptr);
    ASSERT_TRUE(model.IsSkinned());
    ASSERT_EQ(model.BoneMatrices.size(), 3u);
    EXPECT_EQ(model.Point(StandardPoint::RightHand), 2);
    EXPECT_EQ(model.GetParentBone(2), 1);
    EXPECT_FALSE(model.IsRealBone(2));

    model.WorldMatrix = Matrix4::Translation({10, 0, 0});
    AnimationClip* bend = model.FindAnimation("bend", -1, false);
    ASSERT_TRUE(bend);
    model.Actor->Type().Bones.SetPose(*bend, model.BoneMatrices, 1.0f);
    model.UpdateBoneMatrices();

    // The tip at (0, 2, 0) turns about the joint at (0, 1, 0) to (-1, 1, 0), then moves by 10.
    // Rays are given in model space, as the level traces them: (9.5, 1, -5) in the world.
    std::optional<RayHit> hit = model.IntersectRay({-0.5f, 1.0f, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    Mesh* posed = model.Actor->PartMesh(0, 0);
    ASSERT_TRUE(posed);
    bool tipFound = false;
    for (std::uint32_t v = 0; v < posed->VertexCount(); ++v) {
        Vector3 p = posed->Position(v);
        tipFound |= std::abs(p.X - 9) < 1e-4f && std::abs(p.Y - 1) < 1e-4f;
    }
    EXPECT_TRUE(tipFound);
    EXPECT_NEAR(hit->Distance, 5, 1e-4f);
    EXPECT_FALSE(model.IntersectRay({0, 1.9f, -5}, {0, 0, 1}));  // where the tip was
    // The world position itself misses: it lies 10 m off in the model's space.
    EXPECT_FALSE(model.IntersectRayNearest({9.5f, 1.0f, -5}, {0, 0, 1}));

    // The hand point: the snap pose turned by the attach settings (pi about x and y), then the
    // bone and the world; the third row negated.
    Matrix4 point;
    ASSERT_TRUE(model.GetPointMatrix(2, point));
    EXPECT_NEAR(point.M[3][0], 9, 1e-4f);
    EXPECT_NEAR(point.M[3][1], 1, 1e-4f);
    EXPECT_FALSE(model.GetPointMatrix(-1, point));
    EXPECT_FALSE(model.AttachChild(&model, -1));
}

// The kept snap poses against the snap pose turned and scaled afresh: every bone (and one out
// of range), again after the attach settings change and after the snap clip does.
TEST_F(ActorTest, TheKeptSnapPoseIsTheSnapPoseTurnedByTheAttachSettings) {
    Write(SmallActor());
    std::shared_ptr<ActorType> type = GetActorType("ACTORS\\SMALL");
    ASSERT_TRUE(type);
    auto afresh = [&](int bone) {
        Matrix4 m = type->SnapPose(bone);
        const AttachSettings& a = type->Attach;
        m = Matrix4::RotationX(a.RotateX) * m;
        m = Matrix4::RotationY(a.RotateY) * m;
        m = Matrix4::RotationZ(a.RotateZ) * m;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) m.M[row][column] *= a.Scale;
        return m;
    };
    auto expectAllKept = [&](const char* when) {
        for (int bone : {0, 1, 2, -1, 7}) {
            SCOPED_TRACE(testing::Message() << when << ", bone " << bone);
            Matrix4 expected = afresh(bone);
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    EXPECT_NEAR(type->AdjustedSnapPose(bone).M[row][column],
                                expected.M[row][column], 1e-6f);
        }
    };
    expectAllKept("as read");
    AttachSettings read = type->Attach;
    type->Attach.RotateX = 0;
    type->Attach.RotateZ = 0.5f;
    type->Attach.Scale = 2;
    expectAllKept("turned otherwise");
    AnimationClip* snap = type->SnapClip;
    AnimationClip* bend = type->FindTypeClip("BEND");
    ASSERT_TRUE(bend);
    type->SnapClip = bend;
    expectAllKept("another snap clip");
    type->SnapClip = snap;
    type->Attach = read;
    expectAllKept("put back");
}

TEST_F(ActorTest, ADamagedClipEntryGivesAnEmptyClip) {
    Write(SmallActor(), "bend.act.def");
    std::shared_ptr<ActorType> type = GetActorType("ACTORS\\SMALL");
    ASSERT_TRUE(type);
    AnimationClip* bend = type->FindTypeClip("BEND");
    ASSERT_TRUE(bend);
    std::vector<Matrix4> bones(3, Matrix4::Translation({1, 2, 3}));
    type->Bones.SetPose(*bend, bones, 0.5f);
    EXPECT_TRUE(bend->Empty());
    EXPECT_EQ(bones[1], Matrix4::Translation({1, 2, 3}));
}

TEST(AnimationSets, HandsClassChoice) {
    auto list = [](std::initializer_list<HandsClass> classes) {
        ChoiceList l;
        for (HandsClass c : classes) l.Items.push_back({std::string("x"), int(c)});
        return l;
    };
    struct Case {
        ChoiceList List;
        HandsClass Asked;
        std::size_t Chosen;
    };
    Case cases[] = {
        {list({HandsClass::Default, HandsClass::AllRifles, HandsClass::Pistol}),
         HandsClass::MachineGun, 1},
        {list({HandsClass::Default, HandsClass::AllRifles, HandsClass::Pistol}), HandsClass::Knife,
         0},
        {list({HandsClass::Pistol, HandsClass::Shotgun}), HandsClass::AutoShotgun, 1},
        {list({HandsClass::Pistol, HandsClass::Rifle}), HandsClass::Rifle, 1},
        {list({HandsClass::Pistol, HandsClass::Knife}), HandsClass::Grenade, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&ChooseByHandsClass(c.List, c.Asked), &c.List.Items[c.Chosen]);
}

TEST(AnimationSets, DamagedEntriesAreDropped) {
    TextReader reader = TextReader::OverMemory(
        "anim NO_SUCH_SLOT simple \"a\"\n"
        "anim RUN_STAND set NO_SUCH_SLOT once\n"
        "anim WALK_STAND random 0 cont\n"
        "anim IDLE_SIT random 2 random 1 \"a\" 5 3 \"b\" 1 speed 1.5\n"
        "anim IDLE_LAY simple \"a\" speed 0\n"
        "anim AIM_STAND set AIM_SIT\n"
        "anim AIM_SIT simple \"a\" set AIM_LAY\n"
        "anim AIM_LAY set AIM_STAND\n"
        "anim AIMING_STAND set AIM_STAND\n"
        "anim SHOOT_STAND clean simple \"a\" set IDLE_SIT\n"
        "END\n",
        "AnimInfo");
    AnimationSetTable table;
    // The sets are read for an actor, whose own data a copy would replace.
    test::TempFolder folder;
    folder.InstallGameFolder();
    PackageWriter writer;
    writer.Add("actor.act.hi", std::string_view("NumOfBones 1\n\"r\" Sons 0\n"));
    ASSERT_FALSE(writer.Write(folder.Path() / "DUMMY.w9p"));
    std::shared_ptr<ActorType> dummy = ActorType::Load("DUMMY");
    ASSERT_TRUE(dummy);
    table.Read(reader, *dummy);
    // An entry left with a modifier before any clip, with a speed of 0, or whose "set" items
    // lead back to it (or into such a loop) could not be played: it is dropped whole.
    for (const char* dropped :
         {"RUN_STAND", "WALK_STAND", "IDLE_LAY", "AIM_STAND", "AIM_SIT", "AIM_LAY", "AIMING_STAND"})
        EXPECT_FALSE(table.Get(FindAnimationSlot(dropped))) << dropped;
    ASSERT_TRUE(table.Get(FindAnimationSlot("SHOOT_STAND")));
    EXPECT_EQ(table.Get(FindAnimationSlot("SHOOT_STAND"))->Modifiers.size(), 3u);
    const AnimationSet* sit = table.Get(FindAnimationSlot("IDLE_SIT"));
    ASSERT_TRUE(sit);
    ASSERT_EQ(sit->Modifiers.size(), 2u);
    const ChoiceList& choice = std::get<ChoiceList>(sit->Modifiers[0].Argument);
    ASSERT_EQ(choice.Items.size(), 2u);
    EXPECT_TRUE(choice.Items[0].Nested());
    EXPECT_EQ(choice.Items[0].Value, 3);
    Random random(7);
    for (int i = 0; i < 20; ++i) {
        const ChoiceItem& item = ChooseByWeight(choice, random);
        EXPECT_TRUE(&item == &choice.Items[0] || &item == &choice.Items[1]);
    }
}

TEST_F(ActorTest, ACopyCycleIsCut) {
    ActorSource a = SmallActor();
    a.AnimationSets = "COPY \"ACTORS\\SMALL\"\nEND\n";  // copies itself
    Write(a);
    std::shared_ptr<ActorType> type = GetActorType("ACTORS\\SMALL");
    ASSERT_TRUE(type);
    EXPECT_FALSE(type->BorrowedClips);
}

// Records what a model hands the shadow renderer while it is drawn as a caster.
class CasterRecorder : public ModelHooks {
public:
    void SetShadowCasterConstants(gfx::Device&, const Matrix4& world) override {
        Worlds.push_back(world);
    }
    std::vector<Matrix4> Worlds;
};

TEST_F(ActorTest, ShadowCastersTakeTheTransformOfEachPart) {
    // The skinned arm is posed in world space already; a cap follows the arm bone rigidly.
    ActorSource source = SmallActor();
    XMesh cap = source.Parts[0].Mesh;
    cap.Skin.clear();
    cap.BoneCount = 0;
    source.Parts.push_back({"cap.x", cap, "arm"});
    Write(source);
    // The device outlives the model, whose meshes give their buffers back to it.
    std::string error;
    std::unique_ptr<gfx::Device> device =
        gfx::Device::Create({.Kind = gfx::BackendKind::Silent, .Width = 64, .Height = 48}, error);
    ASSERT_TRUE(device) << error;
    std::string name = "Actors\\small";
    ModelInstance model(nullptr, name, nullptr);
    ASSERT_TRUE(model.IsSkinned());
    model.WorldMatrix = Matrix4::Translation({10, 0, 0});
    model.UpdateBoneMatrices();

    Installed<ModelHooks, CasterRecorder> recorder;
    model.DrawGeometry(*device);
    // The arm with the identity, the cap with the arm bone's final matrix (the bind pose moved
    // by the world), and the identity again afterwards.
    ASSERT_EQ(recorder->Worlds.size(), 3u);
    EXPECT_EQ(recorder->Worlds[0], Matrix4());
    EXPECT_EQ(recorder->Worlds[1], Matrix4::Translation({10, 0, 0}));
    EXPECT_EQ(recorder->Worlds[2], Matrix4());

    // A model with hooks of its own answers to them alone, and so does what hangs from it; once
    // it is back in the cache's state it answers to the installed ones again.
    CasterRecorder own;
    model.SetOwnHooks(&own);
    std::string staticName = "Actors\none.act";
    ModelInstance held(nullptr, staticName, nullptr);
    EXPECT_EQ(&held.Hooks(), &*recorder);
    ASSERT_TRUE(model.AttachChild(&held, 0));
    EXPECT_EQ(&held.Hooks(), &own);
    held.Detach();
    model.DrawGeometry(*device);
    EXPECT_EQ(own.Worlds.size(), 3u);
    EXPECT_EQ(recorder->Worlds.size(), 3u);
    model.Reset();
    EXPECT_EQ(&model.Hooks(), &*recorder);
}

// A part written to show only with some equipment reads back with that kind and entry; a part
// without a flag always shows.
TEST_F(ActorTest, APartOfEquipmentKeepsItsKindAndEntry) {
    ActorSource source = SmallActor();
    ActorSourcePart goggles = source.Parts[0];
    goggles.MeshEntry = "goggles.x";
    goggles.LinkBone = "arm";
    goggles.Shows = "PNV 2";
    source.Parts.push_back(goggles);
    Write(source);
    std::shared_ptr<ActorType> type = GetActorType("ACTORS\\SMALL");
    ASSERT_TRUE(type);
    ASSERT_EQ(type->Parts.size(), 2u);
    ASSERT_TRUE(type->Parts[0].Meshes && type->Parts[1].Meshes);
    EXPECT_EQ(type->Parts[0].Meshes->EquipmentKind, 0);
    EXPECT_EQ(type->Parts[1].Meshes->EquipmentKind, int(EquipmentKind::NightVision));
    EXPECT_EQ(type->Parts[1].Meshes->EquipmentSubKind, 2);
    EXPECT_EQ(type->Parts[1].Meshes->LinkBone, 1);
}

TEST_F(ActorTest, FestiveModeTakesTheMeshOfTheLastFestiveRecord) {
    Write(SmallActor());
    // A model package with the festive list under the actor's folder and two meshes for parts
    // of equipment kind 0 (the body).
    XMesh tree = SmallActor().Parts[0].Mesh;
    XMesh gift = tree;
    gift.Positions.push_back({0, 3, 0});
    gift.Indices.insert(gift.Indices.end(), {0, 3, 1});
    gift.FaceMaterials.push_back(0);
    PackageWriter writer;
    writer.Add("ACTORS\\SMALL\\ChristmasInfo.",
               std::string_view("0 1 tree.x\n0 1 gift.x\nBackPack 1 bag.x\nEND\n"));
    writer.Add("ACTORS\\SMALL\\tree.x", WriteXFileText(tree));
    writer.Add("ACTORS\\SMALL\\gift.x", WriteXFileText(gift));
    ASSERT_FALSE(writer.Write(m_Folder.Path() / "festive.w9p"));
    std::vector<std::optional<PackageReader>> packages(10);
    packages[4].emplace(m_Folder.Path() / "festive.w9p");
    Installed<ModelCache> cache(std::move(packages), std::vector<ModelReplacement>{});

    auto partVertices = [] {
        std::string name = "Actors\\small";
        ModelInstance model(nullptr, name, nullptr);
        Mesh* mesh = model.Actor ? model.Actor->PartMesh(0, 0) : nullptr;
        return mesh ? int(mesh->VertexCount()) : -1;
    };
    EXPECT_EQ(partVertices(), 3);  // festive mode off: the package's own mesh
    cache->FestiveSwitch = [] { return true; };
    EXPECT_EQ(partVertices(), 4);
}

}  // namespace
}  // namespace w9
