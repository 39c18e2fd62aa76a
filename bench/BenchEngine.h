// A benchmark executable's engine: a quiet fresh one for as long as this object lives.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bench {

class BenchEngine {
public:
    static void Quiet() { engine::Log::SetEcho(false); }

    BenchEngine() { engine::Engine::Start({Quiet}); }
    ~BenchEngine() { engine::Engine::Stop(); }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;
};

}  // namespace bench
