// A character in a save. The record is two rows of keys, the basic one and the details behind
// "DetailedInformation"; each row is a table of key, writer and reader, so that the two
// directions keep one order. Characters that a record names are kept as their ids, which name the
// same characters once every record is read.
#include "save/records/character_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "ai/actiongraph/action_graph_runner.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/body_record.h"
#include "items/item_record.h"
#include "items/pocket_layouts.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/animation/motion_data.h"
#include "model/model_instance.h"
#include "monster/files/character_loading.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/ground_object.h"
#include "physics/ground_object_records.h"
#include "quest/key_places.h"
#include "save/records/action_record.h"
#include "save/records/camera_records.h"

namespace w9 {
namespace {

// Full familiarity with a weapon type.
constexpr int MaxAdoption = 100;

// A queue longer than this is no queue a game makes.
constexpr int MaxSavedActions = 4096;
constexpr int MaxSavedBlockers = 256;
constexpr int SightTableSize = 16;
// More blades than a body has room for.
constexpr int MaxStuckKnives = 64;

bool Finite(float value) { return std::isfinite(value); }
bool Finite(const Vector3& v) { return Finite(v.X) && Finite(v.Y) && Finite(v.Z); }

bool ReadFloat(TextReader& in, float& out) {
    out = in.GetFloat();
    return Finite(out);
}
bool ReadPoint(TextReader& in, Vector3& out) {
    out = in.GetVector3();
    return Finite(out);
}
// An int within [low, high].
bool ReadInt(TextReader& in, int& out, int low, int high) {
    out = in.GetInt();
    return out >= low && out <= high;
}
MonsterId ReadId(TextReader& in) {
    int id = in.GetInt();
    return id >= 0 ? MonsterId(id) : MonsterId();
}
void WriteId(TextStream& out, MonsterId id) { out.WriteInt(id ? id.Value : -1); }

// What the reading of one record knows.
struct ReadState {
    bool Basic = false;
};

// One key of a row: written when Has says so (always without Has), read when present; a key
// that is not Optional must be there. A key without a writer is only read (older saves).
struct RecordKey {
    std::string_view Key;
    void (*Write)(const Monster& character, TextStream& out) = nullptr;
    bool (*Read)(Monster& character, TextReader& in, const ReadState& state) = nullptr;
    bool Optional = false;
    bool (*Has)(const Monster& character) = nullptr;
};

void WriteRow(std::span<const RecordKey> row, const Monster& character, TextStream& out) {
    for (const RecordKey& key : row) {
        if (!key.Write || (key.Has && !key.Has(character))) continue;
        out.WriteKeyword(key.Key);
        key.Write(character, out);
    }
}

bool ReadRow(std::span<const RecordKey> row, Monster& character, TextReader& in,
             const ReadState& state) {
    for (const RecordKey& key : row) {
        if (in.TestKeyword(key.Key)) {
            if (!key.Read(character, in, state)) return false;
        } else if (!key.Optional && !key.Has && key.Write) {
            return false;
        }
    }
    return true;
}

// The remembered camera view, in the camera's own record: its kind is the record's status.
void WriteCameraView(const CameraViewRecord& view, TextStream& out) {
    WriteCameraPose({view.Eye, view.Angles, static_cast<int>(view.Kind), view.HasSecond,
                     view.SecondEye, view.SecondAngles},
                    out);
}

bool ReadCameraView(CameraViewRecord& view, TextReader& in) {
    CameraPoseRecord pose;
    if (!ReadCameraPose(pose, in)) return false;
    if (pose.Status < 0 || pose.Status > static_cast<int>(RememberedViewKind::Relative))
        return false;
    view = {pose.Pos,
            pose.Angle,
            static_cast<RememberedViewKind>(pose.Status),
            pose.AutomaticOffsetValid,
            pose.AutomaticPos,
            pose.AutomaticAngle};
    return true;
}

// The blockers as the members of sides are named: the quoted side and the id.
void WriteBlockers(const Monster& c, TextStream& out) {
    std::vector<const Monster*> blockers;
    for (MonsterId id : c.HandlingBlockers())
        if (const Monster* blocker = FindMonsterById(id, true)) blockers.push_back(blocker);
    out.WriteInt(static_cast<int>(blockers.size()));
    for (const Monster* blocker : blockers) {
        out.WriteKeyword("Blocker");
        out.WriteQuoted(fmt::format("Side {}", blocker->SideIndex()));
        WriteId(out, blocker->Id());
    }
}

bool ReadBlockerList(TextReader& in, std::vector<MonsterId>& blockers) {
    int count = 0;
    if (!ReadInt(in, count, 0, MaxSavedBlockers)) return false;
    for (int i = 0; i < count; ++i) {
        if (!in.TestKeyword("Blocker")) return false;
        in.ReadDelimited();  // the side: the id alone names the character
        if (MonsterId id = ReadId(in)) blockers.push_back(id);
    }
    return true;
}

void WriteQueue(const Monster& c, TextStream& out) {
    out.WriteKeyword("ActionsCount");
    out.WriteInt(static_cast<int>(c.Actions().size()));
    for (const ActionNode& node : c.Actions()) WriteActionRecord(node, out);
}

bool ReadQueue(Monster& c, TextReader& in) {
    int count = 0;
    if (!in.TestKeyword("ActionsCount") || !ReadInt(in, count, 0, MaxSavedActions)) return false;
    ActionList& queue = c.Actions();
    queue.clear();
    for (int i = 0; i < count; ++i) {
        ActionNode& node = queue.emplace_back();
        if (!ReadActionRecord(node, in, &c)) return false;
    }
    return true;
}

// The viewers noticing the character, then its cached light.
void WriteSightCache(const Monster& c, TextStream& out) {
    const VisibilityCache& cache = c.Visibility();
    for (const SeeMeEntry& entry : cache.SeeMeInfo) {
        if (!entry.Viewer) continue;
        out.WriteKeyword("Spec");
        out.WriteFloat(entry.TimeToNotice);
        out.WriteFloat(entry.Unrefreshed);
        out.WriteByte(entry.Refreshed ? 1 : 0);
        WriteId(out, entry.Viewer);
    }
    out.WriteVector3(cache.LightPosition);
    out.WriteInt(cache.DetectionPose);
    out.WriteInt(cache.DetectionMoveMode);
    out.WriteByte(cache.LightDirty ? 1 : 0);
    out.WriteFloat(cache.StaticLight);
    out.WriteFloat(cache.DynamicLight);
    out.WriteVector3(cache.MovedPosition);
}

bool ReadSightCache(Monster& c, TextReader& in) {
    VisibilityCache& cache = c.Visibility();
    cache.SeeMeInfo.clear();
    // "SeenBy" is the entry's key in saves of earlier builds.
    while (in.TestKeyword("Spec") || in.TestKeyword("SeenBy")) {
        SeeMeEntry entry;
        if (!ReadFloat(in, entry.TimeToNotice) || !ReadFloat(in, entry.Unrefreshed)) return false;
        entry.Refreshed = in.GetInt() != 0;
        entry.Viewer = ReadId(in);
        cache.SeeMeInfo.push_back(entry);
    }
    if (!ReadPoint(in, cache.LightPosition)) return false;
    cache.DetectionPose = in.GetInt();
    cache.DetectionMoveMode = in.GetInt();
    // The light as it was measured where the character stands: a loaded game sees it as the
    // saved one did.
    cache.LightDirty = in.GetInt() != 0;
    if (!ReadFloat(in, cache.StaticLight) || !ReadFloat(in, cache.DynamicLight)) return false;
    return ReadPoint(in, cache.MovedPosition);
}

// The flags and the shown flag of the body model. The model of the item in the hands is made
// anew from the item, so its flags are only read (older saves).
void WriteModelFlags(const Monster& c, TextStream& out) {
    const ModelInstance& model = *c.Model();
    out.WriteInt(model.ObjectFlags);
    out.WriteKeyword("Visible");
    out.WriteByte(model.Visible ? 1 : 0);
}

// Taken only by the models the character has.
bool ReadModelFlags(Monster& c, TextReader& in) {
    int flags = in.GetInt();
    if (!in.TestKeyword("Visible")) return false;
    bool visible = in.GetInt() != 0;
    ModelInstance* model = c.Model();
    if (model) {
        model->ObjectFlags = flags;
        model->Visible = visible;
    }
    if (!in.TestKeyword("InHandsFlags")) return true;
    int handFlags = in.GetInt();
    if (!in.TestKeyword("InHandsVisible")) return false;
    bool handVisible = in.GetInt() != 0;
    if (ModelInstance* hand = model ? c.HandModel() : nullptr) {
        hand->ObjectFlags = handFlags;
        hand->Visible = handVisible;
    }
    return true;
}

// The animation the body plays, stage by stage; only a body with a skinned model has one.
void WriteMotion(const Monster& c, TextStream& out) {
    const ModelInstance* model = c.Model();
    if (model && model->Actor) c.Motion()->Save(out, model->Actor.get());
}

bool ReadMotion(Monster& c, TextReader& in) {
    if (!in.TestKeyword("MotionData", false)) return true;
    MotionData* motion = c.Motion();
    motion->Load(in);
    ModelInstance* model = c.Model();
    if (!model || !model->Actor) {
        motion->Clear();
        return true;
    }
    // Stages whose clip the model no longer has are dropped.
    motion->ResolveClips(
        [model](std::string_view name) { return model->FindAnimation(name, 0, false); });
    c.NeedsAnimationUpdate = true;
    return true;
}

// The knives stuck in the body, each as the object it is on the ground, at its bone.
void WriteKnives(const Monster& c, TextStream& out) {
    std::vector<const StuckKnife*> knives;
    for (const StuckKnife& knife : c.Knives())
        if (knife.Object && knife.Object->GetItem()) knives.push_back(&knife);
    if (knives.empty()) return;
    out.WriteKeyword("Knives");
    out.WriteKeyword("Objects");
    out.WriteKeyword("Count");
    out.WriteInt(static_cast<int>(knives.size()));
    for (const StuckKnife* knife : knives) {
        out.WriteKeyword("ObjectData");
        WriteItemRecord(*knife->Object->GetItem(), out);
        knife->Object->Save(out);
        out.WriteKeyword("Bone");
        out.WriteInt(knife->Bone);
        out.WriteMatrix(knife->Offset);
    }
}

bool ReadKnives(Monster& c, TextReader& in) {
    if (!in.TestKeyword("Knives")) return true;
    in.TestKeyword("Objects");
    if (!in.TestKeyword("Count")) return false;
    int count = in.GetInt();
    if (count < 0 || count > MaxStuckKnives) return false;
    for (int i = 0; i < count; ++i) {
        if (!in.TestKeyword("ObjectData")) return false;
        std::unique_ptr<Item> item = ReadItemRecord(in);
        if (!item) return false;
        std::string model = GroundModelOf(*item);
        auto knife = std::make_unique<GroundObject>(Vector3{}, model, std::move(item), true);
        knife->Load(in);
        if (!in.TestKeyword("Bone")) return false;
        int bone = in.GetInt();
        Matrix4 offset = in.ReadMatrix();
        if (bone <= 0 || !in.HasMoreData()) return false;
        c.RestoreStuckKnife(std::move(knife), bone, offset);
    }
    return true;
}

const std::string* KeyPlaceName(const Monster& c) {
    KeyPlaceList* places = Installed<KeyPlaceList>::Find();
    const KeyPlace* place = places ? places->FindById(c.CurrentKeyPlace) : nullptr;
    return place ? &place->Name : nullptr;
}

template <std::size_t N, class T>
void WriteFloats(TextStream& out, const std::array<T, N>& values) {
    for (float value : values) out.WriteFloat(value);
}
template <std::size_t N>
bool ReadFloats(TextReader& in, std::array<float, N>& values) {
    for (float& value : values)
        if (!ReadFloat(in, value)) return false;
    return true;
}

// The basic record, after the body's place.
const RecordKey BasicRow[] = {
    {"GUMID", [](const Monster& c, TextStream& out) { WriteId(out, c.Id()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         MonsterId id = ReadId(in);
         MonsterRegistry* registry = Characters();
         return id && registry && registry->Renumber(c, id);
     }},
    {"m_Id", [](const Monster& c, TextStream& out) { out.WriteInt(c.BodyId()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetBodyId(in.GetInt());
         return true;
     }},
    {"SideIndex", [](const Monster& c, TextStream& out) { out.WriteInt(c.SideIndex()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         int side = in.GetInt();
         if (side != NoSide && (side < 0 || side >= MaxSides)) return false;
         c.SetSideIndex(side);
         return true;
     }},
    // Kept by a fallen mercenary, who holds his number and portrait in the squad by it.
    {"FormerSideIndex",
     [](const Monster& c, TextStream& out) { out.WriteInt(c.FormerSideIndex()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         int side = in.GetInt();
         if (side != NoSide && (side < 0 || side >= MaxSides)) return false;
         c.SetFormerSideIndex(side);
         return true;
     },
     true, [](const Monster& c) { return c.FormerSideIndex() != NoSide; }},
    {"SideType", [](const Monster& c, TextStream& out) { out.WriteInt(c.SideType()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetSideType(in.GetInt());
         return true;
     }},
    {"InitialSideType",
     [](const Monster& c, TextStream& out) { out.WriteInt(c.InitialSideType()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetInitialSideType(in.GetInt());
         return true;
     },
     true},
    {"TempNPC", [](const Monster& c, TextStream& out) { out.WriteByte(c.TempNpc ? 1 : 0); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.TempNpc = in.GetInt() != 0;
         return true;
     },
     true},
    {"QuestSide",
     [](const Monster& c, TextStream& out) { out.WriteInt(static_cast<int>(c.QuestSide())); },
     [](Monster& c, TextReader& in, const ReadState&) {
         int side = 0;
         if (!ReadInt(in, side, static_cast<int>(GlobalSide::Player),
                      static_cast<int>(GlobalSide::Side7)))
             return false;
         c.SetQuestSide(static_cast<GlobalSide>(side));
         return true;
     }},
    {"IsNPCWithSide",
     [](const Monster& c, TextStream& out) { out.WriteByte(c.IsNpcWithSide ? 1 : 0); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.IsNpcWithSide = in.GetInt() != 0;
         return true;
     },
     true},
    {"Attitudes",
     [](const Monster& c, TextStream& out) {
         for (Relation relation : c.SideAttitudes()) out.WriteInt(static_cast<int>(relation));
     },
     [](Monster& c, TextReader& in, const ReadState&) {
         std::array<Relation, GlobalSideCount> attitudes{};
         for (Relation& relation : attitudes) {
             int value = 0;
             if (!ReadInt(in, value, 0, static_cast<int>(Relation::None))) return false;
             relation = static_cast<Relation>(value);
         }
         c.SetSideAttitudes(attitudes);
         return true;
     }},
    {"BodyInfo", [](const Monster& c, TextStream& out) { WriteBodyInfo(c.Body(), out); },
     [](Monster& c, TextReader& in, const ReadState&) { return ReadBodyInfo(c.Body(), in); }},
    {"DeathAnim", [](const Monster& c, TextStream& out) { out.WriteInt(c.DeathAnim()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetDeathAnim(in.GetInt());
         return true;
     },
     true},
    {"Inventory",
     [](const Monster& c, TextStream& out) {
         WriteContainerRecord(*c.Inventory(), DollLayoutSlot, out);
         out.WriteKeyword("EndOfInventory");
     },
     [](Monster& c, TextReader& in, const ReadState& state) {
         if (state.Basic) return in.FindKeyword("EndOfInventory");
         std::unique_ptr<ItemContainer> inventory = ReadContainerRecord(in);
         if (!inventory || !in.TestKeyword("EndOfInventory")) return false;
         c.SetInventory(std::move(inventory));
         return true;
     },
     false, [](const Monster& c) { return c.Inventory() != nullptr; }},
    {"AssignedToGroup",
     [](const Monster& c, TextStream& out) { out.WriteInt(c.AssignedToGroup()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetAssignedToGroup(in.GetInt());
         return true;
     }},
    {"Name", [](const Monster& c, TextStream& out) { out.WriteQuoted(c.Name()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetName(in.ReadDelimited());
         return true;
     }},
    {"IsAimingPoint",
     [](const Monster& c, TextStream& out) { out.WriteByte(c.IsAimingPoint ? 1 : 0); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.IsAimingPoint = in.GetInt() != 0;
         return true;
     }},
    {"CursorAimingType",
     [](const Monster& c, TextStream& out) { out.WriteInt(static_cast<int>(c.CursorAimingType)); },
     [](Monster& c, TextReader& in, const ReadState&) {
         int mode = 0;
         if (!ReadInt(in, mode, -1, static_cast<int>(FireMode::Unavailable))) return false;
         c.CursorAimingType = static_cast<FireMode>(mode);
         return true;
     }},
    {"CursorBurstType",
     [](const Monster& c, TextStream& out) { out.WriteInt(static_cast<int>(c.CursorBurstType)); },
     [](Monster& c, TextReader& in, const ReadState&) {
         int mode = 0;
         if (!ReadInt(in, mode, -1, static_cast<int>(TriggerMode::None))) return false;
         c.CursorBurstType = static_cast<TriggerMode>(mode);
         return true;
     }},
    {"AimingType",
     [](const Monster& c, TextStream& out) { out.WriteInt(static_cast<int>(c.AimMode())); },
     [](Monster& c, TextReader& in, const ReadState&) {
         int mode = 0;
         if (!ReadInt(in, mode, -1, static_cast<int>(FireMode::Unavailable))) return false;
         c.SetAimModeOnly(static_cast<FireMode>(mode));
         return true;
     }},
    {"BurstType",
     [](const Monster& c, TextStream& out) { out.WriteInt(static_cast<int>(c.AimTriggerMode)); },
     [](Monster& c, TextReader& in, const ReadState&) {
         int mode = 0;
         if (!ReadInt(in, mode, -1, static_cast<int>(TriggerMode::None))) return false;
         c.AimTriggerMode = static_cast<TriggerMode>(mode);
         return true;
     }},
    {"AimingDest", [](const Monster& c, TextStream& out) { out.WriteVector3(c.AimPoint()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         Vector3 point;
         if (!ReadPoint(in, point)) return false;
         c.SetAimPoint(point);
         return true;
     }},
    {"AimingFixDest",
     [](const Monster& c, TextStream& out) {
         out.WriteVector3(c.AimPoseVector);
         out.WriteInt(c.AimPoseState);
     },
     [](Monster& c, TextReader& in, const ReadState&) {
         if (!ReadPoint(in, c.AimPoseVector)) return false;
         c.AimPoseState = in.GetInt();
         return true;
     },
     true},
    {"AimedInfo",
     [](const Monster& c, TextStream& out) { out.WriteByte(c.WeaponRaised() ? 1 : 0); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetWeaponRaised(in.GetInt() != 0);
         return true;
     },
     true},
    {"SkillInfo", [](const Monster& c, TextStream& out) { c.Skills().Save(out); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.Skills().Load(in);
         return true;
     }},
    {"HearVisCam", [](const Monster& c, TextStream& out) { WriteFloats(out, c.HearVisCam); },
     [](Monster& c, TextReader& in, const ReadState&) { return ReadFloats(in, c.HearVisCam); },
     true},
    {"StatsInfo", [](const Monster& c, TextStream& out) { c.Stats().Save(out); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.Stats().Load(in);
         return true;
     },
     true},
    {"Value", [](const Monster& c, TextStream& out) { out.WriteFloat(c.Value); },
     [](Monster& c, TextReader& in, const ReadState&) { return ReadFloat(in, c.Value); }},
    {"Experience", [](const Monster& c, TextStream& out) { out.WriteFloat(c.Experience); },
     [](Monster& c, TextReader& in, const ReadState&) { return ReadFloat(in, c.Experience); }},
    {"DeathEvent", [](const Monster& c, TextStream& out) { out.WriteQuoted(c.DeathEvent()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetDeathEvent(in.ReadDelimited());
         return true;
     },
     false, [](const Monster& c) { return !c.DeathEvent().empty(); }},
    {"RoomName", [](const Monster& c, TextStream& out) { out.WriteQuoted(c.RoomName()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetRoomName(in.ReadDelimited());
         return true;
     },
     false, [](const Monster& c) { return !c.RoomName().empty(); }},
    {"LastAnimationState",
     [](const Monster& c, TextStream& out) { out.WriteInt(c.LastAnimationState()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetLastAnimationState(in.GetInt());
         return true;
     }},
    {"FaceMapName", [](const Monster& c, TextStream& out) { out.WriteQuoted(c.FaceMapName()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         std::string face = in.ReadDelimited();
         c.LoadFacePictures(face);
         if (c.FaceMapName() != face) return false;  // a name that leaves the picture folders
         c.LoadDummyPictures(face);
         c.LoadLargeFace(face);
         return true;
     },
     false, [](const Monster& c) { return !c.FaceMapName().empty(); }},
    {"ININame", [](const Monster& c, TextStream& out) { out.WriteQuoted(c.IniName()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         if (!c.SetIniName(in.ReadDelimited())) return false;
         LoadBiography(c);
         return true;
     },
     false, [](const Monster& c) { return !c.IniName().empty(); }},
    {"Selected", [](const Monster& c, TextStream& out) { out.WriteByte(c.Selected() ? 1 : 0); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetSelected(in.GetInt() != 0);
         return true;
     }},
    {"ResourceDecreaseDuringSleep",
     [](const Monster& c, TextStream& out) { out.WriteFloat(c.ResourceDecreaseDuringSleep); },
     [](Monster& c, TextReader& in, const ReadState&) {
         return ReadFloat(in, c.ResourceDecreaseDuringSleep);
     }},
    {"WeaponAdoptationList",
     [](const Monster& c, TextStream& out) {
         for (const auto& [type, value] : c.WeaponAdoptationList) {
             out.WriteInt(type);
             out.WriteInt(value);
         }
         out.WriteKeyword("END_WAL");
         out.WriteInt(c.AttitudeState);
     },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.WeaponAdoptationList.clear();
         while (!in.TestKeyword("END_WAL")) {
             if (!in.HasMoreData()) return false;
             int type = in.GetInt();
             // Familiarity is a share of 100 at most; a stored value beyond it is cut.
             c.WeaponAdoptationList[type] = std::clamp(in.GetInt(), 0, MaxAdoption);
         }
         c.AttitudeState = in.GetInt();
         return true;
     },
     true},
    {"ManualCBID",
     [](const Monster& c, TextStream& out) {
         out.WriteInt(c.ManualZone());
         out.WriteInt(c.ManualFloor());
     },
     [](Monster& c, TextReader& in, const ReadState&) {
         int zone = in.GetInt();
         int floor = in.GetInt();
         // A zone that the loaded level does not have is no choice.
         Level* level = CurrentLevel();
         int zones = level ? static_cast<int>(level->Visibility().Buildings().size()) : 0;
         c.SetManualZone(zone >= 0 && zone < zones ? zone : -1, floor);
         return true;
     },
     true},
};

// The details: what matters only in the loaded level.
const RecordKey DetailRow[] = {
    {"ActionGraph", WriteCharacterGraph,
     [](Monster& c, TextReader& in, const ReadState&) { return ReadCharacterGraph(c, in); }},
    {"OnLadderID", [](const Monster& c, TextStream& out) { out.WriteInt(c.OnLadderId()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetOnLadderId(in.GetInt());
         return true;
     },
     true},
    {"CurrentPose",
     [](const Monster& c, TextStream& out) { out.WriteInt(static_cast<int>(c.CurrentPose())); },
     [](Monster& c, TextReader& in, const ReadState&) {
         // A pose that is none of the three is standing.
         int pose = in.GetInt();
         c.SetPoseNow(pose >= 0 && pose < PoseCount ? static_cast<Pose>(pose) : Pose::Stand,
                      c.CurWalkType());
         return true;
     }},
    {"m_CurWalkType",
     [](const Monster& c, TextStream& out) { out.WriteInt(static_cast<int>(c.CurWalkType())); },
     [](Monster& c, TextReader& in, const ReadState&) {
         int mode = 0;
         if (!ReadInt(in, mode, 0, static_cast<int>(MoveMode::RunCreep))) return false;
         c.SetWalkType(static_cast<MoveMode>(mode));
         return true;
     }},
    {"DrawNameThisFrame", nullptr,
     [](Monster&, TextReader& in, const ReadState&) {
         in.GetInt();
         return true;
     },
     true},
    {"MoveFreely", [](const Monster& c, TextStream& out) { out.WriteByte(c.MoveFreely() ? 1 : 0); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.SetMoveFreely(in.GetInt() != 0);
         return true;
     }},
    {"Adrenaline", [](const Monster& c, TextStream& out) { WriteFloats(out, c.Adrenaline()); },
     [](Monster& c, TextReader& in, const ReadState&) {
         std::array<float, AdrenalineValueCount> values{};
         if (!ReadFloats(in, values)) return false;
         c.SetAdrenaline(values);
         return true;
     },
     true},
    {"Actions", WriteQueue,
     [](Monster& c, TextReader& in, const ReadState&) { return ReadQueue(c, in); }},
    {"LastPerformedAction",
     [](const Monster& c, TextStream& out) {
         out.WriteInt(static_cast<int>(c.LastPerformedAction()));
     },
     [](Monster& c, TextReader& in, const ReadState&) {
         int kind = in.GetInt();
         if (!IsActionKind(kind)) return false;
         c.SetLastPerformedAction(static_cast<ActionKind>(kind));
         return true;
     }},
    {"LastTimeSinceIWasSeen",
     [](const Monster& c, TextStream& out) {
         for (int side = 0; side < SightTableSize; ++side) out.WriteFloat(c.TimeSinceSeenBy(side));
     },
     [](Monster& c, TextReader& in, const ReadState&) {
         for (int side = 0; side < SightTableSize; ++side) {
             float seconds = 0;
             if (!ReadFloat(in, seconds)) return false;
             c.SetTimeSinceSeenBy(side, seconds);
         }
         return true;
     }},
    {"SpottedBy",
     [](const Monster& c, TextStream& out) {
         for (int side = 0; side < SightTableSize; ++side) {
             WriteId(out, c.SpottedBy(side));
             out.WriteByte(c.VisibleToSide(side) ? 1 : 0);
         }
     },
     [](Monster& c, TextReader& in, const ReadState&) {
         for (int side = 0; side < SightTableSize; ++side) {
             c.SetSpottedBy(side, ReadId(in));
             c.StoreVisibleToSide(side, in.GetInt() != 0);
         }
         return true;
     },
     true},
    {"BlockedBy", nullptr,
     [](Monster&, TextReader& in, const ReadState&) {
         std::vector<MonsterId> passed;
         return ReadBlockerList(in, passed);
     },
     true},
    {"HandlingBlocker", WriteBlockers,
     [](Monster& c, TextReader& in, const ReadState&) {
         std::vector<MonsterId> blockers;
         if (!ReadBlockerList(in, blockers)) return false;
         c.PutBackBlockers(std::move(blockers));
         return true;
     }},
    {"PerformIdleChecks",
     [](const Monster& c, TextStream& out) { out.WriteFloat(c.PerformIdleChecks); },
     [](Monster& c, TextReader& in, const ReadState&) {
         return ReadFloat(in, c.PerformIdleChecks);
     }},
    {"CurPlace", [](const Monster& c, TextStream& out) { out.WriteQuoted(*KeyPlaceName(c)); },
     [](Monster& c, TextReader& in, const ReadState&) {
         std::string name = in.ReadDelimited();
         KeyPlaceList* places = Installed<KeyPlaceList>::Find();
         const KeyPlace* place = places ? places->Find(name) : nullptr;
         c.CurrentKeyPlace = place ? place->Id : -1;
         return true;
     },
     false, [](const Monster& c) { return KeyPlaceName(c) != nullptr; }},
    {"ExplDistance", [](const Monster& c, TextStream& out) { out.WriteFloat(c.ExplDistance); },
     [](Monster& c, TextReader& in, const ReadState&) { return ReadFloat(in, c.ExplDistance); }},
    {"LastLookAtMe",
     [](const Monster& c, TextStream& out) { WriteCameraView(c.LastLookAtMe(), out); },
     [](Monster& c, TextReader& in, const ReadState&) {
         CameraViewRecord view;
         if (!ReadCameraView(view, in)) return false;
         c.SetLastLookAtMe(view);
         return true;
     }},
    {"TimeIAmDead", [](const Monster& c, TextStream& out) { out.WriteFloat(c.TimeIAmDead); },
     [](Monster& c, TextReader& in, const ReadState&) { return ReadFloat(in, c.TimeIAmDead); },
     true},
    {"AIImmuneToSelfGrenadeTime",
     [](const Monster& c, TextStream& out) { out.WriteFloat(c.AiImmuneToSelfGrenadeTime); },
     [](Monster& c, TextReader& in, const ReadState&) {
         return ReadFloat(in, c.AiImmuneToSelfGrenadeTime);
     },
     true},
    {"AIDoNotCheckVisByHandTime",
     [](const Monster& c, TextStream& out) { out.WriteFloat(c.AiDoNotCheckVisByHandTime); },
     [](Monster& c, TextReader& in, const ReadState&) {
         return ReadFloat(in, c.AiDoNotCheckVisByHandTime);
     },
     true},
    {"SeeMeInfo", WriteSightCache,
     [](Monster& c, TextReader& in, const ReadState&) { return ReadSightCache(c, in); }},
    {"MyFTBurstLen", [](const Monster& c, TextStream& out) { out.WriteInt(c.FireTuningBurst); },
     [](Monster& c, TextReader& in, const ReadState&) {
         c.FireTuningBurst = in.GetInt();
         return true;
     },
     true},
    {"UserFlags", WriteModelFlags,
     [](Monster& c, TextReader& in, const ReadState&) { return ReadModelFlags(c, in); }, false,
     [](const Monster& c) { return c.Model() != nullptr; }},
};

}  // namespace

void WriteMonsterRecord(const Monster& character, TextStream& out, bool detailed) {
    out.WriteKeyword("GUMID");
    WriteId(out, character.Id());
    out.WriteQuoted(character.ModelName());
    out.WriteKeyword("Position");
    out.WriteVector3(character.Position());
    out.WriteKeyword("Orientation");
    out.WriteVector3(character.Orientation());
    out.WriteKeyword("StartPosition");
    out.WriteVector3(character.StartPosition());
    WriteRow(BasicRow, character, out);
    if (detailed) {
        out.WriteKeyword("DetailedInformation");
        WriteRow(DetailRow, character, out);
        WriteMotion(character, out);
        WriteKnives(character, out);
    }
    out.WriteKeyword("DeathTime");
    out.WriteFloat(character.DeathTime());
    out.WriteKeyword("EndOfZMonster");
}

bool ReadMonsterRecord(Monster& character, TextReader& in, bool basic) {
    Vector3 position, orientation, start;
    if (!in.TestKeyword("Position") || !ReadPoint(in, position)) return false;
    if (!in.TestKeyword("Orientation") || !ReadPoint(in, orientation)) return false;
    if (!in.TestKeyword("StartPosition") || !ReadPoint(in, start)) return false;
    character.SetPosition(position);
    character.SetOrientation(orientation);
    character.SetStartPosition(start);
    ReadState state{basic};
    if (!ReadRow(BasicRow, character, in, state)) return false;
    if (basic) return in.FindKeyword("EndOfZMonster");
    if (in.TestKeyword("DetailedInformation") &&
        (!ReadRow(DetailRow, character, in, state) || !ReadMotion(character, in) ||
         !ReadKnives(character, in)))
        return false;
    if (character.Selected()) character.ApplySelectionHighlight();
    if (in.TestKeyword("DeathTime")) {
        float seconds = 0;
        if (!ReadFloat(in, seconds)) return false;
        character.SetDeathTime(seconds);
    }
    return in.TestKeyword("EndOfZMonster");
}

Monster* CreateMonsterFromRecord(TextReader& in, bool basic, bool nameOnly) {
    MonsterRegistry* registry = Characters();
    if (!registry || !in.TestKeyword("GUMID")) return nullptr;
    in.GetInt();  // the record's own "GUMID" names the character
    std::string model = in.ReadDelimited();
    Monster& character = registry->Create({}, model, nameOnly);
    if (ReadMonsterRecord(character, in, basic)) return &character;
    registry->RequestDelete(character.Id());
    return nullptr;
}

}  // namespace w9
