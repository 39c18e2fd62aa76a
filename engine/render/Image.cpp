// PNG input through stb_image and output through stb_image_write (their one implementation in the
// code base lives here).
#include "engine/render/Image.h"

#include "engine/core/Log.h"
#include "engine/io/FileLimits.h"
#include "engine/io/FileRead.h"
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

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <limits>

namespace engine {

// Turns RGBA8 pictures into PNG files and PNG bytes back into pictures; stb does the coding and
// the engine's own functions the file access. Reading runs from ReadFile through DecodePng, and
// both in-memory readers pass Fits first because stb takes its length as an int. The readers hand
// a reason back to the caller, while WritePng logs its own failures.
bool WritePng(const std::string& path, const Image& image) {
    // The cast makes the product a size_t: 30000 x 30000 x 4 is 3.6 billion, more than an int
    // holds. A shorter buffer would be read past its end.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("Screenshot \"" + path + "\" not written: no image");
        return false;
    }
    // Encoded in memory and written with every error seen: stb's own file output ignores a failed
    // write, so a full disk would pass for a written picture.
    std::string png;
    // Without captures the lambda converts to stb's C callback type, so the string travels as the
    // context pointer.
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // The last argument is the row stride in bytes; rows are packed, so 100 pixels take 400.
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

namespace {

const stbi_uc* Bytes(std::string_view s) { return reinterpret_cast<const stbi_uc*>(s.data()); }

bool Fits(std::string_view bytes, std::string& reason) {
    if (bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) return true;
    reason = "too large";
    return false;
}

// Null when stb has recorded no failure, and a std::string must not be built from null.
std::string Reason() {
    const char* r = stbi_failure_reason();
    return r ? r : "";
}

}  // namespace

bool PngSize(std::string_view bytes, int& width, int& height, std::string& reason) {
    if (!Fits(bytes, reason)) return false;
    int comp = 0;
    if (stbi_info_from_memory(Bytes(bytes), static_cast<int>(bytes.size()), &width, &height, &comp)) return true;
    reason = Reason();
    return false;
}

bool DecodePng(std::string_view bytes, Image& out, std::string& reason) {
    if (!Fits(bytes, reason)) return false;
    int w = 0, h = 0, comp = 0;
    // The final 4 asks for RGBA whatever the file holds; comp still receives the file's own
    // channel count.
    stbi_uc* data = stbi_load_from_memory(Bytes(bytes), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!data) {
        reason = Reason();
        return false;
    }
    // Reached only after a successful decode, so a failure leaves `out` as it was.
    out.width = w;
    out.height = h;
    // Copied before stb's buffer is freed below; 2 x 3 pixels make 24 bytes.
    out.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

bool ReadPng(const std::string& path, Image& out, std::string& reason) {
    const FileBytes file = ReadFile(path, FileLimits::kImage);
    if (!file) {
        reason = file.error;
        return false;
    }
    return DecodePng(file.bytes, out, reason);
}

}  // namespace engine
