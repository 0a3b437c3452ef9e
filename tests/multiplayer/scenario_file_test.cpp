// Scenario files: the text form written and read back, damaged files refused with their place,
// and the list of the scenarios on disk with unreadable files marked and repeats left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "core/files/scrambler.h"
#include "core/files/text_reader.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/scenario/scenario_list.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

Scenario SampleScenario(MatchType type) {
    Scenario s;
    s.GUID = "1234-5678-90";
    s.Desc = "Hold the \"well\" at noon";
    s.Sector = "StartSector";
    s.StartHour = 12;
    s.StartMinute = 30;
    s.Rules.GameType = type;
    s.Rules.PauseTime = 30;
    s.Rules.TimeLimit = 600;
    s.Rules.CheckPlaceCenter = {10, 0, -4};
    s.Rules.CheckPlaceRadius = 5;
    s.Rules.TimeToSpendOnCheckPlace = 60;
    s.Rules.DefenderColor = 1;
    s.Rules.InitialPlaces = {{1, 2, 3}, {4, 5, 6}};
    s.Rules.TimeToOwn = 90;
    s.GroundItems = {{"\"Medikit\"", {1, 0, 1}}, {"\"Grenade\"", {2, 0, 2}}};
    for (int r = 0; r < 2; ++r) {
        ScenarioRole role;
        role.Name = r == 0 ? "Red" : "Blue";
        role.Color = r;
        role.AIType = r == 0 ? RoleAiType::Default : RoleAiType::AttackPlace;
        role.AttackPlace = {7, 0, 7};
        for (int k = 0; k < 2 + r; ++k) {
            ScenarioSoldier soldier;
            soldier.Name = "Soldier " + std::to_string(k);
            soldier.Actor = "Merc";
            soldier.Pos = {float(k), 0, float(r)};
            soldier.Target = {0, 0, 10};
            soldier.Skills[Skill::HP] = 80;
            soldier.Skills[Skill::STR] = 50 + k;
            soldier.Skills.InitialValues = soldier.Skills.Values;
            soldier.Items = {{"\"Rifle\" Loaded \"Rifle clip\" 30", 5}, {"\"Vest\"", 2}};
            role.Soldiers.push_back(soldier);
        }
        s.Roles.push_back(role);
    }
    return s;
}

std::optional<Scenario> ReadText(const std::string& text, FileError* error = nullptr) {
    TextReader reader = TextReader::OverMemory(text, "test.w9s");
    return ReadScenario(reader, error);
}

TEST(ScenarioFileTest, EachGameTypeRoundTripsAndGroundObjectsReverse) {
    for (MatchType type : {MatchType::Fight, MatchType::CheckPlace, MatchType::Trophy}) {
        SCOPED_TRACE(int(type));
        Scenario written = SampleScenario(type);
        std::optional<Scenario> read = ReadText(WriteScenarioText(written));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->Loaded);
        EXPECT_EQ(read->GUID, written.GUID);
        // The file form knows no escape: a double quote comes back as a single one.
        EXPECT_EQ(read->Desc, "Hold the 'well' at noon");
        EXPECT_EQ(read->Sector, "StartSector");
        EXPECT_EQ(read->StartHour, 12);
        EXPECT_EQ(read->StartMinute, 30);
        EXPECT_EQ(read->Rules.GameType, type);
        EXPECT_EQ(read->Rules.PauseTime, 30);
        EXPECT_EQ(read->Rules.TimeLimit, 600);
        if (type == MatchType::CheckPlace) {
            EXPECT_EQ(read->Rules.CheckPlaceCenter, written.Rules.CheckPlaceCenter);
            EXPECT_EQ(read->Rules.CheckPlaceRadius, 5);
            EXPECT_EQ(read->Rules.TimeToSpendOnCheckPlace, 60);
            EXPECT_EQ(read->Rules.DefenderColor, 1);
        }
        if (type == MatchType::Trophy) {
            EXPECT_EQ(read->Rules.InitialPlaces, written.Rules.InitialPlaces);
            EXPECT_EQ(read->Rules.TimeToOwn, 90);
            EXPECT_EQ(read->ObjectiveItemType, TrophyItemName);
        } else {
            EXPECT_TRUE(read->Rules.InitialPlaces.empty());
            EXPECT_TRUE(read->ObjectiveItemType.empty());
        }
        ASSERT_EQ(read->GroundItems.size(), 2u);
        EXPECT_EQ(read->GroundItems[0].Item, "\"Grenade\"");
        EXPECT_EQ(read->GroundItems[1].Pos, (Vector3{1, 0, 1}));
        ASSERT_EQ(read->Roles.size(), 2u);
        const ScenarioRole& blue = read->Roles[1];
        EXPECT_EQ(blue.Name, "Blue");
        EXPECT_EQ(blue.Color, 1);
        EXPECT_EQ(blue.AIType, RoleAiType::AttackPlace);
        EXPECT_EQ(blue.AttackPlace, (Vector3{7, 0, 7}));
        EXPECT_EQ(read->Roles[0].AIType, RoleAiType::Default);
        ASSERT_EQ(blue.Soldiers.size(), 3u);
        const ScenarioSoldier& soldier = blue.Soldiers[2];
        EXPECT_EQ(soldier.Name, "Soldier 2");
        EXPECT_EQ(soldier.Actor, "Merc");
        EXPECT_EQ(soldier.Pos, (Vector3{2, 0, 1}));
        EXPECT_EQ(soldier.Target, (Vector3{0, 0, 10}));
        EXPECT_EQ(soldier.Skills[Skill::STR], 52);
        EXPECT_EQ(soldier.Skills.Initial(Skill::HP), 80);
        ASSERT_EQ(soldier.Items.size(), 2u);
        EXPECT_EQ(soldier.Items[0].Item, "\"Rifle\" Loaded \"Rifle clip\" 30");
        EXPECT_EQ(soldier.Items[0].Into, 5);
        EXPECT_EQ(soldier.Items[1].Into, 2);
        EXPECT_EQ(read->FindRole("Blue"), 1);
        EXPECT_EQ(read->FindRole("blue"), -1);
    }
}

TEST(ScenarioFileTest, OptionalKeysMayBeAbsent) {
    Scenario s = SampleScenario(MatchType::Fight);
    std::string text = WriteScenarioText(s);
    auto drop = [&](std::string_view key, int values) {
        std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        std::size_t end = at;
        for (int i = 0; i <= values; ++i) end = text.find(' ', text.find_first_not_of(' ', end));
        text.erase(at, end - at);
    };
    drop("TimeLimit", 1);
    while (text.find("Target") != std::string::npos) drop("Target", 3);
    std::optional<Scenario> read = ReadText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Rules.TimeLimit, 0);
    EXPECT_EQ(read->Roles[0].Soldiers[0].Target, (Vector3{}));
    EXPECT_EQ(read->Roles[1].Soldiers[2].Skills[Skill::STR], 52);
}

TEST(ScenarioFileTest, OutOfRangeAndCutShortFilesAreRefused) {
    const std::string good = WriteScenarioText(SampleScenario(MatchType::Trophy));
    struct Case {
        const char* name;
        std::string from, to;
    };
    const Case cases[] = {
        {"too many roles", "NumRoles  2", "NumRoles  9"},
        {"negative roles", "NumRoles  2", "NumRoles  -1"},
        {"too many soldiers", "NumSoldiers  2", "NumSoldiers  7"},
        {"no trophy place", "InitialPlacesCount  2", "InitialPlacesCount  0"},
        {"unknown game type", "GameType  2", "GameType  7"},
        {"colour beyond the teams", "Color  1", "Color  8"},
        {"unknown doll place", "Into  BodyPic", "Into  99"},
        {"hour", "Time  12", "Time  25"},
        {"items", "ItemsCount  2", "ItemsCount  5000"},
        {"ground objects", "GroundObjectsCount  2", "GroundObjectsCount  -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        FileError error;
        EXPECT_FALSE(ReadText(text, &error));
        EXPECT_FALSE(error.What.empty());
    }
    for (std::size_t cut = 0; cut + 8 < good.size(); cut += 7) {
        EXPECT_FALSE(ReadText(good.substr(0, cut))) << cut;
    }
}

TEST(ScenarioFileTest, ListKeepsOneFilePerIdentifierAndMarksUnreadableOnes) {
    test::TempFolder folder;
    folder.InstallGameFolder();
    Scenario village = SampleScenario(MatchType::Fight);
    ASSERT_FALSE(WriteScenarioFile(village, "Scenarios\\A village.w9s"));
    ASSERT_FALSE(WriteScenarioFile(village, "Scenarios\\Copies\\B village.W9S"));
    Scenario elsewhere = SampleScenario(MatchType::Trophy);
    elsewhere.GUID = "other";
    elsewhere.Sector = "Nowhere";
    ASSERT_FALSE(WriteScenarioFile(elsewhere, "Scenarios\\C nowhere.w9s"));
    std::string broken = WriteScenarioText(village);
    broken.resize(broken.size() / 2);
    auto bytes = std::vector<std::uint8_t>(broken.begin(), broken.end());
    ScrambleBuffer(bytes, DataFileKey);
    folder.Write("Scenarios/D broken.w9s", std::string(bytes.begin(), bytes.end()));
    folder.Write("Scenarios/.w9s", "");
    folder.Write("Scenarios/notes.txt", "");

    ScenarioList list([](std::string_view sector) { return sector != "Nowhere"; });
    ASSERT_EQ(list.Entries().size(), 2u);
    const ScenarioListEntry& first = list.Entries()[0];
    EXPECT_EQ(first.Path, "Scenarios\\A village.w9s");
    EXPECT_TRUE(first.Readable);
    EXPECT_EQ(first.NumRoles, 2);
    EXPECT_EQ(first.Desc, "Hold the 'well' at noon");
    const ScenarioListEntry& second = list.Entries()[1];
    EXPECT_EQ(second.Path, "Scenarios\\D broken.w9s");
    EXPECT_FALSE(second.Readable);
    EXPECT_EQ(list.FindByGuid("1234-5678-90"), &first);
    EXPECT_EQ(list.FindByGuid("other"), nullptr);

    std::optional<Scenario> loaded = LoadScenarioFile(first.Path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Roles[1].Soldiers.size(), 3u);
}

TEST(ScenarioFileTest, StarterScenariosReadWithTwoToFourRoles) {
    const std::pair<const char*, MatchType> files[] = {
        {"VillageFight.w9s", MatchType::Fight},
        {"CrossroadsCheckpoint.w9s", MatchType::CheckPlace},
        {"FarmTrophy.w9s", MatchType::Trophy},
    };
    for (auto [name, type] : files) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(W9_SOURCE_DIR) + "/assets/scenarios/" + name);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        FileError error;
        std::optional<Scenario> scenario = ReadText(text, &error);
        ASSERT_TRUE(scenario) << error.What;
        EXPECT_EQ(scenario->GUID.size(), MaxGuidLength);
        EXPECT_EQ(scenario->Rules.GameType, type);
        EXPECT_GE(scenario->Roles.size(), 2u);
        EXPECT_LE(scenario->Roles.size(), 4u);
        EXPECT_FALSE(scenario->GroundItems.empty());
        for (const ScenarioRole& role : scenario->Roles) {
            EXPECT_FALSE(role.Soldiers.empty());
            // A vest, the weapon in the hands and a magazine at least.
            for (const ScenarioSoldier& soldier : role.Soldiers)
                EXPECT_GE(soldier.Items.size(), 3u) << soldier.Name;
        }
    }
}

TEST(ScenarioFileTest, OnlyPlainNamesAreScenarioFileNames) {
    EXPECT_TRUE(IsPlainScenarioFileName("Village fight.w9s"));
    EXPECT_TRUE(IsPlainScenarioFileName("CAMP.W9S"));
    for (const char* name :
         {".w9s", "../x.w9s", "a\\b.w9s", "a/b.w9s", "x.txt", "..w9s", "", "c:x.w9s", "a..b.w9s"}) {
        EXPECT_FALSE(IsPlainScenarioFileName(name)) << name;
    }
}

}  // namespace
}  // namespace w9
