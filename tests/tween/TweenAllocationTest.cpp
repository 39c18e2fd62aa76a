// Running tweens of every kind allocate nothing per frame once started.
#include "TweenFixture.h"

#include "engine/render/MeshRenderer.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocs{0};
}

// Every plain form is replaced, nothrow included (std::stable_sort uses it), so no block is freed by a
// different allocator than the one that made it.
void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;

TEST_F(TweenTest, RunningTweensAllocateNothingPerFrame) {
    float sink = 0;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<MeshRenderer>(Material::Create("Unlit/Transparent"));
        TweenArgs loop = Linear(0.5f + 0.01f * static_cast<float>(i));
        loop.pingPong = true;
        loop.ignoreTimeScale = (i % 2) == 0;
        Tween::MoveTo(go, TweenAxis::Z, -79.0f, loop);
        Tween::ScaleTo(go, TweenAxis::Y, 2.0f, loop);
        Tween::RotateBy(go, TweenAxis::Y, 360.0f, loop);
        Tween::FadeTo(go, 0.0f, loop);
        Tween::ValueTo(go, 0, 1, [&sink](float v) { sink += v; }, loop);
    }
    FrameLoop::RunFrames(5);
    const long before = g_allocs.load();
    FrameLoop::RunFrames(120);
    EXPECT_EQ(g_allocs.load() - before, 0);
    EXPECT_EQ(Tween::Count(), 200);
    EXPECT_GT(sink, 0.0f);
}
