// The AudioSource component and the Audio facade, on the null back end.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Audio;
using engine::AudioMode;
using engine::AudioSource;
using engine::GameObject;
using engine::Log;

// The scene, frame loop, clock, listener and audio back end are shared by the whole process, so
// each test resets them and opens a fresh null back end. Tests then move time on only through
// Frames, which makes every end of a clip a matter of counting frames of 1/60 s.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearHistory();
        engine::SceneManager::Reset();
        engine::FrameLoop::ClearHooks();
        engine::Time::Reset();
        engine::AudioListener::Reset();
        ASSERT_EQ(Audio::Init(AudioMode::Null), AudioMode::Null);
    }
    void TearDown() override {
        // The scene goes first, so sources that give back their voices on destruction still have a
        // back end to give them to.
        engine::SceneManager::Reset();
        Audio::Shutdown();
        engine::FrameLoop::ClearHooks();
        Log::SetEcho(true);
    }
    // A source on a fresh object, not playing on its own.
    AudioSource* MakeSource(double clipSeconds = 1.0) {
        GameObject* go = GameObject::Create("speaker");
        AudioSource* s = go->AddComponent<AudioSource>();
        // playOnAwake starts out true, which PlayOnAwakeFollowsTheObjectsActiveState relies on, so
        // it is turned off here to leave the test's own calls as the only start of a sound.
        s->playOnAwake = false;
        s->clip = audiotest::OfLength(clipSeconds);
        return s;
    }
    static void Frames(int n) { engine::FrameLoop::RunFrames(n); }
    // Counts matching lines, not matches: a line that holds the text twice adds one.
    static int LinesContaining(const std::string& text) {
        const auto& h = Log::History();
        return static_cast<int>(
            std::count_if(h.begin(), h.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
};

TEST_F(AudioSourceTest, PlaysOnTheFrameLoopsUnscaledClock) {
    AudioSource* s = MakeSource(0.5);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    engine::Time::SetTimeScale(0.0f);  // the pause popup's time scale must not freeze sound
    // 29 frames are 0.483 s of the 0.5 s clip, and two more make 0.517 s. Neither check falls on
    // frame 30, where rounding would decide the result.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PitchSetByGameCodeReachesTheBackEndEachFrame) {
    AudioSource* s = MakeSource(1.0);
    s->Play();
    Frames(1);
    s->pitch = 2.0f;  // as the HUD does while accelerating
    Frames(29);       // 1/60 at pitch 1, then 29/60 at pitch 2: 59/60 s of clip
    EXPECT_TRUE(s->isPlaying());
    // Frame 31 adds another 2/60 s of clip, 61/60 s in all, which is past the end. At pitch 1
    // throughout, only 31/60 s would have been played.
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsKeepTheSourceBusyAndStopEndsThemToo) {
    AudioSource* s = MakeSource(1.0);
    s->PlayOneShot(audiotest::OfLength(0.5));
    EXPECT_TRUE(s->isPlaying()) << "a source playing only a one-shot is busy";
    s->Play();
    s->PlayOneShot(audiotest::OfLength(2.0));
    // 70 frames are 1.17 s, so the first one-shot of 0.5 s is over as well and only the 2 s one
    // can keep the source busy.
    Frames(70);  // own clip (1 s) has ended, the 2 s one-shot goes on
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::backend().busyOneShotVoices(), 0);
}

TEST_F(AudioSourceTest, PlayOneShotLeavesTheSourcesClipAlone) {
    AudioSource* s = MakeSource(1.0);
    auto own = s->clip;
    // The one-shot's clip must not be stored in the source, or the next Play would start the wrong
    // sound.
    s->PlayOneShot(audiotest::OfLength(0.1));
    EXPECT_EQ(s->clip, own);
}

TEST_F(AudioSourceTest, AStolenOneShotNoLongerCountsForItsSource) {
    AudioSource* first = MakeSource();
    first->PlayOneShot(audiotest::OfLength(5.0));
    AudioSource* other = MakeSource();
    // The pool has kOneShotVoices voices and the first source holds one, so the last shot of this
    // loop finds no idle voice and takes the oldest. The first source must notice that its voice
    // now plays someone else's sound.
    for (int i = 0; i < engine::AudioBackend::kOneShotVoices; ++i) other->PlayOneShot(audiotest::OfLength(5.0));
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(other->isPlaying());
}

TEST_F(AudioSourceTest, PauseAndUnPause) {
    AudioSource* s = MakeSource(1.0);
    s->Play();
    Frames(30);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Two seconds of pause is twice the clip's length, so a playhead that moved while paused would
    // be at the end by now. Held at 30/60 s, it reaches 59/60 s after 29 more frames and passes
    // the end within the next two.
    Frames(120);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsTheObjectsActiveState) {
    GameObject* go = GameObject::Create("engine");
    // The object is made inactive before the source is added, so the clip and loop flag are in
    // place by the time activation starts the sound.
    go->SetActive(false);
    AudioSource* s = go->AddComponent<AudioSource>();
    s->clip = audiotest::OfLength(1.0);
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "an inactive source falls silent";
    s->SetEnabled(true);
    // Play on awake applies to each activation, not just the first one.
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceRefusesToPlayAndSaysSo) {
    AudioSource* s = MakeSource();
    s->SetEnabled(false);
    s->Play();
    s->PlayOneShot(audiotest::OfLength(1.0));
    EXPECT_FALSE(s->isPlaying());
    // Play and PlayOneShot each log a line of their own, and the object's name in it tells which
    // source was refused.
    EXPECT_EQ(LinesContaining("disabled audio source on \"speaker\""), 2);
}

TEST_F(AudioSourceTest, PlayWithoutAClipIsLogged) {
    AudioSource* s = MakeSource();
    // Covers both ways to have no clip: the source's own is null for Play, and the argument is
    // null for PlayOneShot. Each logs one line.
    s->clip = nullptr;
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(LinesContaining("\"speaker\""), 2);
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButStartsSilent) {
    AudioSource* s = MakeSource();
    s->volume = 0.3f;
    s->pitch = 1.4f;
    s->loop = true;
    // The original is playing when it is copied, so a play state carried over with the settings
    // would show up in the copy.
    s->Play();
    GameObject* copy = engine::Instantiate(s->gameObject());
    AudioSource* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
    EXPECT_FLOAT_EQ(c->pitch, 1.4f);
    EXPECT_TRUE(c->loop);
    EXPECT_EQ(c->clip, s->clip);
    EXPECT_FALSE(c->isPlaying());
    // If the copy had taken over the original's voice, this call would silence the original.
    c->Stop();
    EXPECT_TRUE(s->isPlaying()) << "the copy has a voice of its own";
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceFreesItsVoices) {
    AudioSource* s = MakeSource(5.0);
    s->Play();
    s->PlayOneShot(audiotest::OfLength(5.0));
    engine::Destroy(&s->gameObject());
    // The object need not be gone as soon as Destroy returns, so one frame runs first. The clips
    // last 5 s, so an empty pool here cannot come from a one-shot running out.
    Frames(1);
    EXPECT_EQ(Audio::backend().busyOneShotVoices(), 0);
}

TEST_F(AudioSourceTest, SourcesSurviveASwitchOfBackEnd) {
    AudioSource* s = MakeSource(1.0);
    s->Play();
    s->PlayOneShot(audiotest::OfLength(1.0));
    // A second Init replaces the back end even in the same mode. The source still remembers voices
    // of the old one, which must not count as playing, and the next Play has to get a voice from
    // the new one.
    Audio::Init(AudioMode::Null);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeReachesTheBackEndOnUpdate) {
    engine::AudioListener::SetVolume(0.0f);
    Frames(1);
    EXPECT_EQ(Audio::backend().listenerGain(), 0.0f);
    engine::AudioListener::SetVolume(1.0f);
    // An update of zero seconds passes the volume on without moving any playhead.
    Audio::Update(0.0);
    EXPECT_EQ(Audio::backend().listenerGain(), 1.0f);
}

#if COURIER_HAVE_AL
TEST_F(AudioSourceTest, AMissingDeviceFallsBackToSilenceWithOneLogLine) {
    // Drops what SetUp logged, so the count below covers this Init alone.
    Log::ClearHistory();
    EXPECT_EQ(Audio::Init(AudioMode::Device, "courier-test-no-such-device"), AudioMode::Null);
    ASSERT_EQ(Log::History().size(), 1u);
    EXPECT_NE(Log::History()[0].find("plays silently"), std::string::npos) << Log::History()[0];
    AudioSource* s = MakeSource(0.5);
    s->Play();
    // 20 frames are 0.33 s of the 0.5 s clip, and 40 are 0.67 s.
    Frames(20);
    EXPECT_TRUE(s->isPlaying()) << "silent play still keeps time";
    Frames(20);
    EXPECT_FALSE(s->isPlaying());
}
#else
// Asking for a device in a build without OpenAL is not an error: Init reports the mode it really
// opened, and loopback() is null, so callers have to check it.
TEST_F(AudioSourceTest, WithoutOpenALEveryModeIsSilentWithOneLogLine) {
    Log::ClearHistory();
    EXPECT_EQ(Audio::Init(AudioMode::Device), AudioMode::Null);
    EXPECT_EQ(Log::History().size(), 1u);
    EXPECT_EQ(Audio::loopback(), nullptr);
}
#endif

}  // namespace
