#include "multiplayer/scenario/scenario_packing.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/files/text_reader.h"
#include "items/item.h"
#include "items/item_database.h"
#include "items/item_ini.h"
#include "monster/files/soldier_models.h"

namespace w9 {
namespace {

// A text with its length in one byte, cut to what the byte and the field hold.
void PutText(ByteWriter& out, std::string_view text, std::size_t limit) {
    text = text.substr(0, std::min<std::size_t>(limit, 255));
    out.U8(std::uint8_t(text.size()));
    out.Text(text);
}

std::string GetText(ByteReader& in, std::size_t limit) {
    std::size_t length = in.U8();
    std::span<const std::uint8_t> bytes = in.Bytes(length);
    if (length > limit) in.Fail("a text is longer than its field");
    return std::string(bytes.begin(), bytes.end());
}

void PutVector(ByteWriter& out, const Vector3& v) {
    out.F32(v.X);
    out.F32(v.Y);
    out.F32(v.Z);
}

Vector3 GetVector(ByteReader& in) {
    Vector3 v;
    v.X = in.F32();
    v.Y = in.F32();
    v.Z = in.F32();
    return v;
}

int TypeIndexOf(std::string_view name, const ItemTypeLookup& types) {
    for (int index = 0; const ItemType* type = types(index); ++index)
        if (type->Name == name) return index;
    return -1;
}

// An item of the scenario's text form; none when the item tables lack its type, and then the
// item is left out of the packed form as it would be left out of the match.
std::unique_ptr<Item> ItemOf(const std::string& text) {
    TextReader line = TextReader::OverMemory(text, "scenario item");
    return ReadItemIni(line, ItemTypes());
}

std::optional<std::string> GetItem(ByteReader& in, const ItemTypeLookup& types) {
    PlacedItem read = UnpackItem(in, types);
    if (!read.Held) return std::nullopt;
    return WriteItemIni(*read.Held);
}

void PutRules(ByteWriter& out, const Scenario& scenario, const ItemTypeLookup& types) {
    const ScenarioRules& rules = scenario.Rules;
    out.I32(int(rules.GameType));
    out.F32(rules.PauseTime);
    out.F32(rules.TimeLimit);
    if (rules.GameType == MatchType::CheckPlace) {
        PutVector(out, rules.CheckPlaceCenter);
        out.F32(rules.CheckPlaceRadius);
        out.F32(rules.TimeToSpendOnCheckPlace);
        out.F32(rules.TimeOnCheckPlace);
        out.I32(rules.DefenderColor);
    } else if (rules.GameType == MatchType::Trophy) {
        out.I32(TypeIndexOf(scenario.ObjectiveItemType, types));
        out.I32(int(rules.InitialPlaces.size()));
        for (const Vector3& place : rules.InitialPlaces) PutVector(out, place);
        out.F32(rules.TimeToOwn);
        out.F32(rules.TimeLeftToOwn);
        out.U8(std::uint8_t(rules.TrophyOwner));
    }
}

bool GetRules(ByteReader& in, Scenario& scenario, const ItemTypeLookup& types) {
    ScenarioRules& rules = scenario.Rules;
    int type = in.I32();
    if (type < 0 || type > int(MatchType::Trophy)) return false;
    rules.GameType = MatchType(type);
    rules.PauseTime = in.F32();
    rules.TimeLimit = in.F32();
    if (rules.GameType == MatchType::CheckPlace) {
        rules.CheckPlaceCenter = GetVector(in);
        rules.CheckPlaceRadius = in.F32();
        rules.TimeToSpendOnCheckPlace = in.F32();
        rules.TimeOnCheckPlace = in.F32();
        rules.DefenderColor = in.I32();
    } else if (rules.GameType == MatchType::Trophy) {
        const ItemType* trophy = types(in.I32());
        int places = in.I32();
        if (!trophy || places < 1 || places > MaxTrophyPlaces) return false;
        scenario.ObjectiveItemType = trophy->Name;
        for (int i = 0; i < places && in.Ok(); ++i) rules.InitialPlaces.push_back(GetVector(in));
        rules.TimeToOwn = in.F32();
        rules.TimeLeftToOwn = in.F32();
        rules.TrophyOwner = in.U8();
    }
    return in.Ok();
}

void PutSoldier(ByteWriter& out, const ScenarioSoldier& soldier, const SoldierModelList& models) {
    PutText(out, soldier.Name, MaxNameLength);
    out.I32(models.Find(soldier.Actor));
    PutVector(out, soldier.Pos);
    PutVector(out, soldier.Target);
    soldier.Skills.Pack(out);
    std::vector<std::pair<std::unique_ptr<Item>, int>> items;
    for (const ScenarioItem& entry : soldier.Items)
        if (std::unique_ptr<Item> item = ItemOf(entry.Item); item && items.size() < MaxSoldierItems)
            items.emplace_back(std::move(item), entry.Into);
    out.U8(std::uint8_t(items.size()));
    for (const auto& [item, into] : items) {
        PackItem(out, *item);
        out.U8(std::uint8_t(into));
    }
}

bool GetSoldier(ByteReader& in, ScenarioSoldier& soldier, const ScenarioPackingContext& names) {
    soldier.Name = GetText(in, MaxNameLength);
    int model = in.I32();
    if (!in.Ok() || model < 0 || model >= names.Models.Count()) return false;
    soldier.Actor = names.Models.Name(model);
    soldier.Pos = GetVector(in);
    soldier.Target = GetVector(in);
    for (std::int32_t& value : soldier.Skills.Values) value = in.U8();
    for (std::int32_t& value : soldier.Skills.InitialValues) value = in.U8();
    // A third array of progress values may follow; a scenario has no use for it.
    if (in.U8() != 0) in.Skip(4 * SkillCount);
    int count = in.U8();
    if (count > MaxSoldierItems) return false;
    for (int i = 0; i < count && in.Ok(); ++i) {
        std::optional<std::string> item = GetItem(in, names.Types);
        int into = in.U8();
        if (!item) return false;
        soldier.Items.push_back(ScenarioItem{std::move(*item), into});
    }
    return in.Ok();
}

void PutRole(ByteWriter& out, const ScenarioRole& role, const SoldierModelList& models) {
    PutText(out, role.Name, MaxNameLength);
    std::size_t count = std::min<std::size_t>(role.Soldiers.size(), MaxRoleSoldiers);
    out.U8(std::uint8_t(count));
    for (std::size_t i = 0; i < count; ++i) PutSoldier(out, role.Soldiers[i], models);
    out.U8(std::uint8_t(role.Color));
    out.U8(std::uint8_t(role.AIType));
    if (role.AIType == RoleAiType::AttackPlace) PutVector(out, role.AttackPlace);
}

bool GetRole(ByteReader& in, ScenarioRole& role, const ScenarioPackingContext& names) {
    role.Name = GetText(in, MaxNameLength);
    int count = in.U8();
    if (count > MaxRoleSoldiers) return false;
    role.Soldiers.resize(std::size_t(count));
    for (ScenarioSoldier& soldier : role.Soldiers)
        if (!GetSoldier(in, soldier, names)) return false;
    role.Color = in.U8();
    int ai = in.U8();
    if (ai > int(RoleAiType::AttackPlace)) return false;
    role.AIType = RoleAiType(ai);
    if (role.AIType == RoleAiType::AttackPlace) role.AttackPlace = GetVector(in);
    return in.Ok();
}

// The unpacked scenario must be one that the file reader takes: its ranges, its numbers and its
// items are checked there, once, for files and peers alike.
std::optional<Scenario> Checked(const Scenario& scenario) {
    std::string text = WriteScenarioText(scenario);
    TextReader reader = TextReader::OverMemory(text, "received scenario");
    return ReadScenario(reader);
}

}  // namespace

void PackScenario(ByteWriter& out, const Scenario& scenario, const ScenarioPackingContext& names) {
    PutText(out, scenario.GUID, MaxGuidLength);
    PutText(out, scenario.Desc, MaxDescLength);
    PutText(out, scenario.Sector, MaxNameLength);
    out.U8(std::uint8_t(scenario.StartHour));
    out.U8(std::uint8_t(scenario.StartMinute));
    PutRules(out, scenario, names.Types);
    std::vector<std::pair<std::unique_ptr<Item>, Vector3>> grounds;
    for (const ScenarioGroundObject& object : scenario.GroundItems)
        if (std::unique_ptr<Item> item = ItemOf(object.Item); item && grounds.size() < 255)
            grounds.emplace_back(std::move(item), object.Pos);
    out.U8(std::uint8_t(grounds.size()));
    for (const auto& [item, at] : grounds) {
        PackItem(out, *item);
        PutVector(out, at);
    }
    std::size_t roles = std::min<std::size_t>(scenario.Roles.size(), MaxScenarioRoles);
    out.U8(std::uint8_t(roles));
    for (std::size_t i = 0; i < roles; ++i) PutRole(out, scenario.Roles[i], names.Models);
}

std::optional<Scenario> UnpackScenario(ByteReader& in, const ScenarioPackingContext& names) {
    Scenario scenario;
    bool good = [&] {
        scenario.GUID = GetText(in, MaxGuidLength);
        scenario.Desc = GetText(in, MaxDescLength);
        scenario.Sector = GetText(in, MaxNameLength);
        scenario.StartHour = in.U8();
        scenario.StartMinute = in.U8();
        if (!GetRules(in, scenario, names.Types)) return false;
        int grounds = in.U8();
        for (int i = 0; i < grounds && in.Ok(); ++i) {
            std::optional<std::string> item = GetItem(in, names.Types);
            if (!item) return false;
            Vector3 at = GetVector(in);
            scenario.GroundItems.insert(scenario.GroundItems.begin(),
                                        ScenarioGroundObject{std::move(*item), at});
        }
        int roles = in.U8();
        if (roles > MaxScenarioRoles) return false;
        scenario.Roles.resize(std::size_t(roles));
        for (ScenarioRole& role : scenario.Roles)
            if (!GetRole(in, role, names)) return false;
        return in.Ok();
    }();
    std::optional<Scenario> checked = good ? Checked(scenario) : std::nullopt;
    if (!checked) {
        in.Fail("the scenario does not read");
        return std::nullopt;
    }
    return checked;
}

}  // namespace w9
