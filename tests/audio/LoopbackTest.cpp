// Real OpenAL Soft output, mixed through its loopback device: no sound card, same samples on every run.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/al/OpenALBackend.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Before the first AL call of the process: OpenAL Soft reads its settings once. Only the null output driver is
// probed, so no test waits on or talks to a sound server, and a named device that does not exist fails the same
// way on every machine.
const bool kAlEnvironment = [] {
    // The last argument replaces a value already set in the environment, so a developer's own
    // driver choice cannot leak into the tests.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

using audiotest::Rms;
using engine::Audio;
using engine::AudioMode;
using engine::AudioSource;
using engine::LoopbackRenderer;

// A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2) = 0.354, which leaves plenty of room for the
// mixer's own gain before a playing source falls below this.
constexpr double kSignal = 0.05;    // RMS of a clearly audible source
constexpr double kSilence = 1e-5;   // RMS of nothing at all

// Sound is mixed only on demand here, in one of two ways: Render pulls samples directly and leaves
// the game clock alone, while RunFrames advances the clock and the mixer together. Tests that
// change a setting and then use Render must call Sync in between.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kAlEnvironment);
        engine::Log::SetEcho(false);
        engine::SceneManager::Reset();
        engine::FrameLoop::ClearHooks();
        engine::Time::Reset();
        engine::AudioListener::Reset();
        ASSERT_EQ(Audio::Init(AudioMode::Loopback), AudioMode::Loopback);
        mixer = Audio::loopback();
        ASSERT_NE(mixer, nullptr);
        ASSERT_EQ(mixer->channels(), 2);
        rate = mixer->sampleRate();
    }
    void TearDown() override {
        engine::SceneManager::Reset();
        Audio::Shutdown();
        engine::FrameLoop::ClearHooks();
        engine::Log::SetEcho(true);
    }
    AudioSource* MakeSource(std::shared_ptr<engine::AudioClip> clip) {
        AudioSource* s = engine::GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        return s;
    }
    // Returns interleaved stereo, two floats a frame: at 44100 Hz, 0.25 s gives 11025 frames and
    // 22050 floats. The audio returned is used up, so calling it without keeping the result skips
    // ahead.
    std::vector<float> Render(double seconds) { return mixer->Render(static_cast<int>(seconds * rate)); }
    // Settings made by game code reach the mixer on the frame's audio update.
    static void Sync() { Audio::Update(0.0); }

    // Borrowed from Audio, which owns the back end, so it is not to be used after Shutdown or
    // another Init.
    LoopbackRenderer* mixer = nullptr;
    int rate = 0;
};

TEST_F(Loopback, APlayingSourceSoundsAndStoppingItSilencesIt) {
    EXPECT_LT(Rms(Render(0.05)), kSilence) << "nothing plays yet";
    AudioSource* s = MakeSource(audiotest::Sine(440.0, 2.0));
    s->Play();
    const auto playing = Render(0.25);
    // Each channel is measured by itself, since an average over both would still pass with one ear
    // silent.
    EXPECT_GT(Rms(playing, 2, 0), kSignal);
    EXPECT_GT(Rms(playing, 2, 1), kSignal) << "a flat sound reaches both ears";
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    Render(0.02);  // the mixer may fade a stop over a few milliseconds
    EXPECT_LT(Rms(Render(0.2)), kSilence);
}

TEST_F(Loopback, ASourceEndsWithItsClipOnTheGameClock) {
    AudioSource* s = MakeSource(audiotest::Sine(440.0, 0.5));
    // RunFrames hands no samples back, so capture keeps what the frames mix until TakeCaptured
    // collects it.
    mixer->SetCapture(true);
    s->Play();
    engine::FrameLoop::RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(Rms(mixer->TakeCaptured()), kSignal) << "frames on the virtual clock drive the mixer";
    engine::FrameLoop::RunFrames(2);
    EXPECT_FALSE(s->isPlaying());
    // Throws away the two frames in which the clip ended, so that the next capture holds only what
    // follows the end.
    mixer->TakeCaptured();
    engine::FrameLoop::RunFrames(10);
    const auto after = mixer->TakeCaptured();
    // Ten frames are 1/6 s, so at 44100 Hz this is 7350 frames of two channels, 14700 floats.
    EXPECT_EQ(after.size(), static_cast<std::size_t>(rate / 6) * 2) << "ten frames of 1/60 s";
    EXPECT_LT(Rms(after), kSilence);
}

TEST_F(Loopback, MasterVolumeZeroIsSilenceThoughSourcesPlayOn) {
    AudioSource* s = MakeSource(audiotest::Sine(440.0, 2.0));
    s->loop = true;
    s->Play();
    EXPECT_GT(Rms(Render(0.1)), kSignal);
    engine::AudioListener::SetVolume(0.0f);
    Sync();
    // Skips the moment in which the mixer may still be gliding to the new gain, which would
    // otherwise count as sound.
    Render(0.02);
    EXPECT_LT(Rms(Render(0.2)), kSilence);
    EXPECT_TRUE(s->isPlaying());
    engine::AudioListener::SetVolume(1.0f);
    Sync();
    Render(0.02);
    EXPECT_GT(Rms(Render(0.1)), kSignal);
}

TEST_F(Loopback, VolumeScalesAndMuteSilences) {
    AudioSource* s = MakeSource(audiotest::Sine(441.0, 2.0));
    s->loop = true;
    s->Play();
    Render(0.02);
    // Later levels are compared with this one as a ratio, so the mixer's own gain cancels out.
    const double full = Rms(Render(0.2));
    s->volume = 0.5f;
    Sync();
    Render(0.02);
    EXPECT_NEAR(Rms(Render(0.2)) / full, 0.5, 0.03);
    s->mute = true;
    Sync();
    Render(0.02);
    EXPECT_LT(Rms(Render(0.2)), kSilence);
    EXPECT_TRUE(s->isPlaying()) << "a muted source still plays";
}

TEST_F(Loopback, PitchRaisesTheFrequency) {
    AudioSource* s = MakeSource(audiotest::Sine(440.0, 3.0));
    s->Play();
    Render(0.05);
    // Half a second of 440 Hz has about 220 upward crossings, so one crossing more or less shifts
    // the result by 2 Hz and the tolerance of 5 Hz allows for two. At pitch 1.6 the tone is 704
    // Hz, about 352 crossings.
    const double base = audiotest::ZeroCrossingHz(Render(0.5), 2, rate);
    EXPECT_NEAR(base, 440.0, 5.0);
    s->pitch = 1.6f;
    Sync();
    Render(0.05);
    const double raised = audiotest::ZeroCrossingHz(Render(0.5), 2, rate);
    EXPECT_NEAR(raised / base, 1.6, 0.02) << base << " Hz became " << raised << " Hz";
}

TEST_F(Loopback, OneShotsFromThePoolOverlap) {
    auto clip = audiotest::Sine(441.0, 1.0, 0.3f);
    AudioSource* s = MakeSource(nullptr);
    s->PlayOneShot(clip);
    Render(0.02);
    const double one = Rms(Render(0.1));
    // Ends the first shot, which still has most of its second to run and would otherwise be a
    // third voice in the sum.
    s->Stop();
    s->PlayOneShot(clip);
    s->PlayOneShot(clip);  // same clip, same instant: in phase, so twice the amplitude if both sound
    EXPECT_EQ(Audio::backend().busyOneShotVoices(), 2);
    Render(0.02);
    EXPECT_NEAR(Rms(Render(0.1)) / one, 2.0, 0.05);
}

TEST_F(Loopback, AFullPoolStealsTheOldestOneShot) {
    engine::AudioBackend& b = Audio::backend();
    // Sixteen sines in sixteen phases partly cancel, so each is loud enough to be heard through that.
    auto clip = audiotest::Sine(220.0, 2.0, 0.5f);
    std::vector<engine::VoiceId> shots;
    for (int i = 0; i < engine::AudioBackend::kOneShotVoices; ++i) {
        // Goes to the back end directly because the test needs the id of each shot to see which
        // one is stolen.
        shots.push_back(b.PlayOneShot(clip, 1.0f, 1.0f));
        // Rendering a little between starts gives every shot a different age, so there is one
        // oldest. The 2 s clip is long enough that none ends by itself before the pool is full.
        Render(0.01);
    }
    EXPECT_EQ(b.busyOneShotVoices(), engine::AudioBackend::kOneShotVoices);
    const engine::VoiceId extra = b.PlayOneShot(clip, 1.0f, 1.0f);
    ASSERT_NE(extra, 0u);
    Render(0.01);
    EXPECT_TRUE(b.IsPlaying(extra));
    EXPECT_FALSE(b.IsPlaying(shots.front()));
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_TRUE(b.IsPlaying(shots[i])) << i;
    EXPECT_EQ(b.busyOneShotVoices(), engine::AudioBackend::kOneShotVoices);
    EXPECT_GT(Rms(Render(0.1)), kSignal);
}

TEST_F(Loopback, FinishedOneShotsReturnToThePool) {
    AudioSource* s = MakeSource(nullptr);
    // The clips are temporaries that the test does not hold, so they have to be kept alive
    // elsewhere while they sound.
    for (int i = 0; i < 4; ++i) s->PlayOneShot(audiotest::Sine(440.0, 0.05));
    EXPECT_TRUE(s->isPlaying());
    // Six frames are 0.1 s, twice the length of the clips.
    engine::FrameLoop::RunFrames(6);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::backend().busyOneShotVoices(), 0);
}

TEST_F(Loopback, PauseHoldsAndUnPauseGoesOn) {
    AudioSource* s = MakeSource(audiotest::Sine(440.0, 2.0));
    s->Play();
    Render(0.1);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Render(0.02);
    // The pause comes 0.1 s into a 2 s clip, so silence here cannot be the clip's end.
    EXPECT_LT(Rms(Render(0.1)), kSilence);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(Rms(Render(0.1)), kSignal);
}

TEST_F(Loopback, BackEndsOpenedSideBySideKeepTheirOwnSources) {
    // Audio's loopback stays usable while a second AL back end exists and after it closes.
    AudioSource* s = MakeSource(audiotest::Sine(440.0, 2.0));
    {
        std::string error;
        auto other = engine::OpenALBackend::OpenLoopback(44100, &error);
        ASSERT_NE(other, nullptr) << error;
        const engine::VoiceId v = other->PlayOneShot(audiotest::Sine(440.0, 1.0), 1.0f, 1.0f);
        EXPECT_TRUE(other->IsPlaying(v));
        // OpenAL calls act on the current context, and the other back end was the last one used.
        // This sound reaches Audio's mixer only if each back end selects its own context before it
        // works.
        s->Play();
        EXPECT_GT(Rms(Render(0.1)), kSignal);
    }
    // The other back end closed at the end of the block, and that must leave this source and its
    // context intact.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(Rms(Render(0.1)), kSignal);
}

TEST_F(Loopback, Int16ClipsPlayAsLoudAsFloatOnes) {
    std::vector<std::int16_t> pcm(44100);
    const auto f = audiotest::Sine(440.0, 1.0);
    // Full scale for int16 is 32767, so the sine's peak of 0.5 becomes 16383 and both clips should
    // measure the same.
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(f->data()[i] * 32767.0f);
    AudioSource* a = MakeSource(f);
    a->Play();
    Render(0.02);
    const double floatRms = Rms(Render(0.2));
    // The float clip has to be silent before the other is measured, or the two would add up.
    a->Stop();
    AudioSource* b = MakeSource(engine::AudioClip::CreateFromInt16("pcm", pcm, 44100));
    b->Play();
    Render(0.02);
    EXPECT_NEAR(Rms(Render(0.2)) / floatRms, 1.0, 0.01);
}

}  // namespace
