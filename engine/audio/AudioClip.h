// A mono PCM sound: float samples in [-1, 1] at a sample rate, shared by every source that plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Samples outside [-1, 1] are clamped and non-finite ones zeroed, with one warning per clip.
    // Returns null (and logs why) for a sample rate that is not positive.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int frequency);
    static std::shared_ptr<AudioClip> CreateFromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                                      int frequency);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }  // samples per second
    int channels() const { return 1; }
    int sampleCount() const { return static_cast<int>(data_.size()); }
    float length() const { return static_cast<float>(lengthSeconds()); }  // seconds
    double lengthSeconds() const { return static_cast<double>(data_.size()) / frequency_; }
    const std::vector<float>& data() const { return data_; }
    // Unique for the life of the process, so back ends can cache per clip without trusting addresses.
    std::uint64_t id() const { return id_; }

private:
    AudioClip(std::string name, std::vector<float> data, int frequency);

    std::string name_;
    std::vector<float> data_;
    int frequency_;
    std::uint64_t id_;
};

}  // namespace engine
