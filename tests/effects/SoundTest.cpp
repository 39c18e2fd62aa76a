// The clip sound player: clips by name on the first idle source of its pool.
#include "effects/MicroSoundSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

using namespace courier;

namespace {

std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, double seconds) {
    return engine::AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f), 1000);
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        engine::Audio::Init(engine::AudioMode::Null);
    }
    void TearDown() override {
        testsupport::TearDownEngine();
        engine::Audio::Shutdown();
    }
    MicroSoundSystem* Player(int sources, std::vector<std::shared_ptr<const engine::AudioClip>> clips) {
        auto* go = engine::GameObject::Create("sounds");
        auto* s = go->AddComponent<MicroSoundSystem>();
        for (int i = 0; i < sources; ++i) {
            auto* src = engine::GameObject::Create("source" + std::to_string(i))->AddComponent<engine::AudioSource>();
            // Keeps the sources idle through the starting frame, as the tests count on a free
            // pool.
            src->playOnAwake = false;
            pool.push_back(src);
            s->AudioSources.emplace_back(src);
        }
        s->AudioClips = std::move(clips);
        // The clips have to be in place before this frame, because the start reads them.
        engine::FrameLoop::RunFrames(1);  // started: clips registered
        return s;
    }
    std::vector<engine::AudioSource*> pool;
};

TEST_F(SoundTest, EachPlayTakesTheFirstIdleSourceAndAFullPoolRefuses) {
    MicroSoundSystem* s = Player(3, {Clip("click", 0.5), Clip("long", 2.0)});
    // The long clip goes first to hold source 0 while the two clicks take 1 and 2. Once the clicks
    // end, source 1 is the first idle one although source 2 is free too.
    EXPECT_TRUE(s->Play("long"));
    EXPECT_TRUE(s->Play("click"));
    EXPECT_TRUE(s->Play("click"));
    for (auto* src : pool) EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(s->GetAudioSource(), nullptr);
    EXPECT_FALSE(s->Play("click")) << "nothing idle: refused, not queued";
    engine::FrameLoop::RunFrames(40);  // 0.67 s: the clicks on sources 1 and 2 are over
    EXPECT_TRUE(pool[0]->isPlaying());
    EXPECT_FALSE(pool[1]->isPlaying());
    EXPECT_FALSE(pool[2]->isPlaying());
    EXPECT_EQ(s->GetAudioSource(), pool[1]);
    EXPECT_TRUE(s->Play("click"));
    EXPECT_TRUE(pool[1]->isPlaying());
    EXPECT_FALSE(pool[2]->isPlaying());
    EXPECT_EQ(pool[1]->clip, nullptr) << "a one-shot leaves the source's own clip alone";
}

TEST_F(SoundTest, NamesAreExactAndTheFirstClipOfANameStays) {
    auto first = Clip("horn", 1.0), second = Clip("horn", 0.1);
    MicroSoundSystem* s = Player(1, {first, second, Clip("Beep", 0.1)});
    EXPECT_EQ(s->Clips.size(), 2u);
    // Compares pointers, so it tells the two clips of the same name apart.
    EXPECT_EQ(s->Clips.at("horn"), first);
    EXPECT_FALSE(s->Play("beep"));
    EXPECT_FALSE(s->Play("nothing by that name"));
    // A failed lookup must not occupy the only source, or the valid play below would be refused.
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_TRUE(s->Play("Beep"));
    EXPECT_TRUE(engine::Log::Contains("INITIALIZATION"));
    EXPECT_TRUE(engine::Log::Contains("Adding horn"));
}

TEST_F(SoundTest, AnEmptyPoolOrASwitchedOffSourcePlaysNothing) {
    MicroSoundSystem* empty = Player(0, {Clip("click", 0.1)});
    EXPECT_FALSE(empty->Play("click"));
    engine::Destroy(&empty->gameObject());
    // The frame lets the destruction take effect before a second player is made under the same
    // object name.
    engine::FrameLoop::RunFrames(1);

    MicroSoundSystem* s = Player(2, {Clip("click", 0.1)});
    pool[0]->SetEnabled(false);
    EXPECT_EQ(s->GetAudioSource(), pool[1]);
    EXPECT_TRUE(s->Play("click"));
    EXPECT_TRUE(pool[1]->isPlaying());
    EXPECT_FALSE(s->Play("click")) << "the switched-off source can't take it";
}

TEST_F(SoundTest, TheSceneGetsItsPlayerOnceRegisteredTwiceOrALogLine) {
    EXPECT_EQ(MicroSoundSystem::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains(
        "Could not locate an MicroSoundSystem object. You have to have exactly one MicroSoundSystem in the scene."));
    // Drops the lines logged so far, so the count at the end covers this player alone.
    engine::Log::ClearHistory();
    auto* go = engine::GameObject::Create("sounds");
    auto* s = go->AddComponent<MicroSoundSystem>();
    s->AudioClips = {Clip("click", 0.1)};
    EXPECT_EQ(MicroSoundSystem::Instance(), s) << "found and initialised before it starts";
    engine::FrameLoop::RunFrames(1);  // its start registers the clips again
    EXPECT_EQ(s->Clips.size(), 1u);
    int adding = 0;
    // Each match adds one. Both registrations log the name, though the second finds it already
    // present, so two lines go with a single entry.
    for (const std::string& l : engine::Log::History()) adding += l == "Adding click";
    EXPECT_EQ(adding, 2);
}

}  // namespace
