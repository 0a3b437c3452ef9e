#include "monster/actions/action_packing.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "core/files/vector_fields.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {
namespace {

void PackCharacter(ByteWriter& out, MonsterId id) { out.I32(id.Value); }

class NodeWriter {
public:
    explicit NodeWriter(ByteWriter& out) : m_Out(out) {}

    void Write(const ActionNode& node) {
        m_Node = &node;
        m_Out.U8(static_cast<std::uint8_t>(node.Kind()));
        m_Out.I32(node.NetworkId);
        m_Out.U8(node.Divisible ? 1 : 0);
        m_Out.U8(node.Cancellable ? 1 : 0);
        m_Out.F32(node.Total);
        m_Out.F32(node.Remaining);
        std::visit([this](const auto& data) { Body(data); }, node.Data);
    }

private:
    void Ends() {
        WriteVector3(m_Out, m_Node->Destination);
        WriteVector3(m_Out, m_Node->Origin);
    }
    void Start() { WriteVector3(m_Out, m_Node->Origin); }

    void Body(const action::Move& move) {
        Ends();
        m_Out.I32(move.Animation);
    }
    void Body(const action::Turn& turn) {
        Ends();
        m_Out.I32(turn.Animation);
    }
    void Body(const action::PlayMotion& motion) {
        Ends();
        m_Out.I32(motion.Animation);
        m_Out.U8(motion.Directions ? 1 : 0);
        if (!motion.Directions) return;
        WriteVector3(m_Out, motion.Directions->Origin);
        WriteVector3(m_Out, motion.Directions->Destination);
    }
    void Body(const action::SetPose& pose) {
        m_Out.U8(static_cast<std::uint8_t>(pose.Wanted));
        m_Out.U8(static_cast<std::uint8_t>(pose.Mode));
        m_Out.U8(static_cast<std::uint8_t>(pose.Check));
    }
    void Body(const action::FireAt& fire) {
        const FireRecord& record = fire.Fire;
        Start();
        m_Out.U8(record.PointMode ? 1 : 0);
        m_Out.I32(static_cast<std::int32_t>(record.Mode));
        PackCharacter(m_Out, record.Target);
        WriteVector3(m_Out, record.AimPoint);
        WriteVector3(m_Out, record.AimPoseVector);
    }
    void Body(const action::FireAtCharacter& fire) {
        Ends();
        PackCharacter(m_Out, fire.Target);
        // A node without its round's plan sends the plan a new one starts with.
        ShotPlan plan = fire.Plan.value_or(ShotPlan{});
        m_Out.U8(plan.AimAtOrigin ? 1 : 0);
        m_Out.I32(plan.Option);
        WriteVector3(m_Out, plan.Offset);
    }
    void Body(const action::ThrowGrenade& grenade) {
        Start();
        WriteVector3(m_Out, grenade.Throw.Velocity);
        m_Out.U8(static_cast<std::uint8_t>(grenade.Throw.DoNotSetup & 0xFF));
    }
    void Body(const action::LaunchGrenade& launch) {
        Start();
        m_Out.U8(launch.Launch ? 1 : 0);
        if (launch.Launch) {
            m_Out.F32(launch.Launch->Angle);
            m_Out.I32(launch.Launch->GroundObjectId);
            m_Out.U8(launch.Launch->Ricochet ? 1 : 0);
        }
        m_Out.I32(launch.Snap ? 1 : 0);
    }
    void Body(const action::PlantMine& plant) { m_Out.I32(plant.Mode); }
    void Body(const action::DisarmMine& disarm) { m_Out.I32(disarm.Mine); }
    void Body(const action::Aim& aim) {
        Start();
        m_Out.I32(static_cast<std::int32_t>(aim.AimMode));
        m_Out.U8(static_cast<std::uint8_t>(aim.Option & 0xFF));
    }
    void Body(const action::Reload& reload) { m_Out.I32(reload.Launcher ? 1 : 0); }
    void Body(const action::PickUp& pickUp) { m_Out.I32(pickUp.GroundObject); }
    void Body(const action::ThrowItem& thrown) {
        const ItemThrowRecord& record = thrown.Throw;
        Ends();
        m_Out.U8(1);
        m_Out.U8(record.Thrown ? 1 : 0);
        if (record.Thrown) PackItem(m_Out, *record.Thrown.Get());
        WriteVector3(m_Out, record.Velocity);
        m_Out.I32(record.GroundObjectId);
        m_Out.U32(record.Seed);
    }
    void Body(const action::UseItem& use) {
        m_Out.I32(use.PocketKind);
        m_Out.U8(use.PutOn ? 1 : 0);
    }
    void Body(const action::ApplyItem& apply) { m_Out.I32(apply.Effect); }
    void Body(const action::UseDoor& door) {
        m_Out.I32(door.Door);
        m_Out.I32(door.WantedState);
    }
    void Body(const action::UseSwitch& use) {
        m_Out.U16(static_cast<std::uint16_t>(use.Switch & 0xFFFF));
    }
    void Body(const action::LadderUp& ladder) { Ladder(ladder.Climb, ladder.Ladder); }
    void Body(const action::LadderDown& ladder) { Ladder(ladder.Climb, ladder.Ladder); }
    void Ladder(bool climb, int ladder) {
        Ends();
        m_Out.U8(climb ? 1 : 0);
        m_Out.I32(ladder);
    }
    void Body(const action::MeleeAttack& attack) {
        const MeleeAttackRecord& melee = attack.Melee;
        m_Out.I32(melee.Move);
        m_Out.I32(melee.Zone);
        PackCharacter(m_Out, melee.Target);
        m_Out.U8(melee.FirstRun ? 1 : 0);
        m_Out.I32(melee.Variant);
    }
    void Body(const action::ThrowKnife& knife) {
        PackCharacter(m_Out, knife.Target);
        Start();
        m_Out.I32(knife.GroundObject);
    }
    void Body(const action::HitReaction& reaction) {
        m_Out.U8(static_cast<std::uint8_t>(reaction.Reaction & 0xFF));
    }
    void Body(const action::Revive& revive) { PackCharacter(m_Out, revive.Patient); }
    void Body(const action::ReLock& relock) { m_Out.U8(relock.ClearJam ? 1 : 0); }
    void Body(const action::WeaponCommand& command) {
        m_Out.I32(command.Command);
        m_Out.I32(0);
    }
    // The other kinds send their header alone.
    template <class T>
    void Body(const T&) {}

    ByteWriter& m_Out;
    const ActionNode* m_Node = nullptr;
};

class NodeReader {
public:
    NodeReader(ByteReader& in, const ItemTypeLookup& types) : m_In(in), m_Types(types) {}

    std::optional<ActionNode> Read() {
        int kind = m_In.U8();
        if (!m_In.Ok()) return std::nullopt;
        if (!IsActionKind(kind)) return Fail("unknown action kind");
        ActionNode node(MakeData(kind));
        m_Node = &node;
        node.NetworkId = m_In.I32();
        node.Divisible = m_In.U8() != 0;
        node.Cancellable = m_In.U8() != 0;
        node.Total = m_In.F32();
        node.Remaining = m_In.F32();
        if (!m_In.Ok()) return std::nullopt;
        if (!std::isfinite(node.Total) || !std::isfinite(node.Remaining))
            return Fail("action time out of range");
        std::visit([this](auto& data) { Body(data); }, node.Data);
        if (!m_In.Ok()) return std::nullopt;
        return node;
    }

private:
    std::nullopt_t Fail(std::string_view what) {
        m_In.Fail(what);
        return std::nullopt;
    }

    static ActionData MakeData(int kind) {
        ActionData data;
        // Picks the alternative whose index is the kind.
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((kind == static_cast<int>(I) ? void(data.emplace<I>()) : void()), ...);
        }
        (std::make_index_sequence<std::variant_size_v<ActionData>>{});
        return data;
    }

    Vector3 Point() {
        Vector3 point;
        point.X = m_In.F32();
        point.Y = m_In.F32();
        point.Z = m_In.F32();
        if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z))
            m_In.Fail("action point out of range");
        return point;
    }
    void Ends() {
        m_Node->Destination = Point();
        m_Node->Origin = Point();
    }
    void Start() { m_Node->Origin = Point(); }
    bool Flag() { return m_In.U8() != 0; }

    // A character unknown on this machine is none.
    MonsterId Character() {
        MonsterId id{m_In.I32()};
        if (!id.IsValid() || !FindMonsterById(id, true)) return MonsterId{};
        return id;
    }

    void Body(action::Move& move) {
        Ends();
        move.Animation = m_In.I32();
    }
    void Body(action::Turn& turn) {
        Ends();
        turn.Animation = m_In.I32();
    }
    void Body(action::PlayMotion& motion) {
        Ends();
        motion.Animation = m_In.I32();
        if (!Flag()) return;
        DirectionPair directions;
        directions.Origin = Point();
        directions.Destination = Point();
        motion.Directions = directions;
    }
    void Body(action::SetPose& pose) {
        int wanted = m_In.U8();
        int mode = m_In.U8();
        int check = m_In.U8();
        if (wanted >= PoseCount || mode > static_cast<int>(MoveMode::RunCreep) ||
            check > static_cast<int>(PoseCheck::TestFailed)) {
            m_In.Fail("pose out of range");
            return;
        }
        pose.Wanted = static_cast<Pose>(wanted);
        pose.Mode = static_cast<MoveMode>(mode);
        pose.Check = static_cast<PoseCheck>(check);
    }
    void Body(action::FireAt& fire) {
        FireRecord& record = fire.Fire;
        Start();
        record.PointMode = Flag();
        int mode = m_In.I32();
        if (mode < 0 || mode > static_cast<int>(FireMode::AimOptFire)) {
            m_In.Fail("fire mode out of range");
            return;
        }
        record.Mode = static_cast<FireMode>(mode);
        record.Target = Character();
        record.AimPoint = Point();
        record.AimPoseVector = Point();
    }
    void Body(action::FireAtCharacter& fire) {
        Ends();
        fire.Target = Character();
        ShotPlan plan;
        plan.AimAtOrigin = Flag();
        plan.Option = m_In.I32();
        plan.Offset = Point();
        fire.Plan = plan;
    }
    void Body(action::ThrowGrenade& grenade) {
        Start();
        grenade.Throw.Velocity = Point();
        grenade.Throw.DoNotSetup = m_In.U8();
    }
    void Body(action::LaunchGrenade& launch) {
        Start();
        if (Flag()) {
            LaunchRecord record;
            record.Angle = m_In.F32();
            record.GroundObjectId = m_In.I32();
            record.Ricochet = Flag();
            if (!std::isfinite(record.Angle)) m_In.Fail("launch angle out of range");
            launch.Launch = record;
        }
        launch.Snap = m_In.I32() != 0;
    }
    void Body(action::PlantMine& plant) {
        plant.Mode = m_In.I32();
        if (plant.Mode < 0 || plant.Mode > 2) m_In.Fail("mine mode out of range");
    }
    void Body(action::DisarmMine& disarm) { disarm.Mine = m_In.I32(); }
    void Body(action::Aim& aim) {
        Start();
        std::optional<FireMode> mode = FireModeOf(m_In.I32());
        if (!mode) {
            m_In.Fail("aim mode out of range");
            return;
        }
        aim.AimMode = *mode;
        aim.Option = m_In.U8();
    }
    void Body(action::Reload& reload) { reload.Launcher = m_In.I32() != 0; }
    void Body(action::PickUp& pickUp) { pickUp.GroundObject = m_In.I32(); }
    void Body(action::ThrowItem& thrown) {
        ItemThrowRecord& record = thrown.Throw;
        Ends();
        if (!Flag()) return;
        if (Flag()) {
            PlacedItem item = UnpackItem(m_In, m_Types);
            if (!item.Held) return;
            record.Thrown = CarriedItem(std::move(item.Held));
        }
        record.Velocity = Point();
        record.GroundObjectId = m_In.I32();
        record.Seed = m_In.U32();
    }
    void Body(action::UseItem& use) {
        use.PocketKind = m_In.I32();
        use.PutOn = Flag();
    }
    void Body(action::ApplyItem& apply) { apply.Effect = m_In.I32(); }
    void Body(action::UseDoor& door) {
        door.Door = m_In.I32();
        door.WantedState = m_In.I32();
    }
    void Body(action::UseSwitch& use) { use.Switch = m_In.U16(); }
    void Body(action::LadderUp& ladder) { Ladder(ladder.Climb, ladder.Ladder); }
    void Body(action::LadderDown& ladder) { Ladder(ladder.Climb, ladder.Ladder); }
    void Ladder(bool& climb, int& ladder) {
        Ends();
        climb = Flag();
        ladder = m_In.I32();
    }
    void Body(action::MeleeAttack& attack) {
        MeleeAttackRecord& melee = attack.Melee;
        melee.Move = m_In.I32();
        melee.Zone = m_In.I32();
        melee.Target = Character();
        melee.FirstRun = Flag();
        melee.Variant = m_In.I32();
    }
    void Body(action::ThrowKnife& knife) {
        knife.Target = Character();
        Start();
        knife.GroundObject = m_In.I32();
    }
    void Body(action::HitReaction& reaction) { reaction.Reaction = m_In.U8(); }
    void Body(action::Revive& revive) { revive.Patient = Character(); }
    void Body(action::ReLock& relock) { relock.ClearJam = Flag(); }
    void Body(action::WeaponCommand& command) {
        command.Command = m_In.I32();
        m_In.I32();
    }
    template <class T>
    void Body(T&) {}

    ByteReader& m_In;
    const ItemTypeLookup& m_Types;
    ActionNode* m_Node = nullptr;
};

}  // namespace

std::size_t PackActionNode(ByteWriter& out, const ActionNode& node) {
    std::size_t start = out.Offset();
    NodeWriter(out).Write(node);
    return out.Offset() - start;
}

std::optional<ActionNode> UnpackActionNode(ByteReader& in, const ItemTypeLookup& types) {
    return NodeReader(in, types).Read();
}

std::optional<ActionNode> UnpackActionNode(ByteReader& in) {
    return UnpackActionNode(in, GameItemTypes());
}

}  // namespace w9
