// Bounded parsing of data files and the checked reads of their fields, with their log lines.
#include "engine/core/DataReader.h"

#include "engine/core/Log.h"
#include "engine/io/Assets.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

namespace engine {

using nlohmann::json;

// Turns JSON text into a tree once, then hands out light readers that point into it. Parse checks
// the size, runs the text through a builder that limits nesting, and stores either the tree or a
// refusal in a Document; Load does the same starting from a file. Field and At return further
// readers sharing that Document, and the Read methods check one value and write the caller's
// variable only on success. Problems and refusals gather in the shared Document whichever reader
// found them, until Finish logs them.
struct DataReader::Document {
    std::string source;
    DataFormat format;
    json root;
    std::string refusal;
    std::vector<std::string> problems;
};

namespace {

// Formats the float itself rather than widening it, so 0.1f reads "0.1" and not the longer digits
// of its double value. std::to_chars writes no terminating zero, hence the string built from two
// pointers.
std::string FloatText(float f) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

std::string RangeText(DataRange r) { return FloatText(r.min) + ".." + FloatText(r.max); }

}  // namespace

std::string DataReader::NumberText(double value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// A null node stands for an absent value, with the path kept so it can still be named. Any other
// node points into the document's tree, which the shared pointer keeps alive even after the reader
// it came from is gone.
DataReader::DataReader(std::shared_ptr<Document> doc, const json* node, std::string path, bool quiet)
    : doc_(std::move(doc)), node_(node), path_(std::move(path)), quiet_(quiet) {}

namespace {

// Builds the document as the parser reads it, in one pass that stays linear in the text: it
// counts the depth itself (stopping the parser at the limit) and keeps the path to the value
// being read, so a number out of range is refused naming its field. nlohmann's own filter
// callback is not used for the depth: on every object's end it rescans the parent's list, which
// made a long list of objects quadratic.
class BoundedBuilder {
public:
    BoundedBuilder(json& root, int maxDepth) : dom_(root, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}

    // Value() always returns true; it stands first so that the count and the array index move on
    // before the value is stored.
    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return Value() && dom_.number_float(v, s); }
    bool string(json::string_t& v) { return Value() && dom_.string(v); }
    bool binary(json::binary_t& v) { return Value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
    bool key(json::string_t& k) {
        ++steps_;
        // A key only arrives inside an open object, so the stack is not empty. It is escaped here
        // because the path ends up in log lines.
        stack_.back().key = Log::Escape(k);
        return dom_.key(k);
    }
    bool end_object() { return Close() && dom_.end_object(); }
    bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
    bool end_array() { return Close() && dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // The position is the end of the token: one of 5 characters ending at 10 starts at byte 5,
        // counted from 0. The comparison keeps the unsigned subtraction from wrapping.
        position_ = position >= token.size() ? position - token.size() : 0;  // where the token starts
        outOfRange_ = e.id == 406;  // a number beyond what a double holds
        token_ = token;
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    bool outOfRange() const { return outOfRange_; }
    std::size_t position() const { return position_; }
    const std::string& token() const { return token_; }
    std::size_t steps() const { return steps_; }
    // Where the parser stands: "segments[3].length".
    std::string Path() const {
        // Joins the open levels from the outermost in. With three elements of "segments" finished
        // and "length" being read in the next, the frames hold the key "segments", the index 3 and
        // the key "length", which gives segments[3].length.
        std::string p;
        for (const Frame& f : stack_) {
            if (f.array) {
                p += "[" + std::to_string(f.next) + "]";
            } else if (!f.key.empty()) {
                if (!p.empty()) p += ".";
                p += f.key;
            }
        }
        return p;
    }

private:
    struct Frame {
        bool array;
        std::size_t next = 0;  // the index of the next element of an array
        std::string key;       // the last key read in an object
    };

    // Every value (a list or an object included) takes the next place in an array.
    bool Value() {
        ++steps_;
        // A nested list or object moves its parent's index only when it closes, so while it is
        // open the index still names it.
        if (!stack_.empty() && stack_.back().array) ++stack_.back().next;
        return true;
    }
    bool Open(bool array) {
        ++steps_;
        // The size is taken before the push, so with a limit of 8 the eighth level opens and the
        // ninth stops the parser.
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        stack_.push_back(Frame{array, 0, {}});
        return true;
    }
    bool Close() {
        // The pop must come first: Value() then advances the parent's index rather than that of
        // the level just closed. After the outermost level the stack is empty and only the step is
        // counted.
        stack_.pop_back();
        return Value();
    }

    // Writes into the json given to the constructor, which therefore has to outlive this builder.
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Frame> stack_;
    int maxDepth_;
    bool tooDeep_ = false;
    bool outOfRange_ = false;
    std::size_t position_ = 0;
    std::string token_;
    std::size_t steps_ = 0;
};

// Replaced by each parse that gets past the size check; a text refused for its size leaves the
// earlier count.
std::size_t g_lastParseSteps = 0;

}  // namespace

std::size_t DataReader::lastParseSteps() { return g_lastParseSteps; }

DataReader DataReader::Parse(std::string_view text, std::string source, const DataFormat& format) {
    auto doc = std::make_shared<Document>();
    doc->source = std::move(source);
    doc->format = format;
    // Tested before the parser sees any text, so an oversized one costs no parsing. Exactly
    // maxBytes is accepted.
    if (text.size() > format.maxBytes) {
        doc->refusal = doc->source + " is bigger than " + std::to_string(format.maxBytes) + " bytes";
        return DataReader(doc, nullptr, "", false);
    }
    json root;
    BoundedBuilder builder(root, format.maxDepth);
    // The parser is strict by default, so text left over after the closing brace also makes this
    // false.
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder);
    g_lastParseSteps = builder.steps();
    // Both special cases also make the parse fail, so they are tested before the general message,
    // which would otherwise hide the reason.
    if (builder.tooDeep()) {
        doc->refusal =
            doc->source + " nests lists and objects deeper than " + std::to_string(format.maxDepth) + " levels";
    } else if (builder.outOfRange()) {
        const std::string path = builder.Path();
        doc->refusal = doc->source + ": " + (path.empty() ? std::string() : path + ": ") + "the number " +
                       Log::Escape(builder.token()) + " at byte " + std::to_string(builder.position()) +
                       " is beyond the range of numbers";
    } else if (!parsed || !root.is_object()) {
        doc->refusal = doc->source + " is not a JSON object";
    } else {
        doc->root = std::move(root);
    }
    // Points at the tree inside the shared document, not at the local root, which has been moved
    // from and ends with this call.
    const json* node = doc->refusal.empty() ? &doc->root : nullptr;
    return DataReader(doc, node, "", false);
}

DataReader DataReader::Load(const std::string& path, const DataFormat& format) {
    // Keeps the kind of the general data limit but takes the size from the format, so reading and
    // parsing hold to the same number.
    FileBytes file = Assets::Read(path, FileLimit{FileLimits::kData.kind, format.maxBytes});
    if (!file) {
        auto doc = std::make_shared<Document>();
        doc->source = path;
        doc->format = format;
        // A failed read becomes a refused document, so the caller handles it through ok() and
        // Finish() just like bad JSON.
        doc->refusal = std::move(file.error);
        return DataReader(doc, nullptr, "", false);
    }
    return Parse(file.bytes, path, format);
}

bool DataReader::ok() const { return doc_->refusal.empty(); }
const std::string& DataReader::refusal() const { return doc_->refusal; }
const std::vector<std::string>& DataReader::problems() const { return doc_->problems; }
const std::string& DataReader::source() const { return doc_->source; }

bool DataReader::Finish(std::string_view fallback) const {
    if (!ok()) {
        Log::Warning(doc_->refusal + "; " + std::string(fallback));
        return false;
    }
    // The list is not cleared, so a second call would log the same lines again.
    for (const std::string& line : doc_->problems) Log::Warning(line);
    return true;
}

void DataReader::Refuse(const std::string& why) const {
    // Const because only the shared document changes. Each reader of it then reports ok() as
    // false, though existing readers keep their nodes and can still read.
    if (doc_->refusal.empty()) doc_->refusal = why;
}

void DataReader::Note(std::string_view what) const {
    // Nothing is put between path and text, so `what` brings its own leading space or colon: "a.b"
    // and " is missing" give "a.b is missing".
    if (!quiet_) doc_->problems.push_back(doc_->source + ": " + path_ + std::string(what));
}

void DataReader::Problem(std::string_view what, std::string_view fallback) const {
    Note(std::string(what) + "; using " + std::string(fallback));
}

bool DataReader::isObject() const { return node_ && node_->is_object(); }
bool DataReader::isArray() const { return node_ && node_->is_array(); }
bool DataReader::isString() const { return node_ && node_->is_string(); }

DataReader DataReader::Field(std::string_view key) const {
    std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    // With "a" absent, Field("a").Field("b") is quiet, so reading b adds no second line. Fields of
    // a refused document are silent for the same reason.
    if (!isObject()) return DataReader(doc_, nullptr, std::move(path), true);  // the parent was noted
    auto it = node_->find(key);
    // A missing key keeps this reader's quiet setting, so Missing() can still note it when the
    // format asks for that.
    return DataReader(doc_, it == node_->end() ? nullptr : &*it, std::move(path), quiet_);
}

DataReader DataReader::At(std::size_t index) const {
    std::string path = path_ + "[" + std::to_string(index) + "]";
    if (!isArray() || index >= node_->size()) return DataReader(doc_, nullptr, std::move(path), true);
    return DataReader(doc_, &(*node_)[index], std::move(path), quiet_);
}

std::size_t DataReader::size() const { return isArray() ? node_->size() : 0; }

DataReader DataReader::Quiet() const { return DataReader(doc_, node_, path_, true); }

bool DataReader::Missing() const {
    // A JSON null in the file has a node, so it is not missing; the reads below treat it as a
    // value of the wrong kind.
    if (node_) return false;
    if (doc_->format.missingIsProblem) Problem(" is missing", "the default");
    return true;
}

bool DataReader::ReadFloat(float& out, DataRange range) const {
    if (Missing()) return false;
    if (!node_->is_number()) {
        Problem(std::string(" ") + doc_->format.notANumber, FloatText(out));
        return false;
    }
    const double d = node_->get<double>();
    // In range as a double, with float ends: the narrowing below can't overflow nor leave the range.
    if (!(d >= static_cast<double>(range.min) && d <= static_cast<double>(range.max))) {
        // When the range starts above zero, a zero or negative value gets its own wording. For
        // 0.5..10, -2 "must be a positive number", while 0.25 "is outside 0.5..10".
        if (range.min > 0.0f && d <= 0.0)
            Problem(" must be a positive number (" + RangeText(range) + "), not " + NumberText(d), FloatText(out));
        else
            Problem(": " + NumberText(d) + " is outside " + RangeText(range), FloatText(out));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool DataReader::ReadInt(int& out, int min, int max) const {
    if (Missing()) return false;
    if (!node_->is_number()) {
        Problem(std::string(" ") + doc_->format.notANumber, std::to_string(out));
        return false;
    }
    const double d = node_->get<double>();
    // The range is settled before the cast below, since converting a double that doesn't fit an
    // int is undefined. 3.0 is accepted as 3, 2.5 is not.
    if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max)) || d != std::floor(d)) {
        Problem(": " + NumberText(d) + " is not a whole number from " + std::to_string(min) + " to " +
                    std::to_string(max),
                std::to_string(out));
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool DataReader::ReadBool(bool& out) const {
    if (Missing()) return false;
    if (!node_->is_boolean()) {
        Problem(" is not true or false", out ? "true" : "false");
        return false;
    }
    out = node_->get<bool>();
    return true;
}

bool DataReader::ReadString(std::string& out, std::size_t maxLength) const {
    if (Missing()) return false;
    const std::string fallback = "\"" + out + "\"";
    if (!node_->is_string()) {
        Problem(" is not text", fallback);
        return false;
    }
    // Borrows the text from the tree, so one that is too long is turned away without being copied.
    const std::string& s = node_->get_ref<const std::string&>();
    if (s.size() > maxLength) {
        Problem(" is longer than " + std::to_string(maxLength) + " characters", fallback);
        return false;
    }
    out = s;
    return true;
}

bool DataReader::ReadVec3(Vector3& out, DataRange range) const {
    if (Missing()) return false;
    if (!node_->is_array() || node_->size() != 3) {
        Problem(" is not three finite numbers", "the default");
        return false;
    }
    // Filled apart from `out`, so a bad third number can't leave the caller with a half-written
    // vector.
    Vector3 v;
    for (int i = 0; i < 3; ++i) {
        const json& e = (*node_)[static_cast<std::size_t>(i)];
        if (!e.is_number()) {
            Problem(" is not three finite numbers", "the default");
            return false;
        }
        const double d = e.get<double>();
        if (!(d >= static_cast<double>(range.min) && d <= static_cast<double>(range.max))) {
            // The index follows the path directly, so the line reads like "pos[1]: 7 is outside
            // 0..1".
            Problem("[" + std::to_string(i) + "]: " + NumberText(d) + " is outside " + RangeText(range), "the default");
            return false;
        }
        v[i] = static_cast<float>(d);
    }
    out = v;
    return true;
}

bool DataReader::ReadColour(Color& out) const {
    if (Missing()) return false;
    Vector3 v;
    // Reading through a quiet copy drops the line ReadVec3 would note, leaving the single one
    // below worded for colours.
    if (!Quiet().ReadVec3(v, DataRange{0.0f, 1.0f})) {
        Problem(" is not three numbers from 0 to 1", "the default");
        return false;
    }
    out = Color(v.x, v.y, v.z, 1.0f);
    return true;
}

bool DataReader::ReadObject() const {
    if (Missing()) return false;
    if (!node_->is_object()) {
        Problem(" is not an object", "the defaults");
        return false;
    }
    return true;
}

bool DataReader::ReadArray(std::size_t maxLength) const {
    if (Missing()) return false;
    if (!node_->is_array()) {
        // Uses Note rather than Problem because no default value is named for a list; ReadEach
        // then leaves its output as it was.
        Note(" is not a list; it is left out");
        return false;
    }
    if (node_->size() > maxLength) {
        // Goes past the quiet setting: a list over its limit refuses the whole document even when
        // read through Quiet().
        Refuse(doc_->source + ": " + path_ + " has " + std::to_string(node_->size()) + " entries, more than " +
               std::to_string(maxLength));
        return false;
    }
    return true;
}

}  // namespace engine
