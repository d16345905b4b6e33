// The neighbour's animation cost per frame on the CPU: the shipped figure's rig and controller,
// each Animator in its walk/run blend (two clips sampled and blended, 24 joints), then the
// skinning matrices the renderer uploads, turned into the shader's three rows a joint.
//   BM_PoseAndSkin/1    one neighbour (goal: under 50 µs of a 16,667 µs frame)
//   BM_PoseAndSkin/16   sixteen

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/render/GltfModelLoader.h"
#include "engine/render/GltfSkinReader.h"
#include "engine/setup/StandardServices.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace sneak;

void BM_PoseAndSkin(benchmark::State& state) {
    ModelData model;
    SkinnedModel skinned;
    std::string error;
    if (!GltfModelLoader::loadGlbFile(std::string(SNEAK_DATA_DIR) + "/models/neighbour.glb", "neighbour", model,
                                      error) ||
        !GltfSkinReader::read(*model.gltf, model, skinned, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::ifstream in(std::string(SNEAK_DATA_DIR) + "/animations/Neighbour.json");
    LoadResult result;
    auto controller = AnimatorController::parse(nlohmann::json::parse(in), "Neighbour", "Neighbour.json", result);
    if (!controller) {
        state.SkipWithError(result.lines().c_str());
        return;
    }
    Engine engine;
    installStandardServices(engine, {});
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& o = engine.activeScene().createObject("Neighbour");
        Animator& a = o.addComponent<Animator>();
        a.setController(controller);
        a.setRig(skinned.rig);
        a.setFloat("WalkSpeed", 3.0f); // between the walk and the run: both clips play
        a.advance(0.5f);
        animators.push_back(&a);
    }
    std::vector<float> rows(64 * 12);
    for (auto _ : state) {
        for (Animator* a : animators) {
            a->advance(1.0f / 60.0f);
            const std::vector<Mat4>& m = a->skinMatrices();
            for (size_t j = 0; j < m.size(); ++j)
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 4; ++c) rows[j * 12 + static_cast<size_t>(r * 4 + c)] = m[j][c][r];
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["joints"] = static_cast<double>(skinned.rig->skeleton.joints.size());
}
BENCHMARK(BM_PoseAndSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
