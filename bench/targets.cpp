// Runs the benchmarks as usual, then prints each figure that the game's targets name beside its
// target: the measured value, the limit and whether it holds. A figure whose benchmark did not
// run (filtered out, failed, or its yardstick is not installed) shows as not measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace w9 {
namespace {

// What a figure is read from: the real time of an iteration in milliseconds, or a counter; the
// counter "cpu_ms" is the processor time of an iteration in milliseconds, for a figure that other
// programs on a busy machine must not change.
struct Reading {
    std::string Benchmark;
    std::string Counter;  // empty: the time
};

enum class Bound { AtMost, AtLeast };

struct Target {
    std::string Figure;
    Reading Measured;
    Bound Kind;
    double Limit;
    // When set, the limit is this many times the other benchmark's figure.
    std::optional<Reading> Yardstick;
    std::string Unit;
};

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"Bake/Full", {"Bake/Full", ""}, Bound::AtMost, 60000, {}, "ms"},
        {"App/StartToMenu", {"App/StartToMenu", ""}, Bound::AtMost, 1000, {}, "ms"},
        {"Level/Load", {"Level/Load", ""}, Bound::AtMost, 1000, {}, "ms"},
        {"Path/2000Nodes", {"Path/2000Nodes", ""}, Bound::AtMost, 0.5, {}, "ms"},
        {"Trace/Level vs Trace/Embree",
         {"Trace/Level", ""},
         Bound::AtMost,
         1,
         Reading{"Trace/Embree", ""},
         "ms"},
        {"Trace/Level allocations",
         {"Trace/Level", "allocations_per_pass"},
         Bound::AtMost,
         0,
         {},
         "per pass"},
        {"Actor/PoseAndSkin/32", {"Actor/PoseAndSkin/32", ""}, Bound::AtMost, 2, {}, "ms"},
        {"Actor/PoseAndSkin/32 allocations",
         {"Actor/PoseAndSkin/32", "allocations_per_frame"},
         Bound::AtMost,
         0,
         {},
         "per frame"},
        {"Script/Loop", {"Script/Loop", "statements/s"}, Bound::AtLeast, 5e6, {}, "statements/s"},
        {"Scene/Village", {"Scene/Village", ""}, Bound::AtMost, 2, {}, "ms"},
        {"Scene/SmokeStart", {"Scene/SmokeStart", ""}, Bound::AtMost, 16, {}, "ms"},
        {"Net/Match8", {"Net/Match8", "cpu_ms"}, Bound::AtMost, 5, {}, "ms of processor time"},
        {"Scene/DaySlotChange", {"Scene/DaySlotChange", ""}, Bound::AtMost, 16, {}, "ms"},
        {"Fight/32 mean", {"Fight/32", "mean_ms"}, Bound::AtMost, 4, {}, "ms"},
        {"Fight/32 p99", {"Fight/32", "p99_ms"}, Bound::AtMost, 16, {}, "ms"},
        {"Fight/64 mean", {"Fight/64", "mean_ms"}, Bound::AtMost, 4, {}, "ms"},
        {"Fight/64 p99", {"Fight/64", "p99_ms"}, Bound::AtMost, 12, {}, "ms"},
        {"Fight/64 vs Fight/16", {"Fight/64", ""}, Bound::AtMost, 5, Reading{"Fight/16", ""}, "ms"},
        {"Replay/Village60 vs Fight/Village60",
         {"Replay/Village60", ""},
         Bound::AtMost,
         1.2,
         Reading{"Fight/Village60", ""},
         "ms"},
        {"Save/Village", {"Save/Village", ""}, Bound::AtMost, 100, {}, "ms"},
        {"Load/Village", {"Load/Village", ""}, Bound::AtMost, 100, {}, "ms"},
        {"Save/Village4x vs Save/Village",
         {"Save/Village4x", ""},
         Bound::AtMost,
         4.5,
         Reading{"Save/Village", ""},
         "ms"},
        {"StratMap/Frame", {"StratMap/Frame", ""}, Bound::AtMost, 2, {}, "ms"},
        {"Net/Batch", {"Net/Batch", "cpu_ms"}, Bound::AtMost, 0.2, {}, "ms of processor time"},
        {"Strategy/Day", {"Strategy/Day", ""}, Bound::AtMost, 50, {}, "ms"},
        {"Strategy/Day160 vs Strategy/Day",
         {"Strategy/Day160", ""},
         Bound::AtMost,
         8,
         Reading{"Strategy/Day", ""},
         "ms"},
        {"StratMap/Frame draws",
         {"StratMap/Frame", "draw_calls"},
         Bound::AtMost,
         40,
         {},
         "draw calls"},
    };
    return targets;
}

struct Measured {
    double Milliseconds = 0;
    std::map<std::string, double> Counters;
};

// The console's report, keeping each benchmark's figures by its name without the iteration and
// repetition parts ("Fight/32", not "Fight/32/iterations:600").
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Measured& figures = m_Figures[name];
            figures.Milliseconds =
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters) figures.Counters[counter] = value;
            figures.Counters["cpu_ms"] =
                run.GetAdjustedCPUTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> Read(const Reading& reading) const {
        auto found = m_Figures.find(reading.Benchmark);
        if (found == m_Figures.end()) return std::nullopt;
        if (reading.Counter.empty()) return found->second.Milliseconds;
        auto counter = found->second.Counters.find(reading.Counter);
        if (counter == found->second.Counters.end()) return std::nullopt;
        return counter->second;
    }

private:
    std::map<std::string, Measured> m_Figures;
};

// A figure in short form: millions as "18.7M".
std::string Shown(double value, const std::string& unit) {
    char text[64];
    if (value >= 1e6)
        std::snprintf(text, sizeof text, "%.3gM %s", value / 1e6, unit.c_str());
    else
        std::snprintf(text, sizeof text, "%.4g %s", value, unit.c_str());
    return text;
}

void PrintTargets(const RecordingReporter& reporter) {
    std::printf("\n%-34s %20s   %-30s %s\n", "figure", "measured", "target", "");
    int missed = 0;
    for (const Target& target : Targets()) {
        std::optional<double> value = reporter.Read(target.Measured);
        double limit = target.Limit;
        std::string bound = target.Kind == Bound::AtMost ? "at most " : "at least ";
        char text[64];
        if (target.Yardstick) {
            std::snprintf(text, sizeof text, "%g x %s", target.Limit,
                          target.Yardstick->Benchmark.c_str());
            bound += text;
            std::optional<double> yardstick = reporter.Read(*target.Yardstick);
            if (!yardstick)
                value.reset();
            else
                limit *= *yardstick;
        } else {
            bound += Shown(target.Limit, target.Unit);
        }
        const char* verdict = "not measured";
        std::string shown = "-";
        if (value) {
            bool holds = target.Kind == Bound::AtMost ? *value <= limit : *value >= limit;
            verdict = holds ? "holds" : "MISSED";
            if (!holds) ++missed;
            shown = Shown(*value, target.Yardstick ? "ms" : target.Unit);
        }
        std::printf("%-34s %20s   %-30s %s\n", target.Figure.c_str(), shown.c_str(), bound.c_str(),
                    verdict);
    }
    std::printf("%d of %zu targets missed\n", missed, Targets().size());
}

}  // namespace
}  // namespace w9

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    w9::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    w9::PrintTargets(reporter);
    benchmark::Shutdown();
    return 0;
}
