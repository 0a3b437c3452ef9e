// Characters in saves: a character in the middle of a fight comes back with its place, pose,
// body, sides, queue and memory and writes the same text again; a basic read passes over the
// details; damaged records are refused without a character left behind.
#include "save/records/character_record.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/character_fixture.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

class CharacterRecordTest : public CharacterTest {
protected:
    // A wounded soldier of side 2 that sits and aims at a man it has been told to shoot.
    Monster& Fighter() {
        Monster& c = Make({3, 0.5f, -7});
        c.SetOrientation({0, 1.25f, 0});
        c.SetStartPosition({1, 0, 1});
        c.SetSideIndex(2);
        c.SetQuestSide(GlobalSide::Merc);
        c.SetAttitudeToSide(GlobalSide::Player, Relation::Enemy);
        c.SetName("\"Doc\" Hollis");
        c.SetPoseNow(Pose::Sit, MoveMode::Creep);
        c.Body().Health = 61.5f;
        c.Body().ApplyWound(4, 1, BodyPart::LeftArm, 10, 2);
        c.Body().ApplyWound(5, 10, BodyPart::Head, 3, 0.5f);
        c.Body().LeftArmWounded = true;
        c.Skills().Values[3] = 71;
        c.SetAimModeOnly(FireMode::AimFire);
        c.SetAimPoint({9, 1.5f, 2});
        c.WeaponAdoptationList = {{3, 40}, {1, 12}};
        c.SetAdrenaline({1, 2, 3, 4, 5, 6, 7});
        c.SetTimeSinceSeenBy(1, 4.5f);
        c.Visibility().SeeMeInfo.push_back({MonsterId(4), 1.5f, 0.25f, true});
        c.Value = 250;
        c.SetDeathTime(-1);
        c.Actions().push_back(SetPose(Pose::Stand, MoveMode::Run));
        c.Actions().push_back(Move({3, 0.5f, -7}, {6, 0.5f, -7}, 2));
        c.Actions().push_back(ActionNode{action::FireAtCharacter{MonsterId(1), std::nullopt}});
        return c;
    }

    static std::string Write(const Monster& c, bool detailed = true) {
        TextStream out = TextStream::Deferred();
        WriteMonsterRecord(c, out, detailed);
        return std::string(out.Text());
    }
    // Into a world without the character.
    Monster* Read(const std::string& text, bool basic = false) {
        m_Registry->Clear();
        TextReader in = TextReader::OverMemory(text, "Saves\\Test.nsv");
        return CreateMonsterFromRecord(in, basic, true);
    }
};

TEST_F(CharacterRecordTest, AFighterComesBackAsItWas) {
    const std::string text = Write(Fighter());
    Monster* read = Read(text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Id(), MonsterId(0));
    ExpectNear(read->Position(), {3, 0.5f, -7});
    EXPECT_FLOAT_EQ(read->Heading(), 1.25f);
    EXPECT_EQ(read->CurrentPose(), Pose::Sit);
    EXPECT_EQ(read->CurWalkType(), MoveMode::Creep);
    EXPECT_EQ(read->SideIndex(), 2);
    EXPECT_EQ(read->QuestSide(), GlobalSide::Merc);
    EXPECT_EQ(read->AttitudeTo(GlobalSide::Player), Relation::Enemy);
    EXPECT_EQ(read->Name(), "'Doc' Hollis");  // a quote of a name would end the text
    EXPECT_FLOAT_EQ(read->Body().Health, 61.5f);
    EXPECT_TRUE(read->Body().LeftArmWounded);
    EXPECT_EQ(read->Skills().Values[3], 71);
    EXPECT_EQ(read->AimMode(), FireMode::AimFire);
    EXPECT_EQ(read->WeaponAdoptationList.at(3), 40);
    EXPECT_FLOAT_EQ(read->Adrenaline()[6], 7);
    EXPECT_FLOAT_EQ(read->TimeSinceSeenBy(1), 4.5f);
    // The viewers noticing the character, each behind its "Spec".
    const std::size_t sight = text.find("SeeMeInfo");
    ASSERT_NE(sight, std::string::npos);
    EXPECT_EQ(text.find_first_not_of(" \t\r\n", sight + 9), text.find("Spec", sight)) << text;
    ASSERT_EQ(read->Visibility().SeeMeInfo.size(), 1u);
    EXPECT_EQ(read->Visibility().SeeMeInfo[0].Viewer, MonsterId(4));
    EXPECT_FLOAT_EQ(read->Visibility().SeeMeInfo[0].TimeToNotice, 1.5f);
    EXPECT_EQ(Kinds(*read), (std::vector<ActionKind>{ActionKind::SetPose, ActionKind::Move,
                                                     ActionKind::FireAtCharacter}));
    EXPECT_EQ(read->Actions().front().As<action::SetPose>()->Mode, MoveMode::Run);

    // The wounds come back in the other order at every load, so two loads give the text again.
    ASSERT_EQ(read->Body().Wounds.size(), 2u);
    EXPECT_EQ(read->Body().Wounds.front().Part, Fighter().Body().Wounds.back().Part);
    Monster* twice = Read(Write(*read));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(Write(*twice), text);
}

TEST_F(CharacterRecordTest, ABasicReadPassesOverTheDetails) {
    const std::string text = Write(Fighter()) + "\nNext";
    m_Registry->Clear();
    TextReader in = TextReader::OverMemory(text, "Saves\\Test.nsv");
    Monster* read = CreateMonsterFromRecord(in, true, true);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(in.TestKeyword("Next"));
    EXPECT_FLOAT_EQ(read->Body().Health, 61.5f);
    EXPECT_TRUE(read->Actions().empty());
    EXPECT_EQ(read->CurrentPose(), Pose::Stand);

    // A record written without details is read whole.
    Monster* plain = Read(Write(Fighter(), false));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Actions().empty());
}

TEST_F(CharacterRecordTest, ValuesOutOfTheirRangeAreRefusedOrMended) {
    const std::string good = Write(Fighter());
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // A pose that is none of the three is standing.
    Monster* posed = Read(with("CurrentPose  1", "CurrentPose  5"));
    ASSERT_NE(posed, nullptr);
    EXPECT_EQ(posed->CurrentPose(), Pose::Stand);
    // A building zone that the level does not have (here no level at all) is no choice.
    Monster* sliced = Read(with("ManualCBID  -1 -1", "ManualCBID  2 1"));
    ASSERT_NE(sliced, nullptr);
    EXPECT_EQ(sliced->ManualZone(), -1);
    EXPECT_EQ(sliced->ManualFloor(), 1);
    // Familiarity with a weapon type is cut to its full 100 (and a negative one to none).
    Monster* practised = Read(with("3 40", "3 250 7 -5"));
    ASSERT_NE(practised, nullptr);
    EXPECT_EQ(practised->WeaponAdoptationList.at(3), 100);
    EXPECT_EQ(practised->WeaponAdoptationList.at(7), 0);

    const std::pair<const char*, const char*> refused[] = {
        {"SideIndex  2", "SideIndex  20"},
        {"QuestSide  1003", "QuestSide  5"},
        {"HP  61.5", "HP  nan"},
        {"ActionsCount  3", "ActionsCount  -1"},
        {"ActionsCount  3", "ActionsCount  4"},
        {"EndOfZMonster", "EndOfMonster"},
        {"ININame", "ININame  \"..\\\\secret\""},
    };
    for (const auto& [from, to] : refused) {
        SCOPED_TRACE(to);
        std::string text = std::string(from) == "ININame" ? good : with(from, to);
        if (std::string(from) == "ININame")
            text.replace(text.find("Selected"), 0, std::string(to) + "\n");
        EXPECT_EQ(Read(text), nullptr);
        m_Registry->DeleteRequested();
        EXPECT_EQ(m_Registry->Count(), 0u);
    }
}

TEST_F(CharacterRecordTest, DamagedCopiesAreRefusedOrRead) {
    const std::string good = Write(Fighter());
    test::DamageOptions options;
    options.MaxCuts = 600;
    options.FlippedCopies = 600;
    test::FeedDamagedCopies(
        good,
        [&](std::span<const std::uint8_t> bytes) {
            Monster* read =
                Read(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            m_Registry->DeleteRequested();
            return read != nullptr;
        },
        options);
}

}  // namespace
}  // namespace w9
