// Synthesised sounds. Every one-shot starts and ends at rest (short fades) so nothing clicks; the engine
// loops repeat exactly once a second (whole-hertz firing, filters run round the loop), so each end
// meets its start.
#include "engine/audio/SoundSynth.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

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

// A loop that sits off zero thumps when it starts and stops.
void RemoveMean(std::vector<double>& s) {
    double mean = 0.0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.empty() ? 1 : s.size());
    for (double& v : s) v -= mean;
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
    RemoveMean(s);
    return Finish(s, 0.55, 0.0);
}

// An engine as a loop: firing pulses at a whole number of hertz ring a few body resonances, with
// combustion noise that rides on each pulse, a steady undertone and a soft saturation. The
// excitation is made for one second and filtered twice round it, so the second pass is already the
// steady state and the loop's end runs on into its start.
struct EngineVoice {
    int firingHz;          // pulses a second at pitch 1
    double lope;           // 0..1: alternate pulses weaker, as an uneven firing order gives
    double jitter;         // 0..1: pulse-to-pulse strength variation
    double pulseDecay;     // seconds: how long each pulse's push lasts
    struct Band {
        double hz, bandwidth, gain;
    };
    std::vector<Band> bands;  // the block's and exhaust's resonances
    double noise;             // combustion noise, riding on the pulses
    double noiseHz;           // centre of that noise
    double clatter;           // a diesel's sharp injection tick, on every pulse
    double undertone;         // a sine at the firing rate
    double whine;             // a turbo's thin whistle
    double whineHz;
    double drive;             // saturation
    std::uint32_t seed;
};

std::vector<float> Engine(const EngineVoice& e) {
    const std::size_t n = Samples(1.0);
    Noise noise(e.seed);
    // One second of excitation: the pulses and the noise that rides on them.
    std::vector<double> pulse(n, 0.0), hiss(n, 0.0), tick(n, 0.0);
    for (int k = 0; k < e.firingHz; ++k) {
        const double strength = (k % 2 ? 1.0 - e.lope : 1.0) * (1.0 - e.jitter * (0.5 + 0.5 * noise.Next()));
        const std::size_t start = static_cast<std::size_t>(std::llround(static_cast<double>(k) * kRate / e.firingHz));
        for (std::size_t j = 0; j < n; ++j) {
            const double t = static_cast<double>(j) / kRate;
            const double env = std::exp(-t / e.pulseDecay);
            if (env < 1e-4) break;
            const std::size_t i = (start + j) % n;  // a pulse late in the second wraps to its start
            const double shape = RiseCos(t, 0.0008) * env;
            pulse[i] += strength * shape;
            hiss[i] += strength * shape;
            tick[i] += strength * RiseCos(t, 0.0002) * std::exp(-t / 0.0025);
        }
    }
    // The pulses push one way only: without their mean the low resonances ring, not drift.
    double mean = 0.0;
    for (double v : pulse) mean += v;
    mean /= static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
        pulse[i] -= mean;
        hiss[i] *= noise.Next();
        tick[i] *= noise.Next();
    }

    // Each band scaled to the same height at its centre (a resonator's peak grows as its centre falls).
    std::vector<Resonator> bands;
    std::vector<double> gains;
    for (const EngineVoice::Band& b : e.bands) {
        bands.emplace_back(b.hz, b.bandwidth);
        gains.push_back(b.gain * 2.0 * std::sin(std::numbers::pi * b.hz / kRate) * b.hz / b.bandwidth);
    }
    Resonator hissBand(e.noiseHz, e.noiseHz * 0.8);
    Resonator tickBand(3800.0, 2500.0);
    std::vector<double> s(n);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double v = 0.0;
            for (std::size_t b = 0; b < bands.size(); ++b) v += gains[b] * bands[b].Process(pulse[i]);
            v += e.noise * hissBand.Process(hiss[i]);
            v += e.clatter * tickBand.Process(tick[i]);
            v += e.undertone * std::sin(kTwoPi * e.firingHz * t);
            v += e.whine * std::sin(kTwoPi * e.whineHz * t) * (1.0 + 0.3 * std::sin(kTwoPi * 3.0 * t));
            s[i] = std::tanh(e.drive * v);
        }
    RemoveMean(s);
    return Finish(s, 0.55, 0.0);
}

// The van: a light petrol four, quick even pulses and a bright hum.
std::vector<float> EngineVan() {
    return Engine({.firingHz = 70, .lope = 0.05, .jitter = 0.15, .pulseDecay = 0.006,
                   .bands = {{140.0, 60.0, 6.0}, {420.0, 140.0, 3.0}, {1150.0, 400.0, 1.2}},
                   .noise = 1.2, .noiseHz = 1400.0, .clatter = 0.0, .undertone = 0.35, .whine = 0.0, .whineHz = 0.0,
                   .drive = 1.0, .seed = 0xa11ce5u});
}

// The box truck: a diesel, slower and harder pulses, a knock on each and a rougher note.
std::vector<float> EngineTruck() {
    return Engine({.firingHz = 45, .lope = 0.15, .jitter = 0.3, .pulseDecay = 0.009,
                   .bands = {{95.0, 45.0, 7.0}, {260.0, 90.0, 4.0}, {700.0, 250.0, 2.0}},
                   .noise = 1.6, .noiseHz = 900.0, .clatter = 2.4, .undertone = 0.3, .whine = 0.0, .whineHz = 0.0,
                   .drive = 1.2, .seed = 0xd1e5e1u});
}

// The lorry: a big slow diesel rumble, uneven and deep, with a turbo's whistle above it.
std::vector<float> EngineLorry() {
    return Engine({.firingHz = 30, .lope = 0.3, .jitter = 0.35, .pulseDecay = 0.014,
                   .bands = {{60.0, 30.0, 8.0}, {160.0, 60.0, 5.0}, {420.0, 160.0, 2.0}},
                   .noise = 1.4, .noiseHz = 500.0, .clatter = 1.2, .undertone = 0.45, .whine = 0.035, .whineHz = 2600.0,
                   .drive = 1.3, .seed = 0x10771eu});
}

// A short melody of soft mallet notes, each with a rounded attack and a decaying overtone.
struct Note {
    double start, hz, length, level;
};

double Mallet(double u, double hz, double length) {
    if (u <= 0.0) return 0.0;
    const double attack = RiseCos(u, 0.006);
    const double body = std::exp(-u / (0.35 * length));
    return attack * body *
           (std::sin(kTwoPi * hz * u) + 0.35 * std::sin(kTwoPi * 2.0 * hz * u) * std::exp(-u / 0.12) +
            0.12 * std::sin(kTwoPi * 3.0 * hz * u) * std::exp(-u / 0.05));
}

std::vector<float> Melody(const std::vector<Note>& notes, double seconds, double peak) {
    const std::size_t n = Samples(seconds);
    std::vector<double> s(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (const Note& note : notes) s[i] += note.level * Mallet(t - note.start, note.hz, note.length);
    }
    return Finish(s, peak, 0.12);
}

// Level cleared: a rising major arpeggio that lands on a held chord.
std::vector<float> LevelCleared() {
    return Melody({{0.00, 523.25, 0.4, 0.8},    // C5
                   {0.11, 659.25, 0.4, 0.8},    // E5
                   {0.22, 783.99, 0.4, 0.8},    // G5
                   {0.36, 1046.50, 1.0, 1.0},   // C6, held
                   {0.36, 659.25, 1.0, 0.45},   // with E5
                   {0.36, 783.99, 1.0, 0.45}},  // and G5 under it
                  1.5, 0.6);
}

// Level failed: a falling figure, soft and low, that ends on a sagging note.
std::vector<float> LevelFailed() {
    const std::size_t n = Samples(1.6);
    std::vector<double> s(n, 0.0);
    const Note notes[] = {{0.00, 392.00, 0.3, 0.8}, {0.22, 369.99, 0.3, 0.8}, {0.44, 349.23, 0.3, 0.8}};
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (const Note& note : notes) v += note.level * Mallet(t - note.start, note.hz, note.length);
        // The last note, E4, slides down a little with a slow wobble, like a sad horn.
        const double u = t - 0.68;
        if (u > 0.0) {
            const double hz = 329.63 * (1.0 - 0.03 * RiseCos(u, 0.7)) * (1.0 + 0.012 * std::sin(kTwoPi * 5.0 * u));
            phase += kTwoPi * hz / kRate;
            const double env = RiseCos(u, 0.03) * std::exp(-u / 0.6);
            v += env * (std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase));
        }
        s[i] = v;
    }
    return Finish(s, 0.55, 0.15);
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
    else if (name == "enginevan") samples = EngineVan();
    else if (name == "enginetruck") samples = EngineTruck();
    else if (name == "enginelorry") samples = EngineLorry();
    else if (name == "levelcleared") samples = LevelCleared();
    else if (name == "levelfailed") samples = LevelFailed();
    else return nullptr;
    // Kept as 16-bit samples, as they are played: half the memory of floats, here and in the mixer.
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::clamp(std::lround(samples[i] * 32768.0f), -32768L, 32767L));
    samples = {};
    return AudioClip::CreateFromInt16(std::string(name), std::move(pcm), SoundSynth::kSampleRate);
}

}  // namespace

const std::vector<std::string_view>& SoundSynth::Names() {
    static const std::vector<std::string_view> names{"enginehum",   "enginevan",    "enginetruck", "enginelorry", "click",
                                                     "gearclunk",   "chime",        "levelcleared", "levelfailed"};
    return names;
}

namespace {
// The start-up worker and what it made, handed over when it is joined.
std::thread& Worker() {
    // Never destroyed: a process ended from elsewhere (a signal) must not die of a joinable thread.
    static std::thread* worker = new std::thread;
    return *worker;
}
std::vector<std::shared_ptr<const AudioClip>>& WorkerMade() {
    static std::vector<std::shared_ptr<const AudioClip>> made;
    return made;
}
}  // namespace

void SoundSynth::CreateAllInBackground() {
    if (Worker().joinable()) return;
    // The worker touches only its own list; the registry is filled on this thread when it is joined.
    Worker() = std::thread([] {
        for (std::string_view name : Names())
            if (!Registry().count(name))
                if (auto clip = Make(name)) WorkerMade().push_back(std::move(clip));
    });
}

void SoundSynth::WaitForBackground() {
    if (!Worker().joinable()) return;
    Worker().join();
    for (auto& clip : WorkerMade()) Registry().emplace(clip->name(), std::move(clip));
    WorkerMade().clear();
}

std::shared_ptr<const AudioClip> SoundSynth::Get(std::string_view name) {
    WaitForBackground();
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
