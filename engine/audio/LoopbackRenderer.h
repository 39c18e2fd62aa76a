// Mixing on demand instead of to a sound card, so tests and headless runs hear the real mixer's output.
#pragma once

#include <vector>

namespace engine {

class LoopbackRenderer {
public:
    virtual ~LoopbackRenderer() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;  // output is interleaved

    // Mixes the next `frames` frames now; playing voices advance by frames / sampleRate() seconds.
    virtual void RenderInto(float* out, int frames) = 0;
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames > 0 ? frames : 0) * static_cast<std::size_t>(channels()));
        if (frames > 0) RenderInto(out.data(), frames);
        return out;
    }

    // The back end's Update(dt) renders dt seconds on the game's clock; with capture on, that output is kept
    // until taken.
    virtual void SetCapture(bool capture) = 0;
    virtual std::vector<float> TakeCaptured() = 0;
};

}  // namespace engine
