// The quest state over a small compiled program: the event queue, the host variables, the game
// functions of sides and the party, key places, quest groups and the quest block of a save.
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "quest/attitude_list.h"
#include "quest/game_functions.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "script/script_test_support.h"
#include "support/quest_records.h"
#include "support/temp_folder.h"

namespace w9::test {
namespace {

constexpr int Trace = 30;

// Appends digit to variable Trace, so the order of the runs shows in its value.
ScriptNode AppendDigit(int digit) {
    return Block({Set(IntVar(Trace), Binary(NodeKind::Multiply, IntVar(Trace), Int(10))),
                  Set(IntVar(Trace), Binary(NodeKind::Add, IntVar(Trace), Int(digit)))});
}

// A repeating task on an event whose body reads the variables live.
ScriptNode OnEvent(int id, std::string_view quotedText, std::vector<ScriptNode> statements) {
    return Node(NodeKind::CreateTask, id * 4 + 2 + 1,
                {Event(quotedText), Block(std::move(statements)), Int(0)});
}

class QuestStateTest : public ::testing::Test {
protected:
    QuestRecords m_QuestRecords;  // before the characters, whose going they hear of
    void SetUp() override {
        ResetGlobalRelations();
        TextReader noGroups = TextReader::OverMemory("QuestGroups Count 0 NextQGUID 0");
        QuestGroups().Load(noGroups);
        Attitudes().Clear();
        KeyPlaces().Free();
    }

    void Load(std::vector<ScriptNode> startup, int ints = 4060, int texts = 789) {
        ProgramSource source = SmallProgram(ints, texts);
        AddStartupAndClosing(source, Body(std::move(startup)));
        ASSERT_TRUE(State.Engine().LoadProgram(WriteProgramFiles(source), true));
    }
    std::int32_t Var(int id) { return *State.Engine().FindIntVariable(id); }

    QuestState State;
};

TEST_F(QuestStateTest, HeldEventsRunInPostingOrderAfterTheFlush) {
    Load({OnEvent(1, "\"FIRST\"", {AppendDigit(1), Post("NESTED")}),
          OnEvent(2, "\"SECOND\"", {AppendDigit(2)}), OnEvent(3, "\"NESTED\"", {AppendDigit(3)})});

    State.HoldQuestEvents();
    State.PostQuestEvent("First");
    State.PostQuestEvent("Second");
    EXPECT_EQ(State.QueuedEventCount(), 2u);

    State.FlushQuestEvents();
    // The event posted by the first one runs nested, before the second.
    EXPECT_EQ(Var(Trace), 132);
    EXPECT_EQ(State.QueuedEventCount(), 0u);

    // An event that runs logs in full until the next frame step, a held one does not.
    SetLogging(false);
    State.HoldQuestEvents();
    State.PostQuestEvent("none");
    EXPECT_FALSE(IsLoggingOn());
    State.FlushQuestEvents();
    EXPECT_TRUE(IsLoggingOn());
    TickLoggingCountdown();
    TickLoggingCountdown();
    TickLoggingCountdown();
    EXPECT_FALSE(IsLoggingOn());

    State.PostQuestEvent("second");  // not held: at once
    EXPECT_EQ(Var(Trace), 1322);
    State.PostQuestEventWithName("Get Merc Contract ", "");
    State.PostTutorialEvent("FIRST");  // a campaign has no tutorial events
    EXPECT_EQ(Var(Trace), 1322);
}

TEST_F(QuestStateTest, HostVariablesReachTheGameAndBack) {
    State.Variables().CurrentGameLevel = 2;
    Load({Set(IntVar(13), Binary(NodeKind::Add, IntVar(13), Int(2))), Set(IntVar(14), Int(150)),
          CallFunction(79)});
    EXPECT_EQ(State.Variables().CurrentGameLevel, 4);
    EXPECT_EQ(State.Variables().Progress(), 100);
}

TEST_F(QuestStateTest, SmallProgramsLeaveHighHostVariablesAlone) {
    State.Variables().TutorialFireLock = 0;
    Load({Set(IntVar(0), Int(-1))}, 64, 16);
    EXPECT_EQ(State.Variables().TutorialFireLock, 0);
    EXPECT_EQ(State.Variables().SpareInts[0], -1);
}

TEST_F(QuestStateTest, UnknownCodesAnswerZeroAndReport) {
    for (int code : {0, 191}) {
        ScriptValue result(7);
        std::vector<ScriptValue> none;
        UserFunc(State, code, ScriptArguments(none), result);
        EXPECT_EQ(result.PeekInt(), 0);
    }
    EXPECT_EQ(State.ScriptErrorCount(), 2);
    EXPECT_EQ(State.LastScriptError(), "Error in UserFunc: unknown IDCode 191\n");
    EXPECT_FALSE(IsRecordedGameFunction(74));
    EXPECT_TRUE(IsRecordedGameFunction(75));

    // A replay runs only codes that a recording holds, with the recorded seed.
    std::vector<ScriptValue> args{ScriptValue(1001), ScriptValue(1007), ScriptValue(1)};
    ReplayGameFunction(State, 77, 74, ScriptArguments(args));
    EXPECT_NE(GameRandom().State(), 77u);
    ReplayGameFunction(State, 77, 75, ScriptArguments(args));
    EXPECT_EQ(GameRandom().State(), 77u);
    EXPECT_EQ(GetGlobalRelation(1007, 1001), Relation::Enemy);
}

TEST_F(QuestStateTest, RelationsFromScriptsIgnoreCodesOutsideTheSeven) {
    auto call = [&](int code, std::vector<std::int32_t> args) {
        std::vector<ScriptValue> values;
        for (std::int32_t a : args) values.emplace_back(a);
        ScriptValue result;
        UserFunc(State, code, ScriptArguments(values), result);
        return result.PeekInt();
    };
    call(75, {1001, 1006, 1});
    EXPECT_EQ(GetGlobalRelation(1006, 1001), Relation::Enemy);
    EXPECT_EQ(call(74, {1001, 1006}), 1);
    call(103, {1003, 1003, 1});
    EXPECT_EQ(GetGlobalRelation(1003, 1003), Relation::Friend);
    for (int bad : {0, 1000, 1008, -1001}) {
        call(75, {bad, 1002, 1});
        call(103, {1002, bad, 1});
        EXPECT_EQ(call(74, {bad, 1002}), 3);
    }
    call(103, {1002, 1003, 9});  // no such relation
    EXPECT_EQ(GetGlobalRelation(1002, 1003), Relation::Neutral);

    // Two quest groups turned against each other: every pair of members.
    int a = QuestGroups().NewGroup().Id, b = QuestGroups().NewGroup().Id;
    QuestGroups().Add(a, 10);
    QuestGroups().Add(b, 20);
    QuestGroups().Add(b, 21);
    call(126, {a, b, 1});
    call(126, {a, b + 5, 0});  // no such group
    EXPECT_EQ(Attitudes().Records().size(), 2u);
    EXPECT_EQ(Attitudes().GetAttitude(21, 10), Relation::Enemy);
    EXPECT_EQ(FindGlobalSide("Player"), 1001);
    EXPECT_EQ(FindGlobalSide("player"), std::nullopt);
}

TEST_F(QuestStateTest, RebuildsInsideABatchRunOnce) {
    AttitudeList& list = Attitudes();
    list.BeginRelationBatch();
    for (int i = 0; i < 3; ++i) RebuildTeams();
    EXPECT_EQ(list.PendingRebuilds(), 3);
    list.EndRelationBatch();
    EXPECT_EQ(list.PendingRebuilds(), 0);
}

std::vector<KeyPlaceVisitor> Visitors(std::vector<std::pair<Vector3, int*>> at, bool local) {
    std::vector<KeyPlaceVisitor> visitors;
    for (auto [position, place] : at)
        visitors.push_back({position, "Ivo", local, true, place, MonsterId{}});
    return visitors;
}

TEST_F(QuestStateTest, KeyPlacesEnterAndLeaveWithoutFlipping) {
    TextReader in = TextReader::OverMemory(
        "Place \"Well\" Type Quest Point 0 0 Point 10 0 Point 10 4 Point 0 4\n"
        "Place \"Yard\" Type Quest Center 5 0 2 Size 3 1 3\n"
        "Place \"Store\" Type Shop Center 200 0 200 Size 2 1 2\n"
        "Place \"Far\" Type Quest Center 0 0 0 Size 100 1 100\n");
    KeyPlaceList places;
    places.Load(in, 7);
    in = TextReader::OverMemory("Place \"Elsewhere\" Type Quest Center 0 0 0 Size 100 1 100\n");
    places.Load(in, 8);
    ASSERT_EQ(places.Places().size(), 5u);
    EXPECT_EQ(places.Find("Well")->Size, (Vector3{10, 0.5f, 4}));
    EXPECT_TRUE(places.Find("Well")->Contains({14, 0.9f, 5}));

    std::vector<std::string> events;
    std::vector<std::string> shops;
    KeyPlaceHooks hooks{
        [&](const std::string& text) { events.push_back(text); },
        [&](const KeyPlace& place, const KeyPlaceVisitor&) { shops.push_back(place.Name); }};
    int current = -1;
    auto step = [&](Vector3 at, bool local) {
        auto visitors = Visitors({{at, &current}}, local);
        places.Update(7, visitors, hooks);
    };
    step({5, 0, 2}, false);  // inside Well, Yard and Far: the first place is kept
    step({5, 0, 2}, false);
    EXPECT_EQ(events, std::vector<std::string>{"Key place reached Well by Ivo"});
    step({14, 0, 5}, true);  // out of Yard, still in Well
    EXPECT_EQ(events.size(), 1u);
    step({30, 0, 30}, true);  // leaves Well for Far
    EXPECT_EQ(events,
              (std::vector<std::string>{"Key place reached Well by Ivo", "Key place abandoned Well",
                                        "Key place reached Far"}));
    events.clear();
    step({200, 0, 200}, true);  // the shop opens once, on entering
    step({200, 0, 200}, true);
    EXPECT_EQ(shops, std::vector<std::string>{"Store"});
    EXPECT_EQ(current, places.Find("Store")->Id);

    places.Find("Yard")->State = true;
    places.Find("Yard")->Text = "seen";
    TextStream out = TextStream::Deferred();
    places.SaveStates(out);
    std::string saved = std::string(out.Text());
    places.Find("Yard")->State = false;
    places.Find("Yard")->Text.reset();
    in = TextReader::OverMemory("KeyPlacesStates \"Gone\" 1 \"x\"" +
                                saved.substr(saved.find("KeyPlacesStates") + 15));
    places.LoadStates(in);
    EXPECT_TRUE(places.Find("Yard")->State);
    EXPECT_EQ(places.Find("Yard")->Text, "seen");
    in = TextReader::OverMemory("KeyPlacesStates \"Yard\" 0 \"cut");
    places.LoadStates(in);  // ends at the end of the data
}

TEST_F(QuestStateTest, QuestGroupsCountDeaths) {
    QuestGroupList groups;
    for (int i = 0; i < 3; ++i) groups.NewGroup();
    groups.Add(1, 50);
    groups.Add(2, 50);  // moves
    groups.Add(2, 51);
    groups.Find(0)->CurrentState = QuestGroup::TakenOut;
    groups.Add(0, 52);
    std::vector<std::string> posted;
    auto post = [&](const std::string& text) { posted.push_back(text); };
    groups.OnMemberDeath(52, post);
    groups.OnMemberDeath(50, post);
    EXPECT_TRUE(posted.empty());
    groups.OnMemberDeath(51, post);
    EXPECT_EQ(posted, std::vector<std::string>{"Quest group killed 2"});
    EXPECT_EQ(groups.Find(2), nullptr);
    EXPECT_NE(groups.Find(0), nullptr);  // taken out of the world: stays, empty
}

TEST_F(QuestStateTest, SaveAndLoadRoundTrip) {
    Load({OnEvent(1, "\"PING\"", {AppendDigit(5)})});
    State.Variables().WarStarted = 3;
    State.Party().Join("Ivo");
    State.Party().Join("Dana");
    QuestGroups().NewGroup();
    QuestGroups().NewGroup();
    QuestGroups().Add(1, 77);
    Attitudes().SetAttitude(4, 9, Relation::Enemy);
    Attitudes().SetAttitude(4, 10, Relation::Friend);
    *State.Engine().FindIntVariable(Trace) = 9;

    TextStream out = TextStream::Deferred();
    std::vector<std::uint8_t> scriptState;
    State.SaveQuestState(out, &scriptState);
    std::string saved(out.Text());

    QuestState loaded;
    QuestGroups().Free();
    Attitudes().Clear();
    TextReader in = TextReader::OverMemory(saved, "abc.nsv");
    // The program itself comes from the game folder; here it is loaded by hand before the state.
    ProgramSource source = SmallProgram(4060, 789);
    AddStartupAndClosing(source, Body({}));
    ASSERT_TRUE(loaded.Engine().LoadProgram(WriteProgramFiles(source), true));
    ASSERT_TRUE(loaded.LoadQuestState(in, &scriptState));

    EXPECT_EQ(loaded.Variables().WarStarted, 3);
    EXPECT_EQ(loaded.Party().Members(), (std::vector<std::string>{"Ivo", "Dana"}));
    EXPECT_EQ(QuestGroups().NextId(), 2);
    ASSERT_NE(QuestGroups().Find(1), nullptr);
    EXPECT_EQ(QuestGroups().Find(1)->Members, std::vector<std::int32_t>{77});
    EXPECT_EQ(Attitudes().GetAttitude(9, 4), Relation::Enemy);
    EXPECT_EQ(Attitudes().Records().front().Gumid2, 9);  // the list reverses
    EXPECT_EQ(*loaded.Engine().FindIntVariable(Trace), 9);
    loaded.PostQuestEvent("ping");
    EXPECT_EQ(*loaded.Engine().FindIntVariable(Trace), 95);

    // A party larger than its room keeps the first 32; damage: a party cut short, or a script
    // state named but not given.
    std::string crowd = "WarStarted 0 TeamSize 33";
    for (int i = 0; i < 33; ++i) crowd += " \"M" + std::to_string(i) + "\"";
    TextReader big = TextReader::OverMemory(crowd + " QuestGroups Count 0 Count 0");
    EXPECT_TRUE(loaded.LoadQuestState(big, nullptr));
    EXPECT_EQ(loaded.Party().Members().size(), 32u);
    EXPECT_EQ(loaded.Party().Members().back(), "M31");
    TextReader cut = TextReader::OverMemory("WarStarted 0 TeamSize 3 \"A\"");
    EXPECT_FALSE(loaded.LoadQuestState(cut, nullptr));
    TextReader missing = TextReader::OverMemory(saved);
    EXPECT_FALSE(loaded.LoadQuestState(missing, nullptr));
    EXPECT_EQ(ScriptStateFileName("abc.nsv"), "abc.w9q");
}

TEST_F(QuestStateTest, TheScriptStateLivesBesideTheSave) {
    TempFolder temp;
    temp.InstallGameFolder();
    // The new game's program comes from the game folder.
    ProgramSource source = SmallProgram(4060, 789);
    AddStartupAndClosing(source, Body({Set(IntVar(Trace), Int(4))}));
    ScriptProgramFiles files = WriteProgramFiles(source);
    for (auto [extension, bytes] : {std::pair{".gen", &files.Gen},
                                    {".pht", &files.Pht},
                                    {".txt", &files.Txt},
                                    {".cht", &files.Cht},
                                    {".rht", &files.Rht}}) {
        ASSERT_FALSE(WriteGameFile(GamePath(std::string("Quests/W9Q/QAll") + extension), *bytes));
    }
    QuestState& quests = Quests();
    ASSERT_TRUE(quests.StartQuestProgram());
    EXPECT_EQ(*quests.Engine().FindIntVariable(Trace), 4);

    TextStream out = TextStream::Deferred();
    ASSERT_FALSE(SaveQuestState(out, GamePath("Saves/abc.nsv"), true));
    EXPECT_TRUE(ReadGameFile(GamePath("Saves/abc.w9q")));
    std::string saved(out.Text());
    *quests.Engine().FindIntVariable(Trace) = 0;
    TextReader in = TextReader::OverMemory(saved);
    EXPECT_TRUE(LoadQuestState(in, GamePath("Saves/abc.nsv")));
    EXPECT_EQ(*quests.Engine().FindIntVariable(Trace), 4);

    // A save whose companion is gone does not load as good.
    in = TextReader::OverMemory(saved);
    FileError error;
    EXPECT_FALSE(LoadQuestState(in, GamePath("Saves/other.nsv"), &error));
    TextStream plain = TextStream::Deferred();
    ASSERT_FALSE(SaveQuestState(plain, GamePath("Saves/Start_Playing.nsv"), false));
    EXPECT_EQ(std::string(plain.Text()).find("W9Q"), std::string::npos);
    EXPECT_FALSE(ReadGameFile(GamePath("Saves/Start_Playing.w9q")));
    quests.ResetQuestState();
    EXPECT_FALSE(quests.Engine().IsLoaded());

    SetMainCharFullName("Ada Kestrel Vo of the Lower Marches");
    TextStream descr = TextStream::Deferred();
    SaveMainCharDescr(descr);
    SetMainCharFullName(std::nullopt);
    in = TextReader::OverMemory(std::string(descr.Text()));
    LoadMainCharDescr(in);
    EXPECT_EQ(MainCharFullName(), "Ada Kestrel Vo of the Lower Marches");
}

}  // namespace
}  // namespace w9::test
