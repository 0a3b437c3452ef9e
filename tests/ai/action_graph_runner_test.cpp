#include <gtest/gtest.h>

#include <cmath>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_text.h"
#include "ai/ai_fixture.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/loaded_levels.h"
#include "multiplayer/side_manager.h"
#include "save/records/character_record.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

class ActionGraphTest : public AiTest {
protected:
    void SetUp() override {
        m_Local = m_Sides->CreateLocalSide();
        m_Enemy = m_Sides->AddSide(true);
        m_Sides->SetRelation(m_Local, m_Enemy, Relation::Enemy);
        m_Sides->SetRelation(m_Enemy, m_Local, Relation::Enemy);
    }

    Monster& Sentry(const Vector3& at = {}) {
        Monster& sentry = Make(at);
        m_Sides->AddMonster(sentry);
        sentry.SetSideIndex(m_Enemy);
        return sentry;
    }

    // A Go2Point step that replays one recorded walk.
    static std::unique_ptr<StandartAction> Walk(const Vector3& from, const Vector3& to) {
        auto node = MakeActionNode(GraphNodeType::Go2Point);
        std::get<SAGoData>(node->SAData).Actions.push_back(Move(from, to, 2));
        return node;
    }

    static void Frames(Monster& character, int count, float step = 0.1f) {
        for (int i = 0; i < count; ++i) character.Update(step, step);
    }

    Installed<SideManager> m_Sides;
    int m_Local = 0;
    int m_Enemy = 0;
};

TEST_F(ActionGraphTest, AGraphWalksItsRoundAndItsHandlerTakesOverOnSighting) {
    Monster& sentry = Sentry();
    ActionGraphRunner& runner = AiOf(sentry).Graph;
    ActionLinkList graph(1);
    graph.front().Node = Walk({0, 0, 0}, {0, 0, 4});
    StandartAction& first = *graph.front().Node;
    first.Next.front().Node = Walk({0, 0, 4}, {4, 0, 4});
    StandartAction& second = *first.Next.front().Node;
    second.Next.front().Node = MakeActionNode(GraphNodeType::LookAround);
    StandartAction& look = *second.Next.front().Node;
    std::get<SALookAroundData>(look.SAData).Time = 60;
    // On sighting the sentry crouches.
    ActionLinkList handlers;
    auto handler = MakeEventHandler(ActionGraphEventType::EncounteredEnemy);
    handler->SwapInner(MakeActionNode(GraphNodeType::Sit));
    EventHandler& onSighting = *handler;
    handlers.emplace_back(std::move(handler));
    runner.SetGraph(std::move(graph), std::move(handlers));
    runner.Start();
    ASSERT_TRUE(runner.IsRunning());
    EXPECT_EQ(runner.Top(), &first);

    auto walkOn = [&](const StandartAction& from) {
        for (int i = 0; i < 40 && runner.Top() == &from; ++i) Frames(sentry, 1);
    };
    walkOn(first);
    EXPECT_EQ(runner.Top(), &second);
    ExpectNear(sentry.Position(), {0, 0, 4}, 0.5f);  // the next walk has begun
    walkOn(second);
    EXPECT_EQ(runner.Top(), &look);
    ExpectNear(sentry.Position(), {4, 0, 4}, 0.5f);

    // Someone of the player's side comes into sight where the sentry looks.
    Monster& intruder = Make();
    Vector3 spot;
    for (int step = 0; step < 36; ++step) {
        float angle = static_cast<float>(step) * 0.1745f;
        Vector3 at = sentry.Position() + Vector3{10 * std::sin(angle), 0, 10 * std::cos(angle)};
        if (sentry.IsFacingPoint(at)) spot = at;
    }
    ASSERT_NE(spot, Vector3{});
    intruder.SetPosition(spot);
    m_Sides->AddMonster(intruder);
    intruder.SetSideIndex(m_Local);
    Frames(sentry, 1);
    ASSERT_EQ(runner.KnownEnemies, std::vector<MonsterId>{intruder.Id()});
    ASSERT_EQ(runner.ProcessingEventsStack.size(), 1u);
    EXPECT_EQ(runner.ProcessingEventsStack.back().Type, ActionGraphEventType::EncounteredEnemy);
    EXPECT_EQ(runner.Top(), onSighting.Inner());
    EXPECT_EQ(onSighting.EventData().FailedAction, &look);

    // When the sentry has crouched, his look-around starts again.
    Frames(sentry, 20);
    EXPECT_EQ(sentry.CurrentPose(), Pose::Sit);
    EXPECT_TRUE(runner.ProcessingEventsStack.empty());
    EXPECT_EQ(runner.Top(), &look);
    EXPECT_TRUE(runner.IsRunning());
}

TEST_F(ActionGraphTest, ACustomActionRunsItsBodyAndTheGraphGoesOn) {
    Monster& character = Sentry();
    ActionGraphRunner& runner = AiOf(character).Graph;
    auto custom = std::make_unique<CustomAction>();
    custom->InitData(false);
    custom->Name = "Crouch and look";
    auto body = MakeActionNode(GraphNodeType::Sit);
    body->Next.front().Node = MakeActionNode(GraphNodeType::LookAround);
    std::get<SALookAroundData>(body->Next.front().Node->SAData).Time = 1;
    custom->SetInner(std::move(body));
    custom->Next.front().Node = MakeActionNode(GraphNodeType::Stand);
    CustomAction& held = *custom;
    StandartAction& stand = *custom->Next.front().Node;
    ActionLinkList graph(1);
    graph.front().Node = std::move(custom);
    runner.SetGraph(std::move(graph));
    runner.Start();
    ASSERT_EQ(runner.Current.size(), 2u) << "the custom action and its body";
    EXPECT_EQ(runner.Current.front().Node, &held);

    bool crouched = false, turned = false;
    for (int i = 0; i < 100 && !runner.Current.empty(); ++i) {
        Frames(character, 1);
        crouched |= character.CurrentPose() == Pose::Sit;
        turned |= std::abs(character.Heading()) > 0.1f;
    }
    EXPECT_TRUE(crouched);
    EXPECT_TRUE(turned);
    EXPECT_TRUE(runner.Current.empty()) << "the graph ran to its end";
    EXPECT_EQ(character.CurrentPose(), Pose::Stand);
    EXPECT_TRUE(stand.Value.IsTrue());
    EXPECT_TRUE(held.Preprocessing) << "ready to run again";
}

TEST_F(ActionGraphTest, EventsAreDroppedWhileTheirTypeOrAMoreUrgentOneIsHandled) {
    Monster& character = Sentry();
    ActionGraphRunner& runner = AiOf(character).Graph;
    ActionLinkList handlers;
    for (ActionGraphEventType type :
         {ActionGraphEventType::GrenadeDown, ActionGraphEventType::EncounteredEnemy,
          ActionGraphEventType::LookAtSomeEnemy}) {
        auto handler = MakeEventHandler(type);
        auto wait = MakeActionNode(GraphNodeType::LookAround);
        std::get<SALookAroundData>(wait->SAData).Time = 30;
        handler->SwapInner(std::move(wait));
        handlers.emplace_back(std::move(handler));
    }
    runner.SetGraph({}, std::move(handlers));
    auto post = [&](ActionGraphEventType type) {
        return runner.HandleEvent(ActionGraphEvent::Make(type));
    };
    EXPECT_EQ(post(ActionGraphEventType::GrenadeDown), EventResult::NotHandled) << "not started";
    runner.Start();
    EXPECT_EQ(post(ActionGraphEventType::Explosion), EventResult::NotHandled);
    EXPECT_EQ(post(ActionGraphEventType::GrenadeDown), EventResult::Started);
    EXPECT_EQ(post(ActionGraphEventType::GrenadeDown), EventResult::SameTypeBusy);
    EXPECT_EQ(post(ActionGraphEventType::EncounteredEnemy), EventResult::Started);
    EXPECT_EQ(post(ActionGraphEventType::LookAtSomeEnemy), EventResult::MoreUrgentBusy);
    EXPECT_EQ(runner.ProcessingEventsStack.size(), 2u);
}

TEST_F(ActionGraphTest, AHandlerThatFailsHandsItsEventToTheNextOne) {
    Monster& character = Sentry();
    ActionGraphRunner& runner = AiOf(character).Graph;
    ActionLinkList handlers;
    // Reloading without a weapon fails, so the first handler's value is false.
    auto failing = MakeEventHandler(ActionGraphEventType::WeaponHasNoAmmo);
    failing->SwapInner(MakeActionNode(GraphNodeType::ReloadAmmo));
    EventHandler& first = *failing;
    handlers.emplace_back(std::move(failing));
    auto next = MakeEventHandler(ActionGraphEventType::WeaponHasNoAmmo);
    next->SwapInner(MakeActionNode(GraphNodeType::Sit));
    EventHandler& second = *next;
    handlers.emplace_back(std::move(next));
    ActionLinkList graph(1);
    graph.front().Node = MakeActionNode(GraphNodeType::LookAround);
    std::get<SALookAroundData>(graph.front().Node->SAData).Time = 30;
    StandartAction& look = *graph.front().Node;
    runner.SetGraph(std::move(graph), std::move(handlers));
    runner.Start();
    ASSERT_TRUE(runner.HandleEvent(character, int(ActionGraphEventType::WeaponHasNoAmmo)));
    Frames(character, 3);
    EXPECT_FALSE(first.Value.IsTrue());
    EXPECT_FALSE(first.EventData().HandledEvent) << "the event went on";
    EXPECT_TRUE(second.EventData().HandledEvent);
    EXPECT_EQ(second.EventData().FailedAction, &look);
    EXPECT_FALSE(first.EventData().FailedAction);
    Frames(character, 20);
    EXPECT_EQ(character.CurrentPose(), Pose::Sit);
    EXPECT_EQ(runner.Top(), &look) << "the interrupted step runs again";
}

TEST_F(ActionGraphTest, SuspendingAndResumingKeepsTheStepsAndStoppingDropsTheGraphs) {
    Monster& character = Sentry();
    ActionGraphRunner& runner = AiOf(character).Graph;
    ActionLinkList graph(1);
    graph.front().Node = Walk({0, 0, 0}, {0, 0, 4});
    runner.SetGraph(std::move(graph));
    runner.Start();
    character.Actions().push_back(ActionNode{action::Victory{}, {}, {}, 1});
    std::vector<ActionKind> before = Kinds(character);
    runner.Suspend();
    EXPECT_TRUE(character.Actions().empty());
    runner.Resume();
    EXPECT_EQ(Kinds(character), before);
    runner.Stop();
    EXPECT_EQ(Kinds(character), (std::vector<ActionKind>{ActionKind::Victory}));
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_TRUE(runner.Current.empty());
}

TEST_F(ActionGraphTest, ARunningGraphComesBackFromItsRecord) {
    Monster& character = Sentry();
    ActionGraphRunner& runner = AiOf(character).Graph;
    ActionLinkList graph(1);
    graph.front().Node = MakeActionNode(GraphNodeType::Go2Point);
    std::get<SAGoData>(graph.front().Node->SAData).Actions.push_back(Move({}, {0, 0, 6}, 6));
    auto* walk = static_cast<StandartActionContinuous*>(graph.front().Node.get());
    ActionLink& sub = walk->SubActions.emplace_back(MakeActionNode(GraphNodeType::Sit));
    sub.MasterActionType = int(ActionKind::Move);
    sub.Period = 0.3f;
    runner.SetGraph(std::move(graph));
    runner.Start();
    Frames(character, 25);  // the period is made one step of the walk, 6 s
    ASSERT_FALSE(runner.RunningSubAction);
    Frames(character, 40);
    ASSERT_TRUE(runner.RunningSubAction) << "the sub-action fired during the walk";
    runner.Suspend();
    TextStream out = TextStream::Deferred();
    runner.Save(out);
    const std::string text(out.Text());

    ActionGraphRunner copy;
    copy.Master = character.Id();
    TextReader in = TextReader::OverMemory(text, "save");
    std::optional<FileError> error = copy.Load(in);
    ASSERT_FALSE(error) << error->Text();
    EXPECT_EQ(copy.State, GraphRunState::Suspended);
    ASSERT_EQ(copy.Current.size(), runner.Current.size());
    for (std::size_t i = 0; i < copy.Current.size(); ++i)
        EXPECT_EQ(copy.Current[i].Node->Auid, runner.Current[i].Node->Auid);
    ASSERT_EQ(copy.Current.size(), 3u) << "the walk, the end of its sub-action and the step";
    EXPECT_EQ(copy.Current[1].Node->Type, GraphNodeType::EndOfSubAction);
    EXPECT_TRUE(copy.Current[1].Owned);
    EXPECT_EQ(copy.PausedActions.size(), runner.PausedActions.size());
    TextStream again = TextStream::Deferred();
    copy.Save(again);
    EXPECT_EQ(again.Text(), text);

    // A cut record leaves no graph.
    TextReader cut = TextReader::OverMemory(text.substr(0, text.size() / 3), "save");
    ActionGraphRunner refused;
    EXPECT_TRUE(refused.Load(cut));
    EXPECT_FALSE(refused.HasGraph());
}

TEST_F(ActionGraphTest, AWalkingSentrysGraphGoesOnAfterHisRecordIsSavedAndLoaded) {
    // Recorded walks are kept with the name of the level they were recorded in.
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(SmallField, "Field", folder.Path(), *levels);
    Monster& sentry = Sentry();
    ActionGraphRunner& runner = AiOf(sentry).Graph;
    ActionLinkList graph(1);
    graph.front().Node = Walk({0, 0, 0}, {0, 0, 4});
    graph.front().Node->Next.front().Node = Walk({0, 0, 4}, {4, 0, 4});
    const std::int32_t second = graph.front().Node->Next.front().Node->Auid;
    runner.SetGraph(std::move(graph));
    runner.Start();
    Frames(sentry, 10);  // halfway along the first leg
    ASSERT_TRUE(runner.IsRunning());
    auto record = [](const Monster& c) {
        TextStream out = TextStream::Deferred();
        WriteMonsterRecord(c, out, true);
        return std::string(out.Text());
    };
    const std::string text = record(sentry);
    ASSERT_NE(text.find("ActionGraph"), std::string::npos);

    // Into a fresh world: no character, no AI records.
    auto load = [&](const std::string& from) {
        m_Registry->Clear();
        m_Ai->ForgetCharacters();
        TextReader in = TextReader::OverMemory(from, "Saves\\Test.nsv");
        return CreateMonsterFromRecord(in, false, true);
    };
    Monster* read = load(text);
    ASSERT_NE(read, nullptr);
    read->SetSideIndex(m_Enemy);
    ActionGraphRunner& loaded = AiOf(*read).Graph;
    EXPECT_TRUE(loaded.IsRunning());
    EXPECT_TRUE(AiOf(*read).GraphLookedUp) << "the level's graph file must not replace it";
    EXPECT_EQ(record(*read), text);

    // He walks the rest of the first leg and then the second.
    for (int i = 0; i < 80 && (!loaded.Top() || loaded.Top()->Auid != second); ++i)
        Frames(*read, 1);
    ASSERT_TRUE(loaded.Top());
    EXPECT_EQ(loaded.Top()->Auid, second);
    Frames(*read, 60);
    ExpectNear(read->Position(), {4, 0, 4}, 0.5f);

    // A damaged block refuses the record and leaves no graph.
    std::string damaged = text;
    damaged.replace(damaged.find("Events2Handle"), 13, "Events2Handl");
    EXPECT_EQ(load(damaged), nullptr);
    for (Monster* c : m_Registry->InOrder()) EXPECT_FALSE(AiOf(*c).Graph.HasGraph());
}

TEST_F(ActionGraphTest, ASubActionPeriodFitsTheWalkAndAPeriodOfNoneDoesNotHang) {
    Monster& character = Sentry();
    ActionGraphRunner& runner = AiOf(character).Graph;
    ActionLinkList graph(1);
    auto node = MakeActionNode(GraphNodeType::Go2Point);
    auto& steps = std::get<SAGoData>(node->SAData).Actions;
    steps.push_back(Move({0, 0, 0}, {0, 0, 1}, 0.8f));
    steps.push_back(Move({0, 0, 1}, {0, 0, 2}, 0.8f));
    auto* walk = static_cast<StandartActionContinuous*>(node.get());
    ActionLink& periodic = walk->SubActions.emplace_back(MakeActionNode(GraphNodeType::Wait));
    periodic.Period = 2;
    ActionLink& endless = walk->SubActions.emplace_back(MakeActionNode(GraphNodeType::Wait));
    endless.Period = 0;
    endless.MasterActionType = int(ActionKind::Turn);  // never the head here
    graph.front().Node = std::move(node);
    runner.SetGraph(std::move(graph));
    runner.Start();
    Frames(character, 1, 0.01f);
    // The first re-timing marker made the period a whole number of 0.8 s steps.
    EXPECT_NEAR(periodic.Period, 2.4f, 1e-4f);
    EXPECT_NEAR(endless.Period, 0.8f, 1e-4f);
    Frames(character, 30);
    EXPECT_TRUE(endless.Processing);
}

}  // namespace
}  // namespace w9
