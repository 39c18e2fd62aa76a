// The synthesised sounds: present, audible, in range, free of clicks, the engines loop seamlessly and
// each vehicle's engine has its own beat.
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::SoundSynth;

const char* const kLoops[] = {"enginehum", "enginevan", "enginetruck", "enginelorry"};
const char* const kOneShots[] = {"click", "gearclunk", "chime", "levelcleared", "levelfailed"};

// The strongest repeat in a clip between minHz and maxHz, by autocorrelation: an engine's firing rate.
double BeatHz(const std::vector<float>& d, int rate, double minHz, double maxHz) {
    double best = -1e30;
    int bestLag = 1;
    for (int lag = static_cast<int>(rate / maxHz); lag <= static_cast<int>(rate / minHz); ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < d.size(); i += 2) sum += d[i] * d[i + static_cast<std::size_t>(lag)];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return static_cast<double>(rate) / bestLag;
}

TEST(SoundSynth, EveryNamedSoundIsAudibleAndInRange) {
    ASSERT_EQ(SoundSynth::Names().size(), std::size(kLoops) + std::size(kOneShots));
    for (auto list : {std::vector<const char*>(std::begin(kLoops), std::end(kLoops)),
                      std::vector<const char*>(std::begin(kOneShots), std::end(kOneShots))})
        for (const char* name : list)
            EXPECT_NE(std::find(SoundSynth::Names().begin(), SoundSynth::Names().end(), name), SoundSynth::Names().end())
                << name;
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(std::string(name));
        auto clip = SoundSynth::Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->frequency(), SoundSynth::kSampleRate);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 2.0f);
        EXPECT_GT(audiotest::Rms(clip->data()), 0.02);
        float peak = 0.0f;
        for (float s : clip->data()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, 0.9f) << "headroom, so several sounds together do not clip";
        EXPECT_GT(peak, 0.2f);
    }
}

TEST(SoundSynth, OneShotSoundsStartAndEndAtRest) {
    for (std::string_view name : kOneShots) {
        SCOPED_TRACE(std::string(name));
        const auto& d = SoundSynth::Get(name)->data();
        EXPECT_LT(std::abs(d.front()), 0.01f);
        EXPECT_LT(std::abs(d.back()), 0.001f) << "a sound cut off mid-swing clicks";
        // A short attack: no jump from silence to full level in a single sample.
        for (std::size_t i = 1; i < 20; ++i) EXPECT_LT(std::abs(d[i] - d[i - 1]), 0.2f) << i;
    }
}

TEST(SoundSynth, TheEngineLoopsRunOnWithoutAJumpAtTheSeam) {
    for (const char* name : kLoops) {
        SCOPED_TRACE(name);
        auto hum = SoundSynth::Get(name);
        const auto& d = hum->data();
        ASSERT_GT(d.size(), 3u);
        // The step from the last sample back to the first must look like any other step, in value and in slope.
        float maxStep = 0.0f, maxBend = 0.0f;
        for (std::size_t i = 2; i < d.size(); ++i) {
            maxStep = std::max(maxStep, std::abs(d[i] - d[i - 1]));
            maxBend = std::max(maxBend, std::abs(d[i] - 2 * d[i - 1] + d[i - 2]));
        }
        const std::size_t n = d.size();
        EXPECT_LE(std::abs(d[0] - d[n - 1]), maxStep);
        EXPECT_LE(std::abs(d[0] - 2 * d[n - 1] + d[n - 2]), maxBend);
        EXPECT_LE(std::abs(d[1] - 2 * d[0] + d[n - 1]), maxBend);
        // An engine, not a hiss: most of its swings are slow.
        const double hz = audiotest::ZeroCrossingHz(d, 1, hum->frequency());
        EXPECT_GT(hz, 50.0);
        EXPECT_LT(hz, 700.0);
        // It sits on zero, so starting and stopping it does not thump.
        double mean = 0.0;
        for (float v : d) mean += v;
        EXPECT_LT(std::abs(mean / static_cast<double>(n)), 0.01);
    }
}

TEST(SoundSynth, EachVehiclesEngineBeatsAtItsOwnRate) {
    const int rate = SoundSynth::kSampleRate;
    const double van = BeatHz(SoundSynth::Get("enginevan")->data(), rate, 20, 120);
    const double truck = BeatHz(SoundSynth::Get("enginetruck")->data(), rate, 20, 120);
    const double lorry = BeatHz(SoundSynth::Get("enginelorry")->data(), rate, 20, 120);
    // The van hums quickest, the truck's diesel slower, the lorry rumbles slowest.
    EXPECT_GT(van, 1.25 * truck);
    EXPECT_GT(truck, 1.25 * lorry);
    EXPECT_GT(lorry, 20.0);
}

TEST(SoundSynth, ClipsAreMadeOnceAndShared) {
    auto a = SoundSynth::Get("chime");
    SoundSynth::CreateAll();
    EXPECT_EQ(SoundSynth::Get("chime"), a);
}

TEST(SoundSynth, AnUnknownNameIsLoggedAndGivesNothing) {
    engine::Log::SetEcho(false);
    engine::Log::ClearHistory();
    EXPECT_EQ(SoundSynth::Get("Chime"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("no sound named \"Chime\""));
    engine::Log::SetEcho(true);
}

TEST(AudioClip, BadSamplesAreClampedWithAWarningAndABadRateRefused) {
    engine::Log::SetEcho(false);
    engine::Log::ClearHistory();
    auto clip = engine::AudioClip::Create("loud", {0.5f, 2.0f, -3.0f, std::nanf("")}, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->data(), (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(engine::Log::Contains("3 samples"));
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / 8000.0f);
    EXPECT_EQ(engine::AudioClip::Create("norate", {0.1f}, 0), nullptr);
    EXPECT_TRUE(engine::Log::Contains("not positive"));
    engine::Log::SetEcho(true);
}

}  // namespace

TEST(SoundSynth, MadeOnAWorkerAtStartUpTheClipsAreHandedOutOnceEach) {
    SoundSynth::CreateAllInBackground();
    SoundSynth::CreateAllInBackground();  // one worker however often asked
    for (std::string_view name : SoundSynth::Names()) {
        const auto clip = SoundSynth::Get(name);  // waits for the worker if it is not done
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(SoundSynth::Get(name), clip) << name;
        EXPECT_GT(clip->sampleCount(), 0) << name;
    }
    SoundSynth::WaitForBackground();  // nothing left to wait for
}

TEST(AudioClip, A16BitClipKeepsItsSamplesAsTheyAreAndGivesFloatsWhenAsked) {
    engine::Log::SetEcho(false);
    engine::Log::ClearHistory();
    auto clip = engine::AudioClip::CreateFromInt16("pcm", {0, 16384, -32768, 32767}, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleCount(), 4);
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / 8000.0f);
    EXPECT_EQ(clip->pcm16(), (std::vector<std::int16_t>{0, 16384, -32768, 32767}));
    EXPECT_EQ(clip->data(), (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));
    EXPECT_EQ(engine::AudioClip::CreateFromInt16("bad", {1}, 0), nullptr);
    EXPECT_TRUE(engine::Log::Contains("sample rate 0 is not positive"));
    // The synthesised sounds are kept so: half the bytes of floats.
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(static_cast<int>(SoundSynth::Get(name)->pcm16().size()), SoundSynth::Get(name)->sampleCount());
    }
    engine::Log::SetEcho(true);
}
