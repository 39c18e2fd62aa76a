// A clean engine for each game test (physics, tweens, input, a store in a temp dir, reset class-wide
// values) and a flat-ground rig with one vehicle and the objects the car looks up.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/FreshStart.h"
#include "game/PlayerDriver.h"
#include "game/SharedState.h"
#include "game/SteeringControl.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "scenes/VehicleFactory.h"
#include "tests/support/EngineReset.h"
#include "vehicle/Car.h"
#include "vehicle/Wheel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        courier::StartFresh({testsupport::Quiet, engine::Input::Install, engine::Physics::Install, engine::Tween::Install});
        // Keys queued by the test reach Input after its BeginFrame, as a device's would.
        engine::FrameLoop::AddHook(engine::FramePhase::PollInput, [this] {
            for (auto [k, down] : keys_) engine::Input::FeedKey(k, down);
            keys_.clear();
        });

        std::string tmpl = (std::filesystem::temp_directory_path() / "courier-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dataDir_ = tmpl;
        engine::PlayerPrefs::Open(dataDir_);
    }

    void TearDown() override {
        // The scene goes while the store is still open: OnDestroy handlers may write settings.
        courier::StartFresh({testsupport::Quiet});
        engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Builds a scene through a registered builder, so every field is set before Awake runs.
    static void Load(std::function<void()> builder) {
        engine::SceneManager::Register("fixture", std::move(builder));
        engine::SceneManager::LoadSceneNow("fixture");
    }

    // A flat square of static triangle mesh at height y.
    static engine::GameObject* FlatGround(float half = 400.0f, float y = 0.0f) {
        engine::GameObject* go = engine::GameObject::Create("Ground");
        go->AddComponent<engine::MeshCollider>()->SetMesh(
            {{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}}, {0, 2, 1, 0, 3, 2});
        return go;
    }

    // "scriptObject", "controlsUI" and "controlsUI/btnSteering" with their components.
    static void Controllers() {
        engine::GameObject::Create("scriptObject")->AddComponent<courier::gameplay>();
        engine::GameObject* ui = engine::GameObject::Create("controlsUI");
        ui->AddComponent<courier::controls>();
        engine::GameObject::Create("btnSteering", &ui->transform())->AddComponent<courier::SteeringControl>();
    }

    // The rig: flat ground, the controllers and one vehicle of `tuning` resting on the ground at the origin.
    void Rig(const courier::VehicleTuning& tuning = courier::VehicleTuning{}, float height = 0.75f,
             std::function<void()> extra = nullptr) {
        Load([tuning, height, extra] {
            FlatGround();
            Controllers();
            courier::BuildVehicle(tuning, engine::Vector3(0, height, 0), 0.0f);
            if (extra) extra();
        });
        Bind();
    }

    // Looks the rig's objects up again (after a load).
    void Bind() {
        vehicle = engine::GameObject::Find("Player0");
        car = vehicle ? vehicle->GetComponent<courier::Car>() : nullptr;
        body = vehicle ? vehicle->GetComponent<engine::Rigidbody>() : nullptr;
        engine::GameObject* ui = engine::GameObject::Find("controlsUI");
        hud = ui ? ui->GetComponent<courier::controls>() : nullptr;
        engine::GameObject* st = engine::GameObject::Find("controlsUI/btnSteering");
        wheelUI = st ? st->GetComponent<courier::SteeringControl>() : nullptr;
        engine::GameObject* so = engine::GameObject::Find("scriptObject");
        level = so ? so->GetComponent<courier::gameplay>() : nullptr;
    }

    courier::Wheel* WheelAt(const char* mount) const {
        engine::Transform* t = vehicle->transform().Find(mount);
        return t ? t->gameObject().GetComponent<courier::Wheel>() : nullptr;
    }

    // Fed at the start of the next frame.
    void Key(engine::KeyCode k, bool down) { keys_.emplace_back(k, down); }

    static void Seconds(float s) { engine::FrameLoop::RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }

    static bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    // Forward speed of the vehicle along its own heading, units/s.
    float ForwardSpeed() const { return glm::dot(body->velocity(), vehicle->transform().forward()); }
    // Cosine of the tilt between the vehicle's up and world up.
    float Uprightness() const { return vehicle->transform().up().y; }

    static int LogCount(std::string_view text) {
        int n = 0;
        for (const auto& line : engine::Log::History()) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    engine::GameObject* vehicle = nullptr;
    courier::Car* car = nullptr;
    engine::Rigidbody* body = nullptr;
    courier::controls* hud = nullptr;
    courier::SteeringControl* wheelUI = nullptr;
    courier::gameplay* level = nullptr;

private:
    std::string dataDir_;
    std::vector<std::pair<engine::KeyCode, bool>> keys_;
};
