// Posing the body for a moment: a still of an animation laid on the bones to read a point or
// test the room of another pose, and the model put back as it was. The same still at the end of
// a fall tells how much room the fall has.
#include <algorithm>
#include <optional>
#include <vector>

#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/actor/actor_type.h"
#include "model/animation/motion_data.h"
#include "model/model_instance.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

constexpr float StillTime = 0.001f;
constexpr float FallEnd = 10.0f;  // seconds: every fall has ended by then
constexpr float PutBackStep = 0.000001f;
constexpr float SegmentLift = 0.2f;
constexpr float ClavicleSurcharge = 4.0f;
constexpr std::uint32_t SkeletonTraceMask =
    trace_mask::Ground | trace_mask::SeeThrough | trace_mask::Unread16;
constexpr float NothingHit = 1000000.0f;

// Lays the animation's still at the time on the bones; false without a ladder for it.
bool PoseStill(Monster& character, Anim animation, float time) {
    ModelInstance* model = character.Model();
    if (!model || !model->Actor) return false;
    std::optional<MotionLadder> ladder =
        character.BuildMotionLadder(int(animation), character.HandsClass(), true);
    if (!ladder) return false;
    ladder->Advance(time);
    ladder->ApplyToBones(*model->Actor, model->BoneMatrices);
    model->UpdateBoneMatrices();
    character.UpdatePoseBoxFromBones();
    return true;
}

void PutModelBack(Monster& character) {
    ModelInstance* model = character.Model();
    if (!model || !model->Actor) return;
    MotionData* motion = character.Motion();
    if (motion && !motion->Items().empty()) {
        motion->ApplyToBones(*model);
        model->UpdateBoneMatrices();
        character.UpdatePoseBoxFromBones();
    } else {
        character.PlayAnimation(Anim::IdleStand);
        character.UpdateAnimation(PutBackStep, PutBackStep, true);
    }
    if (ModelInstance* hands = character.HandModel()) hands->UpdateFromParent(true);
}

bool IsClavicle(const std::string& name) {
    return name == "Bip01 R Clavicle" || name == "Bip01 L Clavicle";
}

}  // namespace

MonsterAnimation::PoseForAMoment::PoseForAMoment(Monster& character, Anim animation, float time)
    : m_Character(character) {
    m_Posed = PoseStill(character, animation, time);
}

MonsterAnimation::PoseForAMoment::PoseForAMoment(Monster& character, Anim animation)
    : PoseForAMoment(character, animation, StillTime) {}

MonsterAnimation::PoseForAMoment::~PoseForAMoment() {
    if (m_Posed) PutModelBack(m_Character);
}

float MonsterAnimation::SkeletonClearance() const {
    const Monster& self = SelfOf(*this);
    const ModelInstance* model = self.Model();
    const Level* level = CurrentLevel();
    if (!model || !model->Actor || !level) return NothingHit;
    const Skeleton& skeleton = model->Actor->Type().Bones;
    const int count = std::min(skeleton.BoneCount(), int(model->BoneMatrices.size()));
    if (count < 2) return NothingHit;
    std::vector<std::optional<Vector3>> ends(static_cast<std::size_t>(count));
    Matrix4 matrix;
    if (!model->GetPointMatrix(0, matrix)) return NothingHit;
    ends[0] = matrix.Translation() + Vector3{0, SegmentLift, 0};
    float nearest = NothingHit;
    for (int i = 1; i < count; ++i) {
        const Bone& bone = skeleton.GetBone(i);
        if (bone.Dummy && bone.Name != "Bip01 HeadNub") continue;
        if (bone.Parent < 0 || bone.Parent >= count || !ends[std::size_t(bone.Parent)]) continue;
        if (!model->GetPointMatrix(i, matrix)) continue;
        Vector3 end = matrix.Translation() + Vector3{0, SegmentLift, 0};
        TraceResult hit;
        if (level->TraceSegment(*ends[std::size_t(bone.Parent)], end, SkeletonTraceMask,
                                trace_mode::None, hit) &&
            hit.Hit) {
            float distance = Length(hit.Point - self.Position());
            if (IsClavicle(skeleton.GetBone(bone.Parent).Name)) distance += ClavicleSurcharge;
            nearest = std::min(nearest, distance);
        }
        // The walk goes no farther than the hands.
        if (bone.Name != "RHAND" && bone.Name != "LHAND") ends[std::size_t(i)] = end;
    }
    return nearest;
}

float MonsterPresence::MeasureAnimationClearance(int animation) const {
    Monster& self = const_cast<Monster&>(SelfOf(*this));
    MonsterAnimation::PoseForAMoment fallen(self, Anim(animation), FallEnd);
    if (!fallen.Posed()) return -1;
    return self.SkeletonClearance();
}

}  // namespace w9
