// Multicast events: snapshot raises, duplicates, removal, destroyed subscribers.
#include "CoreFixture.h"

#include "engine/core/Event.h"

using namespace engine;

namespace {

// Every handler appends to a borrowed journal, so the entries show which bindings ran, how often
// and in what order. ev must be set before RemoveSelf or AddOther runs, as both dereference it.
struct Listener : Component {
    std::vector<std::string>* j = nullptr;
    std::string n;
    Event<int>* ev = nullptr;
    Listener(std::vector<std::string>* jj, std::string nn) : j(jj), n(std::move(nn)) {}
    void OnValue(int v) { j->push_back(n + std::to_string(v)); }
    void RemoveSelf(int v) {
        j->push_back(n + "-self" + std::to_string(v));
        // The delegate built here equals the subscribed one because it has the same object and
        // method, so no handle has to be kept from the Add.
        ev->Remove(Delegate<int>::Bind<&Listener::RemoveSelf>(this));
    }
    void AddOther(int) {
        j->push_back(n + "-adds");
        ev->Add(Delegate<int>::Bind<&Listener::OnValue>(this));
    }
};

TEST_F(CoreTest, EventRaiseSemantics) {
    Event<int> ev;
    Listener* a = GameObject::Create("a")->AddComponent<Listener>(&j, "a");
    Listener* b = GameObject::Create("b")->AddComponent<Listener>(&j, "b");
    a->ev = b->ev = &ev;

    ev.Raise(0);  // no subscribers: nothing happens
    ev += Delegate<int>::Bind<&Listener::OnValue>(a);
    ev += Delegate<int>::Bind<&Listener::OnValue>(a);  // twice runs twice
    ev += Delegate<int>::Bind<&Listener::OnValue>(b);
    ev.Raise(1);
    EXPECT_EQ(j, (std::vector<std::string>{"a1", "a1", "b1"}));

    j.clear();
    // The list held a, a, b; taking one a away leaves a, b, so Raise(2) writes "a2" and "b2".
    ev -= Delegate<int>::Bind<&Listener::OnValue>(a);  // removes one of the two
    ev.Raise(2);
    EXPECT_EQ(j, (std::vector<std::string>{"a2", "b2"}));

    // A subscriber added during a raise runs from the next raise on.
    j.clear();
    ev.Clear();
    ev += Delegate<int>::Bind<&Listener::AddOther>(a);
    ev.Raise(3);
    // A raise that walked the live list would reach the new OnValue entry and write "a3" as well.
    EXPECT_EQ(j, (std::vector<std::string>{"a-adds"}));

    // Removing itself during a raise does not skip the next one in line.
    j.clear();
    ev.Clear();
    ev += Delegate<int>::Bind<&Listener::RemoveSelf>(a);
    ev += Delegate<int>::Bind<&Listener::OnValue>(b);
    ev.Raise(4);
    // The second raise shows that the removal took effect: only b answers with "b5".
    ev.Raise(5);
    EXPECT_EQ(j, (std::vector<std::string>{"a-self4", "b4", "b5"}));
}

TEST_F(CoreTest, DestroyedSubscriberIsSkipped) {
    Event<int> ev;
    GameObject* go = GameObject::Create("a");
    ev += Delegate<int>::Bind<&Listener::OnValue>(go->AddComponent<Listener>(&j, "a"));
    Destroy(go);
    // The frame carries the destruction through, while the delegate stays subscribed and the raise
    // must pass over it.
    FrameLoop::RunFrame(0.0f);
    ev.Raise(1);
    EXPECT_TRUE(j.empty());
}

TEST(DelegateTest, EqualityIsObjectAndMethod) {
    std::vector<std::string> j;
    // These listeners sit on the stack without a GameObject, which is enough here because their
    // delegates are compared and never called.
    Listener x(&j, "x"), y(&j, "y");
    EXPECT_EQ(Delegate<int>::Bind<&Listener::OnValue>(&x), Delegate<int>::Bind<&Listener::OnValue>(&x));
    EXPECT_FALSE(Delegate<int>::Bind<&Listener::OnValue>(&x) == Delegate<int>::Bind<&Listener::OnValue>(&y));
    EXPECT_FALSE(Delegate<int>::Bind<&Listener::OnValue>(&x) == Delegate<int>::Bind<&Listener::AddOther>(&x));
    // The lambda captures the local journal by reference, so the delegate must not be called after
    // the journal is gone.
    auto f = Delegate<int>::From([&](int v) { j.push_back(std::to_string(v)); });
    EXPECT_EQ(f, f);
    f(9);
    EXPECT_EQ(j.back(), "9");
}

}  // namespace
