// The marker spun over the place where the local side heard an enemy it cannot see. The level
// keeps the markers, newest first; a character has at most one made by hearing.
#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

struct NoiseMarker {
    // Which marker stands at the character's position for its full time, unturned.
    NoiseMarker(MonsterId source, const Vector3& position);

    // Turns the marker on by the angle (radians).
    void Spin(float angle);
    // Sets the marker down at a new position, keeping its turn.
    void MoveTo(const Vector3& position);

    static constexpr float Lifetime = 3.0f;

    Vector3 Position;
    Matrix4 World;
    float TimeLeft = Lifetime;
    float SpinAngle = 0.0f;
    MonsterId Source;
};

}  // namespace w9
