// A mono PCM sound: samples in [-1, 1] (floats, or 16-bit) at a sample rate, shared by every source that plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Samples outside [-1, 1] are clamped and non-finite ones zeroed, with one warning per clip.
    // Returns null (and logs why) for a sample rate that is not positive.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int frequency);
    // Kept as 16-bit samples (half the bytes of floats), as the back end plays them.
    static std::shared_ptr<AudioClip> CreateFromInt16(std::string name, std::vector<std::int16_t> samples, int frequency);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }  // samples per second
    int channels() const { return 1; }
    int sampleCount() const { return static_cast<int>(count_); }
    float length() const { return static_cast<float>(lengthSeconds()); }  // seconds
    double lengthSeconds() const { return static_cast<double>(count_) / frequency_; }
    // The samples as floats; a clip kept as 16-bit samples makes this copy when first asked.
    const std::vector<float>& data() const;
    // The 16-bit samples of a clip kept so (CreateFromInt16); empty for one kept as floats.
    const std::vector<std::int16_t>& pcm16() const { return pcm16_; }
    // Unique for the life of the process, so back ends can cache per clip without trusting addresses.
    std::uint64_t id() const { return id_; }

private:
    AudioClip(std::string name, std::vector<float> data, std::vector<std::int16_t> pcm16, int frequency);

    std::string name_;
    mutable std::vector<float> data_;
    std::vector<std::int16_t> pcm16_;
    mutable std::once_flag floats_;
    std::size_t count_;
    int frequency_;
    std::uint64_t id_;
};

}  // namespace engine
