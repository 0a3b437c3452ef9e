// The starter mercenary's aiming clip adjusted for a rifle and a target: the barrel comes onto
// the target and the left hand onto the fore grip, whatever the target's side and height.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/files/package_reader.h"
#include "model/actor/actor_type.h"
#include "model/animation/animation_clip.h"
#include "model/animation/ik_transform.h"
#include "model/model_instance.h"
#include "support/baked_game.h"

namespace w9 {
namespace {

// The mercenary at the origin with the rifle in his right hand.
class Rifleman : public IkCharacter {
public:
    Rifleman() : m_Items(PackageReader::OpenGame("actors2")) {
        std::string figure = "ACTORS\\MONSTERS\\MERC";
        std::string rifle = "ACTORS\\ITEMS\\AR7.ACT";
        Figure = std::make_unique<ModelInstance>(nullptr, figure, nullptr);
        Rifle = std::make_unique<ModelInstance>(&m_Items, rifle, nullptr);
    }
    ~Rifleman() override { Rifle->Detach(); }

    void Pose(AnimationClip& clip, float time) {
        Figure->Actor->Type().Bones.SetPose(clip, Figure->BoneMatrices, time);
        Figure->UpdateBoneMatrices();
    }
    Vector3 Joint(std::string_view name) {
        int bone = Figure->FindPoint(name);
        return TransformPoint(Figure->Actor->Type().SnapPose(bone).Translation(),
                              Figure->FinalMatrices[std::size_t(bone)]);
    }

    ModelInstance* BodyModel() override { return Figure.get(); }
    std::optional<Vector3> HeldWeaponPoint(std::string_view name) override {
        if (!Rifle->Parent())
            Figure->AttachChild(Rifle.get(), Figure->Point(StandardPoint::RightHand));
        Rifle->UpdateFromParent(false);
        Matrix4 m;
        if (!Rifle->GetPointMatrix(Rifle->FindPoint(name), m)) return std::nullopt;
        return m.Translation();
    }
    int HeldHandType() const override { return 4; }
    std::uint64_t HeldItemIdentity() const override { return 1; }
    Vector3 Position() const override { return {}; }
    float CameraDistanceSquared() const override { return 0; }
    AimingInfo CurrentAim() const override { return Aim; }
    int Pose() const override { return 0; }

    AimingInfo Aim;
    std::unique_ptr<ModelInstance> Figure;
    std::unique_ptr<ModelInstance> Rifle;

private:
    PackageReader m_Items;
};

float DegreesBetween(const Vector3& a, const Vector3& b) {
    float c = Dot(Normalize(a), Normalize(b));
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 180 / 3.14159265f;
}

TEST(AimAdjustment, TheRiflePointsAtTheTargetWithBothHandsOnIt) {
    Installed<GameFolder> folder(BakedStarterData());
    Rifleman merc;
    ASSERT_TRUE(merc.Figure->IsSkinned());
    AnimationClip* aim = merc.Figure->FindAnimation("AIM_STAND", -1, false);
    ASSERT_TRUE(aim);

    // Where the clip alone points the rifle.
    merc.Pose(*aim, aim->Length());
    Vector3 muzzle = *merc.HeldWeaponPoint("FLASH");
    Vector3 ahead = Normalize(muzzle - *merc.HeldWeaponPoint("CENTER"));
    float yaw = std::atan2(ahead.X, ahead.Z);

    struct Case {
        float Yaw, Pitch;  // degrees off the clip's own aim
        int Mode;
    };
    for (Case c : {Case{0, 0, 3}, Case{12, 0, 3}, Case{-9, 8, 3}, Case{5, -15, 3}, Case{0, 10, 1},
                   Case{-8, -5, 1}, Case{8, 20, 4}}) {
        SCOPED_TRACE(testing::Message() << c.Yaw << " " << c.Pitch << " mode " << c.Mode);
        float y = yaw + c.Yaw * 3.14159265f / 180, p = c.Pitch * 3.14159265f / 180;
        Vector3 toward{std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
        merc.Aim.WorldPoint = muzzle + toward * 10;
        merc.Aim.Mode = c.Mode;

        auto data = std::make_unique<IKTransformData>();
        data->Setup(merc, IKType::Aim, merc.Aim);
        data->Active = true;
        std::unique_ptr<AnimationClip> adjusted = aim->MakeVariant(std::move(data));
        merc.Pose(*adjusted, adjusted->Length());

        Vector3 at = *merc.HeldWeaponPoint("FLASH");
        Vector3 barrel = at - *merc.HeldWeaponPoint("CENTER");
        EXPECT_LT(DegreesBetween(barrel, merc.Aim.WorldPoint - at), 2.0f);
        // The left hand holds the fore grip (the solver stops within a centimetre or so).
        EXPECT_LT(Length(merc.Joint("LHAND") - *merc.HeldWeaponPoint("LEFTHAND")), 0.04f);
        EXPECT_FALSE(adjusted->Ik()->NeedsUpdate(false));
    }
}

TEST(AimAdjustment, FarCharactersAndMovedAimsKeepOrRedoTheirClips) {
    Installed<GameFolder> folder(BakedStarterData());
    Rifleman merc;
    AnimationClip* aim = merc.Figure->FindAnimation("AIM_STAND", -1, false);
    ASSERT_TRUE(aim);
    merc.Aim.WorldPoint = {0, 1.4f, 10};
    merc.Aim.Mode = 3;

    // Inactive data (a character far from the camera) leaves the copy as the clip is.
    auto far = std::make_unique<IKTransformData>();
    far->Setup(merc, IKType::Aim, merc.Aim);
    std::unique_ptr<AnimationClip> copy = aim->MakeVariant(std::move(far));
    for (int bone = 0; bone < aim->BoneCount(); ++bone)
        EXPECT_EQ(copy->Pose(aim->FrameCount() - 1, bone), aim->Pose(aim->FrameCount() - 1, bone));

    auto data = std::make_unique<IKTransformData>();
    data->Setup(merc, IKType::Aim, merc.Aim);
    data->Active = true;
    std::unique_ptr<AnimationClip> adjusted = aim->MakeVariant(std::move(data));
    const IKTransformData& ik = *adjusted->Ik();
    EXPECT_FALSE(ik.NeedsUpdate(false));
    merc.Aim.WorldPoint = {0.2f, 1.4f, 10};  // about 1 degree: still fits
    EXPECT_FALSE(ik.NeedsUpdate(false));
    merc.Aim.WorldPoint = {3, 1.4f, 10};
    EXPECT_TRUE(ik.NeedsUpdate(false));
    EXPECT_FALSE(ik.NeedsUpdate(true));  // forced: only the item counts
    merc.Aim.WorldPoint = {0, 1.4f, 10};
    merc.Aim.Mode = 1;
    EXPECT_TRUE(ik.NeedsUpdate(false));
}

}  // namespace
}  // namespace w9
