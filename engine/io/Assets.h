// The game's assets: the assets folder, or one zip archive of its contents (an Android package
// holds them that way), read through one door. On Android the same calls are to read the package's
// assets through SDL's file reading (SDL_RWFromFile looks in the package); nothing above this
// layer names a path on disk for an asset.
#pragma once

#include "engine/io/FileRead.h"

#include <string>
#include <string_view>

namespace engine {

class Assets {
public:
    // Where the assets are: $COURIER_ASSETS when set (a folder, or a zip archive of one), else the
    // first assets/ folder found next to the executable or up to three folders above it, else the
    // source tree's.
    static const std::string& root();
    // True when the root is an archive (a regular file) rather than a folder.
    static bool isArchive();

    // How the game names assets/<relative>, in messages and to Read: the root joined with the
    // relative path, also when the root is an archive ("assets.zip/courses/van-01.json"). The name
    // is returned even when nothing is there, so the caller's error names it.
    static std::string Path(std::string_view relative);

    // Reads a whole asset named by Path, or any other file: an entry of the archive when the name
    // lies under an archive root, else the file on disk (bounded as ReadFile is). A missing entry
    // reads as a missing file does; a damaged one (its checksum is wrong), a folder or a link in
    // the archive is refused with one line naming it.
    static FileBytes Read(const std::string& path, const FileLimit& limit);
    // Empty when a file (or a file entry) is there; else why not, in the words Read would use
    // ("No such file or directory" when nothing is there at all). Reads nothing.
    static std::string Probe(const std::string& path);

    // The start-up check: the root exists, is a folder or a readable zip archive, and holds the
    // game's data. Empty when it does; otherwise one line naming the root and what is wrong.
    static std::string Check();

    // Uses another root from now on ("" goes back to the default); closes an open archive. For
    // tests and tools.
    static void SetRoot(const std::string& root);
};

}  // namespace engine
