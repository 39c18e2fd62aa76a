// Reading every shipped asset from the assets folder and from a zip archive of it (made by
// tools/pack-assets, deflated as a package's entries are), and opening that archive, which start-up
// does once. Figures: assets-read-all-folder, assets-read-all-archive (each from a fresh root, so
// the archive's open is counted), archive-open.
#include "engine/io/Assets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::Assets;

namespace {

struct Shipped {
    std::string folder = COURIER_SHIPPED_ASSETS;
    std::string archive;
    std::vector<std::string> files;  // relative names

    Shipped() {
        for (const auto& f : fs::recursive_directory_iterator(folder))
            if (f.is_regular_file()) files.push_back(fs::relative(f.path(), folder).generic_string());
        archive = (fs::temp_directory_path() / ("courier-bench-assets-" + std::to_string(::getpid()) + ".zip")).string();
        const std::string pack = std::string("python3 " COURIER_SOURCE_DIR "/tools/pack-assets ") + archive + " " + folder + " >/dev/null";
        if (std::system(pack.c_str()) != 0) archive.clear();
    }
    ~Shipped() {
        if (!archive.empty()) fs::remove(archive);
    }
};

const Shipped& Files() {
    static const Shipped s;
    return s;
}

// The largest kind's limit, so that nothing is refused for its size.
constexpr engine::FileLimit kAny{"an asset", 32u << 20};

void ReadAll(benchmark::State& state, const std::string& root) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        Assets::SetRoot(root);
        for (const std::string& f : Files().files) {
            const engine::FileBytes r = Assets::Read(Assets::Path(f), kAny);
            if (!r) {
                state.SkipWithError(r.error.c_str());
                return;
            }
            bytes += r.bytes.size();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    Assets::SetRoot("");
}

void BM_AssetsReadAllFolder(benchmark::State& state) { ReadAll(state, Files().folder); }
BENCHMARK(BM_AssetsReadAllFolder)->Unit(benchmark::kMillisecond);

void BM_AssetsReadAllArchive(benchmark::State& state) {
    if (Files().archive.empty()) {
        state.SkipWithError("tools/pack-assets failed");
        return;
    }
    ReadAll(state, Files().archive);
}
BENCHMARK(BM_AssetsReadAllArchive)->Unit(benchmark::kMillisecond);

void BM_ArchiveOpen(benchmark::State& state) {
    if (Files().archive.empty()) {
        state.SkipWithError("tools/pack-assets failed");
        return;
    }
    for (auto _ : state) {
        Assets::SetRoot(Files().archive);
        const std::string problem = Assets::Check();  // opens and checks the archive
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
    }
    Assets::SetRoot("");
}
BENCHMARK(BM_ArchiveOpen)->Unit(benchmark::kMillisecond);

}  // namespace
