// Making a hero: skill blocks, quick-start profiles, the limits, the character file, and the
// questionnaire's facts, branches and percentages.
#include <gtest/gtest.h>

#include <string>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "menus/character_creation.h"
#include "menus/questionnaire.h"

namespace w9 {
namespace {

// A skill block of 26 entries, every skill at the value, with some set apart.
std::string Block(int value, std::initializer_list<std::pair<int, int>> apart = {}) {
    std::string text;
    for (int i = 0; i < CreationSkillCount; ++i) {
        int v = value;
        for (auto [index, other] : apart) {
            if (index == i) v = other;
        }
        text += "\"" + std::string(SkillConstantName(i)) + "\" " + std::to_string(v) + " ";
    }
    return text + "\n";
}

MainActorRecord RecordAt(int value) {
    MainActorRecord record;
    record.Skills.fill(value);
    return record;
}

TEST(CharacterCreation, QuickStartProfilesAddAndNeverGoBelowZero) {
    struct Case {
        int Profile;
        int Shooting;
    };
    const std::string text = "Skills " + Block(0, {{13, 10}}) + "Skills " + Block(0, {{13, -60}});
    // Profile -1 reads as 0; a profile beyond the blocks adds nothing.
    const Case cases[] = {{-1, 60}, {0, 60}, {1, 0}, {2, 50}, {7, 50}};
    for (const Case& c : cases) {
        MainActorRecord record = RecordAt(50);
        TextReader reader = TextReader::OverMemory(text);
        LoadFastStartSkills(record, reader, c.Profile);
        EXPECT_EQ(record.Skills[13], c.Shooting) << c.Profile;
    }
}

TEST(CharacterCreation, LimitsClampWithTheMinimumWinningAndEnergyCappedByHp) {
    MainActorRecord record = RecordAt(50);
    record.Skills[0] = 40;  // HP
    record.Skills[1] = 60;  // energy
    record.Skills[13] = 95;
    TextReader limits = TextReader::OverMemory("MinSkills " + Block(0, {{2, 70}, {3, 30}}) +
                                               "MaxSkills " + Block(90, {{3, 20}}));
    ClampToSkillLimits(record, limits);
    EXPECT_EQ(record.Skills[13], 90);
    EXPECT_EQ(record.Skills[2], 70);  // raised to the minimum
    EXPECT_EQ(record.Skills[3], 30);  // minimum above maximum: the minimum
    EXPECT_EQ(record.Skills[1], 40);

    MainActorRecord untouched = RecordAt(120);
    TextReader missing{GamePath("INI\\Test\\NoSuchLimits.ini"), true};
    ClampToSkillLimits(untouched, missing);
    EXPECT_EQ(untouched.Skills[5], 120);
}

TEST(CharacterCreation, TheHerosFileNamesTheStartSectorAndHoldsTwentyFiveSkills) {
    CandidateRecord candidate;
    candidate.Name = "Ardan";
    candidate.Images = "Ardan";
    candidate.ActorFile = "Merc";
    candidate.History = "Line one\r\nline two";
    candidate.Skills.fill(44);
    MainActorRecord record;
    record.SetFromCandidate(candidate, "Hawk");
    TextStream out = TextStream::Deferred();
    WriteMainActorFile(out, record, "Village");

    TextReader file = TextReader::OverMemory(out.Text());
    ASSERT_TRUE(file.TestKeyword("Sector"));
    EXPECT_EQ(file.ReadDelimited(), "Village");
    ASSERT_TRUE(file.FindKeyword("Name"));
    EXPECT_EQ(file.ReadDelimited(), "\x01Hawk");
    ASSERT_TRUE(file.FindKeyword("Body"));
    EXPECT_EQ(file.ReadDelimited(), "Ardan");
    int entries = 0;
    for (std::string_view key :
         {"HP",  "EN",  "STR", "STM", "DXT", "AGT", "REA", "INT", "EXP", "SHT", "SNP", "GFT", "EYE",
          "HRN", "LRK", "HWP", "THR", "HtH", "CAM", "SAP", "MED", "STH", "LED", "CHA", "TRD"}) {
        ASSERT_TRUE(file.TestKeyword(key)) << key;
        EXPECT_EQ(file.GetInt(), 44);
        ++entries;
    }
    EXPECT_EQ(entries, 25);  // temper has no entry
    ASSERT_TRUE(file.FindKeyword("Biography"));
    EXPECT_EQ(out.Text().find('\r'), std::string::npos);  // the rest of the line is the text
    EXPECT_NE(out.Text().find("Line one  line two"), std::string::npos);
}

TEST(CharacterCreation, CandidatesKeepTheirFixedOrder) {
    TextReader reader = TextReader::OverMemory(
        "Character Name \"Ardan\" Images \"Ardan\" ActorFile \"Merc\" Sex Male Age 34\n"
        "Country \"Valemark\" History \"A guard.\" BeforeTestSkills " +
        Block(50, {{13, 62}}) +
        "Character Name \"Brenna\" Images \"Brenna\" ActorFile \"Merc\" Sex Female Age 29\n"
        "Country \"Ostry\" History \"A hunter.\" BeforeTestSkills " +
        Block(40));
    auto candidates = ReadCandidates(reader);
    EXPECT_EQ(candidates[0].Name, "Ardan");
    EXPECT_EQ(candidates[0].Sex, 1);
    EXPECT_EQ(candidates[0].Skills[13], 62);
    EXPECT_EQ(candidates[1].Sex, 0);
    EXPECT_EQ(candidates[1].Skills[25], 40);
    EXPECT_EQ(candidates[2].Sex, -1);  // missing records stay empty
    EXPECT_EQ(SideCodeOfFactionChoice(-1), 0);
    EXPECT_EQ(SideCodeOfFactionChoice(1), 1005);
}

constexpr const char* Questions = R"(
Question 0 single
  case "Sex" "Male" Text "He asks."
  case "default" "default" Text "She asks."
  Answers
  Variants
    "Guns" 0 begin case "Youth" "Guns" end goto 1
    "Streets" 1 goto 1
    "Lost" 2 goto 9
Question 1 multy
  case "Youth" "Guns" Text "Gun question."
  case "default" "default" Text "Plain question."
  Answers
  case "Youth" "Guns"
  Variants
    "A" 0 goto 2
    "B" 1 goto 2
  case "default" "default"
  Variants
    "C" 0 goto 2
    "D" 1 goto 2
    "E" 2 goto 2
Question 2 single
  Text "Whose coin?"
  Answers
  Variants
    "Smugglers" 0
    "Militia" 1
END
)";

constexpr const char* Tables = R"(
Question 0
  skShooting skStealth Answers
  10 0
  0 -10
Question 1
  skShooting skMedicine Answers
  50 0
  0 10
  0 0
Question 2
  skShooting Answers
  0
)";

class QuestionnaireTest : public testing::Test {
protected:
    void Load() {
        TextReader questions = TextReader::OverMemory(Questions);
        TextReader tables = TextReader::OverMemory(Tables);
        q.Load(questions, tables);
    }
    Questionnaire q;
};

TEST_F(QuestionnaireTest, FactsOfAnAnswerChooseTheWordingAndAnswersOfLaterQuestions) {
    Load();
    ASSERT_EQ(q.QuestionCount(), 3);
    MainActorRecord record;
    record.Sex = 1;
    ASSERT_TRUE(q.Start(record));
    EXPECT_EQ(q.CurrentText(), "He asks.");
    EXPECT_EQ(q.CurrentVariants().size(), 3u);
    EXPECT_FALSE(q.Advance({0}));
    EXPECT_EQ(q.CurrentIndex(), 1);
    EXPECT_EQ(q.CurrentText(), "Gun question.");
    EXPECT_TRUE(q.CurrentIsMultipleChoice());
    ASSERT_EQ(q.CurrentVariants().size(), 2u);
    // Two lines toggled: the first code leads on, both rows apply.
    EXPECT_FALSE(q.Advance({0, 1}));
    EXPECT_EQ(q.CurrentIndex(), 2);
    EXPECT_TRUE(q.Advance({1}));
    EXPECT_EQ(q.Faction(), 1);

    // With 0.01 in single precision (0.0099999998): 50 +10% = 54.9999999, truncated 54; then
    // +50% = 80.9999999, truncated 80; medicine 50 +10% = 54; stealth untouched.
    CreationSkills skills{};
    skills.fill(50);
    skills[13] = 50;
    q.ApplySkillTables(skills);
    EXPECT_EQ(skills[13], 80);
    EXPECT_EQ(skills[21], 54);
    EXPECT_EQ(skills[22], 50);
}

TEST_F(QuestionnaireTest, AGotoOutsideTheQuestionsEndsThePassAndMissingRowsAreIgnored) {
    Load();
    MainActorRecord record;
    record.Sex = 0;
    ASSERT_TRUE(q.Start(record));
    EXPECT_EQ(q.CurrentText(), "She asks.");
    EXPECT_TRUE(q.Advance({2}));  // goto 9: no such question
    EXPECT_EQ(q.Faction(), -1);
    CreationSkills skills{};
    skills.fill(10);
    q.ApplySkillTables(skills);  // code 2 has no row in the first table
    EXPECT_EQ(skills[13], 10);

    Questionnaire empty;
    TextReader none = TextReader::OverMemory("");
    TextReader noTables = TextReader::OverMemory("");
    empty.Load(none, noTables);
    EXPECT_FALSE(empty.Start(record));
}

TEST(QuestionnaireLimits, LongFilesAreCutAndAQuestionWithoutWordingEndsThePass) {
    std::string longName(40, 'n');
    std::string text =
        "Question 0 single Text \"" + std::string(600, 'q') + "\" Answers Variants\n";
    for (int i = 0; i < 18; ++i) {
        text += "\"V" + std::to_string(i) + "\" " + std::to_string(i) + " begin case \"" +
                longName + "\" \"" + std::to_string(i) + "\" end goto 1\n";
    }
    text +=
        "Question 1 single case \"Sex\" \"Nobody\" Text \"Never asked.\" Answers Variants\n"
        "\"A\" 0\n"
        "Question 2 single Text \"Last.\" Answers Variants \"B\" 0\n";
    TextReader questions = TextReader::OverMemory(text);
    TextReader tables = TextReader::OverMemory("");
    Questionnaire q;
    q.Load(questions, tables);
    ASSERT_EQ(q.QuestionCount(), 3);
    MainActorRecord record;
    ASSERT_TRUE(q.Start(record));
    EXPECT_EQ(q.CurrentText().size(), Questionnaire::MaxTextLength);
    ASSERT_EQ(q.CurrentVariants().size(), std::size_t{Questionnaire::MaxVariants});
    EXPECT_EQ(q.CurrentVariants().back().Text, "V15");
    // Question 1 has no wording for these facts: the pass ends with the answers given.
    EXPECT_TRUE(q.Advance({3}));
    EXPECT_EQ(q.CurrentIndex(), 0);
    EXPECT_TRUE(q.Facts().Contains({longName.substr(0, Questionnaire::MaxFactLength), "3"}));
}

TEST(FactSets, CompareIgnoringCaseAndHoldForEmptyConditions) {
    FactSet facts;
    facts.Add({"Sex", "Male"});
    facts.Add({"sex", "MALE"});
    EXPECT_EQ(facts.Facts().size(), 1u);
    FactSet condition;
    EXPECT_TRUE(facts.Holds(condition));
    condition.Add({"SEX", "male"});
    EXPECT_TRUE(facts.Holds(condition));
    condition.Add({"RND", "1"});
    EXPECT_FALSE(facts.Holds(condition));
}

}  // namespace
}  // namespace w9
