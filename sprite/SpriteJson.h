// The JSON spelling shared by stored animation assets and their authoring descriptions: flag names,
// exact float output, and checked reads that name the field they fail on.
#pragma once

#include "sprite/AnimationFlags.h"
#include "sprite/FrameFlags.h"

#include <nlohmann/json.hpp>

#include <string>

namespace courier {

class SpriteJson {
public:
    using Json = nlohmann::json;
    using OrderedJson = nlohmann::ordered_json;

    // A float written so it reads back as exactly the same float, in its shortest decimal form.
    static OrderedJson Float(float v);

    // Flag sets as lists of names (["EVENT_LOOP", "EVENT_REVERSE"]); an empty list is EVENT_ONCE.
    static OrderedJson Names(AnimationFlags flags);
    static OrderedJson Names(FrameFlags flags);
    static bool Read(const Json& v, AnimationFlags& out, const std::string& field, std::string& error);
    static bool Read(const Json& v, FrameFlags& out, const std::string& field, std::string& error);

    // A finite number (optionally > 0 or >= 0), a whole number, n finite numbers, a string.
    static bool Number(const Json& o, const char* key, float& out, const std::string& field, std::string& error);
    static bool Positive(const Json& o, const char* key, float& out, const std::string& field, std::string& error);
    static bool Whole(const Json& o, const char* key, int& out, const std::string& field, std::string& error);
    static bool Numbers(const Json& o, const char* key, float* out, int n, const std::string& field,
                        std::string& error);
    static bool Text(const Json& o, const char* key, std::string& out, const std::string& field, std::string& error);
};

}  // namespace courier
