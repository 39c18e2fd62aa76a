// Synthesised sounds. Every clip starts and ends at rest (short fades) so nothing clicks; the hum is built only
// from whole-hertz partials over exactly one second, so its end meets its start.
#include "engine/audio/SoundSynth.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = SoundSynth::kSampleRate;

// A fixed-seed generator: the same sounds on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double Next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Two-pole resonator: turns noise into a ringing band around `hz`.
class Resonator {
public:
    Resonator(double hz, double bandwidthHz) {
        const double r = std::exp(-std::numbers::pi * bandwidthHz / kRate);
        a1_ = 2.0 * r * std::cos(kTwoPi * hz / kRate);
        a2_ = -r * r;
        gain_ = 1.0 - r;
    }
    double Process(double x) {
        const double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double a1_, a2_, gain_, y1_ = 0.0, y2_ = 0.0;
};

// 0 → 1 over `seconds` along a half cosine (no corner at either end).
double RiseCos(double t, double seconds) {
    if (t <= 0.0) return 0.0;
    if (t >= seconds) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / seconds);
}

// Scales to the given peak and fades the tail to exactly zero.
std::vector<float> Finish(std::vector<double>& s, double peak, double tailFade) {
    double maxAbs = 0.0;
    for (double v : s) maxAbs = std::max(maxAbs, std::abs(v));
    const double scale = maxAbs > 0.0 ? peak / maxAbs : 0.0;
    const double duration = static_cast<double>(s.size()) / kRate;
    std::vector<float> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fade = tailFade > 0.0 ? RiseCos(duration - t - 1.0 / kRate, tailFade) : 1.0;
        out[i] = static_cast<float>(s[i] * scale * fade);
    }
    return out;
}

std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// A warm low drone: 110 Hz with falling harmonics, a 55 Hz undertone, a slow throb and a little rumble.
std::vector<float> EngineHum() {
    const std::size_t n = Samples(1.0);
    std::vector<double> s(n);
    Noise noise(0x5eed1u);
    struct Partial {
        double hz, amp, phase;
    };
    std::vector<Partial> partials;
    partials.push_back({55.0, 0.45, 0.0});
    for (int k = 1; k <= 12; ++k) {
        // Odd harmonics a little stronger, as an engine's firing gives; above ~1 kHz they fade out.
        const double amp = (k % 2 ? 1.0 : 0.7) / std::pow(k, 1.3) * (k > 9 ? 0.5 : 1.0);
        partials.push_back({110.0 * k, amp, kTwoPi * (noise.Next() * 0.5 + 0.5)});
    }
    for (int i = 0; i < 40; ++i) {  // rumble: whole-hertz partials between 30 and 400 Hz with random phase
        const double hz = 30.0 + std::floor((noise.Next() * 0.5 + 0.5) * 370.0);
        partials.push_back({hz, 0.02 + 0.02 * (noise.Next() * 0.5 + 0.5), kTwoPi * (noise.Next() * 0.5 + 0.5)});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (const Partial& p : partials) v += p.amp * std::sin(kTwoPi * p.hz * t + p.phase);
        v *= 1.0 + 0.12 * std::sin(kTwoPi * 5.0 * t);  // 5 whole cycles a second: the loop stays seamless
        s[i] = std::tanh(0.8 * v);                       // gentle saturation rounds the peaks
    }
    return Finish(s, 0.55, 0.0);
}

// A soft tick: a few milliseconds of a bright tone over a short body, no hard edge.
std::vector<float> Click() {
    const std::size_t n = Samples(0.035);
    std::vector<double> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = RiseCos(t, 0.0008);
        const double tick = std::sin(kTwoPi * 2400.0 * t) * std::exp(-t / 0.004);
        const double body = std::sin(kTwoPi * 720.0 * t) * std::exp(-t / 0.008);
        s[i] = attack * (0.55 * tick + 0.45 * body);
    }
    return Finish(s, 0.5, 0.006);
}

// A gear dropping in: a falling low thump, a short metallic clack, and a smaller second knock as it settles.
std::vector<float> GearClunk() {
    const std::size_t n = Samples(0.22);
    std::vector<double> s(n);
    Noise noise(0xc10c4u);
    Resonator clack(950.0, 150.0);
    Resonator clack2(2100.0, 250.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 70.0 + 80.0 * std::exp(-t / 0.03);
        phase += kTwoPi * hz / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.045) * RiseCos(t, 0.002);
        const double knockT = t - 0.065;
        const double knock = knockT > 0.0 ? 0.35 * std::sin(kTwoPi * 95.0 * knockT) * std::exp(-knockT / 0.03) *
                                                RiseCos(knockT, 0.002)
                                          : 0.0;
        const double x = noise.Next();
        const double metal = (clack.Process(x) * 3.5 + clack2.Process(x) * 1.2) * std::exp(-t / 0.012) *
                             RiseCos(t, 0.001);
        s[i] = thump + knock + metal;
    }
    return Finish(s, 0.7, 0.03);
}

// A pick-up chime: two bell notes a fifth apart (A5 then E6), each with quieter, faster-dying overtones.
std::vector<float> Chime() {
    const std::size_t n = Samples(0.75);
    std::vector<double> s(n);
    struct Note {
        double start, hz;
    };
    const Note notes[] = {{0.0, 880.0}, {0.09, 1318.5}};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (const Note& note : notes) {
            const double u = t - note.start;
            if (u <= 0.0) continue;
            const double attack = RiseCos(u, 0.004);
            v += attack * (std::sin(kTwoPi * note.hz * u) * std::exp(-u / 0.22) +
                           0.22 * std::sin(kTwoPi * 2.0 * note.hz * u) * std::exp(-u / 0.09) +
                           0.07 * std::sin(kTwoPi * 3.0 * note.hz * u) * std::exp(-u / 0.05));
        }
        s[i] = v;
    }
    return Finish(s, 0.6, 0.08);
}

std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    return clips;
}

std::shared_ptr<const AudioClip> Make(std::string_view name) {
    std::vector<float> samples;
    if (name == "enginehum") samples = EngineHum();
    else if (name == "click") samples = Click();
    else if (name == "gearclunk") samples = GearClunk();
    else if (name == "chime") samples = Chime();
    else return nullptr;
    return AudioClip::Create(std::string(name), std::move(samples), SoundSynth::kSampleRate);
}

}  // namespace

const std::vector<std::string_view>& SoundSynth::Names() {
    static const std::vector<std::string_view> names{"enginehum", "click", "gearclunk", "chime"};
    return names;
}

std::shared_ptr<const AudioClip> SoundSynth::Get(std::string_view name) {
    auto& clips = Registry();
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    std::shared_ptr<const AudioClip> clip = Make(name);
    if (!clip) {
        Log::Warning("SoundSynth: no sound named \"" + std::string(name) + "\"");
        return nullptr;
    }
    clips.emplace(std::string(name), clip);
    return clip;
}

void SoundSynth::CreateAll() {
    for (std::string_view name : Names()) Get(name);
}

}  // namespace engine
