#include <cmath>

#include "core/math/angles.h"
#include "monster/animation/character_animation.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/motion/move_planning.h"

namespace w9 {
namespace {

// The heading of a side step stands this far from the way walked (a little short of a right
// angle).
constexpr float SideStepAngle = 1.5704823f;

float Wrap(float heading) {
    while (heading < 0) heading += TwoPi;
    while (heading > TwoPi) heading -= TwoPi;
    return heading;
}

}  // namespace

Vector3 FacingAngles(Vector3& angles, const Vector3& from, const Vector3& to, MoveMode mode) {
    float current = angles.Y;
    float heading = HeadingTo(from, to);
    if (mode == MoveMode::BackStep) {
        heading -= Pi;
        if (heading < 0) heading += TwoPi;
    } else if (mode == MoveMode::SideStep || mode == MoveMode::SideStepLying) {
        if (current - heading > Pi) current -= TwoPi;
        if (heading - current > Pi) current += TwoPi;
        heading += heading >= current ? -SideStepAngle : SideStepAngle;
        heading = Wrap(heading);
        current = Wrap(current);
        angles.Y = current;
    }
    for (int i = 0; i < 2; ++i) {
        if (heading - current > Pi) heading -= TwoPi;
        if (heading - current < -Pi) heading += TwoPi;
    }
    return {angles.X, heading, angles.Z};
}

ActionNode MakeTurnNode(const Vector3& fromAngles, const Vector3& from, const Vector3& to,
                        MoveMode mode) {
    ActionNode turn{action::Turn{}};
    Vector3 angles = fromAngles;
    turn.Destination = FacingAngles(angles, from, to, mode);
    turn.Origin = angles;
    return turn;
}

void MonsterMotion::FaceHeadMove() {
    Monster& self = SelfOf(*this);
    const ActionNode* head = self.Head();
    const action::Move* move = head ? head->As<action::Move>() : nullptr;
    if (!move) return;
    Vector3 angles = self.Orientation();
    MoveMode mode = DecodeMoveAnimation(move->Animation).Mode;
    self.SetOrientation(FacingAngles(angles, head->Origin, head->Destination, mode));
}

float TurnSize(const ActionNode& turn) { return std::fabs(turn.Destination.Y - turn.Origin.Y); }

}  // namespace w9
