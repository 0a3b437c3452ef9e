// Which part of the body a point on the model belongs to, by its distance to the bones.
#include <array>
#include <optional>
#include <string_view>

#include "core/math/matrix.h"
#include "model/model_instance.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

struct BoneTest {
    std::string_view From;
    std::string_view To;
    float MaxDistanceSquared;  // negative: any distance
    BodyPart Part;
};

// In order; the first that holds decides. Beyond them the point is on the legs.
constexpr std::array<BoneTest, 7> Tests = {{
    {"Bip01 R UpperArm", "Bip01 R ForeArm", 0.01f, BodyPart::RightArm},
    {"Bip01 R ForeArm", "Bip01 R Finger11", 0.01f, BodyPart::RightArm},
    {"Bip01 L UpperArm", "Bip01 L ForeArm", 0.01f, BodyPart::LeftArm},
    {"Bip01 L ForeArm", "Bip01 L Finger11", 0.01f, BodyPart::LeftArm},
    {"Bip01 Head", "Bip01 Neck", 0.04f, BodyPart::Head},
    {"Bip01 HeadNub", "Bip01 Head", 0.05f, BodyPart::Head},
    {"Bip01 Neck", "Bip01", -1.0f, BodyPart::Torso},
}};

std::optional<Vector3> BonePoint(const ModelInstance& model, std::string_view name) {
    int index = model.FindPoint(name);
    Matrix4 matrix;
    if (index < 0 || !model.GetPointMatrix(index, matrix)) return std::nullopt;
    return matrix.Translation();
}

}  // namespace

BodyPart MonsterVitals::GetBodyPartAt(const Vector3& point) const {
    const ModelInstance* model = SelfOf(*this).Model();
    if (!model) return BodyPart::Torso;
    for (const BoneTest& test : Tests) {
        std::optional<Vector3> from = BonePoint(*model, test.From);
        std::optional<Vector3> to = BonePoint(*model, test.To);
        if (!from || !to) continue;
        SegmentDistance d = DistanceToSegment(point, *from, *to - *from);
        if (d.T == 1.0f) continue;
        if (test.MaxDistanceSquared < 0 || d.DistanceSquared < test.MaxDistanceSquared)
            return test.Part;
    }
    return BodyPart::Legs;
}

}  // namespace w9
