// Every test executable runs on an engine: a quiet one made before the first test and freed after
// the last. Fixtures replace it with a fresh one of their own.
#include "engine/core/Engine.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

namespace {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { testsupport::ResetEngine(); }
    void TearDown() override { engine::Engine::Stop(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
