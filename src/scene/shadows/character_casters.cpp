// The characters whose bodies cast sun shadows this frame, found among the level's characters.
#include <array>
#include <cmath>
#include <vector>

#include "app/application.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "platform/gfx/device.h"
#include "scene/shadows/shadow_casters.h"

namespace w9 {
namespace {

// Whether some of the world box lies inside the view: false only when all eight corners are
// beyond one and the same plane of the view volume.
bool BoxMeetsView(const std::array<float, 6>& bounds, const Matrix4& viewProjection) {
    std::array<Vector4, 8> clip;
    for (int i = 0; i < 8; ++i) {
        Vector4 corner{bounds[i & 1 ? 3 : 0], bounds[i & 2 ? 4 : 1], bounds[i & 4 ? 5 : 2], 1};
        clip[i] = Transform(corner, viewProjection);
    }
    auto allBeyond = [&](auto outside) {
        for (const Vector4& c : clip)
            if (!outside(c)) return false;
        return true;
    };
    return !(allBeyond([](const Vector4& c) { return c.X < -c.W; }) ||
             allBeyond([](const Vector4& c) { return c.X > c.W; }) ||
             allBeyond([](const Vector4& c) { return c.Y < -c.W; }) ||
             allBeyond([](const Vector4& c) { return c.Y > c.W; }) ||
             allBeyond([](const Vector4& c) { return c.Z < 0; }) ||
             allBeyond([](const Vector4& c) { return c.Z > c.W; }));
}

}  // namespace

std::vector<CharacterShadowModels> CharacterShadowModelsOf(bool outsiders) {
    std::vector<CharacterShadowModels> casters;
    Application* app = FindApp();
    if (!app) return casters;
    const gfx::DeviceState& state = app->Device().CurrentState();
    Matrix4 viewProjection = FromDeviceMatrix(state.Transforms[int(gfx::Transform::View)]) *
                             FromDeviceMatrix(state.Transforms[int(gfx::Transform::Projection)]);
    for (Monster* character : CharactersInSideOrder()) {
        if (character->HasSide() == outsiders || character->IsDead()) continue;
        ModelInstance* body = character->Model();
        if (!body || !body->Visible) continue;
        // Those outside the sides are few and cast whether or not they are in view.
        if (!outsiders && !BoxMeetsView(body->GetWorldBounds(), viewProjection)) continue;
        CharacterShadowModels models;
        models.Body = body;
        models.Held = character->HandModel();
        casters.push_back(models);
    }
    return casters;
}

}  // namespace w9
