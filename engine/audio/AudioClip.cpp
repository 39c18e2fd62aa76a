// A mono PCM sound.
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Builds clips from floats or 16-bit samples, with both factories rejecting a bad sample rate
// before the constructor runs. A clip fills just one of its two sample vectors, and data()
// converts the 16-bit kind on first request. The atomic counter gives clips made on different
// threads distinct ids.
std::atomic<std::uint64_t> nextClipId{1};
}

// count_ reads the members, not the moved-from parameters, and relies on being declared after both
// vectors.
AudioClip::AudioClip(std::string name, std::vector<float> data, std::vector<std::int16_t> pcm16, int frequency)
    : name_(std::move(name)),
      data_(std::move(data)),
      pcm16_(std::move(pcm16)),
      count_(pcm16_.empty() ? data_.size() : pcm16_.size()),
      frequency_(frequency),
      id_(nextClipId++) {}

const std::vector<float>& AudioClip::data() const {
    if (!pcm16_.empty())
        std::call_once(floats_, [this] {
            data_.resize(pcm16_.size());
            // Maps -32768 to -1.0 and 32767 to about 0.99997; call_once keeps simultaneous first
            // callers from filling data_ together.
            for (std::size_t i = 0; i < pcm16_.size(); ++i) data_[i] = static_cast<float>(pcm16_[i]) / 32768.0f;
        });
    return data_;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int frequency) {
    if (frequency <= 0) {
        Log::Error("AudioClip '" + name + "': sample rate " + std::to_string(frequency) + " is not positive");
        return nullptr;
    }
    std::size_t fixed = 0;
    for (float& s : samples) {
        // Tested before the range: NaN would pass both comparisons, and infinity would become a
        // full-scale 1.0.
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++fixed;
        } else if (s > 1.0f || s < -1.0f) {
            s = s > 0.0f ? 1.0f : -1.0f;
            ++fixed;
        }
    }
    if (fixed > 0)
        Log::Warning("AudioClip '" + name + "': " + std::to_string(fixed) +
                     " samples outside [-1, 1] or not finite were clamped");
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), {}, frequency));
}

std::shared_ptr<AudioClip> AudioClip::CreateFromInt16(std::string name, std::vector<std::int16_t> samples, int frequency) {
    if (frequency <= 0) {
        Log::Error("AudioClip '" + name + "': sample rate " + std::to_string(frequency) + " is not positive");
        return nullptr;
    }
    // No clamping pass, as every 16-bit value already converts to within [-1, 1).
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}, std::move(samples), frequency));
}

}  // namespace engine
