// RGBA8 pixels, top row first (a frame read back, a decoded picture), and PNG input and output: the
// one PNG decoder and encoder of the code base.
#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, row 0 at the top

    bool empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y) with y = 0 the top row; channel values 0..255.
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    Color ColorAt(int x, int y) const {
        const std::uint8_t* p = At(x, y);
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
};

// Writes `image` as a PNG. False, with a log line naming the path, if it cannot be written.
bool WritePng(const std::string& path, const Image& image);

// A PNG's size from its header, without decoding it. False when the decoder can't read it, with its
// reason (which may be empty).
bool PngSize(std::string_view bytes, int& width, int& height, std::string& reason);
// Decodes a PNG to RGBA8. False when the decoder can't, with its reason (which may be empty).
bool DecodePng(std::string_view bytes, Image& out, std::string& reason);
// Reads and decodes a PNG file of at most an image's size limit (tests check pictures with it).
bool ReadPng(const std::string& path, Image& out, std::string& reason);

}  // namespace engine
