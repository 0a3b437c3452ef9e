// The text form of sub-action data. Recorded walks and fire lines name the level they were made
// on; read while another level is loaded, they are dropped and the node asks to be set again.
#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_text.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "save/records/action_record.h"

namespace w9 {

namespace {

const std::string* LoadedLevelName() {
    const Level* level = CurrentLevel();
    return level ? &level->Name() : nullptr;
}

void SaveSteps(TextStream& out, const ActionList& steps) {
    for (const ActionNode& step : steps) WriteActionRecord(step, out);
}

// Steps while the word "WType" follows, at most limit of them.
ActionList LoadSteps(GraphReader& in, int limit) {
    ActionList steps;
    Monster* owner = in.Runner() ? in.Runner()->MasterCharacter() : nullptr;
    while (in.Ok() && in.In().TestKeyword("WType", false)) {
        if (static_cast<int>(steps.size()) >= limit) {
            in.Fail("too many steps");
            break;
        }
        ActionNode& step = steps.emplace_back();
        if (!ReadActionRecord(step, in.In(), owner)) in.Fail("a damaged step");
    }
    return steps;
}

// A level's name without the folder it was loaded from, in small letters.
std::string PlainLevelName(std::string_view name) {
    std::size_t cut = name.find_last_of("\\/");
    std::string plain(cut == std::string_view::npos ? name : name.substr(cut + 1));
    for (char& c : plain)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return plain;
}

// "MainWorldName" and the level name; whether it is the loaded level.
bool ReadLevelName(GraphReader& in) {
    std::string name = in.In().ReadDelimited();
    const std::string* loaded = LoadedLevelName();
    return loaded && PlainLevelName(*loaded) == PlainLevelName(name);
}

void WriteLevelName(TextStream& out) {
    out.WriteKeyword("MainWorldName");
    out.WriteQuoted(*LoadedLevelName());
}

void SaveGo(TextStream& out, const SAGoData& data) {
    out.WriteKeyword("SAGoData");
    if (!LoadedLevelName()) return;
    WriteLevelName(out);
    out.WriteKeyword("Actions");
    out.WriteKeyword("ActionsCount");
    out.WriteInt(static_cast<int>(data.Actions.size()));
    SaveSteps(out, data.Actions);
}

SAGoData LoadGo(GraphReader& in) {
    SAGoData data;
    if (!in.In().TestKeyword("MainWorldName")) return data;
    bool here = ReadLevelName(in);
    in.Expect("Actions");
    in.Expect("ActionsCount");
    int count = in.ReadCount(MaxRecordedSteps);
    Monster* owner = in.Runner() ? in.Runner()->MasterCharacter() : nullptr;
    for (int i = 0; i < count && in.Ok(); ++i) {
        ActionNode& step = data.Actions.emplace_back();
        if (!ReadActionRecord(step, in.In(), owner)) in.Fail("a damaged step");
    }
    if (!here) data.Actions.clear();
    return data;
}

void SaveFire(TextStream& out, const SAFireData& data) {
    out.WriteKeyword("SAFireData");
    out.WriteKeyword("ActionType");
    out.WriteInt(data.ActionType);
    out.WriteKeyword("AimingType");
    out.WriteInt(data.AimingType);
    out.WriteKeyword("BurstType");
    out.WriteInt(data.BurstType);
    out.WriteKeyword("TillDefeated");
    out.WriteByte(data.TillDefeated ? 1 : 0);
    if (!LoadedLevelName()) return;
    WriteLevelName(out);
    out.WriteKeyword("Start");
    out.WriteVector3(data.Start);
    out.WriteKeyword("End");
    out.WriteVector3(data.End);
    out.WriteKeyword("BodyPart");
    out.WriteInt(data.BodyPart);
    if (data.Target) {
        out.WriteKeyword("Target");
        out.WriteInt(data.Target.Value);
    }
}

SAFireData LoadFire(GraphReader& in) {
    SAFireData data;
    in.Expect("ActionType");
    data.ActionType = in.ReadIntChecked();
    in.Expect("AimingType");
    data.AimingType = in.ReadIntChecked();
    in.Expect("BurstType");
    data.BurstType = in.ReadIntChecked();
    in.Expect("TillDefeated");
    data.TillDefeated = in.ReadByte();
    if (!in.In().TestKeyword("MainWorldName")) return data;
    bool here = ReadLevelName(in);
    in.Expect("Start");
    data.Start = in.ReadVector();
    in.Expect("End");
    data.End = in.ReadVector();
    in.Expect("BodyPart");
    data.BodyPart = in.ReadIntChecked();
    MonsterId target;
    if (in.In().TestKeyword("Target")) target = MonsterId(in.ReadIntChecked());
    if (!here) data = SAFireData{};
    data.Target = target;
    return data;
}

void SaveEvent(TextStream& out, const SAEventData& data) {
    out.WriteKeyword("SAEventData");
    out.WriteKeyword("Exception");
    out.WriteByte(data.Exception ? 1 : 0);
    if (data.FailedAction) {
        out.WriteKeyword("FailedAction");
        out.WriteInt(data.FailedAction->Auid);
    } else if (data.FailedSubAction && data.FailedSubAction->Node) {
        out.WriteKeyword("FailedSubAction");
        out.WriteInt(data.FailedSubAction->Node->Auid);
    }
    if (data.HandledEvent) {
        out.WriteKeyword("HandledEvent");
        out.WriteKeyword("EUID");
        out.WriteInt(data.HandledEvent->Euid);
        out.WriteKeyword("Type");
        out.WriteInt(static_cast<int>(data.HandledEvent->Type));
    }
    if (!data.PausedActions.empty()) {
        out.WriteKeyword("PausedActions");
        SaveSteps(out, data.PausedActions);
    }
}

SAEventData LoadEvent(GraphReader& in, StandartAction& node) {
    SAEventData data;
    in.Expect("Exception");
    data.Exception = in.ReadByte();
    if (in.In().TestKeyword("FailedAction"))
        in.DeferFailedAction(node, in.ReadIntChecked());
    else if (in.In().TestKeyword("FailedSubAction"))
        in.DeferFailedSubAction(node, in.ReadIntChecked());
    if (in.In().TestKeyword("HandledEvent")) {
        in.Expect("EUID");
        std::int32_t euid = in.ReadIntChecked();
        in.Expect("Type");
        auto type =
            in.ReadCode<ActionGraphEventType>(IsActionGraphEventType, ActionGraphEventType::None);
        data.HandledEvent = ActionGraphEvent::Make(type);
        data.HandledEvent->Euid = euid;
        std::int32_t& next = NextEventEuid();
        if (euid >= next) next = euid + 1;
    }
    if (in.In().TestKeyword("PausedActions")) data.PausedActions = LoadSteps(in, MaxRecordedSteps);
    return data;
}

}  // namespace

void SaveSubActionData(TextStream& out, const SubActionData& data) {
    struct {
        TextStream& out;
        void operator()(const std::monostate&) const {}
        void operator()(const SASimpleData& d) const {
            out.WriteKeyword("SASimpleData");
            out.WriteKeyword("Options");
            out.WriteInt(d.Options);
        }
        void operator()(const SAGoData& d) const { SaveGo(out, d); }
        void operator()(const SAAimData&) const {}
        void operator()(const SAPrimitiveData&) const {}
        void operator()(const SAFireData& d) const { SaveFire(out, d); }
        void operator()(const SAFollowData&) const {}
        void operator()(const SAEventData& d) const { SaveEvent(out, d); }
        void operator()(const SAEndOfSubActionData& d) const {
            out.WriteKeyword("SAEndOfSubActionData");
            out.WriteKeyword("OptionsAUID");
            out.WriteInt(d.SubActionLink && d.SubActionLink->Node ? d.SubActionLink->Node->Auid
                                                                  : -1);
        }
        void operator()(const SAGetEnemyData& d) const {
            out.WriteKeyword("SAGetEnemyData");
            out.WriteKeyword("NeededDist");
            out.WriteInt(d.NeededDist);
            out.WriteKeyword("NeededRole");
            out.WriteInt(d.NeededRole);
        }
        void operator()(const SALookAroundData& d) const {
            out.WriteKeyword("SALookAroundData");
            out.WriteKeyword("Time");
            out.WriteFloat(d.Time);
            out.WriteKeyword("Range");
            out.WriteFloat(d.Range);
        }
    } save{out};
    std::visit(save, data);
}

std::optional<SubActionData> LoadSubActionData(GraphReader& in, StandartAction& node) {
    TextReader& text = in.In();
    if (!in.Ok()) return std::nullopt;
    if (text.TestKeyword("SAGoData")) return LoadGo(in);
    if (text.TestKeyword("SAFireData")) return LoadFire(in);
    if (text.TestKeyword("SASimpleData")) {
        SASimpleData data;
        in.Expect("Options");
        data.Options = in.ReadIntChecked();
        return data;
    }
    if (text.TestKeyword("SAEventData")) return LoadEvent(in, node);
    if (text.TestKeyword("SAEndOfSubActionData")) {
        in.Expect("OptionsAUID");
        in.DeferSubActionLink(node, in.ReadIntChecked());
        return SAEndOfSubActionData{};
    }
    if (text.TestKeyword("SAGetEnemyData")) {
        SAGetEnemyData data;
        in.Expect("NeededDist");
        data.NeededDist = in.ReadIntChecked();
        in.Expect("NeededRole");
        data.NeededRole = in.ReadIntChecked();
        return data;
    }
    if (text.TestKeyword("SALookAroundData")) {
        SALookAroundData data;
        in.Expect("Time");
        data.Time = in.ReadFloat();
        in.Expect("Range");
        data.Range = in.ReadFloat();
        return data;
    }
    return std::nullopt;
}

}  // namespace w9
