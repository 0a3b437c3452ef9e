#include "core/math/vector.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

// A target this close is hit wherever the point lies.
constexpr float CloseTarget = 1.5f;
// The cosine of the cone round the direction to the target.
constexpr float TargetLineCosine = 0.98f;

}  // namespace

bool MonsterCombat::IsPointOnTargetLine(const Monster* target, const Vector3& point) const {
    if (!target) return true;
    const Vector3& from = SelfOf(*this).Position();
    Vector3 toTarget = target->Position() - from;
    float distance = Length(toTarget);
    if (distance < CloseTarget) return true;
    Vector3 toPoint = point - from;
    float pointDistance = Length(toPoint);
    if (pointDistance == 0) return false;
    return Dot(toTarget, toPoint) / (distance * pointDistance) >= TargetLineCosine;
}

}  // namespace w9
