// A queued action in a save: the kind, the times and points of every node, then what the kind
// carries. One list of fields per kind drives both the writer and the reader, so that the two
// cannot disagree on what follows. Characters are kept as their ids, which name the same
// characters once the save is read; items that a node carries are written whole.
#include "save/records/action_record.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item_record.h"
#include "monster/actions/action_node.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {
namespace {

// The highest stored number of the modes a record names.
constexpr int LastMoveMode = static_cast<int>(MoveMode::RunCreep);
constexpr int LastFireMode = static_cast<int>(FireMode::Unavailable);

class FieldWriter {
public:
    static constexpr bool Reading = false;
    explicit FieldWriter(TextStream& out) : m_Out(out) {}

    void Key(std::string_view key) { m_Out.WriteKeyword(key); }
    void Int(int value) { m_Out.WriteInt(value); }
    void Id(std::int32_t value) { m_Out.WriteInt(value); }
    void Byte(bool value) { m_Out.WriteByte(value ? 1 : 0); }
    void Float(float value) { m_Out.WriteFloat(value); }
    void Point(const Vector3& value) { m_Out.WriteVector3(value); }
    template <class E>
    void Enum(E value, int, int) {
        m_Out.WriteInt(static_cast<int>(value));
    }
    void Character(MonsterId id) { m_Out.WriteInt(id ? id.Value : -1); }
    void Seed(std::uint32_t value) { m_Out.WriteInt(static_cast<std::int32_t>(value)); }
    void Text(const std::string& text) { m_Out.WriteQuoted(text); }
    // A keyword alone, present when the flag is set.
    void Mark(std::string_view key, bool set) {
        if (set) m_Out.WriteKeyword(key);
    }
    // A character as the members of sides are named: the quoted side and its id.
    void SideMember(MonsterId id) {
        const Monster* character = FindMonsterById(id, true);
        m_Out.WriteQuoted(fmt::format("Side {}", character ? character->SideIndex() : NoSide));
        m_Out.WriteKeyword("MonsterID");
        Character(id);
    }
    void Item(const CarriedItem& item) {
        m_Out.WriteKeyword("Item");
        m_Out.WriteByte(item ? 1 : 0);
        if (item) WriteItemRecord(*item.Get(), m_Out);
    }
    bool Ok() const { return true; }

private:
    TextStream& m_Out;
};

class FieldReader {
public:
    static constexpr bool Reading = true;
    explicit FieldReader(TextReader& in) : m_In(in) {}

    void Key(std::string_view key) {
        if (!m_In.TestKeyword(key)) m_Ok = false;
    }
    void Int(int& value) { value = m_In.GetInt(); }
    void Id(std::int32_t& value) { value = m_In.GetInt(); }
    void Byte(bool& value) { value = m_In.GetInt() != 0; }
    void Float(float& value) {
        value = m_In.GetFloat();
        if (!std::isfinite(value)) m_Ok = false;
    }
    void Point(Vector3& value) {
        value = m_In.GetVector3();
        if (!std::isfinite(value.X) || !std::isfinite(value.Y) || !std::isfinite(value.Z))
            m_Ok = false;
    }
    template <class E>
    void Enum(E& value, int low, int high) {
        int read = m_In.GetInt();
        if (read < low || read > high)
            m_Ok = false;
        else
            value = static_cast<E>(read);
    }
    void Character(MonsterId& id) {
        int read = m_In.GetInt();
        id = read >= 0 ? MonsterId(read) : MonsterId();
    }
    void Seed(std::uint32_t& value) { value = static_cast<std::uint32_t>(m_In.GetInt()); }
    void Mark(std::string_view key, bool& set) { set = m_In.TestKeyword(key); }
    void SideMember(MonsterId& id) {
        m_In.ReadDelimited();  // the side: the id alone names the character
        Key("MonsterID");
        Character(id);
    }
    void Item(CarriedItem& item) {
        Key("Item");
        if (m_In.GetInt() == 0) return;
        std::unique_ptr<w9::Item> read = ReadItemRecord(m_In);
        if (!read) m_Ok = false;
        item = CarriedItem(std::move(read));
    }
    bool Ok() const { return m_Ok; }
    TextReader& In() { return m_In; }

private:
    TextReader& m_In;
    bool m_Ok = true;
};

// What each kind carries behind "Options"; the kinds that carry nothing are passed over.
template <class Io, class T>
void FieldsOf(Io& io, T& data) {
    using Kind = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Kind, action::Move> || std::is_same_v<Kind, action::Turn>) {
        io.Int(data.Animation);
        io.Int(data.Group);
        io.Character(data.Blocker);
    } else if constexpr (std::is_same_v<Kind, action::PlayMotion>) {
        io.Int(data.Animation);
    } else if constexpr (std::is_same_v<Kind, action::SetPose>) {
        io.Key("Pose");
        if constexpr (Io::Reading) {
            // A pose that is none of the three is standing.
            int pose = io.In().GetInt();
            data.Wanted = pose >= 0 && pose < PoseCount ? static_cast<Pose>(pose) : Pose::Stand;
        } else {
            io.Int(static_cast<int>(data.Wanted));
        }
        io.Key("WalkType");
        io.Enum(data.Mode, 0, LastMoveMode);
        io.Key("Check");
        io.Enum(data.Check, 0, static_cast<int>(PoseCheck::TestFailed));
    } else if constexpr (std::is_same_v<Kind, action::Wait>) {
        io.Enum(data.WatchMode, -1, LastFireMode);
        io.Byte(data.Endless);
    } else if constexpr (std::is_same_v<Kind, action::FireAt>) {
        auto& fire = data.Fire;
        io.Byte(fire.PointMode);
        io.Enum(fire.Mode, -1, LastFireMode);
        io.Character(fire.Target);
        io.Point(fire.AimPoint);
        io.Point(fire.AimPoseVector);
        io.Mark("Repeat", fire.Repeat);
        bool unseen = !fire.SawTarget;
        io.Mark("Unseen", unseen);
        if constexpr (Io::Reading) fire.SawTarget = !unseen;
    } else if constexpr (std::is_same_v<Kind, action::FireAtCharacter>) {
        io.SideMember(data.Target);
    } else if constexpr (std::is_same_v<Kind, action::ThrowGrenade>) {
        io.Point(data.Throw.Velocity);
        io.Key("DoNotSetup");
        io.Id(data.Throw.DoNotSetup);
    } else if constexpr (std::is_same_v<Kind, action::LaunchGrenade>) {
        io.Mark("Snap", data.Snap);
    } else if constexpr (std::is_same_v<Kind, action::PlantMine>) {
        io.Int(data.Mode);
        io.Id(data.Mine);
    } else if constexpr (std::is_same_v<Kind, action::DisarmMine>) {
        io.Id(data.Mine);
    } else if constexpr (std::is_same_v<Kind, action::Aim>) {
        io.Enum(data.AimMode, -1, LastFireMode);
        io.Int(data.Option);
    } else if constexpr (std::is_same_v<Kind, action::Reload>) {
        io.Byte(data.Launcher);
        io.Byte(data.SoundPlayed);
    } else if constexpr (std::is_same_v<Kind, action::PickUp>) {
        io.Key("GroundObjectID");
        io.Id(data.GroundObject);
        io.Id(data.NamedObject);
    } else if constexpr (std::is_same_v<Kind, action::ThrowItem>) {
        auto& thrown = data.Throw;
        io.Item(thrown.Thrown);
        io.Key("GroundObjectID");
        io.Id(thrown.GroundObjectId);
        io.Point(thrown.Velocity);
        io.Id(thrown.PlaceholderId);
        io.Seed(thrown.Seed);
        io.Byte(thrown.PlannedCopy);
    } else if constexpr (std::is_same_v<Kind, action::UseItem>) {
        io.Int(data.PocketKind);
        io.Byte(data.PutOn);
    } else if constexpr (std::is_same_v<Kind, action::ApplyItem>) {
        io.Int(data.Effect);
    } else if constexpr (std::is_same_v<Kind, action::UseDoor>) {
        io.Int(data.Door);
        io.Int(data.WantedState);
    } else if constexpr (std::is_same_v<Kind, action::UseSwitch>) {
        io.Int(data.Switch);
    } else if constexpr (std::is_same_v<Kind, action::LadderUp> ||
                         std::is_same_v<Kind, action::LadderDown>) {
        io.Byte(data.Climb);
        io.Int(data.Ladder);
    } else if constexpr (std::is_same_v<Kind, action::MeleeAttack>) {
        auto& melee = data.Melee;
        io.Int(melee.Move);
        io.Int(melee.Zone);
        io.Character(melee.Target);
        io.Byte(melee.FirstRun);
        io.Int(melee.Variant);
    } else if constexpr (std::is_same_v<Kind, action::ThrowKnife>) {
        if constexpr (Io::Reading) {
            // Without its key the slot stays empty and the number is passed over.
            if (io.In().TestKeyword("MonsterGUMID"))
                io.Character(data.Target);
            else
                io.In().GetInt();
        } else {
            io.Key("MonsterGUMID");
            io.Character(data.Target);
        }
        io.Id(data.GroundObject);
    } else if constexpr (std::is_same_v<Kind, action::MeetCharacter>) {
        io.SideMember(data.Partner);
    } else if constexpr (std::is_same_v<Kind, action::Speak>) {
        if constexpr (Io::Reading)
            data.Text = io.In().ReadDelimited();
        else
            io.Text(data.Text);
    } else if constexpr (std::is_same_v<Kind, action::HitReaction>) {
        io.Int(data.Reaction);
    } else if constexpr (std::is_same_v<Kind, action::Revive>) {
        io.SideMember(data.Patient);
        io.Byte(data.FirstCall);
    } else if constexpr (std::is_same_v<Kind, action::TalkTo>) {
        io.SideMember(data.Partner);
        io.Int(data.Turns);
    } else if constexpr (std::is_same_v<Kind, action::CustomAction>) {
        io.Key("ActionAUID");
        io.Int(data.Node);
    } else if constexpr (std::is_same_v<Kind, action::ReLock>) {
        io.Byte(data.ClearJam);
    } else if constexpr (std::is_same_v<Kind, action::MoveItem>) {
        auto& move = data.Move;
        io.Int(move.CellX);
        io.Int(move.CellY);
        io.Byte(move.Take);
        io.Int(move.PanelValue);
        io.Int(move.PocketKind);
    } else if constexpr (std::is_same_v<Kind, action::WeaponCommand>) {
        io.Int(data.Command);
    } else if constexpr (std::is_same_v<Kind, action::Pause>) {
        io.Character(data.WaitedFor);
    }
}

// Whether the kind carries anything behind "Options".
template <class T>
constexpr bool HasFields() {
    return !std::is_empty_v<T>;
}

// The part of a kind that may be missing: a PlayMotion's turn, a round's plan, a launch that
// has not yet left.
template <class Io, class T>
void SecondSlot(Io& io, T& data) {
    using Kind = std::remove_const_t<T>;
    auto slot = [&](auto& optional, auto fields) {
        if constexpr (Io::Reading) {
            if (!io.In().TestKeyword("Options1")) return;
            if (io.In().TestKeyword("NULL")) return;
            fields(optional.emplace());
        } else {
            if (!optional) return;
            io.Key("Options1");
            fields(*optional);
        }
    };
    if constexpr (std::is_same_v<Kind, action::PlayMotion>) {
        slot(data.Directions, [&](auto& turn) {
            io.Key("OriginAngle");
            io.Point(turn.Origin);
            io.Key("DestinationAngle");
            io.Point(turn.Destination);
        });
    } else if constexpr (std::is_same_v<Kind, action::FireAtCharacter>) {
        slot(data.Plan, [&](auto& plan) {
            io.Byte(plan.AimAtOrigin);
            io.Id(plan.Option);
            io.Point(plan.Offset);
        });
    } else if constexpr (std::is_same_v<Kind, action::CustomAction>) {
        // The word of a graph marker.
        if constexpr (Io::Reading) {
            if (io.In().TestKeyword("Options1")) io.Int(data.Action);
        } else if (data.Action != 0) {
            io.Key("Options1");
            io.Int(data.Action);
        }
    } else if constexpr (std::is_same_v<Kind, action::WeaponCommand>) {
        // A menu command given while planning: four bare integers, and a fifth, the conversion's
        // place, for a conversion.
        slot(data.Menu, [&](auto& menu) {
            io.Int(menu.Command);
            io.Int(menu.PocketKind);
            io.Int(menu.ItemId);
            io.Int(menu.ItemSerial);
            if (menu.Command == MenuCommandRecord::ConvertCommand) io.Int(menu.Conversion);
        });
    } else if constexpr (std::is_same_v<Kind, action::LaunchGrenade>) {
        slot(data.Launch, [&](auto& launch) {
            io.Key("Angle");
            io.Float(launch.Angle);
            io.Key("Ricochet");
            io.Byte(launch.Ricochet);
            // The round's object is made anew when it leaves.
            if constexpr (Io::Reading) launch.GroundObjectId = -1;
        });
    }
}

// A node of the kind with that kind's flags, for the stored number.
ActionData MakeData(int kind) {
    ActionData data;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((kind == static_cast<int>(I) ? void(data.emplace<I>()) : void()), ...);
    }
    (std::make_index_sequence<std::variant_size_v<ActionData>>{});
    return data;
}

}  // namespace

void WriteActionRecord(const ActionNode& node, TextStream& out) {
    FieldWriter io(out);
    io.Key("WType");
    io.Int(static_cast<int>(node.Kind()));
    io.Key("Time");
    io.Float(node.Remaining);
    io.Key("Origin");
    io.Point(node.Origin);
    io.Key("Destination");
    io.Point(node.Destination);
    std::visit(
        [&](const auto& data) {
            using Kind = std::remove_const_t<std::remove_reference_t<decltype(data)>>;
            io.Key("Options");
            io.Int(HasFields<Kind>() ? 1 : 0);
            if constexpr (HasFields<Kind>()) FieldsOf(io, data);
            SecondSlot(io, data);
        },
        node.Data);
    io.Key("InitTime");
    io.Float(node.Total);
    io.Key("Breakable");
    io.Byte(node.Divisible);
    io.Key("Deletable");
    io.Byte(node.Cancellable);
}

bool ReadActionRecord(ActionNode& node, TextReader& in, Monster*) {
    FieldReader io(in);
    if (!in.TestKeyword("WType")) return false;
    int kind = in.GetInt();
    if (!IsActionKind(kind)) return false;
    node = ActionNode(MakeData(kind));
    io.Key("Time");
    io.Float(node.Remaining);
    io.Key("Origin");
    io.Point(node.Origin);
    io.Key("Destination");
    io.Point(node.Destination);
    io.Key("Options");
    bool filled = in.GetInt() != 0;
    std::visit(
        [&](auto& data) {
            using Kind = std::remove_reference_t<decltype(data)>;
            if constexpr (HasFields<Kind>())
                if (filled) FieldsOf(io, data);
            SecondSlot(io, data);
        },
        node.Data);
    io.Key("InitTime");
    io.Float(node.Total);
    io.Key("Breakable");
    io.Byte(node.Divisible);
    io.Key("Deletable");
    io.Byte(node.Cancellable);
    return io.Ok();
}

}  // namespace w9
