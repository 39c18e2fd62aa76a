// The null back end: play state on the clock it is advanced with, voice ids, and the one-shot pool.
#include "engine/audio/NullAudioBackend.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::AudioBackend;
using engine::NullAudioBackend;
using engine::VoiceId;

// Advances in 60 Hz frames, as the frame loop does, with the remainder last.
void Advance(AudioBackend& b, double seconds) {
    const double frame = 1.0 / 60.0;
    // The steps add up to the time asked for even if it is no whole number of frames: 0.99 s is 59
    // frames and a last step of 0.0067 s.
    while (seconds > frame) {
        b.Update(frame);
        seconds -= frame;
    }
    b.Update(seconds);
}

// One row of the table. A voice that does not loop should be playing as long as elapsed < length /
// pitch, and a looping one at any time.
struct ClockCase {
    double length;  // seconds
    float pitch;
    bool loop;
    double elapsed;  // seconds of game clock after Play
    bool playing;
};

class NullClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(NullClock, PlaysForLengthOverPitch) {
    const ClockCase c = GetParam();
    NullAudioBackend b;
    const VoiceId v = b.CreateVoice();
    b.SetClip(v, audiotest::OfLength(c.length));
    b.SetPitch(v, c.pitch);
    b.SetLoop(v, c.loop);
    b.Play(v);
    // Checked before time moves, so a row that expects silence cannot pass because the voice never
    // started.
    EXPECT_TRUE(b.IsPlaying(v));
    Advance(b, c.elapsed);
    EXPECT_EQ(b.IsPlaying(v), c.playing) << "length " << c.length << " pitch " << c.pitch << " loop " << c.loop
                                         << " after " << c.elapsed << " s";
}

// Rows come in pairs on either side of the end: at pitch 0.5 a 1 s clip lasts 2 s, so it plays at
// 1.9 s and is over at 2.1 s. In the last row a pass takes 0.05 / 1.6 = 0.031 s, under two frames,
// so the playhead wraps about 96 times in 3 s.
INSTANTIATE_TEST_SUITE_P(Table, NullClock,
                         ::testing::Values(ClockCase{1.0, 1.0f, false, 0.5, true},
                                           ClockCase{1.0, 1.0f, false, 0.99, true},
                                           ClockCase{1.0, 1.0f, false, 1.01, false},
                                           ClockCase{1.0, 2.0f, false, 0.45, true},
                                           ClockCase{1.0, 2.0f, false, 0.55, false},
                                           ClockCase{1.0, 0.5f, false, 1.9, true},
                                           ClockCase{1.0, 0.5f, false, 2.1, false},
                                           ClockCase{0.25, 1.6f, false, 0.15, true},   // 0.25 / 1.6 = 0.156 s
                                           ClockCase{0.25, 1.6f, false, 0.16, false},
                                           ClockCase{1.0, 1.0f, true, 10.0, true},
                                           ClockCase{0.05, 1.6f, true, 3.0, true}));

TEST(NullBackend, PitchChangedMidwayAppliesToTheRest) {
    NullAudioBackend b;
    const VoiceId v = b.CreateVoice();
    b.SetClip(v, audiotest::OfLength(1.0));
    b.Play(v);
    Advance(b, 0.5);
    b.SetPitch(v, 2.0f);  // the remaining half second of clip now takes 0.25 s
    // 0.2 s at pitch 2 uses 0.4 s of the half second left, and the next 0.1 s would need 0.2 s
    // more, which runs past the end.
    Advance(b, 0.2);
    EXPECT_TRUE(b.IsPlaying(v));
    Advance(b, 0.1);
    EXPECT_FALSE(b.IsPlaying(v));
}

TEST(NullBackend, PauseHoldsThePlayheadAndIsNotPlaying) {
    NullAudioBackend b;
    const VoiceId v = b.CreateVoice();
    b.SetClip(v, audiotest::OfLength(1.0));
    b.Play(v);
    Advance(b, 0.6);
    b.Pause(v);
    EXPECT_FALSE(b.IsPlaying(v));
    EXPECT_TRUE(b.IsPaused(v));
    Advance(b, 5.0);
    // The small tolerance covers rounding from adding up many frame steps.
    EXPECT_NEAR(b.playhead(v), 0.6, 1e-6);
    b.Resume(v);
    // From 0.6 s this reaches 0.9 s, still inside the clip, and the next 0.2 s goes past its end.
    Advance(b, 0.3);
    EXPECT_TRUE(b.IsPlaying(v));
    Advance(b, 0.2);
    EXPECT_FALSE(b.IsPlaying(v));
    b.Resume(v);  // resuming a finished voice must not restart it
    EXPECT_FALSE(b.IsPlaying(v));
}

TEST(NullBackend, PlayRestartsAndStopEnds) {
    NullAudioBackend b;
    const VoiceId v = b.CreateVoice();
    b.SetClip(v, audiotest::OfLength(1.0));
    b.Play(v);
    Advance(b, 0.8);
    // Without a restart the voice would be at 1.6 s after the next advance, beyond the 1 s clip,
    // so it can only be playing if Play went back to the start.
    b.Play(v);
    Advance(b, 0.8);
    EXPECT_TRUE(b.IsPlaying(v));  // 0.8 s into a fresh start
    b.Stop(v);
    EXPECT_FALSE(b.IsPlaying(v));
}

TEST(NullBackend, NothingPlaysWithoutAClip) {
    NullAudioBackend b;
    const VoiceId v = b.CreateVoice();
    b.Play(v);
    EXPECT_FALSE(b.IsPlaying(v));
    // A clip without samples has nothing to play, so Play must leave the voice idle, just as it
    // does with no clip at all.
    b.SetClip(v, engine::AudioClip::Create("empty", {}, 44100));
    b.Play(v);
    EXPECT_FALSE(b.IsPlaying(v));
    // Zero is the id that stands for no voice, which is why other tests check a new shot's id
    // against it.
    EXPECT_EQ(b.PlayOneShot(nullptr, 1.0f, 1.0f), 0u);
}

TEST(NullBackend, StaleIdsAreIgnored) {
    NullAudioBackend b;
    const VoiceId a = b.CreateVoice();
    b.SetClip(a, audiotest::OfLength(1.0));
    b.DestroyVoice(a);
    const VoiceId c = b.CreateVoice();  // reuses a's slot
    // A slot may be used again but its id may not, or an old owner could control the new owner's
    // voice.
    ASSERT_NE(a, c);
    b.SetClip(c, audiotest::OfLength(1.0));
    b.Play(a);
    b.Stop(a);
    EXPECT_FALSE(b.IsPlaying(a));
    b.Play(c);
    // This is the call that would do harm if the old id still led to the slot, as the slot's new
    // voice is playing now.
    b.Stop(a);
    EXPECT_TRUE(b.IsPlaying(c));
    EXPECT_FALSE(b.IsPlaying(0));
}

TEST(NullBackend, NonFiniteAndOutOfRangeSettingsAreClamped) {
    NullAudioBackend b;
    const VoiceId v = b.CreateVoice();
    b.SetGain(v, 3.0f);
    EXPECT_EQ(b.gain(v), 1.0f);
    // NaN fails every comparison, so a plain range check may let it through. It has its own
    // results: gain falls to 0, silence, and pitch goes to 1, normal speed.
    b.SetGain(v, std::nanf(""));
    EXPECT_EQ(b.gain(v), 0.0f);
    // A negative pitch is raised to the lowest one allowed, so a clip is never played backwards.
    b.SetPitch(v, -2.0f);
    EXPECT_EQ(b.pitch(v), AudioBackend::kMinPitch);
    b.SetPitch(v, std::nanf(""));
    EXPECT_EQ(b.pitch(v), 1.0f);
    b.SetListenerGain(-1.0f);
    EXPECT_EQ(b.listenerGain(), 0.0f);
}

TEST(NullBackend, OneShotsOverlapAndStealTheOldestWhenThePoolIsFull) {
    // A pool of four keeps the order of stealing easy to follow.
    NullAudioBackend b(4);
    auto clip = audiotest::OfLength(2.0);
    std::vector<VoiceId> shots;
    for (int i = 0; i < 4; ++i) {
        shots.push_back(b.PlayOneShot(clip, 1.0f, 1.0f));
        // The gap gives each shot its own age. All four have started within 0.4 s, so none of the
        // 2 s clips has ended when the fifth arrives.
        Advance(b, 0.1);
    }
    EXPECT_EQ(b.busyOneShotVoices(), 4);
    for (VoiceId s : shots) EXPECT_TRUE(b.IsPlaying(s));

    const VoiceId fifth = b.PlayOneShot(clip, 1.0f, 1.0f);
    ASSERT_NE(fifth, 0u);
    EXPECT_TRUE(b.IsPlaying(fifth));
    EXPECT_FALSE(b.IsPlaying(shots[0])) << "the oldest one-shot gives up its voice";
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(b.IsPlaying(shots[i]));
    EXPECT_EQ(b.busyOneShotVoices(), 4);

    // The fifth shot took over the voice of shots[0], so a pool that always stole its first voice
    // would cut off the fifth here. Age has to count from the latest start.
    b.PlayOneShot(clip, 1.0f, 1.0f);
    EXPECT_FALSE(b.IsPlaying(shots[1])) << "then the next oldest";
    EXPECT_TRUE(b.IsPlaying(fifth));
}

TEST(NullBackend, AFinishedOneShotFreesItsVoiceFirst) {
    NullAudioBackend b(2);
    const VoiceId longShot = b.PlayOneShot(audiotest::OfLength(2.0), 1.0f, 1.0f);
    b.PlayOneShot(audiotest::OfLength(0.1), 1.0f, 1.0f);
    // Long enough for the 0.1 s shot to end, while the 2 s one, the older of the two, plays on.
    // Choosing by age alone would then steal the wrong voice.
    Advance(b, 0.2);
    EXPECT_EQ(b.busyOneShotVoices(), 1);
    const VoiceId next = b.PlayOneShot(audiotest::OfLength(1.0), 1.0f, 1.0f);
    EXPECT_TRUE(b.IsPlaying(longShot)) << "an idle voice is taken before anything is stolen";
    EXPECT_TRUE(b.IsPlaying(next));
}

}  // namespace
