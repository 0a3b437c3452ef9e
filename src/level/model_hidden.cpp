#include "level/model_hidden.h"

#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "multiplayer/network_game.h"

namespace w9 {

std::uint32_t OwnerCharacterTag(MonsterId character) {
    return character.IsValid() ? static_cast<std::uint32_t>(character.Value) + 1 : 0;
}

MonsterId OwnerCharacterOf(std::uint32_t tag) {
    return tag == 0 ? MonsterId{} : MonsterId{static_cast<std::int32_t>(tag - 1)};
}

bool ShownToLocalPlayer(int localSide, int characterSide, bool friendly, bool seenByLocalSide) {
    if (localSide < 0 || localSide >= MaxSides) return true;
    return localSide == characterSide || friendly || seenByLocalSide;
}

void UpdateMonsterModelHidden(const Monster& character, ModelInstance& model) {
    int local = LocalSideIndex();
    bool seen = local >= 0 && local < MaxSides && character.VisibleToSide(local);
    bool friendly = local >= 0 && SideRelation(local, character.SideIndex()) == Relation::Friend;
    model.Visible = ShownToLocalPlayer(local, character.SideIndex(), friendly, seen);
}

namespace {

// Walls and floors hide a character; fences, panes, leaves and the floors cut away above the
// camera's character do not.
constexpr std::uint32_t WallMask = trace_mask::SolidClasses | trace_mask::SkipCutAway;
// The upper test point, as a share of the box's height: about the head of a standing character.
constexpr float TopShare = 0.9f;

bool SightBlocked(const LevelGeometry& geometry, const Vector3& eye, const Vector3& point) {
    TraceResult result;
    return geometry.TraceSegment(eye, point, WallMask, trace_mode::None, result) && result.Hit;
}

}  // namespace

bool BoxBehindWalls(const LevelGeometry& geometry, const Vector3& eye, const BoundingBox& box) {
    Vector3 middle = (box.Min + box.Max) * 0.5f;
    Vector3 top{middle.X, box.Min.Y + (box.Max.Y - box.Min.Y) * TopShare, middle.Z};
    return SightBlocked(geometry, eye, middle) && SightBlocked(geometry, eye, top);
}

}  // namespace w9
