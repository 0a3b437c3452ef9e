// Points of a character's body that others ask for: the level piece it stands on, the centre of
// its body, and the boxes its bones fill in the present pose (kept beside the feet; the model
// keeps the box of its mesh for the level's grid, or the body's box while it lies), and the box
// of the head that a pointer finds him by.
#include <algorithm>
#include <string_view>

#include "model/actor/actor_type.h"
#include "model/model_instance.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

// The box's bottom stands this far above the lowest bone, so that steps pass under it.
constexpr float BoxFloorLift = 0.2f;
constexpr float ThinnestBox = 0.1f;
// How far the flesh of a body reaches beyond its bones, which run through the joints.
constexpr float FleshAroundBones = 0.12f;
// The helper point at the top of the head, the head's own bone, and how far the skull reaches
// around the line between them.
constexpr std::string_view TopOfTheHead = "Bip01 HeadNub";
constexpr std::string_view HeadBone = "Bip01 Head";
constexpr float SkullAroundHead = 0.1f;

}  // namespace

int MonsterPresence::GetPlaceIndex(bool /*fromGround*/) const {
    // 0 is ground that belongs to no piece, -1 ground not traced yet.
    return m_GroundPiece > 0 ? m_GroundPiece : -1;
}

int MonsterPresence::GetPlaceSubIndex() const { return m_GroundPiece > 0 ? m_ZoneFloor : -1; }

Vector3 MonsterPresence::GetAnchorPoint() const {
    const Monster& self = SelfOf(*this);
    if (const ModelInstance* model = self.Model()) {
        Matrix4 centre;
        if (model->GetPointMatrix(model->Point(StandardPoint::Centre), centre))
            return centre.Translation();
    }
    return m_Position + m_Box.Centre();
}

void MonsterPresence::UpdatePoseBoxFromBones() {
    Monster& self = SelfOf(*this);
    ModelInstance* model = self.Model();
    if (!model || !model->Actor || model->BoneMatrices.empty()) return;
    const Skeleton& skeleton = model->Actor->Type().Bones;
    Vector3 min;
    if (!model->GetPointPosition(0, min)) return;
    Vector3 max = min;
    // The body's room also holds the top of the head, which its last bone does not reach.
    Vector3 bodyMin = min, bodyMax = max;
    auto widen = [](Vector3& low, Vector3& high, const Vector3& p) {
        low = {std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z)};
        high = {std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z)};
    };
    const int count = std::min(skeleton.BoneCount(), int(model->BoneMatrices.size()));
    std::optional<Vector3> head, headTop;
    for (int i = 1; i < count; ++i) {
        Vector3 p;
        const Bone& bone = skeleton.GetBone(i);
        if ((bone.Dummy && bone.Name != TopOfTheHead) || !model->GetPointPosition(i, p)) continue;
        widen(bodyMin, bodyMax, p);
        if (!bone.Dummy) widen(min, max, p);
        if (bone.Name == HeadBone) head = p;
        if (bone.Name == TopOfTheHead) headTop = p;
    }
    // Relative to the model's own feet: a character just put somewhere else has its model
    // placed there only after its update.
    const Vector3 feet = model->WorldMatrix.Translation();
    const Vector3 flesh{FleshAroundBones, FleshAroundBones, FleshAroundBones};
    m_BodyBox.emplace();
    m_BodyBox->Set(bodyMin - flesh - feet, bodyMax + flesh - feet);
    m_HeadBox.reset();
    if (head && headTop) {
        Vector3 low = *head, high = *head;
        widen(low, high, *headTop);
        const Vector3 skull{SkullAroundHead, SkullAroundHead, SkullAroundHead};
        m_HeadBox.emplace();
        m_HeadBox->Set(low - skull - feet, high + skull - feet);
    }
    min.Y = std::min(min.Y, feet.Y);
    min.Y += BoxFloorLift;
    if (min.Y > max.Y) max.Y = min.Y + ThinnestBox;
    m_Box.Set(min - feet, max - feet);
}

}  // namespace w9
