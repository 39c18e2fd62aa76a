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

struct DataReader::Document {
    std::string source;
    DataFormat format;
    json root;
    std::string refusal;
    std::vector<std::string> problems;
};

namespace {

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

DataReader::DataReader(std::shared_ptr<Document> doc, const json* node, std::string path, bool quiet)
    : doc_(std::move(doc)), node_(node), path_(std::move(path)), quiet_(quiet) {}

DataReader DataReader::Parse(std::string_view text, std::string source, const DataFormat& format) {
    auto doc = std::make_shared<Document>();
    doc->source = std::move(source);
    doc->format = format;
    if (text.size() > format.maxBytes) {
        doc->refusal = doc->source + " is bigger than " + std::to_string(format.maxBytes) + " bytes";
        return DataReader(doc, nullptr, "", false);
    }
    // The parser keeps its own stack (it never recurses); this stops what it keeps at the depth
    // limit, so nothing later walks a deeper tree.
    bool tooDeep = false;
    const int maxDepth = format.maxDepth;
    json::parser_callback_t limit = [&tooDeep, maxDepth](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= maxDepth) {
            tooDeep = true;
            return false;
        }
        return !tooDeep;
    };
    json root = json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
    if (tooDeep) {
        doc->refusal = doc->source + " nests lists and objects deeper than " + std::to_string(maxDepth) + " levels";
    } else if (root.is_discarded() || !root.is_object()) {
        doc->refusal = doc->source + " is not a JSON object";
    } else {
        doc->root = std::move(root);
    }
    const json* node = doc->refusal.empty() ? &doc->root : nullptr;
    return DataReader(doc, node, "", false);
}

DataReader DataReader::Load(const std::string& path, const DataFormat& format) {
    FileBytes file = Assets::Read(path, FileLimit{FileLimits::kData.kind, format.maxBytes});
    if (!file) {
        auto doc = std::make_shared<Document>();
        doc->source = path;
        doc->format = format;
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
    for (const std::string& line : doc_->problems) Log::Warning(line);
    return true;
}

void DataReader::Refuse(const std::string& why) const {
    if (doc_->refusal.empty()) doc_->refusal = why;
}

void DataReader::Note(std::string_view what) const {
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
    if (!isObject()) return DataReader(doc_, nullptr, std::move(path), true);  // the parent was noted
    auto it = node_->find(key);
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
    Vector3 v;
    for (int i = 0; i < 3; ++i) {
        const json& e = (*node_)[static_cast<std::size_t>(i)];
        if (!e.is_number()) {
            Problem(" is not three finite numbers", "the default");
            return false;
        }
        const double d = e.get<double>();
        if (!(d >= static_cast<double>(range.min) && d <= static_cast<double>(range.max))) {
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
        Note(" is not a list; it is left out");
        return false;
    }
    if (node_->size() > maxLength) {
        Refuse(doc_->source + ": " + path_ + " has " + std::to_string(node_->size()) + " entries, more than " +
               std::to_string(maxLength));
        return false;
    }
    return true;
}

}  // namespace engine
