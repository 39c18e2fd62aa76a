// The JSON spelling shared by stored animation assets and their authoring descriptions: flag names,
// exact float output, and checked reads (through the engine's data reader) that say which field
// failed and why.
#pragma once

#include "engine/core/DataReader.h"
#include "sprite/AnimationFlags.h"
#include "sprite/FrameFlags.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace courier {

class SpriteJson {
public:
    using OrderedJson = nlohmann::ordered_json;
    using Reader = engine::DataReader;

    // Any coordinate, offset or size a sprite file holds.
    static constexpr engine::DataRange kAny{-1.0e6f, 1.0e6f};

    // A float written so it reads back as exactly the same float, in its shortest decimal form.
    static OrderedJson Float(float v);
    // Flag sets as lists of names (["EVENT_LOOP", "EVENT_REVERSE"]); an empty list is EVENT_ONCE.
    static OrderedJson Names(AnimationFlags flags);
    static OrderedJson Names(FrameFlags flags);

    // Each read takes the value `v` and, on failure, leaves `error` as "PATH: what is wrong".
    static bool Read(const Reader& v, AnimationFlags& out, std::string& error);
    static bool Read(const Reader& v, FrameFlags& out, std::string& error);
    static bool Number(const Reader& v, float& out, engine::DataRange range, std::string& error);
    static bool Whole(const Reader& v, int& out, int min, int max, std::string& error);
    static bool Numbers(const Reader& v, float* out, int n, engine::DataRange range, std::string& error);
    static bool Text(const Reader& v, std::string& out, std::string& error);
    // A list of 1 .. maxLength entries (0 .. maxLength when empty lists are allowed).
    static bool List(const Reader& v, std::size_t maxLength, bool allowEmpty, std::string& error);
};

}  // namespace courier
