// Scene loads: the old scene goes, class-wide values stay, bad loads change nothing.
#include "CoreFixture.h"

#include "engine/core/Ref.h"

#include <stdexcept>

using namespace engine;

namespace {
struct Counter {
    static inline int value = 0;  // a class-wide value, as the game's controllers hold them
};
}  // namespace

TEST_F(CoreTest, LoadReplacesObjectsAndKeepsClassWideValues) {
    SceneManager::Register("one", [] { GameObject::Create("fromOne"); });
    SceneManager::Register("two", [] { GameObject::Create("fromTwo"); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("one"));
    Ref<GameObject> old(GameObject::Find("fromOne"));
    ASSERT_TRUE(old);
    Counter::value = 7;

    SceneManager::LoadScene("two");
    EXPECT_TRUE(GameObject::Find("fromOne")) << "a load waits for the end of the frame";
    FrameLoop::RunFrame(1.0f / 60);
    EXPECT_FALSE(old);
    EXPECT_EQ(GameObject::Find("fromOne"), nullptr);
    EXPECT_NE(GameObject::Find("fromTwo"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "two");
    EXPECT_EQ(Counter::value, 7);
}

TEST_F(CoreTest, UnknownSceneIsLoggedAndChangesNothing) {
    SceneManager::Register("one", [] { GameObject::Create("fromOne"); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("one"));
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
    FrameLoop::RunFrame(1.0f / 60);
    EXPECT_EQ(SceneManager::activeSceneName(), "one");
    EXPECT_NE(GameObject::Find("fromOne"), nullptr);
    EXPECT_TRUE(Log::Contains("\"nowhere\""));
}

TEST_F(CoreTest, ThrowingBuilderLeavesThePreviousSceneRunning) {
    SceneManager::Register("one", [] { GameObject::Create("fromOne"); });
    SceneManager::Register("broken", [] {
        GameObject::Create("half");
        throw std::runtime_error("missing asset");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("one"));
    SceneManager::LoadScene("broken");
    FrameLoop::RunFrame(1.0f / 60);
    EXPECT_EQ(SceneManager::activeSceneName(), "one");
    EXPECT_NE(GameObject::Find("fromOne"), nullptr);
    EXPECT_EQ(GameObject::Find("half"), nullptr);
    EXPECT_TRUE(Log::Contains("missing asset"));
}

TEST_F(CoreTest, FindByNamePathAndTag) {
    GameObject* ui = GameObject::Create("controlsUI");
    GameObject* btn = GameObject::Create("btnSteering", &ui->transform());
    btn->SetTag("level");
    GameObject::Create("btnSteering");  // a second root of the same name
    EXPECT_EQ(GameObject::Find("controlsUI/btnSteering"), btn);
    EXPECT_EQ(ui->transform().Find("btnSteering"), &btn->transform());
    EXPECT_EQ(GameObject::FindWithTag("level"), btn);
    EXPECT_EQ(GameObject::Find("controlsUI/nothing"), nullptr);
    btn->SetActive(false);
    EXPECT_EQ(GameObject::Find("controlsUI/btnSteering"), nullptr) << "finds only active objects";
    EXPECT_EQ(GameObject::FindWithTag("level"), nullptr);
}

namespace {
struct Marker : Component {};
}  // namespace

TEST_F(CoreTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Marker>();
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
    GameObject::Create("b")->AddComponent<Marker>();
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
}
