#include "multiplayer/scenario/scenario.h"

#include <algorithm>
#include <cmath>

#include "core/files/doll_places.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

namespace {

constexpr int MaxDollPlace = 74;

// The reader of one file: every value is read by the position of its key, and the first value out
// of range, or the end of the data before the last key, stops the read with its place.
class ScenarioParser {
public:
    explicit ScenarioParser(TextReader& reader) : m_Reader(reader) {}

    std::optional<Scenario> Read(FileError* error);

private:
    bool Fail(std::string what) {
        if (m_Failed.What.empty()) m_Failed = {m_Reader.Name(), 0, std::move(what)};
        return false;
    }
    bool Ended() const { return !m_Failed.What.empty(); }
    // The next word, checked to be there: a file cut short ends before one of its values.
    bool More() {
        bool there = !m_Reader.ScanWord().empty();
        m_Reader.Rewind();
        if (!there) Fail("the file ends too soon");
        return there;
    }
    void Key() {
        if (More()) m_Reader.SkipWord();
    }
    int Int() { return More() ? m_Reader.GetInt() : 0; }
    float Float() { return More() ? m_Reader.GetFloat() : 0.0f; }
    Vector3 Vec() {
        Vector3 v;
        v.X = Float();
        v.Y = Float();
        v.Z = Float();
        return v;
    }
    std::string Text(std::size_t limit) {
        Key();
        std::string text = m_Reader.ReadDelimited('"');
        if (text.size() > limit) text.resize(limit);
        return text;
    }
    bool Count(const char* what, int value, int low, int high) {
        if (value >= low && value <= high) return true;
        return Fail(std::string(what) + " " + std::to_string(value) + " is out of range");
    }
    bool Finite(const Vector3& v) {
        if (std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z)) return true;
        return Fail("a position is not a number");
    }

    bool ReadRules(ScenarioRules& rules);
    bool ReadRole(ScenarioRole& role);
    bool ReadSoldier(ScenarioSoldier& soldier);

    TextReader& m_Reader;
    FileError m_Failed;
};

bool ScenarioParser::ReadRules(ScenarioRules& rules) {
    Key();  // "Rules"
    Key();
    int type = Int();
    if (!Count("GameType", type, 0, 2)) return false;
    rules.GameType = MatchType(type);
    Key();
    rules.PauseTime = std::max(0.0f, Float());
    rules.TimeLimit = m_Reader.TestKeyword("TimeLimit") ? std::max(0.0f, Float()) : 0;
    if (rules.GameType == MatchType::CheckPlace) {
        Key();
        rules.CheckPlaceCenter = Vec();
        Key();
        rules.CheckPlaceRadius = Float();
        Key();
        rules.TimeToSpendOnCheckPlace = Float();
        Key();
        rules.DefenderColor = Int();
        if (!Finite(rules.CheckPlaceCenter)) return false;
        if (!(rules.CheckPlaceRadius > 0)) return Fail("the check place has no radius");
    } else if (rules.GameType == MatchType::Trophy) {
        Key();
        int places = Int();
        // A trophy match without a place to start the trophy from cannot be played.
        if (!Count("InitialPlacesCount", places, 1, MaxTrophyPlaces)) return false;
        rules.InitialPlaces.clear();
        for (int i = 0; i < places; ++i) {
            rules.InitialPlaces.push_back(Vec());
            if (!Finite(rules.InitialPlaces.back())) return false;
        }
        Key();
        rules.TimeToOwn = Float();
    }
    return !Ended();
}

bool ScenarioParser::ReadSoldier(ScenarioSoldier& soldier) {
    soldier.Name = Text(MaxNameLength);
    soldier.Actor = Text(MaxNameLength);
    Key();
    soldier.Pos = Vec();
    soldier.Target = m_Reader.TestKeyword("Target") ? Vec() : Vector3{};
    if (!Finite(soldier.Pos) || !Finite(soldier.Target)) return false;
    Key();  // "Skills"
    soldier.Skills.LoadFromIni(m_Reader, 0);
    soldier.Skills.InitialValues = soldier.Skills.Values;
    Key();  // "Inventory"
    Key();
    int count = Int();
    if (!Count("ItemsCount", count, 0, MaxSoldierItems)) return false;
    for (int i = 0; i < count; ++i) {
        ScenarioItem item;
        Key();
        item.Item = m_Reader.ReadRestOfLine();
        Key();
        item.Into = Int();
        if (item.Item.empty() || item.Item.front() != '"') return Fail("an item has no type");
        if (!Count("Into", item.Into, 1, MaxDollPlace)) return false;
        soldier.Items.push_back(std::move(item));
    }
    return !Ended();
}

bool ScenarioParser::ReadRole(ScenarioRole& role) {
    role.Name = Text(MaxNameLength);
    Key();
    int soldiers = Int();
    if (!Count("NumSoldiers", soldiers, 0, MaxRoleSoldiers)) return false;
    role.Soldiers.resize(std::size_t(soldiers));
    for (ScenarioSoldier& soldier : role.Soldiers) {
        if (!ReadSoldier(soldier)) return false;
    }
    Key();
    role.Color = Int();
    if (!Count("Color", role.Color, 0, ColourCount - 1)) return false;
    Key();
    int ai = Int();
    if (!Count("AIType", ai, 0, 2)) return false;
    role.AIType = RoleAiType(ai);
    if (role.AIType == RoleAiType::AttackPlace) {
        Key();
        role.AttackPlace = Vec();
        if (!Finite(role.AttackPlace)) return false;
    }
    return !Ended();
}

std::optional<Scenario> ScenarioParser::Read(FileError* error) {
    m_Reader.DefineDollPlaceNames();
    Scenario scenario;
    bool good = [&] {
        scenario.GUID = Text(MaxGuidLength);
        scenario.Desc = Text(MaxDescLength);
        scenario.Sector = Text(MaxNameLength);
        Key();
        scenario.StartHour = Int();
        scenario.StartMinute = Int();
        if (scenario.GUID.empty()) return Fail("the scenario has no identifier");
        if (!Count("the hour", scenario.StartHour, 0, 23)) return false;
        if (!Count("the minute", scenario.StartMinute, 0, 59)) return false;
        if (!ReadRules(scenario.Rules)) return false;
        if (scenario.Rules.GameType == MatchType::Trophy)
            scenario.ObjectiveItemType = std::string(TrophyItemName);
        Key();
        int grounds = Int();
        if (!Count("GroundObjectsCount", grounds, 0, MaxGroundObjects)) return false;
        for (int i = 0; i < grounds; ++i) {
            ScenarioGroundObject object;
            Key();
            object.Item = m_Reader.ReadRestOfLine();
            Key();
            object.Pos = Vec();
            if (object.Item.empty() || object.Item.front() != '"')
                return Fail("a ground object has no type");
            if (!Finite(object.Pos)) return false;
            scenario.GroundItems.insert(scenario.GroundItems.begin(), std::move(object));
        }
        Key();
        int roles = Int();
        if (!Count("NumRoles", roles, 0, MaxScenarioRoles)) return false;
        if (Ended()) return false;
        scenario.Roles.resize(std::size_t(roles));
        for (ScenarioRole& role : scenario.Roles) {
            if (!ReadRole(role)) return false;
        }
        return !Ended();
    }();
    if (!good) {
        if (error) *error = m_Failed;
        return std::nullopt;
    }
    scenario.Loaded = true;
    return scenario;
}

void WriteText(TextStream& out, std::string_view key, std::string_view text, std::size_t limit) {
    out.WriteKeyword(key);
    out.WriteQuoted(text.substr(0, limit));
}

void WriteRules(TextStream& out, const ScenarioRules& rules) {
    out.WriteKeyword("Rules");
    out.WriteKeyword("GameType");
    out.WriteInt(int(rules.GameType));
    out.WriteKeyword("PauseTime");
    out.WriteFloat(rules.PauseTime);
    out.WriteKeyword("TimeLimit");
    out.WriteFloat(std::max(0.0f, rules.TimeLimit));
    if (rules.GameType == MatchType::CheckPlace) {
        out.WriteKeyword("CheckPlaceCenter");
        out.WriteVector3(rules.CheckPlaceCenter);
        out.WriteKeyword("CheckPlaceRadius");
        out.WriteFloat(rules.CheckPlaceRadius);
        out.WriteKeyword("TimeToSpendOnCheckPlace");
        out.WriteFloat(rules.TimeToSpendOnCheckPlace);
        out.WriteKeyword("DefenderColor");
        out.WriteInt(rules.DefenderColor);
    } else if (rules.GameType == MatchType::Trophy) {
        out.WriteKeyword("InitialPlacesCount");
        out.WriteInt(int(rules.InitialPlaces.size()));
        for (const Vector3& place : rules.InitialPlaces) out.WriteVector3(place);
        out.WriteKeyword("TimeToOwn");
        out.WriteFloat(rules.TimeToOwn);
    }
}

void WriteSoldier(TextStream& out, const ScenarioSoldier& soldier) {
    out.WriteKeyword("//----------");
    WriteText(out, "Name", soldier.Name, MaxNameLength);
    WriteText(out, "Actor", soldier.Actor, MaxNameLength);
    out.WriteKeyword("Pos");
    out.WriteVector3(soldier.Pos);
    out.WriteKeyword("Target");
    out.WriteVector3(soldier.Target);
    out.WriteKeyword("Skills");
    soldier.Skills.WriteIni(out);
    out.WriteKeyword("Inventory");
    out.WriteKeyword("ItemsCount");
    out.WriteInt(int(soldier.Items.size()));
    for (const ScenarioItem& item : soldier.Items) {
        out.WriteKeyword("Item");
        out.WriteKeyword(item.Item, false);
        out.WriteKeyword("Into");
        out.WriteKeyword(DollPlaceName(item.Into), false);
    }
}

}  // namespace

int Scenario::FindRole(std::string_view name) const {
    for (std::size_t i = 0; i < Roles.size(); ++i) {
        if (Roles[i].Name == name) return int(i);
    }
    return -1;
}

std::optional<Scenario> ReadScenario(TextReader& reader, FileError* error) {
    return ScenarioParser(reader).Read(error);
}

void WriteScenario(TextStream& out, const Scenario& scenario) {
    out.WriteKeyword("//--------------------");
    WriteText(out, "GUID", scenario.GUID, MaxGuidLength);
    WriteText(out, "Desc", scenario.Desc, MaxDescLength);
    WriteText(out, "Sector", scenario.Sector, MaxNameLength);
    out.WriteKeyword("Time");
    out.WriteInt(scenario.StartHour);
    out.WriteInt(scenario.StartMinute);
    WriteRules(out, scenario.Rules);
    out.WriteKeyword("GroundObjectsCount");
    out.WriteInt(int(scenario.GroundItems.size()));
    for (const ScenarioGroundObject& object : scenario.GroundItems) {
        out.WriteKeyword("This");
        out.WriteKeyword(object.Item, false);
        out.WriteKeyword("Pos");
        out.WriteVector3(object.Pos);
    }
    out.WriteKeyword("NumRoles");
    out.WriteInt(int(scenario.Roles.size()));
    for (const ScenarioRole& role : scenario.Roles) {
        WriteText(out, "Name", role.Name, MaxNameLength);
        out.WriteKeyword("NumSoldiers");
        out.WriteInt(int(role.Soldiers.size()));
        for (const ScenarioSoldier& soldier : role.Soldiers) WriteSoldier(out, soldier);
        out.WriteKeyword("Color");
        out.WriteInt(role.Color);
        out.WriteKeyword("AIType");
        out.WriteInt(int(role.AIType));
        if (role.AIType == RoleAiType::AttackPlace) {
            out.WriteKeyword("AttackPlace");
            out.WriteVector3(role.AttackPlace);
        }
    }
    out.WriteNewLine();
}

std::string WriteScenarioText(const Scenario& scenario) {
    TextStream out = TextStream::Deferred();
    WriteScenario(out, scenario);
    return std::string(out.Text());
}

std::optional<FileError> WriteScenarioFile(const Scenario& scenario, std::string_view path) {
    TextStream out(GamePath(path), true);
    WriteScenario(out, scenario);
    return out.Close();
}

std::optional<Scenario> LoadScenarioFile(std::string_view path, FileError* error) {
    TextReader reader(GamePath(path), true);
    if (!reader.HasSource()) {
        if (error) *error = {std::string(path), 0, "the file cannot be opened"};
        return std::nullopt;
    }
    return ReadScenario(reader, error);
}

}  // namespace w9
