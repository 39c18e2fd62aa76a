// Lifecycle order and activation, recorded by probe components.
#include "CoreFixture.h"

#include "engine/core/Ref.h"

#include <functional>
#include <stdexcept>

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores. The whole journal is compared, so an extra hook call
// fails a case just as an absent one does.
struct LifecycleCase {
    const char* name;
    std::function<void(Journal&)> act;  // builds objects and drives them
    Journal expected;
};

void OneFrame() { FrameLoop::RunFrame(0.0f); }  // no time passes: no FixedUpdate

class LifecycleTable : public CoreTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTable, RecordsHooksInOrder) {
    // The table is built when the tests are registered, but act runs only here, after the
    // fixture's set-up. Engine objects therefore belong inside the lambdas and not in the table's
    // own values.
    GetParam().act(j);
    EXPECT_EQ(j, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleTable,
    ::testing::Values(
        LifecycleCase{"ActiveObject",
                      [](Journal& j) {
                          // Without a name argument the probe's entries carry the name of its
                          // object, hence "a:Awake".
                          GameObject::Create("a")->AddComponent<Probe>(&j);
                          OneFrame();
                      },
                      {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}},
        LifecycleCase{"InactiveObjectWaitsForActivation",
                      [](Journal& j) {
                          GameObject* go = GameObject::Create("a");
                          // The object is switched off before the probe is added. On an active
                          // object AddComponent would run Awake and OnEnable at once, and there
                          // would be nothing left to wait for.
                          go->SetActive(false);
                          go->AddComponent<Probe>(&j);
                          OneFrame();
                          // The marker splits the journal: nothing may stand before it, which
                          // shows that the frame on an inactive object ran no hook.
                          j.push_back("--");
                          go->SetActive(true);
                          OneFrame();
                      },
                      {"--", "a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}},
        LifecycleCase{"DisabledComponentAwakesButNeverStarts",
                      [](Journal& j) {
                          GameObject* go = GameObject::Create("a");
                          Probe* p = go->AddComponent<Probe>(&j);
                          p->SetEnabled(false);  // after Awake/OnEnable ran at creation
                          OneFrame();
                          j.push_back("--");
                          // Enabling again repeats OnEnable but not Awake. Start was held back
                          // until now, because no frame had yet run with the component enabled.
                          p->SetEnabled(true);
                          OneFrame();
                      },
                      {"a:Awake", "a:OnEnable", "a:OnDisable", "--", "a:OnEnable", "a:Start", "a:Update",
                       "a:LateUpdate"}},
        LifecycleCase{"ChildOfInactiveParent",
                      [](Journal& j) {
                          GameObject* parent = GameObject::Create("p");
                          parent->SetActive(false);
                          // The child's own active flag is never touched; it is inactive only
                          // through its parent, which is what activeInHierarchy reports.
                          GameObject* child = GameObject::Create("c", &parent->transform());
                          child->AddComponent<Probe>(&j);
                          OneFrame();
                          j.push_back(child->activeInHierarchy() ? "active" : "inactive");
                          // Activation reaches the child inside this call. Its Awake and OnEnable
                          // stand before "active" in the journal although no frame runs in
                          // between.
                          parent->SetActive(true);
                          j.push_back(child->activeInHierarchy() ? "active" : "inactive");
                      },
                      {"inactive", "c:Awake", "c:OnEnable", "active"}},
        LifecycleCase{"StartRunsOnceAcrossReenable",
                      [](Journal& j) {
                          GameObject* go = GameObject::Create("a");
                          go->AddComponent<Probe>(&j);
                          OneFrame();
                          // Both switches happen between two frames and still record OnDisable and
                          // OnEnable, so the hooks run in the calls themselves. The next frame
                          // goes straight to Update because Start has already run.
                          go->SetActive(false);
                          go->SetActive(true);
                          OneFrame();
                      },
                      {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:OnDisable",
                       "a:OnEnable", "a:Update", "a:LateUpdate"}},
        LifecycleCase{"DestroyAtEndOfFrame",
                      [](Journal& j) {
                          GameObject* go = GameObject::Create("a");
                          go->AddComponent<Probe>(&j);
                          // The Ref turns false once the object is gone, which a raw pointer could
                          // not show.
                          Ref<GameObject> ref(go);
                          Destroy(go);
                          // Destroy only marks the object: the Ref still holds and OnDisable has
                          // not been recorded yet. Both teardown hooks follow during the next
                          // frame, without a Start or Update before them.
                          j.push_back(ref ? "alive" : "gone");
                          OneFrame();
                          j.push_back(ref ? "alive" : "gone");
                          // A further frame must add nothing to the journal.
                          OneFrame();
                      },
                      // Destroyed objects stop acting at once; their memory goes at the end of the frame.
                      {"a:Awake", "a:OnEnable", "alive", "a:OnDisable", "a:OnDestroy", "gone"}},
        LifecycleCase{"NeverActiveObjectGetsNoOnDestroy",
                      [](Journal& j) {
                          GameObject* go = GameObject::Create("a");
                          go->SetActive(false);
                          go->AddComponent<Probe>(&j);
                          // The probe never had its Awake, so it gets no OnDestroy either and the
                          // journal stays empty.
                          Destroy(go);
                          OneFrame();
                      },
                      {}},
        LifecycleCase{"DestroyParentTakesChildrenFirst",
                      [](Journal& j) {
                          GameObject* p = GameObject::Create("p");
                          GameObject* c = GameObject::Create("c", &p->transform());
                          p->AddComponent<Probe>(&j);
                          c->AddComponent<Probe>(&j);
                          // Drops the Awake and OnEnable entries of both probes, so that the
                          // expected list holds the teardown alone.
                          j.clear();
                          Destroy(p);
                          FrameLoop::RunFrame(0.0f);
                      },
                      {"c:OnDisable", "c:OnDestroy", "p:OnDisable", "p:OnDestroy"}},
        LifecycleCase{"DestroyOneComponent",
                      [](Journal& j) {
                          GameObject* go = GameObject::Create("a");
                          Probe* first = go->AddComponent<Probe>(&j, "first");
                          go->AddComponent<Probe>(&j, "second");
                          j.clear();
                          // Only this component is marked. It gets no Start or Update in the
                          // coming frame, while its neighbour runs all its hooks before first's
                          // OnDisable and OnDestroy at the end.
                          Destroy(first);
                          OneFrame();
                          // The object itself survives, and the lookup now finds the second probe.
                          j.push_back(go->GetComponent<Probe>() ? "has probe" : "none");
                      },
                      {"second:Start", "second:Update", "second:LateUpdate", "first:OnDisable", "first:OnDestroy",
                       "has probe"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& i) { return std::string(i.param.name); });

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(CoreTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Probe>(&j);
    FrameLoop::RunFrame(0.01f);
    // The message names the component type, the hook, the object and the exception's text, which
    // is enough to trace a failure from the log.
    EXPECT_TRUE(Log::Contains("Exception in Thrower.Update on \"bad\": boom"));
    // LateUpdate comes after the Update pass, so this entry can only appear if the exception did
    // not end the frame.
    EXPECT_EQ(j.back(), "good:LateUpdate");
}

// Finds its partner in Awake: the scene build must have created every object first.
class FindsPartner : public Component {
public:
    // The flag is borrowed and written in Awake, so it must still exist when the load wakes the
    // component.
    explicit FindsPartner(bool* found) : found_(found) {}
    void Awake() override { *found_ = GameObject::Find("partner") != nullptr; }
    bool* found_;
};

TEST_F(CoreTest, SceneBuildRunsAwakeOnceTheWholeGraphExists) {
    bool found = false;
    SceneManager::Register("s", [&] {
        // The seeker is created before its partner on purpose. If Awake ran inside AddComponent,
        // as it does outside a scene build, Find would return null and found would stay false.
        GameObject::Create("seeker")->AddComponent<FindsPartner>(&found);
        GameObject::Create("partner");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("s"));
    EXPECT_TRUE(found);
}

TEST_F(CoreTest, InstantiateCopiesChildrenAndComponents) {
    GameObject* src = GameObject::Create("src");
    src->SetTag("level");
    src->SetLayer(5);
    GameObject* child = GameObject::Create("child", &src->transform());
    child->transform().SetLocalPosition({1, 2, 3});
    child->AddComponent<Probe>(&j, "copy");
    // Forgets the original's own Awake and OnEnable, so whatever follows comes from the copy.
    j.clear();
    GameObject* copy = Instantiate(*src);
    ASSERT_NE(copy, src);
    EXPECT_EQ(copy->tag(), "level");
    EXPECT_EQ(copy->layer(), 5);
    // Asserted and not just expected, because GetChild(0) below needs the child to exist.
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject& cc = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(cc.name(), "child");
    EXPECT_EQ(cc.transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_NE(cc.GetComponent<Probe>(), child->GetComponent<Probe>());
    // The copied probe kept its journal pointer and its name, so it writes here under "copy". One
    // pair of entries shows that it woke within Instantiate and that the original did not wake
    // again.
    EXPECT_EQ(j, (Journal{"copy:Awake", "copy:OnEnable"}));
}

}  // namespace
