// Contacts of a body's predicted pose with the level and with other bodies, the impact sounds,
// and the response: a bounce, a spin about the contact points, or rest on up to two supports.
#include <algorithm>
#include <cmath>

#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/oriented_box.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "physics/body_world.h"
#include "physics/physics_body.h"

namespace w9 {

namespace {

constexpr float SameContactDistance = 0.01f;
constexpr float PassThroughChance = 0.1f;
constexpr float GroundOnlyHeight = 0.15f;
constexpr int SoundedImpacts = 5;
constexpr int SilentMaterials = 15;  // materials from this one on make no impact sound
constexpr float ImpactHearingRange = 30;
constexpr float RestSpeed = 0.2f;
constexpr float SupportSlope = 0.785398f;  // 45 degrees
constexpr float OnLineTolerance = 0.005f;

float ImpactVolume(ShapeKind kind) {
    static constexpr float Volumes[] = {0.1f, 1.0f, 0.1f, 0.2f, 0.1f, 0.2f, 0.3f};
    int k = int(kind);
    return k >= 0 && k < 7 ? Volumes[k] : 0.1f;
}

// The velocity turned by pi about the normal and negated: mirrored at the plane.
Vector3 Mirror(const Vector3& v, const Vector3& normal) {
    return v - normal * (2 * Dot(v, normal));
}

// The velocity of a point at the lever from the pivot, from the spin.
Vector3 SpinVelocity(const Vector3& axis, const Vector3& lever, float rate) {
    return Normalize(Cross(axis, lever)) * (Length(lever) * rate);
}

}  // namespace

bool PhysicsBody::LevelContact(const Vector3& centre, const std::array<Vector3, 3>& orientation,
                               float speed) {
    if (!Collides) return false;
    BodyWorld& world = CurrentBodyWorld();
    const LevelGeometry* geometry = world.Geometry();
    if (!geometry) return false;
    const BodyBox saved = Obb;
    struct Restore {
        BodyBox& Box;
        const BodyBox& Saved;
        ~Restore() { Box = Saved; }
    } restore{Obb, saved};
    for (int i = 0; i < 3; ++i) Obb.Axis[i] = orientation[std::size_t(i)];
    Obb.Centre += centre - Centre;
    Obb.RefreshBounds();

    auto record = [&](const Vector3& point, ContactKind kind, const CollisionTriangle* triangle,
                      const Vector3& normal) {
        if (ContactCount > 0 &&
            VectorDistance(point, Contacts[std::size_t(ContactCount - 1)].Point) <
                SameContactDistance)
            return true;
        if (ContactCount >= MaxBodyContacts) return true;
        Contacts[std::size_t(ContactCount++)] = {m_NextContactSerial++, point, kind, triangle,
                                                 normal};
        return true;
    };

    Vector3 point;
    const CollisionTriangle* triangle =
        geometry->FindTriangleInBox(Obb.Oriented(), trace_mask::TriangleClasses, &point);
    if (triangle && world.IsPassThrough(*triangle) && GameRandom().Unit() >= PassThroughChance)
        triangle = nullptr;
    if (triangle) {
        std::int32_t window = world.WindowPieceOf(*triangle);
        if (window >= 0 && world.IsPaneBroken(window)) return false;
        if (GroundOnlyTime > 0) {
            bool above = std::all_of(std::begin(triangle->Vertex), std::end(triangle->Vertex),
                                     [](const Vector3& v) { return v.Y > GroundOnlyHeight; });
            if (above) return false;
            GroundOnlyTime = 0;
        }
        if (Shape == ShapeKind::ByMass && Model()) {
            Shape = Mass < 0.5f ? ShapeKind::Light
                    : Mass < 3  ? ShapeKind::Medium
                                : ShapeKind::Heavy;
            ImpactHeard = false;
        }
        if (world.HasImpactSound(int(Shape)) && ++ImpactCount <= SoundedImpacts) {
            if (!ImpactHeard) {
                ImpactHeard = true;
                ImpactSpeed = speed;
            }
            int material = std::max(triangle->Material(), 0);
            if (speed >= ImpactSpeed && material < SilentMaterials)
                world.PlayImpactSound(int(Shape), material, centre, ImpactVolume(Shape));
        }
        return record(point, ContactKind::Level, triangle, triangle->Normal);
    }
    Vector3 normal;
    if (!BodiesContact(point, normal) && !world.CharacterContact(*this, point, normal))
        return false;
    return record(point, ContactKind::Body, nullptr, normal);
}

bool PhysicsBody::BodiesContact(Vector3& point, Vector3& normal) {
    ModelInstance* own = Instance();
    BodyWorld& world = CurrentBodyWorld();
    const LevelGeometry* geometry = world.Geometry();
    if (!own || !geometry) return false;
    float bound = geometry->HalfExtent();
    if (std::abs(Position.X) > bound || std::abs(Position.Z) > bound) return false;
    Vector3 c = own->CurrentBox.Centre();
    if (!own->Actor) c += Position;
    Vector3 h = (own->CurrentBox.Max - own->CurrentBox.Min) / 2;

    int cells[8][2];
    int cellCount = 0;
    for (int corner = 0; corner < 8; ++corner) {
        float x = c.X + (corner & 1 ? h.X : -h.X);
        float z = c.Z + (corner & 4 ? h.Z : -h.Z);
        int cx = geometry->CellIndex(x), cz = geometry->CellIndex(z);
        bool known = false;
        for (int i = 0; i < cellCount; ++i) known |= cells[i][0] == cx && cells[i][1] == cz;
        if (!known) cells[cellCount][0] = cx, cells[cellCount++][1] = cz;
    }
    for (int i = 0; i < cellCount; ++i) {
        for (ModelInstance* instance : world.Models()) {
            if (instance == own || !instance->OwnerBody) continue;
            const std::array<int, 4>& rect = instance->CellRect;
            if (cells[i][0] < rect[0] || cells[i][0] > rect[2] || cells[i][1] < rect[1] ||
                cells[i][1] > rect[3])
                continue;
            PhysicsBody* other = FindBodyBySerial(instance->OwnerBody);
            if (other && other != this && !other->RemoveMark && other->Collides &&
                other->BoxContact(*this, point, normal))
                return true;
        }
    }
    return false;
}

bool PhysicsBody::BoxContact(const PhysicsBody& moving, Vector3& point, Vector3& normal) const {
    return MovingBoxTouches(Obb.Oriented(), moving, point, normal);
}

bool MovingBoxTouches(const OrientedBox& own, const PhysicsBody& moving, Vector3& point,
                      Vector3& normal) {
    const BodyBox& box = moving.Obb;
    auto corner = [&](float sx, float sy, float sz) {
        return box.Centre + box.Axis[0] * (sx * box.HalfExtent[0]) +
               box.Axis[1] * (sy * box.HalfExtent[1]) + box.Axis[2] * (sz * box.HalfExtent[2]);
    };
    // Each face of the moving body's box as two triangles, facing out.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 q[4];
            for (int k = 0; k < 4; ++k) {
                float a = k == 1 || k == 2 ? 1.0f : -1.0f;
                float b = k >= 2 ? 1.0f : -1.0f;
                float s[3];
                s[axis] = side;
                s[(axis + 1) % 3] = a;
                s[(axis + 2) % 3] = b;
                q[k] = corner(s[0], s[1], s[2]);
            }
            Vector3 outward = box.Axis[axis] * side;
            for (int half = 0; half < 2; ++half) {
                CollisionTriangle t = MakeCollisionTriangle(q[0], q[1 + half], q[2 + half]);
                if (Dot(t.Normal, outward) < 0)
                    t = MakeCollisionTriangle(q[0], q[2 + half], q[1 + half]);
                if (!own.OverlapsTriangle(t)) continue;
                if (own.TouchesTriangle(t, point)) {
                    normal = t.Normal;
                    return true;
                }
            }
        }
    }
    return false;
}

bool PhysicsBody::AddSupport(const BodyContact& contact) {
    if (SupportCount < MaxBodySupports) {
        Supports[std::size_t(SupportCount++)] = {contact.Serial, contact.Triangle, contact.Point};
        return true;
    }
    Vector3 a = Supports[0].Point - contact.Point;
    Vector3 b = Supports[1].Point - contact.Point;
    float lengths = Length(a) * Length(b);
    // A point on a support, or on the line through both, leaves no way to tip further.
    bool onLine = lengths <= 0 || std::abs(std::abs(Dot(a, b)) / lengths - 1) <= OnLineTolerance;
    bool onlyLevel = std::all_of(Contacts.begin(), Contacts.begin() + ContactCount,
                                 [](const BodyContact& c) { return c.Kind == ContactKind::Level; });
    if (onLine || onlyLevel) Stop(false);
    return false;
}

void PhysicsBody::Respond(const Vector3& centre, const Vector3& pivot, bool bounce) {
    AlignAxis = -1;
    if (ContactCount == 0) return;
    const Vector3 lastNormal = Contacts[std::size_t(ContactCount - 1)].Normal;
    const float e = 0.4f * Bounciness;
    if (!Rotates) {
        if (!bounce) return;
        Velocity = Mirror(Velocity, lastNormal) * e;
        if (Length(Velocity) < RestSpeed) Stop(false);
        return;
    }

    struct Lever {
        Vector3 Mirrored;  // the contact point mirrored through the centre
        Vector3 Along;     // that point's lever from the pivot
        Vector3 W, B;      // lever and bounce velocities
    };
    std::array<Lever, MaxBodyContacts> levers{};
    Vector3 across;
    const int count = ContactCount;
    for (int i = 0; i < count; ++i) {
        const BodyContact contact = Contacts[std::size_t(i)];
        const Vector3& n = contact.Normal;
        Vector3 r = contact.Point - pivot;
        Vector3 u = Velocity;
        if (Length(r) > 0.001f) u += SpinVelocity(SpinAxis, r, SpinRate);
        Lever& lever = levers[std::size_t(i)];
        lever.Mirrored = centre * 2 - contact.Point;
        lever.Along = lever.Mirrored - pivot;
        float length = Length(lever.Along);
        if (length > 0.01f) {
            lever.W = (Velocity + SpinVelocity(SpinAxis, lever.Along, SpinRate)) *
                      (std::abs(Dot(lever.Along, n)) / length);
        } else {
            lever.W = Velocity;
            length = 0.01f;
        }
        lever.B = bounce ? Mirror(u, n) * e : u;
        Vector3 t;
        if (Length(lever.B) <= RestSpeed) {
            float nLength = Length(n);
            if (contact.Kind == ContactKind::Level && nLength > 0 &&
                std::acos(std::clamp(n.Y / nLength, -1.0f, 1.0f)) < SupportSlope) {
                AddSupport(contact);
                if (!Moving) return;
            }
            t = lever.W;
        } else {
            t = (lever.W - lever.B) / 2;
        }
        across += (t - lever.Along * (Dot(t, lever.Along) / (length * length))) / length;
    }

    Vector3 newPivot = centre;
    Vector3 axis;
    const Vector3 firstLever = levers[0].Along;
    auto supportNormal = [&](int i) {
        const CollisionTriangle* triangle = Supports[std::size_t(i)].Triangle;
        return triangle ? triangle->Normal : Vector3{0, 1, 0};
    };
    if (SupportCount == 0) {
        axis = Cross(firstLever, across);
        axis = Length(axis) <= 0.01f ? Cross(firstLever, Contacts[0].Normal) : Normalize(axis);
    } else if (SupportCount == 1) {
        newPivot = Supports[0].Point;
        axis = Normalize(Cross(supportNormal(0), across));
    } else {
        newPivot = Supports[0].Point;
        axis = Supports[0].Point - Supports[1].Point;
        axis = Length(axis) <= 0.01f ? Cross(firstLever, supportNormal(0)) : Normalize(axis);
    }

    float spin = 0;
    Vector3 velocity;
    for (int i = 0; i < count; ++i) {
        const Lever& lever = levers[std::size_t(i)];
        Vector3 t = (lever.W - lever.B) / 2;
        Vector3 l = lever.Mirrored - newPivot;
        float length = Length(l);
        if (length > 0.01f) spin += Dot(Normalize(Cross(axis, l)), t) / length;
        velocity += (lever.B + lever.W) / 2;
    }
    SpinRate = LimitSpinRate(spin / float(count));
    SpinAxis = axis;
    Velocity = SupportCount > 0 ? Vector3{} : velocity / float(count);
    Pivot = newPivot;
}

int PhysicsBody::TakeStaleSupports(std::array<BodySupport, MaxBodySupports>& out) const {
    int count = 0;
    for (int i = 0; i < SupportCount; ++i) {
        const BodySupport& support = Supports[std::size_t(i)];
        bool met = std::any_of(Contacts.begin(), Contacts.begin() + ContactCount,
                               [&](const BodyContact& c) { return c.Serial == support.Serial; });
        if (!met) out[std::size_t(count++)] = support;
    }
    return count;
}

void PhysicsBody::SupportsToContacts(const std::array<BodySupport, MaxBodySupports>& records,
                                     int count) {
    for (int i = 0; i < count && ContactCount < MaxBodyContacts; ++i) {
        const BodySupport& support = records[std::size_t(i)];
        Vector3 normal = support.Triangle ? support.Triangle->Normal : Vector3{0, 1, 0};
        Contacts[std::size_t(ContactCount++)] = {support.Serial, support.Point, ContactKind::Level,
                                                 support.Triangle, normal};
    }
}

}  // namespace w9
