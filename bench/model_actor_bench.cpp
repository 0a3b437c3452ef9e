// A frame of a squad's animation: 32 starter mercenaries, each blending a walk into an aim,
// posed and skinned. Runs on the starter data that the tests bake beside this program's build.
// The frame counts the allocations it makes; a steady frame makes none.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "allocation_count.h"
#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "model/actor/actor_type.h"
#include "model/animation/motion_data.h"
#include "model/model_instance.h"

namespace w9 {
namespace {

std::filesystem::path BakedFolder() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path().parent_path() / "test-games" / "starter-data";
}

struct Figure {
    std::unique_ptr<ModelInstance> Model;
    MotionData Motion;
};

void PoseAndSkin(benchmark::State& state) {
    std::filesystem::path baked = BakedFolder();
    std::error_code error;
    if (baked.empty() || !std::filesystem::exists(baked / "Config.w9c", error)) {
        state.SkipWithError("the starter data is not baked (run the model tests first)");
        return;
    }
    Installed<GameFolder> folder(baked);
    std::vector<Figure> squad(std::size_t(state.range(0)));
    for (std::size_t i = 0; i < squad.size(); ++i) {
        Figure& figure = squad[i];
        std::string name = "ACTORS\\MONSTERS\\MERC";
        figure.Model = std::make_unique<ModelInstance>(nullptr, name, nullptr);
        if (!figure.Model->IsSkinned()) {
            state.SkipWithError("the starter mercenary is missing");
            return;
        }
        figure.Model->WorldMatrix = Matrix4::Translation({float(i % 8), 0, float(i / 8)});
        figure.Motion.SetBoneCount(figure.Model->Actor->BoneCount());
        AnimationClip* walk = figure.Model->FindAnimation("walk", -1, false);
        AnimationClip* aim = figure.Model->FindAnimation("aim_stand", -1, false);
        figure.Motion.Play(1, MotionLadder(MStage(walk)));
        figure.Motion.Play(2, MotionLadder(MStage(aim)));
        figure.Motion.Items().back().FadeSpeed = 0;
        figure.Motion.Items().front().FadeSpeed = 0;
        figure.Motion.Items().front().Weight = 0.5f;
    }
    auto frame = [&](float dt) {
        for (Figure& figure : squad) {
            figure.Motion.Advance(dt, dt);
            figure.Motion.ApplyToBones(*figure.Model);
            figure.Model->UpdateBoneMatrices();
            figure.Model->Actor->UpdateSkin(*figure.Model, 0);
        }
    };
    frame(0.01f);  // the first frame loads the clips and sizes the pose buffers
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        long before = AllocationCount();
        frame(1.0f / 60);
        allocations += AllocationCount() - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(std::max(frames, 1L));
}

BENCHMARK(PoseAndSkin)->Name("Actor/PoseAndSkin")->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
