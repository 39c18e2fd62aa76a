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
    // Without this check a failed Find would leave the Ref empty, and the later test that the old
    // object is gone would pass for the wrong reason.
    ASSERT_TRUE(old);
    Counter::value = 7;

    // LoadScene only queues the change, unlike LoadSceneNow above, so the old object can still be
    // found until the frame has run.
    SceneManager::LoadScene("two");
    EXPECT_TRUE(GameObject::Find("fromOne")) << "a load waits for the end of the frame";
    FrameLoop::RunFrame(1.0f / 60);
    EXPECT_FALSE(old);
    EXPECT_EQ(GameObject::Find("fromOne"), nullptr);
    EXPECT_NE(GameObject::Find("fromTwo"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "two");
    // The value belongs to the class and not to a scene object, so replacing the objects leaves it
    // alone.
    EXPECT_EQ(Counter::value, 7);
}

TEST_F(CoreTest, UnknownSceneIsLoggedAndChangesNothing) {
    SceneManager::Register("one", [] { GameObject::Create("fromOne"); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("one"));
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
    // The refusal is reported at once by the return value; the frame then shows that nothing was
    // queued behind it.
    FrameLoop::RunFrame(1.0f / 60);
    EXPECT_EQ(SceneManager::activeSceneName(), "one");
    EXPECT_NE(GameObject::Find("fromOne"), nullptr);
    EXPECT_TRUE(Log::Contains("\"nowhere\""));
}

TEST_F(CoreTest, ThrowingBuilderLeavesThePreviousSceneRunning) {
    SceneManager::Register("one", [] { GameObject::Create("fromOne"); });
    // Throws with one object already made, so the load has to take "half" away again as well as
    // keep the old scene.
    SceneManager::Register("broken", [] {
        GameObject::Create("half");
        throw std::runtime_error("missing asset");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("one"));
    // The name is registered, so the failure only shows when the builder runs within the frame.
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
    // A lookup by the last name alone could return this root, so the path has to be followed from
    // controlsUI down.
    GameObject::Create("btnSteering");  // a second root of the same name
    EXPECT_EQ(GameObject::Find("controlsUI/btnSteering"), btn);
    EXPECT_EQ(ui->transform().Find("btnSteering"), &btn->transform());
    EXPECT_EQ(GameObject::FindWithTag("level"), btn);
    EXPECT_EQ(GameObject::Find("controlsUI/nothing"), nullptr);
    btn->SetActive(false);
    // The other btnSteering is still active, but the path must not fall back on it.
    EXPECT_EQ(GameObject::Find("controlsUI/btnSteering"), nullptr) << "finds only active objects";
    EXPECT_EQ(GameObject::FindWithTag("level"), nullptr);
}

namespace {
// Has no behaviour; its type alone gives the searches something that no other object carries.
struct Marker : Component {};
}  // namespace

TEST_F(CoreTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Marker>();
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
    GameObject::Create("b")->AddComponent<Marker>();
    // Two markers exist by now, but the one on the inactive object is left out.
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
}

namespace {
// From its first Update asks for a scene change (a load, or "" for a reset), then goes on using
// itself, as a screen's handler does after it loads the next screen.
class SceneChanger : public Component {
public:
    SceneChanger(std::vector<std::string>* journal, std::string scene) : journal_(journal), scene_(std::move(scene)) {}
    void Update() override {
        if (asked_) return;
        // Set before the request, so each changer asks once however many frames it lives through.
        asked_ = true;
        if (scene_.empty()) SceneManager::Reset();
        else SceneManager::LoadSceneNow(scene_);
        // Still uses this object after the request. That works because a change asked for during
        // the Update walk waits until the walk has ended; an immediate swap would destroy the
        // component in the middle of its own method.
        journal_->push_back(gameObject().name() + " asked in frame " + std::to_string(Time::frameCount()));
    }

private:
    std::vector<std::string>* journal_;
    std::string scene_;
    bool asked_ = false;
};

// Notes the frame it wakes in.
class Waker : public Component {
public:
    explicit Waker(std::vector<std::string>* journal) : journal_(journal) {}
    // The frame number shows that the new scene is built in the same frame that asked for it.
    void Awake() override { journal_->push_back(gameObject().name() + " awake in frame " + std::to_string(Time::frameCount())); }

private:
    std::vector<std::string>* journal_;
};
}  // namespace

TEST_F(CoreTest, SceneChangesAskedForFromUpdateRunWhenTheWalkEndsInOrderInTheSameFrame) {
    // In both cases the second object is still updated after the first has asked, and the requests
    // are then carried out in turn. Scene b is therefore built, and its object wakes, even though
    // the second request replaces it at once. After a reset the active scene name is empty.
    struct Case {
        const char* what;
        const char* first;   // what the first object asks for
        const char* second;  // and then the second, in the same Update pass
        const char* active;  // the scene after the frame
        std::vector<std::string> journal;
    } cases[] = {
        {"two loads", "b", "c", "c",
         {"first asked in frame 1", "second asked in frame 1", "inB awake in frame 1", "inC awake in frame 1"}},
        {"a load, then a reset", "b", "", "", {"first asked in frame 1", "second asked in frame 1", "inB awake in frame 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up once per test, so it is called again by hand for each case. Both
        // journals expect frame 1, which needs the frame count to start over.
        SetUp();
        j.clear();
        // The builders hold references to the fixture and the current case, so they must only run
        // within this pass of the loop.
        SceneManager::Register("start", [this, &c] {
            GameObject::Create("first")->AddComponent<SceneChanger>(&j, c.first);
            GameObject::Create("second")->AddComponent<SceneChanger>(&j, c.second);
        });
        SceneManager::Register("b", [this] { GameObject::Create("inB")->AddComponent<Waker>(&j); });
        SceneManager::Register("c", [this] { GameObject::Create("inC")->AddComponent<Waker>(&j); });
        ASSERT_TRUE(SceneManager::LoadSceneNow("start")) << "outside a walk a load is immediate";
        ASSERT_NE(GameObject::Find("first"), nullptr);

        FrameLoop::RunFrame(1.0f / 60);
        EXPECT_EQ(j, c.journal);
        EXPECT_EQ(SceneManager::activeSceneName(), c.active);
        // Gone in both cases, whether a load or a reset came last.
        EXPECT_EQ(GameObject::Find("first"), nullptr);
    }
}
