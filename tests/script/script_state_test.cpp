// The script state of a save game: a save and load in the middle of a run changes nothing in
// what follows, in both forms, and a damaged state is refused without touching the running one.
#include <gtest/gtest.h>

#include <functional>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "script_test_support.h"
#include "support/damaged_files.h"

namespace w9::test {
namespace {

ScriptNode Increment(int id) { return Set(IntVar(id), Binary(NodeKind::Add, IntVar(id), Int(1))); }

ScriptNode Live(ScriptNode task) {
    task.Value |= 2;
    return task;
}

// A program whose state reaches every part of the saved form: variables, an object with
// attributes and a method, lists, a remembered choice and tasks of both lists with live and
// frozen bodies.
ProgramSource StatefulProgram() {
    ProgramSource source = SmallProgram();
    ScriptNode object = Node(NodeKind::Object, 2);
    ScriptNode list = Node(NodeKind::List, 1);
    source.Procedures = {
        Body({CallFunction(204, {Node(NodeKind::RandomChoice, 5,
                                      {Block({Int(1), Int(1), Int(1)}), Event("\"FORGET\"")})})})};
    ScriptNode onGo = Block({
        Named(NodeKind::AssignAttribute, "COUNT",
              {object,
               Binary(NodeKind::Add, Named(NodeKind::ReadAttribute, "COUNT", {object}), Int(1))}),
        Node(NodeKind::ListInsert, 1, {list, IntVar(1)}),
        Set(TextVar(1), Binary(NodeKind::Concatenate, TextVar(1), Text("x"))),
        CallFunction(201, {Named(NodeKind::ReadAttribute, "COUNT", {object}),
                           Node(NodeKind::ListLength, 0, {list}), TextVar(1)}),
        // Each GO arms a one-time task whose frozen body keeps the tick count of now.
        Task(20, false, Timer(1, 3), Block({CallFunction(205, {IntVar(1)})})),
    });
    AddStartupAndClosing(
        source,
        Body({Set(TextVar(1), Text("start")),
              Named(NodeKind::DefineAttribute, "COUNT", {object, Int(0)}),
              Named(NodeKind::DefineAttribute, "NAME", {object, Text("Vera")}, 1),
              Named(NodeKind::DefineMethod, "ROLL", {object, Node(NodeKind::ProcedureScope)}, 0),
              Node(NodeKind::ListInsert, 1, {list, Text("a")}),
              Live(Task(1, true, Timer(0, 2),
                        Block({Increment(1), CallFunction(200, {IntVar(1)})}))),
              Live(Task(2, true, Event("\"GO\""), onGo)),
              Live(Task(3, true, Event("\"ROLL\""),
                        Block({Set(Node(NodeKind::ObjectVariable, 0), object),
                               Named(NodeKind::CallMethod, "ROLL", {Block({})}),
                               Node(NodeKind::PopObject)}))),
              Task(4, false, Timer(2, 2), Block({CallFunction(203)}))}));
    return source;
}

using Step = std::function<void(ScriptEngine&)>;

std::vector<Step> Steps() {
    std::vector<Step> steps;
    for (int round = 0; round < 6; ++round) {
        steps.push_back([](ScriptEngine& e) { e.ScriptClockTick(1, 0); });
        steps.push_back([](ScriptEngine& e) { e.PostQuestEventText("go"); });
        steps.push_back([](ScriptEngine& e) { e.ScriptClockTick(0, 1); });
        steps.push_back([](ScriptEngine& e) { e.PostQuestEventText("roll"); });
        steps.push_back([](ScriptEngine& e) { e.ScriptClockUnit(2, 1); });
        if (round == 3) steps.push_back([](ScriptEngine& e) { e.PostQuestEventText("forget"); });
    }
    return steps;
}

// The calls made by the steps from `from` on, after a state round trip at `from` when asked.
std::vector<std::string> RunFrom(
    std::size_t from, const std::function<void(ScriptEngine&, ScriptEngine&)>* roundTrip) {
    ScriptProgramFiles files = WriteProgramFiles(StatefulProgram());
    std::vector<Step> steps = Steps();
    FakeHost firstHost;
    Random firstRandom{3};
    ScriptEngine first(firstHost, firstRandom);
    EXPECT_TRUE(first.LoadProgram(files, true));
    for (std::size_t i = 0; i < from; ++i) steps[i](first);

    FakeHost secondHost;
    Random secondRandom{firstRandom.State()};
    ScriptEngine second(secondHost, secondRandom);
    ScriptEngine* engine = &first;
    FakeHost* host = &firstHost;
    if (roundTrip) {
        EXPECT_TRUE(second.LoadProgram(files, true));
        (*roundTrip)(first, second);
        engine = &second;
        host = &secondHost;
    }
    host->Calls.clear();
    for (std::size_t i = from; i < steps.size(); ++i) steps[i](*engine);
    EXPECT_TRUE(host->Errors.empty());
    return host->Calls;
}

TEST(ScriptState, SaveAndLoadInTheMiddleChangesNothing) {
    std::function<void(ScriptEngine&, ScriptEngine&)> bytes = [](ScriptEngine& from,
                                                                 ScriptEngine& to) {
        ByteWriter out;
        from.SaveScriptState(out);
        ByteReader in(out.Data(), "state.w9q");
        FileError error;
        EXPECT_TRUE(to.LoadScriptState(in, &error)) << error.Text();
        EXPECT_TRUE(in.AtEnd());
    };
    std::function<void(ScriptEngine&, ScriptEngine&)> text = [](ScriptEngine& from,
                                                                ScriptEngine& to) {
        TextStream out = TextStream::Deferred();
        from.SaveScriptState(out);
        TextReader in = TextReader::OverMemory(out.Text(), "state");
        FileError error;
        EXPECT_TRUE(to.LoadScriptState(in, &error)) << error.Text();
    };
    for (std::size_t from : {7u, 13u, 21u}) {
        SCOPED_TRACE(from);
        std::vector<std::string> straight = RunFrom(from, nullptr);
        EXPECT_GT(straight.size(), 5u);
        EXPECT_EQ(RunFrom(from, &bytes), straight);
        EXPECT_EQ(RunFrom(from, &text), straight);
    }
}

TEST(ScriptState, SmallerStateKeepsTheRest) {
    FakeHost host;
    ScriptEngine engine(host);
    ProgramSource small = SmallProgram(4, 2);
    AddStartupAndClosing(small, Body({Set(IntVar(3), Int(9))}));
    ASSERT_TRUE(engine.LoadProgram(WriteProgramFiles(small), true));
    ByteWriter out;
    engine.SaveScriptState(out);

    ProgramSource large = SmallProgram(8, 2);
    AddStartupAndClosing(large, Body({Set(IntVar(7), Int(5)), Set(IntVar(3), Int(1))}));
    ASSERT_TRUE(engine.LoadProgram(WriteProgramFiles(large), true));
    ByteReader in(out.Data(), "state");
    ASSERT_TRUE(engine.LoadScriptState(in));
    EXPECT_EQ(*engine.FindIntVariable(3), 9);
    EXPECT_EQ(*engine.FindIntVariable(7), 5);  // beyond the saved table: as the load left it
    EXPECT_EQ(engine.FindList(8)->Elements.size(), 0u);
}

TEST(ScriptState, DamagedStatesChangeNothing) {
    FakeHost host;
    ScriptEngine engine(host);
    ScriptProgramFiles files = WriteProgramFiles(StatefulProgram());
    ASSERT_TRUE(engine.LoadProgram(files, true));
    for (const Step& step : Steps()) step(engine);
    ByteWriter good;
    engine.SaveScriptState(good);
    const std::vector<std::uint8_t> goodBytes(good.Data().begin(), good.Data().end());

    DamageOptions options;
    options.FlippedCopies = 1500;
    FeedDamagedCopies(
        goodBytes,
        [&](std::span<const std::uint8_t> bytes) {
            ByteWriter before;
            engine.SaveScriptState(before);
            ByteReader in(bytes, "state.w9q");
            if (engine.LoadScriptState(in)) {
                // Accepted: put the good state back for the next copy.
                ByteReader again(goodBytes, "state.w9q");
                EXPECT_TRUE(engine.LoadScriptState(again));
                return true;
            }
            ByteWriter after;
            engine.SaveScriptState(after);
            EXPECT_TRUE(std::equal(before.Data().begin(), before.Data().end(), after.Data().begin(),
                                   after.Data().end()));
            return false;
        },
        options);
}

}  // namespace
}  // namespace w9::test
