// The live state of the placed mines in a save ("MineStates", behind the mines' own objects): how
// far each has armed, where it and its wire lie, the controller that sets it off, the grenade of a
// wire trap and who has met it. A mine object without a state stays where it lies, inert.
#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item.h"
#include "items/item_record.h"
#include "physics/ground_object.h"
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

// More than any level has people to meet a mine.
constexpr int MaxSavedWatchers = 1024;

bool Finite(float value) { return std::isfinite(value); }
bool Finite(const Vector3& v) { return Finite(v.X) && Finite(v.Y) && Finite(v.Z); }

bool ReadFloat(TextReader& in, std::string_view key, float& value) {
    if (!in.TestKeyword(key)) return false;
    value = in.GetFloat();
    return Finite(value);
}
bool ReadPoint(TextReader& in, std::string_view key, Vector3& value) {
    if (!in.TestKeyword(key)) return false;
    value = in.GetVector3();
    return Finite(value);
}

void WriteState(const MineState& mine, const Item* grenade, TextStream& out) {
    out.WriteKeyword("ActivationTimeLeft");
    out.WriteFloat(mine.ActivationTimeLeft);
    out.WriteKeyword("TextTime");
    out.WriteFloat(mine.TextTime);
    out.WriteKeyword("SkillSapper");
    out.WriteFloat(mine.SkillSapper);
    out.WriteKeyword("State");
    out.WriteInt(static_cast<int>(mine.Stage));
    out.WriteKeyword("Direction");
    out.WriteVector3(mine.Direction);
    out.WriteKeyword("Pos");
    out.WriteVector3(mine.Pos);
    out.WriteKeyword("EndPos");
    out.WriteVector3(mine.EndPos);
    out.WriteKeyword("HalfInstalled");
    out.WriteByte(mine.HalfInstalled ? 1 : 0);
    out.WriteKeyword("ControllerID");
    out.WriteInt(mine.ControllerId);
    out.WriteKeyword("Exposure");
    out.WriteFloat(mine.Exposure);
    if (grenade) {
        out.WriteKeyword("Grenade");
        WriteItemRecord(*grenade, out);
    }
    out.WriteKeyword("SeeMeInfo");
    for (const MineWatcher& watcher : mine.Watchers()) {
        if (watcher.Character < 0) continue;
        out.WriteKeyword("Encountered");
        out.WriteByte(watcher.Encountered ? 1 : 0);
        out.WriteKeyword("TimeToDiscover");
        out.WriteFloat(watcher.TimeToDiscover);
        out.WriteKeyword("UnseenTime");
        out.WriteFloat(watcher.UnseenTime);
        out.WriteKeyword("WhoSees");
        out.WriteInt(watcher.Character);
        out.WriteInt(watcher.Side);
    }
    for (const MineCrosser& crosser : mine.Crossers()) {
        if (crosser.Character < 0) continue;
        out.WriteKeyword("NearWire");
        out.WriteInt(crosser.Character);
        out.WriteVector3(crosser.Seen);
    }
    out.WriteKeyword("EndOfMine");
}

bool ReadState(MineState& mine, std::unique_ptr<Item>& grenade, TextReader& in) {
    int stage = 0;
    if (!ReadFloat(in, "ActivationTimeLeft", mine.ActivationTimeLeft) ||
        !ReadFloat(in, "TextTime", mine.TextTime) ||
        !ReadFloat(in, "SkillSapper", mine.SkillSapper) || !in.TestKeyword("State"))
        return false;
    stage = in.GetInt();
    if (stage < static_cast<int>(MineStage::Unplanted) ||
        stage > static_cast<int>(MineStage::Cleared))
        return false;
    mine.Stage = static_cast<MineStage>(stage);
    if (!ReadPoint(in, "Direction", mine.Direction) || !ReadPoint(in, "Pos", mine.Pos) ||
        !ReadPoint(in, "EndPos", mine.EndPos) || !in.TestKeyword("HalfInstalled"))
        return false;
    mine.HalfInstalled = in.GetInt() != 0;
    mine.ControllerId = in.TestKeyword("ControllerID") ? in.GetInt() : -1;
    if (in.TestKeyword("Exposure") && !Finite(mine.Exposure = in.GetFloat())) return false;
    if (in.TestKeyword("Grenade")) {
        grenade = ReadItemRecord(in);
        if (!grenade) return false;
    }
    if (!in.TestKeyword("SeeMeInfo")) return false;
    std::vector<MineWatcher> watchers;
    while (in.TestKeyword("Encountered")) {
        MineWatcher watcher;
        watcher.Encountered = in.GetInt() != 0;
        if (!ReadFloat(in, "TimeToDiscover", watcher.TimeToDiscover) ||
            !ReadFloat(in, "UnseenTime", watcher.UnseenTime) || !in.TestKeyword("WhoSees"))
            return false;
        watcher.Character = in.GetInt();
        watcher.Side = in.GetInt();
        if (watcher.Character < 0 || watchers.size() >= MaxSavedWatchers) return false;
        watchers.push_back(watcher);
    }
    std::vector<MineCrosser> crossers;
    while (in.TestKeyword("NearWire")) {
        MineCrosser crosser;
        crosser.Character = in.GetInt();
        crosser.Seen = in.GetVector3();
        if (crosser.Character < 0 || !Finite(crosser.Seen) || crossers.size() >= MaxSavedWatchers)
            return false;
        crossers.push_back(crosser);
    }
    mine.RestoreWatchers(std::move(watchers), std::move(crossers));
    return in.TestKeyword("EndOfMine");
}

}  // namespace

void WritePlacedMineStates(TextStream& out) {
    BodyLists* lists = FindBodyLists();
    std::vector<GroundObject*> mines;
    if (lists) {
        for (const auto& body : lists->PlacedCharges.Bodies()) {
            if (body->RemoveMark || !body->IsGroundObject()) continue;
            auto& object = static_cast<GroundObject&>(*body);
            if (object.GetItem() && MineStateOf(object)) mines.push_back(&object);
        }
    }
    out.WriteKeyword("MineStates");
    out.WriteKeyword("Count");
    out.WriteInt(static_cast<int>(mines.size()));
    for (GroundObject* object : mines) {
        out.WriteKeyword("MineID");
        out.WriteInt(object->Id());
        WriteState(*MineStateOf(*object), WireTrapGrenade(*object), out);
    }
}

bool ReadPlacedMineStates(TextReader& in) {
    if (!in.TestKeyword("MineStates")) return true;
    BodyLists* lists = FindBodyLists();
    if (!lists || !in.TestKeyword("Count")) return false;
    int count = in.GetInt();
    if (count < 0 || count > lists->PlacedCharges.Count()) return false;
    for (int i = 0; i < count; ++i) {
        if (!in.TestKeyword("MineID")) return false;
        PhysicsBody* body = lists->PlacedCharges.FindById(in.GetInt());
        if (!body || !body->IsGroundObject()) return false;
        auto& object = static_cast<GroundObject&>(*body);
        const Item* item = object.GetItem();
        if (!item || item->Kind() != ItemKind::Mine) return false;
        MineState& mine = AttachPlacedMine(object);
        std::unique_ptr<Item> grenade;
        if (!ReadState(mine, grenade, in)) return false;
        RestoreWireTrap(object, std::move(grenade));
    }
    return true;
}

}  // namespace w9
