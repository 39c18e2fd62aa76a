// A clean engine for each test: no scene, no hooks, the clock at zero, a quiet log.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
    }
    void TearDown() override { testsupport::TearDownEngine(); }
    // Outlives the scene's teardown, which still writes OnDisable/OnDestroy into it.
    std::vector<std::string> j;
};

// Records every hook it receives as "name:Hook" into a shared journal.
class Probe : public engine::Component {
public:
    explicit Probe(std::vector<std::string>* journal, std::string label = "")
        : journal_(journal), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        journal_->push_back((label_.empty() ? gameObject().name() : label_) + ":" + hook);
    }
    std::vector<std::string>* journal_;
    std::string label_;
};
