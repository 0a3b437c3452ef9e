#include "monster/vitals/stuck_knives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/files/byte_writer.h"
#include "core/math/random.h"
#include "items/item.h"
#include "model/model_instance.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "physics/body_lists.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

constexpr float QuarterTurn = 1.5707964f;
constexpr float EighthTurn = 0.7853982f;
// The blade reaches 0.017 to 0.068 m into the body, drawn for every test.
constexpr float BladeReach = 0.17f;
constexpr float ApproachSlowing = 0.2f;
constexpr int HeavyKnife = 250;
// A knife that falls out of a body drifts off at up to this speed on each axis.
constexpr float FallingKnifeDrift = 0.2f;
constexpr float FullTurn = 6.2831855f;
constexpr float DrawnKnifeWoundTime = 20.0f;  // seconds

// The hit in the order the peers read it: seed, angle, knife, speed, point.
std::array<std::uint8_t, 28> PackKnifeHit(const KnifeHitRecord& record) {
    ByteWriter out;
    out.U32(record.Seed);
    out.F32(record.Angle);
    out.I32(record.Knife);
    out.F32(record.Speed);
    out.F32(record.Point.X);
    out.F32(record.Point.Y);
    out.F32(record.Point.Z);
    std::array<std::uint8_t, 28> bytes{};
    std::copy_n(out.Data().begin(), bytes.size(), bytes.begin());
    return bytes;
}

}  // namespace

KnifeMeeting KnifeMeetingAt(float angle) {
    float a = std::fabs(angle);
    if (a > EighthTurn && a < QuarterTurn) return KnifeMeeting::Passes;
    return a >= EighthTurn ? KnifeMeeting::Bounces : KnifeMeeting::Sticks;
}

float KnifeWeightFactor(int grams) {
    return grams > HeavyKnife ? std::sqrt(float(grams) * 0.004f) : 1.0f;
}

bool MonsterVitals::OnThrownKnifeContact(GroundObject& knife, const Vector3& velocity,
                                         Vector3& point) {
    // A client and a played-back game get the hit as a message.
    if (CurrentNetworkRole() == NetworkRole::Client || IsReplayPlaying() || IsReplayPaused())
        return false;
    for (const PendingKnife& pending : m_PendingKnives)
        if (pending.Id == knife.Id()) return false;
    KnifeHitRecord record;
    bool stick = false;
    if (!TestKnifeHit(record, knife, velocity, point, stick)) return false;
    if (!stick) return true;
    // Every peer, and a recording, applies the same hit.
    BroadcastMessage(BuildCharacterRecordMessage(MessageKind::ObjectPushed,
                                                 SelfOf(*this).Id().Value, PackKnifeHit(record)));
    ApplyKnifeHit(record);
    return false;
}

bool MonsterVitals::TestKnifeHit(KnifeHitRecord& record, GroundObject& knife,
                                 const Vector3& velocity, Vector3& point, bool& stick) {
    Monster& self = SelfOf(*this);
    record.Knife = knife.Id();
    ModelInstance* blade = knife.Instance();
    ModelInstance* body = self.Model();
    if (!blade || !body) return false;
    Matrix4 tipMatrix;
    if (!blade->GetPointMatrix(blade->FindPoint("CENTER"), tipMatrix)) return false;
    Vector3 tip = tipMatrix.Translation();
    // The blade points along the knife's own forward axis, the way it is thrown.
    Vector3 direction = tipMatrix.Row(2);
    if (LengthSquared(direction) <= 0) return false;
    direction = Normalize(direction);
    std::optional<RayHit> hit = body->IntersectRay(tip, direction);
    if (!hit) return false;
    float h = hit->Distance;

    float reach = (0.3f * RandomUnit() + 0.1f) * BladeReach;
    float speed = Length(velocity);
    if (h > reach) {
        // Not touching yet, but it will within this step: it slows to find the body.
        if (h <= speed + reach / 2) {
            knife.Velocity = knife.Velocity * ApproachSlowing;
            knife.SpinRate *= ApproachSlowing;
        }
        return false;
    }
    float angle = speed > 0 ? std::acos(std::clamp(Dot(direction, velocity / speed), -1.0f, 1.0f))
                            : QuarterTurn;
    record.Angle = angle;
    KnifeMeeting meeting = KnifeMeetingAt(angle);
    if (meeting == KnifeMeeting::Passes) return false;
    stick = false;
    record.Seed = ReseedRandom();
    point = tip + direction * h;
    if (meeting == KnifeMeeting::Bounces) return true;
    record.Speed = Length(knife.Velocity);
    record.Point = point;
    stick = true;
    return true;
}

void MonsterVitals::ApplyKnifeHit(const KnifeHitRecord& record) {
    SeedRandom(record.Seed);
    BodyLists* lists = FindBodyLists();
    PhysicsBody* body = lists ? lists->GroundObjects.FindById(record.Knife) : nullptr;
    auto* knife = dynamic_cast<GroundObject*>(body);
    // The knife may be gone by the time a peer's message arrives.
    if (!knife || !knife->GetItem()) return;
    float factor = KnifeWeightFactor(knife->GetItem()->GetWeight());
    std::size_t woundsBefore = m_Body.Wounds.size();
    TakeThrownItemHit(FindMonsterById(knife->Master, true), record.Point, factor * record.Speed);
    // The wound remembers the knife that is in it.
    if (m_Body.Wounds.size() > woundsBefore) m_Body.Wounds.front().KnifeId = knife->Id();
    knife->Velocity = {};
    knife->SpinRate = 0;
    knife->Moving = false;
    // The hit may come in the middle of the physics step, which walks the ground list: the knife
    // goes into the body at the character's next frame.
    m_PendingKnives.push_back({knife->Id(), record.Point});
}

void MonsterVitals::TakeStuckKnivesFromGround() {
    BodyLists* lists = FindBodyLists();
    std::vector<PendingKnife> pending = std::move(m_PendingKnives);
    m_PendingKnives.clear();
    if (!lists) return;
    for (const PendingKnife& knife : pending)
        if (auto* object = dynamic_cast<GroundObject*>(lists->GroundObjects.FindById(knife.Id)))
            StickKnife(*object, knife.Point);
}

void MonsterVitals::StickKnife(GroundObject& knife, const Vector3& point) {
    Monster& self = SelfOf(*this);
    BodyLists* lists = FindBodyLists();
    ModelInstance* body = self.Model();
    if (!lists || !body) return;
    int bone = 0;
    float nearest = 0;
    for (std::size_t i = 1; i < body->FinalMatrices.size(); ++i) {
        float d = LengthSquared(body->FinalMatrices[i].Translation() - point);
        if (bone == 0 || d < nearest) {
            bone = int(i);
            nearest = d;
        }
    }
    if (bone == 0) return;
    ModelInstance* model = knife.Instance();
    Matrix4 world = model ? model->WorldMatrix : Matrix4{};
    std::unique_ptr<PhysicsBody> taken = lists->GroundObjects.Remove(&knife);
    if (!taken) return;
    StuckKnife stuck;
    stuck.Object.reset(static_cast<GroundObject*>(taken.release()));
    stuck.Bone = bone;
    stuck.Offset = world * Inverse(body->FinalMatrices[std::size_t(bone)]);
    m_Knives.push_back(std::move(stuck));
}

void MonsterVitals::RestoreStuckKnife(std::unique_ptr<GroundObject> knife, int bone,
                                      const Matrix4& offset) {
    m_Knives.push_back({std::move(knife), bone, offset});
}

void MonsterVitals::UpdateStuckKnives() {
    ModelInstance* body = SelfOf(*this).Model();
    if (!body) return;
    for (StuckKnife& knife : m_Knives) {
        ModelInstance* model = knife.Object->Instance();
        if (!model || std::size_t(knife.Bone) >= body->FinalMatrices.size()) continue;
        Matrix4 world = knife.Offset * body->FinalMatrices[std::size_t(knife.Bone)];
        model->SetWorldMatrix(world);
        knife.Object->Position = world.Translation();
    }
}

std::unique_ptr<Item> MonsterVitals::RemoveStuckKnife(GroundObject& knife) {
    auto found = std::find_if(m_Knives.begin(), m_Knives.end(),
                              [&](const StuckKnife& k) { return k.Object.get() == &knife; });
    if (found == m_Knives.end()) return nullptr;
    std::unique_ptr<GroundObject> object = std::move(found->Object);
    m_Knives.erase(found);
    // The wound the blade made closes a while after it is drawn.
    bool first = true;
    for (Wound& wound : m_Body.Wounds) {
        if (wound.KnifeId != object->Id()) continue;
        if (first) wound.TimeLeft = DrawnKnifeWoundTime;
        first = false;
        wound.KnifeId = -1;
    }
    return object->ReleaseItem();
}

void MonsterVitals::ReleaseStuckKnives() {
    if (m_Knives.empty()) return;
    std::vector<StuckKnife> knives = std::move(m_Knives);
    m_Knives.clear();
    for (Wound& wound : m_Body.Wounds) wound.KnifeId = -1;
    BodyLists* lists = FindBodyLists();
    if (!lists) return;
    MonsterId self = SelfOf(*this).Id();
    for (StuckKnife& knife : knives) {
        Vector3 at = knife.Object->Position;
        GroundObject& object =
            PlaceGroundObject(self, lists->GroundObjects, std::move(knife.Object), at, true);
        float vx = RandomUnit() * FallingKnifeDrift;
        float vy = RandomUnit() * FallingKnifeDrift;
        float vz = RandomUnit() * FallingKnifeDrift;
        object.Velocity = {vx, vy, vz};
        object.SpinRate = RandomUnit() * FullTurn;
        float ax = RandomUnit();
        float ay = RandomUnit();
        float az = RandomUnit();
        Vector3 axis{ax, ay, az};
        object.SpinAxis = LengthSquared(axis) > 0 ? Normalize(axis) : Vector3{0, 1, 0};
    }
}

}  // namespace w9
