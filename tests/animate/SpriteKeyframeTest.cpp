// Keyframes on sprite animations: playing an event, showing and hiding, the driven value and the
// computed 2D move.
#include "AnimateFixture.h"

#include "animate/AnnRotateToKeyFrame.h"
#include "animate/CommandGroupKeyFrame.h"
#include "animate/MoveToAnimation2DKeyFrame.h"
#include "animate/PlayAnimation2DKeyFrame.h"
#include "animate/SetVisibleAnimation2D.h"

using namespace courier;
using engine::Vector2;

namespace {

void Seconds(float s) { engine::FrameLoop::RunFrames(static_cast<int>(s * 20 + 0.5f), 0.05f); }

}  // namespace

TEST_F(AnimateTest, PlayAnimation2DRunsUntilTheSpriteFinishesItsEvent) {
    MakeDirector();
    RecordFinished();
    Animation2D* sprite = SpritePlayer();
    int spriteFinished = 0;
    sprite->Finished += Animation2DEventHandler::From([&](Animation2D&) { ++spriteFinished; });
    std::vector<int> reached;
    auto k = std::make_shared<PlayAnimation2DKeyFrame>(
        4, sprite, 0, 2, Animation2DEventHandler::From([&](Animation2D& a) { reached.push_back(a.CurrentFrame); }));
    director->StartKeyFrame(k);
    EXPECT_TRUE(sprite->IsPlaying());
    EXPECT_TRUE(k->Playing);
    Seconds(0.25f);
    EXPECT_EQ(reached, (std::vector<int>{2}));  // the handler at frame 2
    EXPECT_TRUE(director->IsPlaying(4));
    Seconds(0.15f);  // the event runs out, the next pass ends the keyframe and stops the sprite again
    EXPECT_FALSE(k->Playing);
    EXPECT_FALSE(director->IsPlaying(4));
    EXPECT_EQ(finished, (std::vector<int>{4}));
    EXPECT_EQ(spriteFinished, 2);  // the event's end, then the director's Stop
    EXPECT_FALSE(k->IsEqual(*k));
}

TEST_F(AnimateTest, PlayAnimation2DSetsTheFrameHandlerOnlyWithAFrameNumber) {
    Animation2D* sprite = SpritePlayer();
    int calls = 0;
    auto count = Animation2DEventHandler::From([&](Animation2D&) { ++calls; });
    PlayAnimation2DKeyFrame none(1, sprite, 0, -1, count);
    none.Start();
    EXPECT_EQ(sprite->eventFrameNumber(), -100);
    Seconds(0.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(none.Update());

    // A sprite already playing keeps the handler the keyframe gives it.
    sprite->Play(1);
    PlayAnimation2DKeyFrame at1(2, sprite, 0, 1, count);
    at1.Start();
    EXPECT_EQ(sprite->eventFrameNumber(), 1);
    Seconds(0.15f);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimateTest, PlayAnimation2DStoppedEarlyStopsTheSpriteAndALoopRunsUntilThen) {
    MakeDirector();
    Animation2D* sprite = SpritePlayer();
    int spriteFinished = 0;
    sprite->Finished += Animation2DEventHandler::From([&](Animation2D&) { ++spriteFinished; });
    auto loop = director->PlayAnimation2D(7, sprite, 1);
    Seconds(1);
    EXPECT_TRUE(director->IsPlaying(7));  // a looping event never finishes
    EXPECT_GT(spriteFinished, 3);         // the sprite raises Finished at every wrap; the keyframe stays
    const int before = spriteFinished;
    director->Stop(7);
    EXPECT_FALSE(sprite->IsPlaying());
    EXPECT_EQ(spriteFinished, before + 1);
    EXPECT_FALSE(loop->Playing);

    // Dropped while the sprite lives on: the sprite no longer calls it.
    {
        auto brief = std::make_shared<PlayAnimation2DKeyFrame>(8, sprite, 1);
        brief->Start();
    }
    Seconds(0.5f);
    sprite->Stop();
}

TEST_F(AnimateTest, SetVisibleAnimation2DShowsAndHidesTheSpritesObject) {
    Animation2D* sprite = SpritePlayer();
    CommandGroupKeyFrame hide(1, {std::make_shared<SetVisibleAnimation2D>(sprite, false)});
    hide.Start();
    EXPECT_FALSE(sprite->gameObject().activeSelf());
    CommandGroupKeyFrame show(2, {std::make_shared<SetVisibleAnimation2D>(sprite, true)});
    show.Start();
    EXPECT_TRUE(sprite->gameObject().activeSelf());
}

TEST_F(AnimateTest, AnnRotateToApproachesItsValueAndKeepsItToItself) {
    Animation2D* sprite = SpritePlayer();
    AnnRotateToKeyFrame k(1, sprite, 1, 4);
    k.Start();
    EXPECT_EQ(k.current(), 0.0f);  // StartPos left at 0
    SetDelta(1.0f / 60);
    float last = 0;
    bool running = true;
    int frames = 0;
    while (running && frames < 1000) {
        running = k.Update();
        if (running) {
            EXPECT_GT(k.current(), last);
            EXPECT_LE(k.current(), 0.95f);
        }
        last = k.current();
        ++frames;
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(k.current(), 1.0f);
    EXPECT_TRUE(k.IsEqual(AnnRotateToKeyFrame(2, sprite, 0, 1)));
    EXPECT_FALSE(k.IsEqual(AnnRotateToKeyFrame(2, SpritePlayer("other"), 0, 1)));
    engine::Destroy(&sprite->gameObject());
    Frames(1);
    EXPECT_FALSE(k.Update());
}

TEST_F(AnimateTest, Animation2DMoveToComputesAPositionAndLeavesTheSpriteAlone) {
    MakeDirector();
    Animation2D* sprite = SpritePlayer();
    sprite->transform().SetPosition({3, 3, 0});
    auto k = director->Animation2DMoveTo(1, sprite, Vector2(4, -2), 2);
    EXPECT_EQ(k->StartPos, Vector2(0));
    k->StartPos = Vector2(2, 2);
    SetDelta(0.25f);
    k->Start();  // does not touch StartPos
    EXPECT_EQ(k->StartPos, Vector2(2, 2));
    EXPECT_TRUE(k->Update());
    EXPECT_EQ(k->TargetPos, Vector2(3, 0));
    EXPECT_FALSE(k->Update());
    EXPECT_EQ(k->TargetPos, Vector2(4, -2));
    EXPECT_EQ(sprite->transform().position(), engine::Vector3(3, 3, 0));
    // The same sprite: replaced; another sprite: side by side.
    auto again = director->Animation2DMoveTo(2, sprite, Vector2(0), 1);
    auto other = director->Animation2DMoveTo(3, SpritePlayer("other"), Vector2(0), 1);
    EXPECT_FALSE(director->IsPlaying(*k));
    EXPECT_TRUE(director->IsPlaying(*again));
    EXPECT_TRUE(director->IsPlaying(*other));
    auto ann = director->AnnRotateTo(4, sprite, 1, 1);
    EXPECT_TRUE(director->IsPlaying(*ann));  // another kind on the same sprite runs beside it
}
