// Shared helpers for the audio tests: test clips and measurements of rendered output.
#pragma once

#include "engine/audio/AudioClip.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace audiotest {

// A sine clip; whole cycles per clip if hz * seconds is whole.
inline std::shared_ptr<engine::AudioClip> Sine(double hz, double seconds, float amplitude = 0.5f, int rate = 44100) {
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return engine::AudioClip::Create("sine" + std::to_string(static_cast<int>(hz)), std::move(s), rate);
}

// A clip of a given length in seconds (content does not matter to the null back end).
inline std::shared_ptr<engine::AudioClip> OfLength(double seconds, int rate = 1000) {
    return engine::AudioClip::Create("len", std::vector<float>(static_cast<std::size_t>(std::lround(seconds * rate)), 0.1f),
                                     rate);
}

// RMS of one channel of interleaved frames (channel -1: all samples).
inline double Rms(const std::vector<float>& s, int channels = 1, int channel = -1) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (channel >= 0 && static_cast<int>(i % static_cast<std::size_t>(channels)) != channel) continue;
        sum += static_cast<double>(s[i]) * s[i];
        ++n;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// Frequency from upward zero crossings of one channel of interleaved frames.
inline double ZeroCrossingHz(const std::vector<float>& s, int channels, int rate) {
    int crossings = 0;
    const std::size_t frames = s.size() / static_cast<std::size_t>(channels);
    for (std::size_t f = 1; f < frames; ++f) {
        const float a = s[(f - 1) * static_cast<std::size_t>(channels)];
        const float b = s[f * static_cast<std::size_t>(channels)];
        if (a < 0.0f && b >= 0.0f) ++crossings;
    }
    return crossings * static_cast<double>(rate) / static_cast<double>(frames);
}

}  // namespace audiotest
