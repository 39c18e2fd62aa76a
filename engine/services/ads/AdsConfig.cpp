// Reading the simulated networks' settings from ads.json and from the command line.
#include "engine/services/ads/AdsConfig.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/io/FileRead.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

namespace {

// NaN and infinity fail isfinite, and both ends of the range are accepted. The file and the
// overrides share this check, which runs on the double before it is narrowed to float.
bool ValidDelay(double d) { return std::isfinite(d) && d >= 0.0 && d <= AdNetSettings::kMaxDelay; }

// One network's object; false with `why` naming the field at fault.
bool ReadEntry(const nlohmann::json& j, AdNetSettings& s, std::string& why) {
    if (!j.is_object()) {
        why = "must be an object such as {\"fill\": \"ready\", \"delay\": 1}";
        return false;
    }
    // Fields are read into a copy, so a bad one leaves s as it was, even if an earlier field was
    // good. A field that is absent keeps its present value.
    AdNetSettings out = s;
    for (const auto& [field, value] : j.items()) {
        if (field == "enabled") {
            if (!value.is_boolean()) {
                why = ".enabled must be true or false";
                return false;
            }
            out.enabled = value.get<bool>();
        } else if (field == "fill") {
            // A value that isn't a string becomes an empty one and fails the test below, so a
            // wrong type gets the same message and get never throws.
            const std::string f = value.is_string() ? value.get<std::string>() : std::string();
            if (f != "ready" && f != "failed") {
                why = ".fill must be \"ready\" or \"failed\"";
                return false;
            }
            out.fill = f == "ready";
        } else if (field == "delay") {
            // The type is tested first because get<double> throws on a value that isn't a number.
            if (!value.is_number() || !ValidDelay(value.get<double>())) {
                why = ".delay must be a number of seconds from 0 to 3600";
                return false;
            }
            out.delay = value.get<float>();
        } else {
            // An unknown field fails the whole entry, while an unknown network name is only
            // skipped by LoadJson.
            why = "." + Log::Escape(field) + " is not a setting (enabled, fill, delay)";
            return false;
        }
    }
    s = out;
    return true;
}

// Returns an owned string, so its c_str() ends where the trimmed text does, as strtod needs below.
std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

void AdsConfig::LoadFile(const std::string& path) {
    // A save folder's file: no links followed, nothing but a small regular file read.
    const FileBytes file = ReadFile(path, FileLimits::kSaveData, Links::Refuse);
    // No file is not an error: the settings stay as they are.
    if (file.missing) return;
    if (!file) {
        Log::Error(file.error + "; AdNetA, AdNetB and AdNetC are off");
        for (AdNetSettings& s : networks) s.enabled = false;
        return;
    }
    LoadJson(file.bytes, path);
}

void AdsConfig::LoadJson(std::string_view text, const std::string& name) {
    // Checked by the data reader first: bounded depth, and a number beyond range named by field.
    const DataReader r = DataReader::Parse(text, name);
    // This matches the reader's exact wording; if that changes, its own refusal is logged instead
    // and the networks still go off.
    const bool notJson = !r.ok() && r.refusal() == name + " is not a JSON object";
    if (!r.ok()) {
        Log::Error((notJson ? name + ": not a JSON object of ad networks" : r.refusal()) +
                   "; AdNetA, AdNetB and AdNetC are off");
        for (AdNetSettings& s : networks) s.enabled = false;
        return;
    }
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    for (const auto& [key, value] : j.items()) {
        const std::optional<AdNetwork> n = AdNetworkFromName(key);
        if (!n) {
            Log::Warning(name + ": \"" + Log::Escape(key) + "\" is not an ad network (AdNetA, AdNetB, AdNetC); ignored");
            continue;
        }
        const char* net = AdNetworkName(*n);
        std::string why;
        if (!ReadEntry(value, (*this)[*n], why)) {
            // A reason that starts with a dot joins the name, as in "AdNetA.delay must be ...",
            // and others get a space. ReadEntry sets why before each false return, which front()
            // relies on.
            Log::Error(name + ": " + net + (why.front() == '.' ? "" : " ") + why + "; " + net + " is off");
            (*this)[*n].enabled = false;
        }
    }
}

// Takes comma-separated entries such as "AdNetA=ready:2, AdNetB=off", applied left to right. All
// of them work on a copy, so one bad entry leaves this object unchanged.
bool AdsConfig::ApplyOverrides(std::string_view text, std::string& error) {
    AdsConfig next = *this;
    std::size_t start = 0;
    // Equality lets a trailing comma through: in "AdNetA=off," the second pass starts at 11, the
    // text's size, finds an empty last entry and stops. Empty text passes too, but
    // "AdNetA=off,,AdNetB=off" is refused.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string entry = Trim(text.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) {
            if (comma == text.size()) break;
            error = "empty entry; expected NETWORK=ready|failed|off[:DELAY]";
            return false;
        }
        const std::size_t eq = entry.find('=');
        const std::optional<AdNetwork> n =
            eq == std::string::npos ? std::nullopt : AdNetworkFromName(Trim(std::string_view(entry).substr(0, eq)));
        if (!n) {
            error = "\"" + entry + "\": expected NETWORK=ready|failed|off[:DELAY], NETWORK being AdNetA, AdNetB or AdNetC";
            return false;
        }
        std::string value = Trim(std::string_view(entry).substr(eq + 1));
        AdNetSettings& s = next[*n];
        // The delay is optional and goes with any state, so "off:5" is valid; without it the
        // network keeps its present delay.
        if (const std::size_t colon = value.find(':'); colon != std::string::npos) {
            const std::string delay = Trim(std::string_view(value).substr(colon + 1));
            value = Trim(std::string_view(value).substr(0, colon));
            char* end = nullptr;
            const double d = delay.empty() ? -1.0 : std::strtod(delay.c_str(), &end);
            // The empty test must come first, since end is still null then. Trailing characters,
            // as in "2s", leave end short of the terminator.
            if (delay.empty() || *end != '\0' || !ValidDelay(d)) {
                error = "\"" + entry + "\": the delay must be seconds from 0 to 3600";
                return false;
            }
            s.delay = static_cast<float>(d);
        }
        if (value == "ready" || value == "failed") {
            // Naming either outcome also switches the network on, even if the file had turned it
            // off.
            s.enabled = true;
            s.fill = value == "ready";
        } else if (value == "off") {
            s.enabled = false;
        } else {
            error = "\"" + entry + "\": the state must be ready, failed or off";
            return false;
        }
    }
    *this = next;
    return true;
}

// Runs the same parser on a throwaway default config, so the check can't drift from what
// ApplyOverrides accepts; error is written only on failure.
bool AdsConfig::CheckOverrides(std::string_view text, std::string& error) {
    AdsConfig scratch;
    return scratch.ApplyOverrides(text, error);
}

}  // namespace engine
