// A clean engine and physics world for each test, with helpers that build common scenes.
#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CompoundCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// Gives each test a fresh engine with physics installed and takes it down again afterwards. A test
// builds its scene through the static helpers, moves the simulation on with Steps, and then reads
// the outcome from queries, the log or the journal j. ContactProbe is the link between callbacks
// and journal: it is handed a pointer to a list of strings and appends one line per contact, so a
// test can compare the order of events as plain text.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine({engine::Physics::Install}); }
    void TearDown() override { testsupport::TearDownEngine(); }

    static void Steps(int n) {
        // Steps physics directly with a fixed 0.02 s and leaves the frame loop out, so 50 steps
        // make one simulated second.
        for (int i = 0; i < n; ++i) engine::Physics::Step(0.02f);
    }

    static engine::GameObject* Box(const std::string& name, const engine::Vector3& pos,
                                   const engine::Vector3& size = engine::Vector3(1),
                                   engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        // The parent is already attached here, and pos is still a world position, not an offset
        // from the parent.
        go->transform().SetPosition(pos);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }

    static engine::Rigidbody* DynamicBox(const std::string& name, const engine::Vector3& pos, float mass = 1.0f,
                                         const engine::Vector3& size = engine::Vector3(1)) {
        engine::GameObject* go = Box(name, pos, size);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    // A flat square of two triangles at height y, 2·half wide.
    static engine::GameObject* Ground(float half = 50.0f, float y = 0.0f, const std::string& name = "ground") {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* mc = go->AddComponent<engine::MeshCollider>();
        // Both triangles are wound so that their front faces up: (v2 - v0) x (v1 - v0) points
        // along +y. Rays from above rely on that for an upward normal.
        mc->SetMesh({{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}}, {0, 2, 1, 0, 3, 2});
        return go;
    }

    // Outlives the scene's teardown, which still raises exits into it.
    std::vector<std::string> j;

    static int LogCount(std::string_view text) {
        int n = 0;
        // Counts matching lines, so a line that holds the text twice still adds one.
        for (const auto& line : engine::Log::History()) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

// Writes every contact callback it receives as "<receiver>: enter|exit|collide <other>".
class ContactProbe : public engine::Component {
public:
    explicit ContactProbe(std::vector<std::string>* journal) : journal_(journal) {}
    void OnTriggerEnter(engine::Collider& other) override { Note("enter", other.gameObject().name()); }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other.gameObject().name()); }
    void OnCollisionEnter(engine::Collision& c) override {
        Note("collide", c.gameObject()->name());
        // Keeps a copy for the test to look at after the callback has returned. Trigger callbacks
        // leave it as it was.
        last = c;
    }
    engine::Collision last;

private:
    void Note(const char* what, const std::string& other) {
        journal_->push_back(gameObject().name() + ": " + what + " " + other);
    }
    // Not owned. The list has to outlive the probe, since exits can still arrive while the scene
    // is torn down.
    std::vector<std::string>* journal_;
};
