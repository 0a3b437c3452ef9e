// The quest interpreter's speed on a loop of plain statements: assignments with arithmetic and
// a condition, the bread and butter of quest programs.
#include <benchmark/benchmark.h>

#include "script/program_writer.h"
#include "script/script_engine.h"

namespace w9 {
namespace {

class NoGame : public ScriptHost {
public:
    void CallGameFunction(int, ScriptArguments, ScriptValue&) override {}
};

ScriptNode Leaf(NodeKind kind, std::int32_t value) { return ScriptNode(kind, value); }

ScriptNode Binary(NodeKind kind, ScriptNode a, ScriptNode b) {
    ScriptNode node(kind);
    node.Add(std::move(a));
    node.Add(std::move(b));
    return node;
}

ScriptNode Set(int variable, ScriptNode value) {
    return Binary(NodeKind::Assign, Leaf(NodeKind::IntVariable, variable), std::move(value));
}

ScriptNode Var(int id) { return Leaf(NodeKind::IntVariable, id); }
ScriptNode Int(int value) { return Leaf(NodeKind::IntConstant, value); }

constexpr int Iterations = 10000;
constexpr int StatementsPerIteration = 4;  // three in the body, the step

void ScriptLoop(benchmark::State& state) {
    ProgramSource source;
    source.IntVariables = 16;
    for (int i = 0; i < 2; ++i) {
        ProgramHandlerSource record;
        record.Body = ScriptNode(NodeKind::ProcedureScope);
        source.Handlers.push_back(record);
    }
    NoGame host;
    ScriptEngine engine(host);
    if (!engine.LoadProgram(WriteProgramFiles(source), false)) {
        state.SkipWithError("program refused");
        return;
    }

    // while i < Iterations: sum := sum + i; x := x * 3 - sum; if x > 1000 then y := y + 1; i := i +
    // 1
    ScriptNode body(NodeKind::Block);
    body.Add(Set(1, Binary(NodeKind::Add, Var(1), Var(0))));
    body.Add(
        Set(2, Binary(NodeKind::Subtract, Binary(NodeKind::Multiply, Var(2), Int(3)), Var(1))));
    ScriptNode test(NodeKind::If);
    test.Add(Binary(NodeKind::Greater, Var(2), Int(1000)));
    test.Add(Set(3, Binary(NodeKind::Add, Var(3), Int(1))));
    body.Add(std::move(test));
    ScriptNode loop(NodeKind::Loop, 0);
    loop.Add(Binary(NodeKind::Less, Var(0), Int(Iterations)));
    loop.Add(Set(0, Binary(NodeKind::Add, Var(0), Int(1))));
    loop.Add(std::move(body));

    std::int64_t statements = 0;
    for (auto _ : state) {
        *engine.FindIntVariable(0) = 0;
        engine.Execute(&loop);
        statements += static_cast<std::int64_t>(Iterations) * StatementsPerIteration;
    }
    benchmark::DoNotOptimize(*engine.FindIntVariable(3));
    state.counters["statements/s"] =
        benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(ScriptLoop)->Name("Script/Loop")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
