// EventDispatcher: duplicates, order, parameters, and listeners that come and go during a dispatch.
#include "input/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using courier::EventDispatcher;
using courier::EventDispatcherParameterError;

namespace {

// A listener object whose one method runs whatever the test gives it and notes its name.
struct Spy {
    std::string name;
    // Not owned. It must be set before Call runs, and all spies of a test share it, which is what
    // makes the order between them visible.
    std::vector<std::string>* journal = nullptr;
    std::function<void()> then;
    void Call() {
        journal->push_back(name);
        // A copy: the action may replace itself.
        if (const auto f = then) f();
    }
    // Binds this object's address, so an attached spy must not move. Each call builds a new
    // listener that equals the earlier ones, which is why a later L() can remove what a former L()
    // attached.
    EventDispatcher::Listener L() { return EventDispatcher::Listener::Bind<&Spy::Call>(this); }
};

// Keeps the dispatcher, its spies and their shared journal together, so a case can change the
// listeners from inside a dispatch and then compare the order of calls.
class DispatcherTest : public ::testing::Test {
public:  // the cases below reach in through a reference
    // Spies a, b, c, d attached in that order.
    void SetUp() override {
        spies.reserve(8);  // listeners point into it; later spies must not move the first ones
        for (const char* n : {"a", "b", "c", "d"}) spies.push_back(Spy{n, &journal, {}});
        for (Spy& s : spies) evt += s.L();
    }
    // Finds a spy by its place in the vector: 'c' - 'a' = 2. It works only while the spies stand
    // in the order SetUp gave them.
    Spy& S(char n) { return spies[static_cast<std::size_t>(n - 'a')]; }
    // Clears the journal first, so the result holds this dispatch alone, along with any nested one
    // a listener starts.
    std::vector<std::string> Run() {
        journal.clear();
        evt.Dispatch();
        return journal;
    }
    using J = std::vector<std::string>;

    EventDispatcher evt;
    std::vector<Spy> spies;
    J journal;
};

TEST_F(DispatcherTest, AttachingTheSameListenerTwiceKeepsOneEntry) {
    EventDispatcher e;
    Spy s{"s", &journal, {}};
    e.AttachListener(s.L());
    // The second attachment goes through operator+ and assignment, so the copied list has to
    // refuse the duplicate as well.
    e = e + s.L();
    EXPECT_EQ(e.ToString(), "[EventsDispatcher] 1");
    EXPECT_TRUE(e.HasListener(s.L()));
    e.Dispatch();
    EXPECT_EQ(journal, J{"s"});
    e -= s.L();
    EXPECT_FALSE(e.HasListener(s.L()));
    EXPECT_EQ(e.ToString(), "[EventsDispatcher] 0");
}

TEST_F(DispatcherTest, TheSameMethodOnTwoObjectsIsTwoListeners) {
    EXPECT_FALSE(S('a').L() == S('b').L());
    EXPECT_TRUE(S('a').L() == S('a').L());
    EXPECT_EQ(Run(), (J{"a", "b", "c", "d"}));
}

// A listener bound through a derived class's pointer is the one bound through the base's.
TEST_F(DispatcherTest, TheSameMethodThroughADerivedPointerIsTheSameListener) {
    // Adds nothing to Spy; only the static type of the pointer handed to Bind differs between the
    // two listeners below.
    struct Loud : Spy {};
    Loud loud;
    loud.name = "loud";
    loud.journal = &journal;
    const auto viaBase = EventDispatcher::Listener::Bind<&Spy::Call>(static_cast<Spy*>(&loud));
    const auto viaDerived = EventDispatcher::Listener::Bind<&Spy::Call>(&loud);
    EXPECT_TRUE(viaBase == viaDerived);
    EventDispatcher e;
    e += viaBase;
    // Counts as a duplicate of viaBase, hence the single "loud" in the journal, and removing
    // either form removes the one entry.
    e += viaDerived;
    e.Dispatch();
    EXPECT_EQ(journal, J{"loud"});
    e -= viaDerived;
    EXPECT_FALSE(e.HasListener(viaBase));
}

TEST_F(DispatcherTest, ListenersThatLeaveOrArriveDuringADispatch) {
    // `first` is the journal of a dispatch with the arranged actions in place, `second` that of a
    // later dispatch with the actions cleared.
    struct Case {
        const char* what;
        // Takes the fixture as an argument and looks spies up by name when it runs, because the
        // loop below rebuilds them for each case. The inner lambdas capture the fixture itself
        // through `t`, so they stay valid after arrange returns.
        std::function<void(DispatcherTest&)> arrange;
        J first;
        J second;
    };
    const std::vector<Case> cases = {
        {"one removes itself: all called once, the others next time",
         [](DispatcherTest& t) { t.S('b').then = [&t] { t.evt.RemoveListener(t.S('b').L()); }; },
         {"a", "b", "c", "d"}, {"a", "c", "d"}},
        {"one removes an earlier one: the next in line still follows",
         [](DispatcherTest& t) { t.S('c').then = [&t] { t.evt -= t.S('a').L(); }; },
         {"a", "b", "c", "d"}, {"b", "c", "d"}},
        {"one removes a later one not reached yet: it is skipped and nobody runs twice",
         [](DispatcherTest& t) { t.S('a').then = [&t] { t.evt -= t.S('c').L(); }; },
         {"a", "b", "d"}, {"a", "b", "d"}},
        {"one attaches a new listener: it runs from the next dispatch on",
         [](DispatcherTest& t) {
             t.S('b').then = [&t] {
                 // The size check keeps a repeated call from adding another spy. The push happens
                 // while b is running, so it relies on the capacity reserved in SetUp: a
                 // reallocation would move b and the other bound spies.
                 if (t.spies.size() == 4) t.spies.push_back(Spy{"e", &t.journal, {}});
                 t.evt += t.spies[4].L();
             };
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d", "e"}},
        {"one attaches then removes a newcomer: the rest are untouched",
         [](DispatcherTest& t) {
             t.spies.push_back(Spy{"e", &t.journal, {}});
             t.S('b').then = [&t] {
                 t.evt += t.spies[4].L();
                 t.evt -= t.spies[4].L();
             };
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"removing one that is not attached changes nothing",
         [](DispatcherTest& t) {
             // Spy x is created but never attached, so the removal finds no entry to take out.
             t.spies.push_back(Spy{"x", &t.journal, {}});
             t.S('b').then = [&t] { t.evt -= t.spies[4].L(); };
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"the last one removes every listener",
         [](DispatcherTest& t) {
             // Spy d runs last, so all four names are already in the journal when the list is
             // emptied; the second dispatch has nobody left to call.
             t.S('d').then = [&t] {
                 for (char n : {'a', 'b', 'c', 'd'}) t.evt -= t.S(n).L();
             };
         },
         {"a", "b", "c", "d"}, {}},
        {"a listener dispatches again once: the inner run visits all, the outer one goes on",
         [](DispatcherTest& t) {
             // The action clears itself before dispatching again, or the inner run would reach b
             // and recurse without end. The outer run logs a and b, the inner one a, b, c, d, and
             // the outer one then finishes with c and d.
             t.S('b').then = [&t] {
                 t.S('b').then = nullptr;
                 t.evt.Dispatch();
             };
         },
         {"a", "b", "a", "b", "c", "d", "c", "d"}, {"a", "b", "c", "d"}},
        {"a nested dispatch removes the outer's current listener",
         [](DispatcherTest& t) {
             t.S('b').then = [&t] {
                 t.S('b').then = nullptr;
                 // Runs in the inner dispatch while the outer one is still inside b. Removing b
                 // there shifts the later entries, yet the outer run must still go on with c,
                 // neither skipping nor repeating it.
                 t.S('c').then = [&t] {
                     t.S('c').then = nullptr;
                     t.evt -= t.S('b').L();
                 };
                 t.evt.Dispatch();
             };
         },
         {"a", "b", "a", "b", "c", "d", "c", "d"}, {"a", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        // The framework has already run SetUp once, so the old spies and the old dispatcher both
        // go before it runs again. The old listeners point at destroyed spies at this moment, so
        // nothing may be dispatched until the dispatcher is replaced.
        spies.clear();
        evt = EventDispatcher();
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(Run(), c.first);
        // With the actions gone, the second run shows only which listeners the first one left
        // attached, and in what order.
        for (Spy& s : spies) s.then = nullptr;
        EXPECT_EQ(Run(), c.second);
        EXPECT_FALSE(evt.dispatching());
    }
}

// Adds up the arguments instead of counting calls, so a total of 5 shows both that the function
// ran and that it got the value.
int freeCalls = 0;
void FreeListener(int v) { freeCalls += v; }

TEST(DispatcherParameters, ListenersGetTheListInOrder) {
    EventDispatcher e;
    std::vector<std::string> seen;
    struct Typed {
        std::vector<std::string>* seen;
        void Two(int a, const std::string& b) { seen->push_back(std::to_string(a) + b); }
    } typed{&seen};
    e += EventDispatcher::Listener::Bind<&Typed::Two>(&typed);
    // A callable made with From receives the whole list, while a bound method gets its elements as
    // separate typed arguments.
    e += EventDispatcher::Listener::From([&](EventDispatcher::Parameters p) {
        seen.push_back("n=" + std::to_string(p.size()));
    });
    // The text is wrapped in std::string because std::any keeps the exact type: a bare literal
    // would be held as a const char*.
    const std::any list[2] = {7, std::string("x")};
    e.Dispatch(EventDispatcher::Parameters(list));
    EXPECT_EQ(seen, (std::vector<std::string>{"7x", "n=2"}));

    EventDispatcher one;
    one += EventDispatcher::Listener::Bind<&FreeListener>();
    one.Dispatch(5);
    EXPECT_EQ(freeCalls, 5);
}

TEST(DispatcherParameters, AListenerThatCantTakeTheListStopsTheDispatchAndTellsTheCaller) {
    EventDispatcher e;
    // Counts calls of the listener behind the refusing one; it stays 0 as long as the exception
    // ends the dispatch.
    int after = 0;
    struct NeedsInt {
        void Take(int) {}
    } needsInt;
    e += EventDispatcher::Listener::Bind<&NeedsInt::Take>(&needsInt);
    e += EventDispatcher::Listener::From([&](EventDispatcher::Parameters) { ++after; });
    EXPECT_THROW(e.Dispatch(), EventDispatcherParameterError);            // too few
    EXPECT_THROW(e.Dispatch(std::string("7")), EventDispatcherParameterError);  // wrong type
    EXPECT_EQ(after, 0);
    // The dispatching state must be undone on the exception path too, not only after a normal
    // return.
    EXPECT_FALSE(e.dispatching());
    e.Dispatch(3);  // the dispatcher is still sound
    EXPECT_EQ(after, 1);
}

TEST(DispatcherParameters, ACallableListenerIsTheSameOnlyAsItsCopies) {
    EventDispatcher e;
    int calls = 0;
    // Both lambdas have the same text, but each From call makes a listener with its own identity.
    // Attaching l twice leaves one entry and other adds a second, so one dispatch gives 2 calls.
    const auto l = EventDispatcher::Listener::From([&](EventDispatcher::Parameters) { ++calls; });
    const auto other = EventDispatcher::Listener::From([&](EventDispatcher::Parameters) { ++calls; });
    e += l;
    e += l;
    e += other;
    e.Dispatch();
    EXPECT_EQ(calls, 2);
    e -= l;
    EXPECT_TRUE(e.HasListener(other));
    EXPECT_FALSE(e.HasListener(l));
}

}  // namespace

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace {

// Counts through a pointer to the test's own integer, so the count can still be read after the
// component is gone.
struct Owner : engine::Component {
    explicit Owner(int* c) : calls(c) {}
    int* calls;
    void Call() { ++*calls; }
};

TEST(DispatcherLifetime, AListenerWhoseObjectIsDestroyedIsSkipped) {
    engine::SceneManager::Reset();
    int calls = 0;
    auto* o = engine::GameObject::Create("fade")->AddComponent<Owner>(&calls);
    EventDispatcher e;
    e += EventDispatcher::Listener::Bind<&Owner::Call>(o);
    e.Dispatch();
    EXPECT_EQ(calls, 1);
    engine::Destroy(o);
    engine::FrameLoop::RunFrames(1);  // destroyed at the end of the frame
    // The listener was never removed by hand, so the dispatcher has to notice by itself that the
    // bound component no longer exists.
    e.Dispatch();
    EXPECT_EQ(calls, 1);
    engine::SceneManager::Reset();
}

}  // namespace
