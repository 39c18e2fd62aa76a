// After warm-up, a frame of a 1,000-object scene with no changes allocates nothing.
#include "CoreFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocs{0};
}

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {
struct Busy : Component {
    float v = 0;
    void Update() override { v += Time::deltaTime; }
    void FixedUpdate() override { v -= Time::deltaTime; }
};
}  // namespace

TEST_F(CoreTest, SteadyFrameAllocatesNothing) {
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<Busy>();
        go->transform().SetLocalPosition({float(i), 0, 0});
    }
    FrameLoop::AddHook(FramePhase::Render, [] {});
    FrameLoop::RunFrames(5);
    const long before = g_allocs.load();
    FrameLoop::RunFrames(60);
    EXPECT_EQ(g_allocs.load() - before, 0);
}
