// PNG output through stb_image_write (its one implementation in the code base lives here).
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FOPEN_WARNING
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

// Checks that the pixel buffer matches the stated size, then hands it to stb_image_write; either
// failure is logged with the path and returned as false.
bool WritePng(const std::string& path, const Image& image) {
    // The writer reads height rows of width * 4 bytes without knowing the buffer's length, so a 2
    // x 2 image must hold exactly 16 bytes.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("Screenshot \"" + path + "\" not written: no image");
        return false;
    }
    // The last argument is the row stride: rows are tightly packed.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("Screenshot \"" + path + "\" not written: cannot write the file");
        return false;
    }
    return true;
}

}  // namespace engine
