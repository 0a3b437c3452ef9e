#include "physics/ground_object.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "items/item.h"
#include "level/geometry/level_geometry.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "physics/body_world.h"

namespace w9 {

namespace {

// Object flags of a ground object's model: traces of ground objects find it.
constexpr int GroundObjectFlags = 4;
constexpr float NarrowestPickBox = 0.3f;
constexpr float SeeingDistanceSquared = 400;  // 20 m
constexpr float OutsideLevel = 1.5f;          // of the level's half size
// Explosives bounce livelier than other items.
constexpr float ExplosiveBounciness = 2.4f;

// The object that carries an armed item's live state, when it is still on the ground list.
GroundObject* ArmedCarrierOf(const Item& item, GroundObjectList& list) {
    if (!IsItemFlagged(item, 1)) return nullptr;
    PhysicsBody* body = list.FindById(item.Explosive->GroundObjectId);
    return body && body->IsGroundObject() ? static_cast<GroundObject*>(body) : nullptr;
}

}  // namespace

std::int32_t NextGroundObjectId() {
    BodyLists* lists = FindBodyLists();
    return lists ? lists->NextGroundObjectId++ : 0;
}

void SetNextGroundObjectId(std::int32_t id) {
    if (BodyLists* lists = FindBodyLists()) lists->NextGroundObjectId = id;
}

GroundObject::GroundObject(const Vector3& position, std::string_view modelName,
                           std::unique_ptr<Item> item, bool revealed)
    : m_Item(std::move(item)) {
    Init(NextGroundObjectId(), position, modelName, false, GroundObjectFlags, modelName.empty());
    SpareFactor = 0;
    Revealed = revealed;
    SetMass(Mass, true);
    if (m_Item && m_Item->Explosive) Bounciness = ExplosiveBounciness;
    if (ModelInstance* instance = Instance()) instance->GroundObject = std::uint32_t(Id()) + 1;
}

GroundObject::~GroundObject() { GroundObject::ReleaseModel(); }

void GroundObject::TakeId(std::int32_t id) {
    SetId(id);
    // Picking finds the object by the id its model names.
    if (ModelInstance* instance = Instance()) instance->GroundObject = std::uint32_t(id) + 1;
}

void GroundObject::SetVisible(bool visible) { PhysicsBody::SetVisible(visible); }

bool GroundObject::ReleaseModel() {
    if (ModelInstance* instance = Instance()) instance->GroundObject = 0;
    PhysicsBody::ReleaseModel();
    m_Item.reset();
    return false;
}

void GroundObject::UpdatePhysics(float dt) {
    if (!Hidden && Moving && Simulate(dt)) AfterMove(dt);
    const LevelGeometry* geometry = CurrentBodyWorld().Geometry();
    if (!geometry) return;
    float bound = OutsideLevel * geometry->HalfExtent();
    if ((std::abs(Position.X) > bound || std::abs(Position.Z) > bound) && HasContactHandler() &&
        !CallContactHandler({0, 1, 0}))
        RemoveMark = true;
}

bool GroundObject::AfterMove(float) {
    ModelInstance* instance = Instance();
    if (!instance) return false;
    // Taken again while the object falls or rolls, so that it is where the object comes to rest.
    if (!BoundBoxSet || Moving) {
        std::array<float, 6> b = instance->GetWorldBounds();
        Vector3 min{b[0], b[1], b[2]}, max{b[3], b[4], b[5]};
        if (max.X - min.X < NarrowestPickBox) {
            float grow = (NarrowestPickBox - (max.X - min.X)) / 2;
            min.X -= grow, max.X += grow;
        }
        if (max.Z - min.Z < NarrowestPickBox) {
            float grow = (NarrowestPickBox - (max.Z - min.Z)) / 2;
            min.Z -= grow, max.Z += grow;
        }
        Box.Set(min, max);
        BoundBoxSet = true;
    }
    return true;
}

void GroundObject::Tick(float dt) { LookTimer -= dt; }

std::unique_ptr<Item> GroundObject::ReleaseItem() {
    RemoveMark = true;
    return std::move(m_Item);
}

void GroundObject::HoldItem(std::unique_ptr<Item> item) { m_Item = std::move(item); }

void GroundObject::Hide() {
    if (ActorEntity* model = Model()) model->Hide();
    Hidden = true;
}

void GroundObject::Show() {
    if (ActorEntity* model = Model()) model->Show();
    Hidden = false;
}

bool GroundObject::IsPickable() {
    if (Hidden) return false;
    if (Revealed) return true;
    if (LookTimer > 0) return false;
    BodyWorld& world = CurrentBodyWorld();
    // A live explosive or a flying object is looked for at once and often.
    const bool watched =
        !world.IsSelectedControlled() && (Moving || (m_Item && IsItemFlagged(*m_Item, 1)));
    bool near = watched;
    for (const BodyWatcher& member : world.LocalSideMembers()) {
        if (DistanceSquared(member.Position, Position) >= SeeingDistanceSquared) continue;
        near = true;
        if (!world.HasLineOfFire(member.Id, *this)) continue;
        Revealed = true;
        if (watched) world.ObjectSpotted(member.Id, *this);
        return true;
    }
    Random& random = GameRandom();
    if (watched)
        LookTimer = 0.1f;
    else if (near)
        LookTimer = 1 + random.Unit();
    else
        LookTimer = 3 * (1 + random.Unit());
    return false;
}

std::unique_ptr<GroundObject> GroundObject::Clone() {
    std::unique_ptr<Item> item = m_Item ? m_Item->Clone(true) : nullptr;
    auto copy = std::make_unique<GroundObject>(Vector3{}, ModelName(), std::move(item), Revealed);
    // The copy takes this one's id instead of its own.
    if (BodyLists* lists = FindBodyLists()) --lists->NextGroundObjectId;
    copy->TakeId(Id());
    copy->Position = Position;
    copy->SetOrientationFromVector(Angles);
    copy->SetMass(Mass, Rotates);  // at rest: the motion follows
    copy->Moving = Moving;
    copy->Velocity = Velocity;
    copy->SpinAxis = SpinAxis;
    copy->SpinRate = SpinRate;
    copy->UncollidableActor = UncollidableActor;
    copy->Master = Master;
    copy->TakeFromGround = TakeFromGround;
    copy->BoundBoxSet = BoundBoxSet;
    copy->Box = Box;
    if (Hidden) copy->Hide();
    SnapshotHidden = Hidden;
    return copy;
}

void KeepHeldCarrier(std::unique_ptr<GroundObject> carrier) {
    if (BodyLists* lists = FindBodyLists(); lists && carrier)
        lists->HeldCarriers.push_back(std::move(carrier));
}

void GroundObject::Save(TextStream& out) const {
    PhysicsBody::Save(out);
    out.WriteKeyword("m_Id");
    out.WriteInt(Id());
    out.WriteKeyword("Hidden");
    out.WriteByte(Hidden ? 1 : 0);
    out.WriteKeyword("BoundBoxSet");
    out.WriteByte(BoundBoxSet ? 1 : 0);
    if (Master) {
        out.WriteKeyword("Master");
        out.WriteInt(Master.Value);
    }
    // A live explosive names the object that carries its fuse.
    if (m_Item && m_Item->Explosive && m_Item->Explosive->GroundObjectId == Id() && Id() != -1)
        out.WriteKeyword("SetGrenade");
    out.WriteFloat(LookTimer);
    out.WriteKeyword("TakeFromGround");
    out.WriteByte(TakeFromGround ? 1 : 0);
}

void GroundObject::Load(TextReader& in) {
    in.ReadDelimited();  // the model, which the loader has made the object with
    PhysicsBody::Load(in);
    in.SkipKeyword("m_Id");
    TakeId(in.GetInt());
    in.SkipKeyword("Hidden");
    Hidden = in.GetInt() != 0;
    in.SkipKeyword("BoundBoxSet");
    BoundBoxSet = in.GetInt() != 0;
    if (in.TestKeyword("Master")) Master = MonsterId(in.GetInt());
    if (in.TestKeyword("SetGrenade") && m_Item && m_Item->Explosive)
        m_Item->Explosive->GroundObjectId = Id();
    LookTimer = in.GetFloat();
    if (in.TestKeyword("TakeFromGround")) TakeFromGround = in.GetInt() != 0;
    if (Hidden)
        Hide();
    else
        Show();
}

void PlaceGroundObject(MonsterId thrower, GroundObject& object, const Vector3& position,
                       bool revealed) {
    object.Position = position;
    float mass = object.GetItem() ? float(object.GetItem()->GetWeight()) * 0.001f : 0;
    object.SetMass(mass, true);
    object.UncollidableActor = thrower;
    object.Show();
    object.Revealed = revealed;
}

GroundObject& PlaceGroundObject(MonsterId thrower, GroundObjectList& list,
                                std::unique_ptr<GroundObject> object, const Vector3& position,
                                bool revealed) {
    PlaceGroundObject(thrower, *object, position, revealed);
    return static_cast<GroundObject&>(list.Add(std::move(object)));
}

GroundObject* DropItemToGround(MonsterId thrower, std::unique_ptr<Item> item,
                               const Vector3& position, bool revealed) {
    BodyLists* lists = FindBodyLists();
    if (!item || !lists) return nullptr;
    // An armed item comes back to the ground in the object that carries its running fuse; what
    // was carried meanwhile was its likeness.
    if (GroundObject* carrier = ArmedCarrierOf(*item, lists->GroundObjects)) {
        if (!carrier->GetItem()) carrier->HoldItem(std::move(item));
        carrier->SetVisible(true);
        carrier->RemoveMark = false;
        PlaceGroundObject(thrower, *carrier, position, revealed);
        return carrier;
    }
    // The item shows on the ground the model it shows in the hands.
    const ItemType& type = item->Type();
    std::string name = type.ModelName.empty() ? type.Name : type.ModelName;
    if (name.empty()) return nullptr;  // nothing to show: the item is gone
    // An item whose model the data lacks still lies there, to be found and picked up.
    if (!ModelFileExists(name)) name.clear();
    Item* dropped = item.get();
    auto object = std::make_unique<GroundObject>(position, name, std::move(item), revealed);
    // An armed item whose carrier is gone takes the new object as its carrier.
    if (IsItemFlagged(*dropped, 1)) dropped->Explosive->GroundObjectId = object->Id();
    return &PlaceGroundObject(thrower, lists->GroundObjects, std::move(object), position, revealed);
}

}  // namespace w9
