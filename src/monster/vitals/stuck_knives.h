// Thrown knives that reach a character: whether one strikes point first, the wound it gives and
// the knife left stuck in the body, following the bone it went into until it is pulled out.
#pragma once

#include <cstdint>
#include <memory>

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

class GroundObject;

// A knife that struck: what every peer needs to apply the same hit.
struct KnifeHitRecord {
    std::uint32_t Seed = 0;   // the generator is seeded with it before the hit is applied
    float Angle = 0;          // radians between the blade and the knife's velocity
    std::int32_t Knife = -1;  // the knife's ground object
    float Speed = 0;
    Vector3 Point;  // where the blade went in
};

// A knife in the body: the bone it follows and its pose relative to that bone.
struct StuckKnife {
    std::unique_ptr<GroundObject> Object;
    int Bone = 0;
    Matrix4 Offset;
};

// How a blade meets a body at the angle between its direction and its flight (radians).
enum class KnifeMeeting { Sticks, Bounces, Passes };
KnifeMeeting KnifeMeetingAt(float angle);

// A knife heavier than 250 g strikes harder than its speed alone.
float KnifeWeightFactor(int grams);

}  // namespace w9
