// The time stepping of a body: a frame cut into sub-steps, the forces of a sub-step, the
// prediction of the next pose with a bounded retry when it touches something, coming to rest,
// and the pushes that start a body moving.
#include <algorithm>
#include <cmath>

#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/oriented_box.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "physics/body_world.h"
#include "physics/glass_shards.h"
#include "physics/physics_body.h"

namespace w9 {

namespace {

constexpr float FineStep = 0.005f;    // bodies of radius 0.3 and more
constexpr float CoarseStep = 0.05f;   // bodies of radius above 0.05
constexpr float WholeStep = 1000000;  // smaller bodies take the frame in one step
constexpr float SplitReach = 0.7f;    // of the radius: a longer move is split in two
constexpr float ShortestHalf = 0.0001f;
constexpr int PredictionAttempts = 3;
constexpr float LowestHeight = -20;
constexpr float SlideAverage = 0.2f;
constexpr float MinLever = 0.01f;
constexpr float SettleStep = 0.1f;
constexpr float SettleTime = 5;
constexpr float RestLimit = 3;        // seconds without a committed move
constexpr float StillSpin = 0.01f;    // radians per second
constexpr float StillMove = 0.0001f;  // metres in a sub-step
constexpr float WindowHitPerKg = 3;
constexpr float PushStep = 0.05f;
constexpr int MaxPushSteps = 40;  // 2 m: a body deeper in the level stays where it is

}  // namespace

float LimitSpinRate(float rate) {
    if (std::abs(rate) >= 4.71238911151886f) return rate < 0 ? -4.712389f : 4.712389f;
    return rate;
}

bool PhysicsBody::Simulate(float dt) {
    if (!Moving || dt <= 0) return false;
    if (RestTime > RestLimit) {
        Stop(false);
        return false;
    }
    BodyWorld& world = CurrentBodyWorld();
    if (RealTime && world.GameSpeed() > 0) dt /= world.GameSpeed();
    float step = Radius >= 0.3f ? FineStep : Radius > 0.05f ? CoarseStep : WholeStep;
    bool moved = false;
    bool hadContact = false;
    if (Collides) {
        float t = 0;
        if (step < dt) {
            do {
                moved |= SubStep(step, hadContact);
                t += step;
            } while (t + step < dt);
        }
        if (t < dt) moved |= SubStep(dt - t, hadContact);
    } else {
        moved = SubStep(dt, hadContact);
    }
    if (hadContact && m_ContactHandler && !m_ContactHandler(*this, Contacts[0].Normal))
        RemoveMark = true;
    if (world.IsNetworkServer() && SyncInterval > 0 && m_Id != -1) {
        SyncCountdown -= dt;
        if (SyncCountdown <= 0) {
            SyncCountdown = SyncInterval;
            world.SendBodyState(*this);
        }
    }
    return moved;
}

bool PhysicsBody::SubStep(float dt, bool& hadContact) {
    if (dt == 0) return true;
    if (Position.Y < LowestHeight) Stop(false);
    if (GroundOnlyTime > 0) GroundOnlyTime -= dt;
    for (BodyContact& contact : Contacts) {
        contact.Kind = ContactKind::Level;
        contact.Triangle = nullptr;
    }
    ContactCount = 0;
    const Vector3 savedVelocity = Velocity, savedAxis = SpinAxis;
    const float savedRate = SpinRate;
    auto restoreMotion = [&]() {
        Velocity = savedVelocity;
        SpinAxis = savedAxis;
        SpinRate = savedRate;
    };

    ApplyForces(dt);
    Vector3 d = Velocity * dt;
    if (!Rotates && !Collides) {
        Centre += d;
        Pivot += d;
        Position += d;
        Obb.Centre += d;
        Obb.RefreshBounds();
        if (ModelInstance* instance = Instance()) instance->WorldMatrix.SetTranslation(Position);
        Velocity.Y -= BodyGravity * dt;  // on top of the force step: free flight falls twice
        RestTime = 0;
        return true;
    }
    // A step longer than the body is thick could pass through a floor in one go: thin bodies
    // (shards) take their thickness as the reach of a step, others their radius.
    float thinnest = std::min({Obb.HalfExtent[0], Obb.HalfExtent[1], Obb.HalfExtent[2]}) * 2;
    float reach = thinnest > 0 ? std::min(Radius, thinnest) : Radius;
    if (Collides && Length(d) >= SplitReach * reach) {
        restoreMotion();
        if (dt / 2 <= ShortestHalf) return true;
        bool first = SubStep(dt / 2, hadContact);
        bool second = SubStep(dt / 2, hadContact);
        return first || second;
    }

    BodyWorld& world = CurrentBodyWorld();
    float speed = Length(savedVelocity);
    bool windowTried = false;
    for (int attempt = 0; attempt < PredictionAttempts; ++attempt) {
        if (!Moving) return false;
        Prediction next = PredictMove(dt);
        bool touches = LevelContact(next.Centre, next.Orientation, speed);
        const BodyContact& first = Contacts[0];
        if (touches && !windowTried && first.Kind == ContactKind::Level && first.Triangle) {
            windowTried = true;
            if (Length(Velocity) > 0) {
                std::int32_t piece = world.WindowPieceOf(*first.Triangle);
                if (piece >= 0) {
                    // A body always passes a breakable window, breaking it on the way.
                    if (!world.IsPaneBroken(piece))
                        HitWindow(piece, *first.Triangle, Mass * WindowHitPerKg);
                    touches = false;
                }
            }
        }
        if (!touches) {
            Orientation = next.Orientation;
            Position = next.Position;
            Vector3 moved = next.Centre - Centre;
            Centre += moved;
            Obb.Centre += moved;
            Pivot = next.Pivot;
            // A body balanced on its supports commits moves of nothing: that is rest too.
            bool still = LengthSquared(Velocity) == 0 && std::abs(SpinRate) < StillSpin &&
                         LengthSquared(moved) < StillMove * StillMove;
            RestTime = still ? RestTime + dt : 0;
            UpdateWorldMatrix(true);
            return attempt == 0;
        }

        // The contact point as it was at the start of the sub-step.
        BodyContact& last = Contacts[std::size_t(std::max(ContactCount - 1, 0))];
        if (LengthSquared(SpinAxis) > 0 && SpinRate != 0) {
            Matrix4 back = MakeRotationAboutPoint(
                Matrix4::RotationAxis(Normalize(SpinAxis), -(dt * SpinRate)), next.Pivot);
            last.Point = TransformPoint(last.Point, back);
        }
        last.Point -= d;
        restoreMotion();
        hadContact = true;

        ModelInstance* instance = Instance();
        if (SupportCount > 0) {
            std::array<BodySupport, MaxBodySupports> stale{};
            int staleCount = TakeStaleSupports(stale);
            SupportCount = 0;
            Respond(Centre, Pivot, true);
            if (!Moving) return false;
            if (staleCount > 0) {
                SupportsToContacts(stale, staleCount);
                SupportCount = 0;
                Respond(Centre, Pivot, false);
            }
        } else {
            Respond(Centre, Pivot, !instance || !instance->Actor);
        }
        if (!Moving) return false;
    }
    RestTime += dt;  // nothing moved: a body that stays stuck comes to rest
    return false;
}

void PhysicsBody::ApplyForces(float dt) {
    float g = dt * GravityScale * BodyGravity;
    if (SupportCount == 0) {
        Velocity.Y -= g;
        return;
    }
    float sum = 0;
    const Vector3 fall{0, -g, 0};
    for (int i = 0; i < SupportCount; ++i) {
        const BodySupport& support = Supports[std::size_t(i)];
        Vector3 n = support.Triangle ? support.Triangle->Normal : Vector3{0, 1, 0};
        Vector3 slide = (-g) * n.Y < 0 ? fall - n * ((-g) * n.Y) : fall;
        Vector3 lever = (Centre * 2 - support.Point) - Pivot;
        float length = Length(lever);
        Vector3 across = Normalize(Cross(SpinAxis, lever));
        Vector3 w = Velocity;
        if (length > MinLever)
            w += across * (length * SpinRate);
        else
            length = MinLever;
        w.Y -= g;
        Vector3 t = Length(slide) > SlideAverage ? (w - slide) / 2 : w;
        if (length > MinLever) sum += Dot(across, t) / length;
    }
    Velocity = {};  // a supported body does not translate; it only pivots
    SpinRate = LimitSpinRate(sum / float(SupportCount));
}

PhysicsBody::Prediction PhysicsBody::PredictMove(float dt) {
    Vector3 d = Velocity * dt;
    Prediction next{Centre + d, Position + d, Pivot + d, Orientation};
    if (!Rotates) return next;
    Matrix4 turn;
    if (AlignAxis >= 0 && AlignAxis < 3) {
        Vector3 u = Normalize(Velocity);
        Vector3 axis = Orientation[std::size_t(AlignAxis)] * (AlignNegative ? -1.0f : 1.0f);
        float lengths = Length(u) * Length(axis);
        if (lengths <= 0) return next;
        float angle = std::acos(std::clamp(Dot(u, axis) / lengths, -1.0f, 1.0f));
        if (std::abs(angle) <= 0.01f) return next;
        turn = RotationBetweenVectors(axis, u);
    } else {
        if (LengthSquared(SpinAxis) <= 0 || SpinRate == 0) return next;
        turn = Matrix4::RotationAxis(Normalize(SpinAxis), dt * SpinRate);
    }
    Matrix4 m = MakeRotationAboutPoint(turn, next.Pivot);
    for (Vector3& row : next.Orientation) row = TransformNormal(row, m);
    next.Centre = TransformPoint(next.Centre, m);
    next.Position = TransformPoint(next.Position, m);
    return next;
}

bool PhysicsBody::Stop(bool keepThrower) {
    ModelInstance* instance = Instance();
    BodyWorld& world = CurrentBodyWorld();
    if (instance && instance->Actor && !world.MayComeToRest(*this)) return false;
    RestTime = 0;
    ClearContactsAndSupports();
    Moving = false;
    if (m_StopCallback) {
        StopCallback callback = std::move(m_StopCallback);
        m_StopCallback = nullptr;
        callback(*this);
    }
    if (!keepThrower) UncollidableActor = {};
    if (world.IsNetworkServer() && SyncInterval > 0 && m_Id != -1) world.SendBodyState(*this);
    if (!keepThrower) UpdateWorldMatrix(true);
    return true;
}

void PhysicsBody::Wake() {
    Moving = true;
    PushOutOfGeometry();
}

void PhysicsBody::Settle() {
    for (float t = 0; Moving && t < SettleTime; t += SettleStep) Simulate(SettleStep);
}

bool PhysicsBody::ApplyHit(const Vector3& direction, float force) {
    if (Mass <= 0) return false;  // nothing to push
    Vector3 v = -direction * 170.0f * force / Mass;
    float speed = Length(v);
    if (speed < 0.5f) return false;
    if (speed > 60) v = v * 60.0f / speed;
    Moving = true;
    PushOutOfGeometry();
    Velocity = v;
    return true;
}

Vector3 PhysicsBody::FarthestCornerInHeight(const Vector3& point) const {
    Vector3 best;
    float bestDifference = -1;
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 p = Obb.Centre;
        for (int axis = 0; axis < 3; ++axis) {
            float sign = (corner >> axis) & 1 ? 1.0f : -1.0f;
            p += Obb.Axis[axis] * (sign * Obb.HalfExtent[axis]);
        }
        float difference = std::abs(p.Y - point.Y);
        if (difference > bestDifference) {
            bestDifference = difference;
            best = p;
        }
    }
    return best;
}

float PhysicsBody::ApplyBlast(const Vector3& blastCentre, float strength) {
    SupportCount = 0;
    Supports = {};
    Vector3 u = FarthestCornerInHeight(blastCentre) - blastCentre;
    float distance = std::max(Length(u), 0.01f);
    u = u / distance;
    u.Y = std::abs(u.Y);
    u = NormalizeVectorFast(u);
    if (u.Y < 0.2f) u.Y = 0.2f;
    if (distance < 1) distance = 1 - 0.5f * (distance - 1) * (distance - 1);
    if (Mass <= 0) return -1.0f;  // nothing to push
    float k = std::max(Radius * Radius * Radius / Mass, 0.005f);
    float speed = k * strength / (distance * distance);
    Vector3 v = u * (7 * speed);
    float length = Length(v);
    if (length < 0.5f) return -1.0f;
    Velocity = length > 7.5f ? v * 7.5f / length : v;
    SpinAxis = {-u.Z, 0, u.X};
    SpinRate = Length(SpinAxis) > 0.01f ? 2.2f + 2.5f * GameRandom().Unit() : 0;
    Moving = true;
    PushOutOfGeometry();
    return distance;
}

void PhysicsBody::PushOutOfGeometry() {
    ModelInstance* instance = Instance();
    const LevelGeometry* geometry = CurrentBodyWorld().Geometry();
    if (!Collides || !instance || instance->Actor || !geometry) return;
    const CollisionTriangle* triangle = geometry->FindTriangleInBox(Obb.Oriented());
    if (!triangle) return;
    Vector3 step = triangle->Normal * PushStep;
    BodyBox start = Obb;
    Vector3 total;
    int steps = 0;
    do {
        Obb.Centre += step;
        Obb.Min += step;
        Obb.Max += step;
        total += step;
    } while (geometry->FindTriangleInBox(Obb.Oriented()) && ++steps < MaxPushSteps);
    if (steps >= MaxPushSteps) {
        Obb = start;  // buried too deep to come out this way
        return;
    }
    Position += total;
    Centre += total;
    Pivot += total;
    RestTime = 0;
    UpdateWorldMatrix(true);
    Velocity = step * Length(Velocity) * 20.0f;
}

}  // namespace w9
