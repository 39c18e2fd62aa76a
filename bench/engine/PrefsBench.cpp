// Store benchmarks. Figures: prefs-getint (ns per PlayerPrefs::GetInt from memory, BM_PrefsGetInt;
// target under 100 ns) and prefs-commit (time of one end-of-frame commit of one changed key,
// BM_PrefsCommit).
#include "engine/store/PlayerPrefs.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

// A save with the game's keys in a fresh directory; the engine-wide store is open on it.
class BenchSave {
public:
    BenchSave() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "courier-prefs-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
        engine::PlayerPrefs::Open(dir_);
        for (int t = 0; t < 2; ++t)
            for (int l = 0; l < 20; ++l)
                for (int z = 0; z < 3; ++z)
                    engine::PlayerPrefs::SetString(
                        "type" + std::to_string(t) + "level" + std::to_string(l) + "zone" + std::to_string(z) + "locked",
                        l == 0 ? "1" : "0");
        engine::PlayerPrefs::SetInt("GameSound", 1);
        engine::PlayerPrefs::SetInt("GameControl", 2);
        engine::PlayerPrefs::SetFloat("SteeringSensitivity", 2.5f);
        engine::PlayerPrefs::Save();
    }
    ~BenchSave() {
        engine::PlayerPrefs::Close();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return engine::PlayerPrefs::isPersistent(); }

private:
    std::string dir_;
};

void BM_PrefsGetInt(benchmark::State& state) {
    BenchSave save;
    if (!save.ok()) state.SkipWithError("can't open a store in the temp directory");
    for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("GameControl"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsCommit(benchmark::State& state) {
    BenchSave save;
    if (!save.ok()) state.SkipWithError("can't open a store in the temp directory");
    int i = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::SetInt("totalscore_adult", ++i);
        engine::PlayerPrefs::EndFrame();
    }
    if (engine::PlayerPrefs::hasUnsavedChanges()) state.SkipWithError("a commit failed");
}
BENCHMARK(BM_PrefsCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
