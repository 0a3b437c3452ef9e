// Every object that exists in a tactical level and can fall, roll or be thrown is a body: items
// lying in the world, glass shards and other debris. A body owns its model, keeps a position and
// an orientation with the boxes derived from the model, and carries the state of a small rigid
// body simulation: a velocity, one spin about an axis, a mass, the contacts of the current
// sub-step and up to two supports it rests on. There is no inertia tensor: a resting body only
// pivots about its supports. Lengths in metres, times in seconds, angles in radians, kg.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class ActorEntity;
struct BodyState;
struct CollisionTriangle;
struct OrientedBox;
class ModelInstance;
class TextReader;
class TextStream;

inline constexpr float BodyGravity = 9.81f;

// A body's box in the world: centre, unit axes (the body's orientation rows) and half extents,
// and the corners of the axis-aligned box that holds it.
struct BodyBox {
    Vector3 Min;
    Vector3 Max;
    Vector3 Centre;
    Vector3 Axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float HalfExtent[3] = {0, 0, 0};

    void RefreshBounds();
    // The same box for the level's tests.
    OrientedBox Oriented() const;
};

// Stored values of the impact-sound kind.
enum class ShapeKind : int {
    ByMass = 0,  // decided by mass at the first level contact
    Glass = 1,
    Ejected = 2,
    Kind3 = 3,
    Light = 4,
    Medium = 5,
    Heavy = 6,
};

// Stored values of the contact-handler tag that saves keep.
inline constexpr int NoContactHandler = 0;
inline constexpr int GrenadeContactHandler = 1;

// A point the body rests on.
struct BodySupport {
    std::int32_t Serial = 0;  // of the contact it came from
    const CollisionTriangle* Triangle = nullptr;
    Vector3 Point;
};

enum class ContactKind : std::uint8_t { Level = 0, Body = 1 };

struct BodyContact {
    std::int32_t Serial = 0;
    Vector3 Point;
    ContactKind Kind = ContactKind::Level;
    const CollisionTriangle* Triangle = nullptr;  // null for a body contact
    Vector3 Normal;
};

inline constexpr int MaxBodyContacts = 5;
inline constexpr int MaxBodySupports = 2;

class PhysicsBody;
// Called after a step that had contacts, with the first contact's normal; false marks the body
// for removal.
using ContactHandler = std::function<bool(PhysicsBody& body, const Vector3& normal)>;
using StopCallback = std::function<void(PhysicsBody& body)>;

class PhysicsBody {
public:
    PhysicsBody();
    // Loads the model (or keeps only its name) and sets the body up at the position.
    PhysicsBody(std::int32_t id, const Vector3& position, std::string_view fileName, bool shared,
                int objectFlags, bool nameOnly);
    // Takes the model handle over.
    PhysicsBody(std::int32_t id, const Vector3& position, std::unique_ptr<ActorEntity> model);
    virtual ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    bool Init(std::int32_t id, const Vector3& position, std::string_view fileName, bool shared,
              int objectFlags, bool nameOnly);
    bool InitWithModel(std::int32_t id, const Vector3& position,
                       std::unique_ptr<ActorEntity> model);

    virtual void SetVisible(bool visible);
    // Pushes the body away from a blast; the result is the falloff distance, -1 when the push
    // was too weak to move it.
    virtual float ApplyBlast(const Vector3& blastCentre, float strength);
    virtual void OnExplosion(const Vector3& blastCentre, float strength) {
        ApplyBlast(blastCentre, strength);
    }
    void SetOrientationFromVector(const Vector3& angles) {
        SetOrientation(angles.X, angles.Y, angles.Z);
    }
    virtual void SetOrientation(float x, float y, float z);
    // Takes the model off the level and gives it back; false.
    virtual bool ReleaseModel();
    virtual bool LoadModel(std::string_view fileName, bool shared, int objectFlags);
    virtual void UpdatePhysics(float dt);
    virtual void Tick(float /*dt*/) {}
    virtual bool AfterMove(float /*dt*/) { return true; }
    // Whether the level hides nothing between the box centre and the point.
    virtual bool CanSee(const Vector3& point) const;
    virtual void Save(TextStream& out) const;
    // The model file name at the head of the block has been read by whoever made the body.
    virtual void Load(TextReader& in);
    virtual bool IsGroundObject() const { return false; }

    std::int32_t Id() const { return m_Id; }
    void SetId(std::int32_t id) { m_Id = id; }
    ActorEntity* Model() const { return m_Model.get(); }
    ModelInstance* Instance() const;
    // The model's file name, or the name a name-only body keeps.
    std::string ModelName() const;
    bool IsVisible() const;

    void SetMass(float mass, bool rotates);
    void SetShapeKind(ShapeKind kind) {
        Shape = kind;
        ImpactHeard = false;
    }
    // Orientation to world (or back) and the model's world matrix; the boxes follow.
    void UpdateWorldMatrix(bool fromOrientation);
    BoundingBox RefreshBoxFromModel();
    // For a box already in world space (a character's after a pose change).
    void RefitBoxToBounds();
    void SetContactHandler(int kind, ContactHandler handler, float parameter);
    bool HasContactHandler() const { return bool(m_ContactHandler); }
    bool CallContactHandler(const Vector3& normal) { return m_ContactHandler(*this, normal); }
    void SetStopCallback(StopCallback callback) { m_StopCallback = std::move(callback); }
    void SetSyncInterval(float seconds) { SyncInterval = SyncCountdown = seconds; }

    // The step (body_step.cpp).
    bool Simulate(float dt);
    bool SubStep(float dt, bool& hadContact);
    void ApplyForces(float dt);
    struct Prediction {
        Vector3 Centre, Position, Pivot;
        std::array<Vector3, 3> Orientation;
    };
    Prediction PredictMove(float dt);
    // False when the body's owner refuses to come to rest.
    bool Stop(bool keepThrower);
    void Wake();
    // Runs the body to rest, at most 5 seconds in steps of 0.1.
    void Settle();
    bool ApplyHit(const Vector3& direction, float force);
    Vector3 FarthestCornerInHeight(const Vector3& point) const;
    void PushOutOfGeometry();

    // Applies a network snapshot (body_state.cpp).
    void RestoreState(const BodyState& state);

    // Contacts (body_contacts.cpp).
    bool LevelContact(const Vector3& centre, const std::array<Vector3, 3>& orientation,
                      float speed);
    bool BodiesContact(Vector3& point, Vector3& normal);
    bool BoxContact(const PhysicsBody& moving, Vector3& point, Vector3& normal) const;
    bool AddSupport(const BodyContact& contact);
    void Respond(const Vector3& centre, const Vector3& pivot, bool bounce);
    int TakeStaleSupports(std::array<BodySupport, MaxBodySupports>& out) const;
    void SupportsToContacts(const std::array<BodySupport, MaxBodySupports>& records, int count);

    // Whether the body stops when its speed is at most 0.1 (a contact handler).
    static bool StopWhenSlow(PhysicsBody& body, const Vector3& normal);

    // The state of the simulation, read and written by the step, the contacts, the lists and
    // the network snapshot.
    bool RemoveMark = false;
    Matrix4 World;  // rotation only: its translation row stays zero
    Vector3 Position;
    Vector3 Angles;
    bool Moving = false;
    std::vector<std::int32_t> IdList;  // ids that effects attach to the body
    BoundingBox Box;                   // of the model, in model space
    float GravityScale = 1.0f;
    float Bounciness = 1.4f;
    float Mass = 0;
    float SpareFactor = 1.0f;
    bool Rotates = true;
    bool Collides = false;
    Vector3 Centre;
    Vector3 Velocity;
    Vector3 CentreOffset;  // box centre minus position, in the body's own axes
    std::array<Vector3, 3> Orientation{Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};
    Vector3 SpinAxis{0, 1, 0};
    float SpinRate = 0;
    Vector3 Pivot;
    BodyBox Obb;
    float Radius = 0;
    float GroundOnlyTime = 0;
    MonsterId UncollidableActor;
    int AlignAxis = -1;
    bool AlignNegative = false;
    bool Revealed = true;
    MonsterId VisibleMaster;
    float ImpactSpeed = 0;
    bool ImpactHeard = false;
    int ImpactCount = 0;
    ShapeKind Shape = ShapeKind::ByMass;
    bool RealTime = false;
    float RestTime = 0;
    std::array<BodySupport, MaxBodySupports> Supports{};
    int SupportCount = 0;
    std::array<BodyContact, MaxBodyContacts> Contacts{};
    int ContactCount = 0;
    float SyncCountdown = 1000000.0f;
    float SyncInterval = -1.0f;
    int ContactHandlerKind = NoContactHandler;
    float ContactHandlerParam = 0;

    // The serial by which the body's model names it in the level (the instance's owner-body
    // field); 0 for none.
    std::uint32_t Serial() const { return m_Serial; }

protected:
    void ClearContactsAndSupports();

private:
    void BeginInit(std::int32_t id, const Vector3& position);
    void FinishInit();
    void RegisterSerial();

    std::int32_t m_Id = -1;
    std::unique_ptr<ActorEntity> m_Model;
    std::string m_Name;  // a name-only body's model file
    ContactHandler m_ContactHandler;
    StopCallback m_StopCallback;
    std::uint32_t m_Serial = 0;
    // Every contact the body records takes its next serial; a support keeps the serial of the
    // contact it came from, so that the contact is known again.
    std::int32_t m_NextContactSerial = 0;
};

// Whether the moving body's box touches the other box (of a body or a character), with the point
// and the normal of the moving box's face that touched.
bool MovingBoxTouches(const OrientedBox& box, const PhysicsBody& moving, Vector3& point,
                      Vector3& normal);

// A spin of 3 pi / 2 per second or more is held at that.
float LimitSpinRate(float rate);

// The body whose model carries the serial, or null.
PhysicsBody* FindBodyBySerial(std::uint32_t serial);

}  // namespace w9
