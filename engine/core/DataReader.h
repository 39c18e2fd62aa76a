// Reads data files that players and modders edit (JSON) as untrusted input, field by field.
#pragma once

#include "engine/io/FileLimits.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The closed range a number must fall in; both ends finite.
struct DataRange {
    float min;
    float max;
};

// The shape a data file may have, and how its loader words its log lines.
struct DataFormat {
    std::size_t maxBytes = FileLimits::kData.maxBytes;  // the file's text
    int maxDepth = 8;                 // arrays and objects nested in one another, the outermost included
    bool missingIsProblem = false;    // a missing field is logged (its default stands in either way)
    const char* notANumber = "is not a number";
};

// One value of a parsed document and its path ("segments[3].length"); reads check it and note each
// problem as one line "<file>: <path> ...; using <default>", leaving the caller's default in place.
// A document that can't be trusted as a whole (unreadable, bigger than maxBytes, not JSON, nested
// deeper than maxDepth, a list longer than its limit) is refused: ok() turns false, and the loader
// falls back to its default data, with one line. Parsing never recurses on the file's depth, and
// nothing here copies a value of the document.
class DataReader {
public:
    static DataReader Parse(std::string_view text, std::string source, const DataFormat& format = {});
    // Reads the file (an asset or any other; engine/io/Assets.h), refusing a file that is not a
    // regular one or holds more than format.maxBytes, then parses it.
    static DataReader Load(const std::string& path, const DataFormat& format = {});

    // False once the document is refused; refusal() says why, naming the file (and the field).
    bool ok() const;
    const std::string& refusal() const;
    // The lines noted so far, in reading order.
    const std::vector<std::string>& problems() const;
    // Logs the outcome and returns ok(): every noted problem as a warning, or when the document
    // was refused, only its refusal followed by "; " and `fallback` ("using a plain straight").
    bool Finish(std::string_view fallback) const;
    // Refuses the document for a reason the loader found (a sum over fields, say); the first
    // refusal stands.
    void Refuse(const std::string& why) const;
    // Notes one more problem about this value: "<file>: <path> <what>".
    void Note(std::string_view what) const;

    const std::string& source() const;
    const std::string& path() const { return path_; }
    bool present() const { return node_ != nullptr; }
    bool isObject() const;
    bool isArray() const;
    bool isString() const;

    // The value under `key` of this object (not present() when missing or this is no object).
    DataReader Field(std::string_view key) const;
    // An element of this array.
    DataReader At(std::size_t index) const;
    // The array's length; 0 when this is no array.
    std::size_t size() const;
    // The same value, read without noting problems: for loaders that word one line for a group.
    DataReader Quiet() const;

    // Each returns whether `out` took the value. A missing value is a problem only when the
    // format says so; a value of the wrong kind or outside its range is one.
    // A number is checked as the float it becomes: in range as a double, with float ends, so the
    // narrowing can neither overflow nor leave the range.
    bool ReadFloat(float& out, DataRange range) const;
    bool ReadInt(int& out, int min, int max) const;
    bool ReadBool(bool& out) const;
    bool ReadString(std::string& out, std::size_t maxLength) const;
    // Three numbers, each in range.
    bool ReadVec3(Vector3& out, DataRange range) const;
    // Three numbers from 0 to 1 (red, green, blue); alpha 1.
    bool ReadColour(Color& out) const;
    // An object (noted when it is present and is not one).
    bool ReadObject() const;
    // An array of at most maxLength elements (noted when it is present and is not one); a longer
    // one refuses the document.
    bool ReadArray(std::size_t maxLength) const;

    // Shorthands for a field of this object.
    bool Float(std::string_view key, float& out, DataRange range) const { return Field(key).ReadFloat(out, range); }
    bool Int(std::string_view key, int& out, int min, int max) const { return Field(key).ReadInt(out, min, max); }
    bool Bool(std::string_view key, bool& out) const { return Field(key).ReadBool(out); }
    bool String(std::string_view key, std::string& out, std::size_t maxLength) const {
        return Field(key).ReadString(out, maxLength);
    }
    bool Vec3(std::string_view key, Vector3& out, DataRange range) const { return Field(key).ReadVec3(out, range); }
    bool Colour(std::string_view key, Color& out) const { return Field(key).ReadColour(out); }

    // The parser's work on the last document parsed (values, keys, lists and objects): it grows
    // with the text and no faster, which a test checks without a clock.
    static std::size_t lastParseSteps();

    // Number text as the log lines write it: the shortest form that reads back the same.
    static std::string NumberText(double value);

private:
    struct Document;
    DataReader(std::shared_ptr<Document> doc, const nlohmann::json* node, std::string path, bool quiet);
    bool Missing() const;
    void Problem(std::string_view what, std::string_view fallback) const;

    std::shared_ptr<Document> doc_;
    const nlohmann::json* node_ = nullptr;
    std::string path_;
    bool quiet_ = false;
};

// The list reader every loader shares: each element of `list` (an array of at most maxLength, as
// ReadArray has it) is read by `read(element, item)` into a fresh T, and the items it keeps (returns
// true for) are appended to `out` in order.
template <class T, class Read>
void ReadEach(const DataReader& list, std::size_t maxLength, std::vector<T>& out, Read&& read) {
    if (!list.ReadArray(maxLength)) return;
    out.reserve(out.size() + list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        T item;
        if (read(list.At(i), item)) out.push_back(std::move(item));
    }
}

}  // namespace engine
