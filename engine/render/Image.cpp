// PNG output through stb_image_write (its one implementation in the code base lives here).
#include "engine/render/Image.h"

#include "engine/core/Log.h"
#include "engine/io/FileWrite.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

bool WritePng(const std::string& path, const Image& image) {
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("Screenshot \"" + path + "\" not written: no image");
        return false;
    }
    // Encoded in memory and written with every error seen: stb's own file output ignores a failed
    // write, so a full disk would pass for a written picture.
    std::string png;
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("Screenshot \"" + path + "\" not written: the picture could not be encoded");
        return false;
    }
    if (const std::string why = WriteFile(path, png); !why.empty()) {
        Log::Error("Screenshot \"" + path + "\" not written: cannot write the file (" + why + ")");
        return false;
    }
    return true;
}

}  // namespace engine
