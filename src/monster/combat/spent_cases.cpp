// Spent cases and belt links thrown out by a shot.
#include "monster/combat/spent_cases.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/math/angles.h"
#include "core/math/random.h"
#include "items/item.h"
#include "model/model_cache.h"
#include "monster/combat/projectile.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/ground_object.h"
#include "physics/physics_body.h"

namespace w9 {
namespace {

// How far above the hand a case leaves, the fan of its throw about the shooter's right, its mass
// (kg).
constexpr float CaseLift = 0.08f;
constexpr float CaseFan = 0.7853982f;
constexpr float CaseMass = 0.0025f;
constexpr float HalfPi = 1.5707964f;

// A spent case (or a belt's link) thrown out to the right of the shooter, turned across the line
// of the shot. A case thrown where the player's people cannot see the shooter stays hidden.
void ThrowOutCase(Monster& self, const std::string& model, float lineHeading) {
    if (model.empty() || model == "None" || !ModelFileExists(model)) return;
    MonsterRegistry* registry = Characters();
    Random alone(MonsterRegistry::SpentCaseSeed);  // a character without a registry, as in tests
    Random& random = registry ? registry->CaseRandom : alone;
    Vector3 origin = self.GetHandPoint() + Vector3{0, CaseLift, 0};
    float a = self.Heading() + (random.Unit() - 0.5f) * CaseFan;
    Vector3 direction{std::cos(a), 0, std::sin(a)};
    direction.Y += (random.Unit() - 0.5f) * 0.15f + 0.45f;
    direction = Normalize(direction);
    float speed = (random.Unit() + 8) * 0.15f;
    auto body = std::make_unique<PhysicsBody>(-1, origin, model, true, 0, false);
    body->SetMass(CaseMass, true);
    body->SetShapeKind(ShapeKind::Ejected);
    body->SetOrientation(0, HalfPi - lineHeading, 0);
    body->UpdateWorldMatrix(true);
    body->Velocity = direction * speed;
    body->SpinRate = 50 + (random.Unit() - 0.5f) * 20;
    body->SpinAxis = direction * (0.7f * random.Unit()) + Vector3{0, 1, 0};
    body->Wake();
    if (!self.IsLocalSide() && !self.FindSeenEnemyOfPlayer()) {
        body->SetVisible(false);
        body->VisibleMaster = self.Id();
    }
    AddDebrisBody(self.Id(), std::move(body), false);
}

}  // namespace

void EjectCasing(Monster& self, const Projectile* last, const ItemType& ammo,
                 const ItemType* clip) {
    float heading = self.Heading();
    if (last) heading = HeadingTo(last->StartPos, last->StartPos + last->Direction);
    ThrowOutCase(self, ammo.Firing.Casing, heading);
    if (clip) ThrowOutCase(self, clip->ChainModel, heading);
}

}  // namespace w9
