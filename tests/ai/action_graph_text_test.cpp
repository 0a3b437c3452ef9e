#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_file.h"
#include "ai/actiongraph/graph_text.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "support/baked_game.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

std::string Written(const ActionLinkList& list) {
    TextStream out = TextStream::Deferred();
    SaveActionLinks(out, list);
    return std::string(out.Text());
}

template <class T>
T& Hang(ActionLinkList& list, std::unique_ptr<T> node) {
    T& held = *node;
    list.front().Node = std::move(node);
    return held;
}

// A graph that holds every node class and every kind of data that has a text form.
ActionLinkList EveryKindOfNode() {
    ActionLinkList graph(1);
    auto walk = MakeActionNode(GraphNodeType::Go2Point);
    auto& continuous = static_cast<StandartActionContinuous&>(*walk);
    ActionLink& sub = continuous.SubActions.emplace_back(MakeActionNode(GraphNodeType::Sit));
    sub.Node->SubAction = true;
    sub.Period = 2.5f;
    sub.Time = -0.5f;
    sub.Processing = false;
    sub.MasterActionType = 0;
    sub.StartAngle = {0, 1.5f, 0};
    sub.X = 12;
    sub.Y = -3;
    sub.Monster = MonsterId(4);
    StandartAction& go = Hang(graph, std::move(walk));

    auto distance = MakeParametrizedAction(ParamActionType::GetDistToEnemy);
    auto choose = MakeActionNode(GraphNodeType::ChooseEnemy);
    std::get<SAGetEnemyData>(choose->SAData).NeededDist = 2;
    EXPECT_FALSE(distance->SetInner(std::move(choose)));
    auto branch = MakeControlNode(ControlType::Switch);
    StandartAction& switchNode = *branch;
    EXPECT_FALSE(branch->SetInner(std::move(distance)));
    go.Next.front().Node = std::move(branch);

    // The "Near" branch looks around, then fires its recorded shots.
    ActionLink& near = *std::find_if(switchNode.Next.begin(), switchNode.Next.end(),
                                     [](const ActionLink& link) { return link.Options == 2; });
    near.Node = MakeActionNode(GraphNodeType::LookAround);
    auto& look = std::get<SALookAroundData>(near.Node->SAData);
    look.Time = 3;
    look.Range = 1;
    near.Node->Next.front().Node = MakeActionNode(GraphNodeType::Fire);

    ActionLink& far = *std::find_if(switchNode.Next.begin(), switchNode.Next.end(),
                                    [](const ActionLink& link) { return link.Options == 3; });
    auto custom = std::make_unique<CustomAction>();
    custom->InitData(false);
    custom->Name = "Crouch and wait";
    custom->CustomType = 5;
    custom->SetInner(MakeActionNode(GraphNodeType::Wait));
    far.Node = std::move(custom);
    far.Node->Next.front().Node = MakeActionNode(GraphNodeType::FollowPlayer);
    far.Node->Next.front().Node->Next.front().Node = MakeActionNode(GraphNodeType::Primitive);

    // A handler of sightings that fires at the enemy last seen until he is down.
    auto handler = MakeEventHandler(ActionGraphEventType::EncounteredEnemy);
    auto fire = MakeParametrizedAction(ParamActionType::FireToMonster);
    std::get<SAFireData>(fire->SAData).TillDefeated = true;
    EXPECT_FALSE(fire->SetInner(MakeActionNode(GraphNodeType::GetLastViewedEnemy)));
    handler->SwapInner(std::move(fire));
    handler->EventData().HandledEvent = ActionGraphEvent::Make(ActionGraphEventType::Sound);
    graph.emplace_back(std::move(handler)).X = 40;
    return graph;
}

TEST(ActionGraphText, EveryNodeClassReadsBackAsItWasWritten) {
    ActionLinkList graph = EveryKindOfNode();
    const std::string text = Written(graph);
    NextActionAuid() = 0;
    GraphReadResult read = ReadGraphText(text, "ActionGraph.sav");
    ASSERT_FALSE(read.Error) << read.Error->Text();
    EXPECT_EQ(Written(read.Links), text);

    // The counter stands above every number read, and references point into the new graph.
    std::vector<StandartAction*> path;
    int highest = -1;
    for (ActionLink& link : read.Links) {
        ASSERT_TRUE(link.Node);
        for (int auid = 0; auid < 200; ++auid)
            if (FindNodeByAuid(read.Links, auid)) highest = std::max(highest, auid);
    }
    EXPECT_GT(NextActionAuid(), highest);
    StandartAction& go = *read.Links.front().Node;
    ASSERT_TRUE(go.IsContinuous());
    auto& sub = static_cast<StandartActionContinuous&>(go).SubActions.front();
    EXPECT_FLOAT_EQ(sub.Period, 2.5f);
    EXPECT_FALSE(sub.Processing);
    EXPECT_EQ(sub.MasterActionType, 0);
    EXPECT_EQ(sub.Monster, MonsterId(4));
    auto& branch = static_cast<ControlNode&>(*go.Next.front().Node);
    ASSERT_TRUE(branch.Action);
    EXPECT_EQ(branch.Action->ResultReceiver, &branch);
    EXPECT_EQ(branch.Parameter.Type, ActionValueType::DistanceClass);
    std::vector<int> options;
    for (const ActionLink& link : branch.Next) options.push_back(link.Options);
    EXPECT_EQ(options, (std::vector<int>{3, 2, 1}));
    // A Fire node read from a file has the links the file lists: here the empty one and its
    // handler of an empty weapon, whose failed action is the node itself.
    StandartAction& fireNode = *FindNodeByAuid(read.Links, [&] {
        for (const ActionLink& link : branch.Next)
            if (link.Options == 2) return link.Node->Next.front().Node->Auid;
        return -1;
    }());
    ASSERT_EQ(fireNode.Next.size(), 2u);
    const auto* guard = std::get_if<SAEventData>(&fireNode.Next.back().Node->SAData);
    ASSERT_TRUE(guard);
    EXPECT_TRUE(guard->Exception);
    EXPECT_EQ(guard->FailedAction, &fireNode);
    auto& handler = static_cast<EventHandler&>(*read.Links.back().Node);
    EXPECT_EQ(handler.EventType, ActionGraphEventType::EncounteredEnemy);
    ASSERT_TRUE(handler.EventData().HandledEvent);
    EXPECT_EQ(handler.EventData().HandledEvent->Priority, -1) << "a Sound's priority";
    EXPECT_GT(NextEventEuid(), handler.EventData().HandledEvent->Euid);
}

TEST(ActionGraphText, DamagedFilesAreRefusedWithTheirPlace) {
    const std::string good = Written(EveryKindOfNode());
    struct Case {
        std::string Text;
        std::string_view Says;
    };
    auto replaced = [&](std::string_view what, std::string_view with) {
        std::string text = good;
        text.replace(text.find(what), what.size(), with);
        return text;
    };
    const Case cases[] = {
        {"Count 1001", "count out of range"},
        {"Count -1", "count out of range"},
        {replaced("StandartActionContinuous", "Nonsense"), "expected a node"},
        {replaced("Type  11", "Type  2"), "class cannot carry"},
        {replaced("Type  11", "Type  99"), "unknown code"},
        {replaced("ControlType  2", "ControlType  7"), "unknown code"},
        {replaced("ResultReceiver  ", "ResultReceiver  9999"), "names no node"},
        {replaced("Period  ", "Perriod  "), "expected Period"},
        {good.substr(0, good.size() / 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 80));
        GraphReadResult read = ReadGraphText(c.Text, "ActionGraph.sav");
        ASSERT_TRUE(read.Error);
        EXPECT_TRUE(read.Links.empty());
        EXPECT_EQ(read.Error->File, "ActionGraph.sav");
        EXPECT_NE(read.Error->What.find(c.Says), std::string::npos) << read.Error->What;
    }

    // Nodes nested deeper than the reader takes.
    std::string deep;
    for (int i = 0; i <= MaxGraphDepth; ++i)
        deep +=
            "Count 1 ActionList Options 0 Period 1 Time 0 Processing 1 MasterActionType -1 "
            "StartAngle 0 0 0 X 0 Y 0 Action StandartAction AUID 1 Type 5 Type 3 Value 0 "
            "SubAction 0 Next ";
    GraphReadResult tooDeep = ReadGraphText(deep, "deep");
    ASSERT_TRUE(tooDeep.Error);
    EXPECT_NE(tooDeep.Error->What.find("too deep"), std::string::npos);

    test::DamageOptions options;
    options.FlippedCopies = 400;
    options.MaxCuts = 600;
    test::FeedDamagedCopies(
        good,
        [](std::span<const std::uint8_t> bytes) {
            std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            return !ReadGraphText(text, "copy").Error;
        },
        options);
}

TEST(ActionGraphText, TheGraphFileGivesEachNamedCharacterItsEntry) {
    ActionLinkList graph = EveryKindOfNode();
    ActionLinkList handlers;
    handlers.emplace_back(MakeEventHandler(ActionGraphEventType::Sound));
    TextStream out = TextStream::Deferred();
    SaveActionLinks(out, graph);  // the editor's list, nobody's
    WriteGraphEntry(out, "Hanne Vos", graph, handlers);
    WriteGraphEntry(out, "Sgt. Havel Roos", {}, {});
    std::vector<CharacterGraphText> entries;
    ASSERT_FALSE(SplitGraphFile(out.Text(), "ActionGraph.sav", entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Character, "Hanne Vos");
    EXPECT_EQ(entries[1].Character, "Sgt. Havel Roos");
    EXPECT_NE(entries[0].Text.find("Events2Handle"), std::string::npos);
    EXPECT_EQ(entries[1].Text.find("Events2Handle"), std::string::npos);
    std::vector<CharacterGraphText> none;
    auto error = SplitGraphFile("Character \"X\" Count 2", "ActionGraph.sav", none);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->File, "ActionGraph.sav");
}

TEST(ActionGraphWiring, ASwitchMakesItsBranchesByItsProducersType) {
    struct Case {
        GraphNodeType Producer;
        std::vector<int> Options;
    };
    const Case cases[] = {
        {GraphNodeType::ChooseEnemy, {0, 1}},  // an enemy is switched on as a boolean
        {GraphNodeType::Skip, {0, 1}},
    };
    for (const Case& c : cases) {
        auto branch = MakeControlNode(ControlType::Switch);
        auto producer = MakeActionNode(c.Producer);
        StandartAction& held = *producer;
        ASSERT_FALSE(branch->SetInner(std::move(producer)));
        std::vector<int> options;
        for (const ActionLink& link : branch->Next) options.push_back(link.Options);
        EXPECT_EQ(options, c.Options);
        EXPECT_EQ(branch->Parameter.Type, ActionValueType::Boolean);
        EXPECT_TRUE(branch->DetachInner(held));
        EXPECT_TRUE(branch->Next.empty());
        EXPECT_EQ(branch->Parameter.Type, ActionValueType::None);
    }
    auto roles = MakeControlNode(ControlType::Switch);
    auto role = MakeParametrizedAction(ParamActionType::GetRoleOfEnemy);
    ASSERT_FALSE(roles->SetInner(std::move(role)));
    std::vector<int> options;
    for (const ActionLink& link : roles->Next) options.push_back(link.Options);
    EXPECT_EQ(options, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(roles->Parameter.Value, -1);

    // A producer with a following step, or of the wrong type, is handed back.
    auto fire = MakeParametrizedAction(ParamActionType::FireToMonster);
    auto skip = MakeActionNode(GraphNodeType::Skip);
    EXPECT_TRUE(fire->SetInner(std::move(skip)));
    auto chained = MakeActionNode(GraphNodeType::ChooseEnemy);
    chained->Next.front().Node = MakeActionNode(GraphNodeType::Wait);
    EXPECT_TRUE(fire->SetInner(std::move(chained)));
    EXPECT_FALSE(MakeControlNode(ControlType::Goto)->CanTakeParameter(*fire));
}

TEST(ActionGraphWiring, ValuesAssignAndCompareByTheirTruth) {
    ActionValue target = ActionValue::Boolean(true);
    target.Assign(ActionValue::Role(-1));
    EXPECT_EQ(target.Type, ActionValueType::Boolean);
    EXPECT_FALSE(target.IsTrue());
    target.Assign(ActionValue::Role(0));
    EXPECT_TRUE(target.IsTrue()) << "a Scout is a role";
    EXPECT_TRUE(ActionValue::Boolean(true) == ActionValue::Distance(DistanceClass::Far));
    EXPECT_FALSE(ActionValue::Role(1) == ActionValue::Distance(DistanceClass::Close));
    EXPECT_EQ(ClassOfDistance(50), DistanceClass::Near);
    EXPECT_EQ(ClassOfDistance(20), DistanceClass::Close);
    EXPECT_EQ(ClassOfDistance(-1), DistanceClass::Close);
}

TEST(ActionGraphWiring, CopiesOwnTheirEventAndKeepTheirHandlersOnThemselves) {
    auto fire = MakeActionNode(GraphNodeType::Fire);
    auto& guard = static_cast<EventHandler&>(*fire->Next.back().Node);
    guard.EventData().HandledEvent = ActionGraphEvent::Make(ActionGraphEventType::Sound);
    guard.EventData().PausedActions.emplace_back(action::Victory{});
    std::unique_ptr<StandartAction> copy = CloneActionNode(*fire);
    EXPECT_NE(copy->Auid, fire->Auid);
    auto& copied = static_cast<EventHandler&>(*copy->Next.back().Node);
    EXPECT_NE(copied.EventData().HandledEvent.get(), guard.EventData().HandledEvent.get());
    EXPECT_EQ(copied.EventData().PausedActions.size(), 1u);
    EXPECT_EQ(copied.EventData().FailedAction, copy.get());
    fire.reset();
    EXPECT_EQ(copied.EventData().HandledEvent->Type, ActionGraphEventType::Sound);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

std::string ReadStarterFile(const std::string& name) {
    std::ifstream in(BakedStarterData() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ActionGraphText, TheStarterGraphsAndCustomActionsRead) {
    std::vector<CharacterGraphText> entries;
    const std::string file = ReadStarterFile("ActionGraph.sav");
    ASSERT_FALSE(file.empty());
    ASSERT_FALSE(SplitGraphFile(file, "ActionGraph.sav", entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Character, "Teodor Vask");
    EXPECT_EQ(entries[1].Character, "Hanne Vos");
    for (const CharacterGraphText& entry : entries) {
        TextReader reader = TextReader::OverMemory(entry.Text, "ActionGraph.sav");
        GraphReader in(reader, nullptr);
        ActionLinkList graph = LoadActionLinks(in);
        ASSERT_TRUE(reader.TestKeyword("Events2Handle")) << entry.Character;
        ActionLinkList handlers = LoadActionLinks(in);
        in.Resolve(graph, &handlers);
        ASSERT_TRUE(in.Ok()) << in.Error()->Text();
        ASSERT_EQ(handlers.size(), 1u);
        EXPECT_EQ(handlers.front().Node->Type, GraphNodeType::Event);
    }
    for (const char* name : {"CustomActions/TakeCover.as", "CustomActions/LookBothWays.as"}) {
        NodeReadResult read = ReadNodeText(ReadStarterFile(name), name);
        ASSERT_FALSE(read.Error) << read.Error->Text();
        auto* custom = dynamic_cast<CustomAction*>(read.Node.get());
        ASSERT_TRUE(custom && custom->Inner()) << name;
        EXPECT_NE(std::string_view(name).find(custom->Name), std::string_view::npos);
    }
}

}  // namespace
}  // namespace w9
