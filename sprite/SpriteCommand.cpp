// The sprite subcommand: import and check.
#include "sprite/SpriteCommand.h"

#include "engine/core/Log.h"
#include "sprite/AnimationAssetLoader.h"
#include "sprite/SpriteImporter.h"

#include <cstdio>
#include <fstream>

namespace courier {

namespace {

// Runs one subcommand over a list of files and turns the outcome into an exit status.
// RunSpriteCommand checks the words and hands the files to Import or Check. Both go on to the next
// file after a failure, so one bad file sets the status to 1 without hiding the results of the
// others. Results go to `out`, failures to `err`.
constexpr const char* kUsage =
    "usage: courier-drive sprite import SOURCE.sprite.json...\n"
    "       courier-drive sprite check ASSET.json...\n";

int Import(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& src : files) {
        std::string path, text, error;
        if (!SpriteImporter::Import(src, path, text, error)) {
            err << src << ": " << error << "\n";
            status = 1;
            continue;
        }
        // Written whole to a side file first, so a failed write never leaves half an asset.
        const std::string tmp = path + ".tmp";
        {
            // The inner block closes the stream before the rename below. The explicit flush makes
            // a late write error show up while it can still be reported.
            std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
            o << text;
            if (!o.flush()) {
                err << path << ": cannot write the file\n";
                status = 1;
                continue;
            }
        }
        if (std::rename(tmp.c_str(), path.c_str()) != 0) {
            err << path << ": cannot replace the file\n";
            std::remove(tmp.c_str());
            status = 1;
            continue;
        }
        out << "imported " << src << " -> " << path << "\n";
    }
    return status;
}

int Check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& f : files) {
        std::string line;
        // The loader only logs its reason, so a sink catches it; if several errors are logged, the
        // last one is kept. The sink refers to this round's `line` and must be removed before that
        // string goes away.
        engine::Log::SetSink([&line](engine::LogLevel level, std::string_view l) {
            if (level == engine::LogLevel::Error) line = std::string(l);
        });
        auto asset = AnimationAssetLoader::LoadFile(f);
        engine::Log::SetSink(nullptr);
        if (!asset) {
            err << line << "\n";
            status = 1;
            continue;
        }
        out << f << ": " << asset->Materials.size() << " material(s), " << asset->Events.size() << " event(s)\n";
        for (std::size_t i = 0; i < asset->Events.size(); ++i) {
            const Animation2DEvent& e = asset->Events[i];
            out << "  event " << i << ": " << e.Frames.size() << " frame(s) at " << e.Fps << " fps"
                << (e.Loop() ? ", looping" : "") << (e.HideAfterStop() ? ", hides after stopping" : "") << "\n";
        }
    }
    return status;
}

}  // namespace

int RunSpriteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // At least one file is required, so `import` alone prints the usage and returns 2.
    if (args.size() < 2 || (args[0] != "import" && args[0] != "check")) {
        err << kUsage;
        return 2;
    }
    const std::vector<std::string> files(args.begin() + 1, args.end());
    engine::Log::SetEcho(false);
    return args[0] == "import" ? Import(files, out, err) : Check(files, out, err);
}

}  // namespace courier
