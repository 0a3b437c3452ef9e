#include "physics/physics_body.h"

#include <cmath>
#include <numbers>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/oriented_box.h"
#include "level/geometry/trace.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "physics/body_world.h"
#include "physics/ground_object.h"
#include "physics/id_list.h"

namespace w9 {

namespace {

// Draw flags of a body's model.
constexpr int BodyDrawFlags = 9;
// What a body's sight test stops at.
constexpr std::uint32_t SightMask = trace_mask::Ground | trace_mask::Unread16;
constexpr float TwoPi = 6.2831854820251465f;
constexpr float Pi = 3.14159274f;

float WrapAngle(float angle) {
    angle = std::fmod(angle, TwoPi);
    if (angle < -Pi) angle += TwoPi;
    if (angle > Pi) angle -= TwoPi;
    return angle;
}

}  // namespace

OrientedBox BodyBox::Oriented() const {
    OrientedBox box;
    box.Min = Min;
    box.Max = Max;
    box.Centre = Centre;
    for (int i = 0; i < 3; ++i) {
        box.Axis[i] = Axis[i];
        box.HalfExtent[i] = HalfExtent[i];
    }
    return box;
}

void BodyBox::RefreshBounds() {
    OrientedBox box = Oriented();
    box.RefreshBounds();
    Min = box.Min;
    Max = box.Max;
}

PhysicsBody* FindBodyBySerial(std::uint32_t serial) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return nullptr;
    auto found = lists->BySerial.find(serial);
    return found == lists->BySerial.end() ? nullptr : found->second;
}

PhysicsBody::PhysicsBody() { Box.SetDefault(); }

PhysicsBody::PhysicsBody(std::int32_t id, const Vector3& position, std::string_view fileName,
                         bool shared, int objectFlags, bool nameOnly)
    : PhysicsBody() {
    Init(id, position, fileName, shared, objectFlags, nameOnly);
}

PhysicsBody::PhysicsBody(std::int32_t id, const Vector3& position,
                         std::unique_ptr<ActorEntity> model)
    : PhysicsBody() {
    InitWithModel(id, position, std::move(model));
}

PhysicsBody::~PhysicsBody() { PhysicsBody::ReleaseModel(); }

ModelInstance* PhysicsBody::Instance() const { return m_Model ? m_Model->Model() : nullptr; }

std::string PhysicsBody::ModelName() const { return m_Model ? m_Model->Name() : m_Name; }

bool PhysicsBody::IsVisible() const {
    ModelInstance* instance = Instance();
    return instance && instance->Visible;
}

void PhysicsBody::ClearContactsAndSupports() {
    Supports = {};
    SupportCount = 0;
    Contacts = {};
    ContactCount = 0;
}

void PhysicsBody::BeginInit(std::int32_t id, const Vector3& position) {
    RealTime = false;
    GroundOnlyTime = 0;
    UncollidableActor = {};
    AlignAxis = -1;
    RemoveMark = false;
    m_Id = id;
    SpareFactor = 1.0f;
    Position = position;
    Angles = {};
}

void PhysicsBody::FinishInit() {
    Moving = false;
    Orientation = {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};
    ContactHandlerKind = NoContactHandler;
    m_ContactHandler = nullptr;
    ContactHandlerParam = 0;
    m_StopCallback = nullptr;
    ClearContactsAndSupports();
    IdList.clear();
    SetMass(0, true);
    SyncCountdown = 1000000.0f;
    SyncInterval = -1.0f;
}

bool PhysicsBody::Init(std::int32_t id, const Vector3& position, std::string_view fileName,
                       bool shared, int objectFlags, bool nameOnly) {
    BeginInit(id, position);
    if (nameOnly) {
        m_Name = std::string(fileName);
    } else if (LoadModel(fileName, shared, objectFlags)) {
        Instance()->WorldMatrix.SetTranslation(position);
    }
    FinishInit();
    return true;
}

bool PhysicsBody::InitWithModel(std::int32_t id, const Vector3& position,
                                std::unique_ptr<ActorEntity> model) {
    BeginInit(id, position);
    ReleaseModel();
    m_Model = std::move(model);
    RegisterSerial();
    FinishInit();
    return true;
}

void PhysicsBody::RegisterSerial() {
    ModelInstance* instance = Instance();
    BodyLists* lists = FindBodyLists();
    if (!instance || !lists) return;
    m_Serial = lists->NextSerial++;
    lists->BySerial[m_Serial] = this;
    instance->OwnerBody = m_Serial;
}

bool PhysicsBody::LoadModel(std::string_view fileName, bool shared, int objectFlags) {
    PhysicsBody::ReleaseModel();  // the old model only: what a derived body holds stays
    m_Model = std::make_unique<ActorEntity>(fileName, BodyDrawFlags, objectFlags, false, shared);
    ModelInstance* instance = Instance();
    if (!instance) return PhysicsBody::ReleaseModel();
    if (!shared) RegisterSerial();
    return true;
}

bool PhysicsBody::ReleaseModel() {
    if (m_Serial) {
        if (BodyLists* lists = FindBodyLists()) lists->BySerial.erase(m_Serial);
        m_Serial = 0;
    }
    if (ModelInstance* instance = Instance()) {
        instance->OwnerBody = 0;
        if (instance->Level && !m_Model->Shared()) instance->Level->RemoveSceneNode(*instance);
    }
    m_Model.reset();
    IdList.clear();
    return false;
}

void PhysicsBody::SetVisible(bool visible) {
    if (ModelInstance* instance = Instance()) instance->Visible = visible;
}

void PhysicsBody::SetMass(float mass, bool rotates) {
    Mass = mass;
    Collides = true;
    Rotates = rotates;
    RefreshBoxFromModel();
    Vector3 h = (Box.Max - Box.Min) / 2;
    Vector3 c = (Box.Max + Box.Min) / 2;
    Centre = Pivot = Obb.Centre = Obb.Min = Obb.Max = c + Position;
    Velocity = {};
    SpinAxis = {0, 1, 0};
    SpinRate = 0;
    for (int i = 0; i < 3; ++i) Obb.Axis[i] = Orientation[std::size_t(i)];
    Obb.HalfExtent[0] = std::abs(h.X);
    Obb.HalfExtent[1] = std::abs(h.Y);
    Obb.HalfExtent[2] = std::abs(h.Z);
    CentreOffset = c;
    Radius = Length(h);
    Stop(true);
    UpdateWorldMatrix(true);
}

BoundingBox PhysicsBody::RefreshBoxFromModel() {
    if (ModelInstance* instance = Instance())
        Box.Set(instance->CurrentBox.Min, instance->CurrentBox.Max);
    return Box;
}

void PhysicsBody::RefitBoxToBounds() {
    Vector3 h = (Box.Max - Box.Min) / 2;
    Vector3 c = (Box.Max + Box.Min) / 2;
    Obb.HalfExtent[0] = std::abs(h.X);
    Obb.HalfExtent[1] = std::abs(h.Y) + 0.17f;
    Obb.HalfExtent[2] = std::abs(h.Z);
    Radius = Length(h);
    Centre = Pivot = Obb.Centre = Obb.Min = Obb.Max = c;
    Vector3 offset = c - Position;
    ModelInstance* instance = Instance();
    CentreOffset = instance ? RotateVectorInverse(offset, instance->WorldMatrix) : offset;
}

void PhysicsBody::SetContactHandler(int kind, ContactHandler handler, float parameter) {
    ContactHandlerKind = kind;
    m_ContactHandler = std::move(handler);
    ContactHandlerParam = parameter;
}

void PhysicsBody::SetOrientation(float x, float y, float z) {
    World = AnglesToMatrix({WrapAngle(x), WrapAngle(y), WrapAngle(z)});
    UpdateWorldMatrix(false);
}

void PhysicsBody::UpdateWorldMatrix(bool fromOrientation) {
    if (fromOrientation) {
        World = Matrix4();
        for (int i = 0; i < 3; ++i) {
            World.SetRow(i, Orientation[std::size_t(i)]);
            Obb.Axis[i] = Orientation[std::size_t(i)];
        }
    } else {
        for (int i = 0; i < 3; ++i) Orientation[std::size_t(i)] = World.Row(i);
    }
    Angles = MatrixToAngles(World);
    if (ModelInstance* instance = Instance()) {
        instance->SetWorldMatrix(World);
        instance->WorldMatrix.SetTranslation(Position);
        if (!instance->Actor) instance->UpdateWorldBounds(true);
    }
    Vector3 d = Position + TransformNormal(CentreOffset, World) - Obb.Centre;
    Obb.Centre += d;
    Centre += d;
    Pivot += d;
    Obb.RefreshBounds();
}

bool PhysicsBody::CanSee(const Vector3& point) const {
    const LevelGeometry* geometry = CurrentBodyWorld().Geometry();
    if (!geometry) return true;
    TraceResult result;
    return !geometry->TraceSegment(point, Obb.Centre, SightMask, trace_mode::None, result);
}

void PhysicsBody::UpdatePhysics(float dt) {
    Simulate(dt);
    AfterMove(dt);
}

bool PhysicsBody::StopWhenSlow(PhysicsBody& body, const Vector3&) {
    if (Length(body.Velocity) <= 0.1f) body.Stop(false);
    return true;
}

void PhysicsBody::Save(TextStream& out) const {
    out.WriteQuoted(ModelName());
    out.WriteByte(Moving ? 1 : 0);
    out.WriteByte(RemoveMark ? 1 : 0);
    out.WriteVector3(Position);
    out.WriteVector3(Angles);
    out.WriteFloat(Mass);
    out.WriteFloat(SpareFactor);
    for (const Vector3& v :
         {Centre, Velocity, CentreOffset, Orientation[0], Orientation[1], Orientation[2], SpinAxis})
        out.WriteVector3(v);
    out.WriteFloat(SpinRate);
    for (const Vector3& v :
         {Pivot, Obb.Min, Obb.Max, Obb.Centre, Obb.Axis[0], Obb.Axis[1], Obb.Axis[2]})
        out.WriteVector3(v);
    for (float h : Obb.HalfExtent) out.WriteFloat(h);
    out.WriteFloat(Radius);
    out.WriteFloat(RestTime);
    WriteIdList(IdList, out);
    out.WriteInt(ContactHandlerKind);
    out.WriteInt(int(Shape));
    if (UncollidableActor) {
        out.WriteKeyword("UncollidableActor");
        out.WriteInt(UncollidableActor.Value);
    }
    out.WriteByte(Revealed ? 1 : 0);
    if (VisibleMaster) {
        out.WriteKeyword("VisibleMaster");
        out.WriteInt(VisibleMaster.Value);
    }
}

void PhysicsBody::Load(TextReader& in) {
    SetMass(1.0f, true);
    Moving = in.GetInt() != 0;
    RemoveMark = in.GetInt() != 0;
    Position = in.GetVector3();
    Angles = in.GetVector3();
    Mass = in.GetFloat();
    SpareFactor = in.GetFloat();
    for (Vector3* v : {&Centre, &Velocity, &CentreOffset, &Orientation[0], &Orientation[1],
                       &Orientation[2], &SpinAxis})
        *v = in.GetVector3();
    SpinRate = in.GetFloat();
    for (Vector3* v :
         {&Pivot, &Obb.Min, &Obb.Max, &Obb.Centre, &Obb.Axis[0], &Obb.Axis[1], &Obb.Axis[2]})
        *v = in.GetVector3();
    for (float& h : Obb.HalfExtent) h = in.GetFloat();
    Radius = in.GetFloat();
    RestTime = in.GetFloat();
    IdList = ReadIdList(in);
    ContactHandlerKind = in.GetInt();
    int shape = in.GetInt();
    Shape = shape >= 0 && shape <= int(ShapeKind::Heavy) ? ShapeKind(shape) : ShapeKind::ByMass;
    if (in.TestKeyword("UncollidableActor")) UncollidableActor = MonsterId(in.GetInt());
    Revealed = in.GetInt() != 0;
    if (in.TestKeyword("VisibleMaster")) VisibleMaster = MonsterId(in.GetInt());
    UpdateWorldMatrix(true);
}

}  // namespace w9
