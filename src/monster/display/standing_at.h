// A character stood for a moment at another place and heading, its body and hand models with it,
// for a test that looks through its eyes or along its weapon from there: the eyes and the muzzle
// are the models' points. Everything is put back as it was when the object goes.
#pragma once

#include <optional>

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

class Monster;

class StandingAt {
public:
    // The same heading when none is given.
    StandingAt(Monster& character, const Vector3& position,
               std::optional<float> heading = std::nullopt);
    ~StandingAt();
    StandingAt(const StandingAt&) = delete;
    StandingAt& operator=(const StandingAt&) = delete;

private:
    Monster& m_Character;
    Vector3 m_Position;
    Vector3 m_Orientation;
    std::optional<Matrix4> m_Body;
    std::optional<Matrix4> m_Hands;
};

}  // namespace w9
