// Actors read from packages the writer made: the skeleton, clips, defaults of missing entries,
// points of a skinned model, the skin following the pose, and damaged clip entries.
#include <gtest/gtest.h>

#include "core/files/package_writer.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "model/actor/actor_type.h"
#include "model/actor/actor_writer.h"
#include "model/model_instance.h"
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
    std::optional<RayHit> hit = model.IntersectRay({9.5f, 1.0f, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    Mesh* posed = model.Actor->PartMesh(0, 0);
    ASSERT_TRUE(posed);
    bool tipFound = false;
    for (std::uint32_t v = 0; v < posed->VertexCount(); ++v) {
        Vector3 p = posed->Position(v);
        tipFound |= std::abs(p.X - 9) < 1e-4f && std::abs(p.Y - 1) < 1e-4f;
    }
    EXPECT_TRUE(tipFound);
    EXPECT_FALSE(model.IntersectRay({10, 1.9f, -5}, {0, 0, 1}));  // where the tip was

    // The hand point: the snap pose turned by the attach settings (pi about x and y), then the
    // bone and the world; the third row negated.
    Matrix4 point;
    ASSERT_TRUE(model.GetPointMatrix(2, point));
    EXPECT_NEAR(point.M[3][0], 9, 1e-4f);
    EXPECT_NEAR(point.M[3][1], 1, 1e-4f);
    EXPECT_FALSE(model.GetPointMatrix(-1, point));
    EXPECT_FALSE(model.AttachChild(&model, -1));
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

TEST(AnimationSets, WeaponClassChoice) {
    auto list = [](std::initializer_list<WeaponClass> classes) {
        ChoiceList l;
        for (WeaponClass c : classes) l.Items.push_back({std::string("x"), int(c)});
        return l;
    };
    struct Case {
        ChoiceList List;
        WeaponClass Asked;
        std::size_t Chosen;
    };
    Case cases[] = {
        {list({WeaponClass::Default, WeaponClass::AllRifles, WeaponClass::Pistol}),
         WeaponClass::MachineGun, 1},
        {list({WeaponClass::Default, WeaponClass::AllRifles, WeaponClass::Pistol}),
         WeaponClass::Knife, 0},
        {list({WeaponClass::Pistol, WeaponClass::Shotgun}), WeaponClass::AutoShotgun, 1},
        {list({WeaponClass::Pistol, WeaponClass::Rifle}), WeaponClass::Rifle, 1},
        {list({WeaponClass::Pistol, WeaponClass::Knife}), WeaponClass::Grenade, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&ChooseByWeaponClass(c.List, c.Asked), &c.List.Items[c.Chosen]);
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

}  // namespace
}  // namespace w9
