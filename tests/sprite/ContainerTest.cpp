// The animation container: the per-frame walk, deferred removal, registration and the on-demand container.
#include "tests/sprite/SpriteFixture.h"

#include "engine/core/Scene.h"

using namespace courier;
using courier::test::Asset;
using courier::test::Event;

namespace {

// Builds players on short events, starts them with Play and steps the engine with Run, then checks
// who is still in the container's list and which frame each player shows. Play registers a player
// with the container, and each Run step walks that list and ticks its entries. The list is shared
// state that handlers can change in the middle of a walk, so several cases start or stop players
// from inside Finished or FrameChanged and check the list after the walk has ended.
class ContainerTest : public courier::test::SpriteTest {
protected:
    // Counts each player's ticks through its plain step's frame changes: a 1-frame period at 20 fps
    // advances once per 0.05 s tick.
    static std::shared_ptr<AnimationAsset> Fast(AnimationFlags flags = AnimationFlags::EVENT_LOOP, int frames = 4) {
        return Asset({Event(frames, 20, flags)});
    }
};

TEST_F(ContainerTest, WithNoContainerTheFirstPlayMakesOneThatAllowsNoInterpolation) {
    Animation2D* a = Player(Fast());
    // Creating a player does not create the container; the first Play does.
    EXPECT_EQ(engine::FindObjectOfType<AnimationContainer>(), nullptr);
    a->Play(0);
    auto* c = engine::FindObjectOfType<AnimationContainer>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject().name(), "AnimationContainer");
    EXPECT_FALSE(c->AllowInterpolations);
    EXPECT_EQ(AnimationContainer::Instance(), c);
    ASSERT_EQ(c->AnimationList().size(), 1u);
    Run(1);
    EXPECT_EQ(a->CurrentFrame, 1) << "ticked from the next frame on";
}

TEST_F(ContainerTest, TheScenesOwnContainerIsFoundAndANewSceneBringsANewOne) {
    auto* own = engine::GameObject::Create("sprites")->AddComponent<AnimationContainer>();
    EXPECT_EQ(AnimationContainer::Instance(), own);
    testsupport::ResetEngine();
    AnimationContainer* fresh = AnimationContainer::Instance();
    EXPECT_NE(fresh, nullptr);
    // The name tells the two containers apart: the earlier one sat on an object called "sprites",
    // so finding that one again would fail here.
    EXPECT_EQ(fresh->gameObject().name(), "AnimationContainer");
}

TEST_F(ContainerTest, RegisteringTwiceKeepsOneEntryAndRemovalOutsideTheWalkIsAtOnce) {
    Animation2D* a = Player(Fast());
    AnimationContainer* c = AnimationContainer::Instance();
    c->AddAnimation2D(a);
    // With the Play below this makes three registrations of one player, and still one entry, so a
    // step cannot tick it twice.
    c->AddAnimation2D(a);
    a->Play(0);
    EXPECT_EQ(c->AnimationList().size(), 1u);
    EXPECT_FALSE(c->InLoop());
    c->RemoveAnimation2D(a);
    EXPECT_TRUE(c->AnimationList().empty());
}

TEST_F(ContainerTest, AHandlerStoppingALaterPlayerLeavesItOneLastTickInThisWalk) {
    // The first player runs out on its first tick; its Finished handler stops the second.
    Animation2D* first = Player(Fast(AnimationFlags::EVENT_ONCE, 2), "first");
    Animation2D* second = Player(Fast(), "second");
    AnimationContainer* c = AnimationContainer::Instance();
    // The integer overload picks the start frame. Frame 1 is the last of two, so the first 0.05 s
    // tick uses up its period and raises Finished.
    first->Play(0, 1);  // on its last frame already
    second->Play(0);
    // Keeps one entry per handler call, so the comparison below proves both that the handler ran
    // exactly once and that the walk was still in progress.
    std::vector<bool> inLoopDuringHandler;
    first->Finished += Animation2DEventHandler::From([&](Animation2D&) {
        inLoopDuringHandler.push_back(c->InLoop());
        second->Stop(false);
    });
    int secondTicks = 0;
    second->FrameChanged += Animation2DEventHandler::From([&](Animation2D&) { ++secondTicks; });
    Run(1);
    EXPECT_EQ(inLoopDuringHandler, std::vector<bool>{true});
    EXPECT_FALSE(second->IsPlaying());
    // Stopped before its turn: its tick only added the delta time.
    EXPECT_EQ(secondTicks, 0);
    EXPECT_FLOAT_EQ(second->elapsed(), 0.05f);
    EXPECT_TRUE(c->AnimationList().empty()) << "both gone once the walk ended";
    EXPECT_FALSE(c->InLoop());
}

TEST_F(ContainerTest, APlayerThatRestartsItselfInItsHandlerStaysRegistered) {
    Animation2D* a = Player(Fast(AnimationFlags::EVENT_ONCE, 2));
    a->Finished += Animation2DEventHandler::From([](Animation2D& self) {
        // The Finished handler runs while the player's removal is still pending. Playing again
        // here must cancel that removal, or the player would drop out of the list when the walk
        // ends.
        if (!self.IsPlaying()) self.Play(0);
    });
    a->Play(0);
    Run(2);  // runs out on the second tick and restarts
    AnimationContainer* c = AnimationContainer::Instance();
    ASSERT_EQ(c->AnimationList().size(), 1u);
    EXPECT_EQ(c->AnimationList()[0].get(), a);
    EXPECT_TRUE(a->IsPlaying());
    Run(4);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(ContainerTest, APlayerStartedDuringTheWalkIsTickedInTheSameWalk) {
    Animation2D* starter = Player(Fast(), "starter");
    Animation2D* late = Player(Fast(), "late");
    starter->FrameChanged += Animation2DEventHandler::From([&](Animation2D&) {
        if (!late->IsPlaying()) late->Play(0);
    });
    starter->Play(0);
    // Makes sure this player is idle when the walk begins, so a tick it receives can come only
    // after the handler's Play.
    late->Stop(false);
    Run(1);
    EXPECT_TRUE(late->IsPlaying());
    EXPECT_EQ(late->CurrentFrame, 1) << "ticked once already";
    EXPECT_EQ(AnimationContainer::Instance()->AnimationList().size(), 2u);
}

TEST_F(ContainerTest, ADestroyedPlayerIsSkipped) {
    Animation2D* gone = Player(Fast(), "gone");
    Animation2D* kept = Player(Fast(), "kept");
    gone->Play(0);
    kept->Play(0);
    // The object goes away without a Stop call first, so the walk itself has to cope with the
    // entry it leaves behind.
    engine::Destroy(&gone->gameObject());
    Run(3);
    EXPECT_EQ(kept->CurrentFrame, 3);
}

}  // namespace
