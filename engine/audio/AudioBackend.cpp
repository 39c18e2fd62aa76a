// Value ranges shared by the audio back ends.
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioBackend::ClampGain(float gain) {
    if (!std::isfinite(gain)) return 0.0f;
    return std::clamp(gain, 0.0f, 1.0f);
}

float AudioBackend::ClampPitch(float pitch) {
    if (!std::isfinite(pitch)) return 1.0f;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

}  // namespace engine
