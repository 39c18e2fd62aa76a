// The driving screen under test: built from its registered builder with chosen settings, touched
// through the scripted touch layer, stepped on the virtual clock.
#pragma once

#include "tests/game/GameFixture.h"

#include "engine/device/ObjectCommands.h"
#include <filesystem>
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/menu.h"
#include "scenes/Scenes.h"

#include <deque>

class SceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        courier::RegisterScenes();
        // Touches queued by the test land after the frame's BeginFrame, as a device's would.
        engine::FrameLoop::AddHook(engine::FramePhase::PollInput, [this] {
            while (!feed_.empty()) {
                feed_.front()();
                feed_.pop_front();
            }
        });
    }

    // "gameplay" with the stored control mode and side (-1 leaves a setting unwritten), two frames on.
    void Gameplay(int mode = 2, int side = 0) {
        if (mode >= 0) engine::PlayerPrefs::SetInt("GameControl", mode);
        if (side >= 0) engine::PlayerPrefs::SetInt("GameControlSide", side);
        engine::SceneManager::LoadSceneNow("gameplay");
        Bind();
        Frames(2);
    }

    // After a load, the chosen vehicle rather than Player0.
    void BindChosen() {
        Bind();
        vehicle = hud && hud->objCar ? &hud->objCar->gameObject() : vehicle;
        car = vehicle ? vehicle->GetComponent<courier::Car>() : nullptr;
        body = vehicle ? vehicle->GetComponent<engine::Rigidbody>() : nullptr;
    }

    static void Frames(int n) { engine::FrameLoop::RunFrames(n); }

    // The middle of an object's rectangle on the screen.
    static engine::Vector2 Centre(const std::string& path) {
        engine::Rect r;
        std::string why;
        EXPECT_TRUE(engine::ObjectCommands::ScreenRect(path, r, why)) << why;
        return r.center();
    }

    // A finger lands on the object this frame (and stays).
    void Press(const std::string& path, int finger = 1) {
        const engine::Vector2 at = Centre(path);
        feed_.push_back([finger, at] { engine::Input::FeedTouchDown(finger, at); });
        Frames(1);
    }
    void Release(int finger = 1) {
        feed_.push_back([finger] { engine::Input::FeedTouchUp(finger); });
        Frames(1);
    }
    // Down, one frame, up, and a frame for the zero-second feedback tween.
    void Tap(const std::string& path, int finger = 1) {
        Press(path, finger);
        Release(finger);
        Frames(1);
    }
    void FeedNow(std::function<void()> f) { feed_.push_back(std::move(f)); }

    static engine::GameObject* Object(const std::string& path) { return engine::GameObject::Find(path); }
    static engine::Transform* Hud(const char* child) {
        engine::GameObject* ui = engine::GameObject::Find("controlsUI");
        return ui ? ui->transform().Find(child) : nullptr;
    }
    static std::shared_ptr<engine::Material> SharedMaterialOf(engine::Transform* t) {
        auto* r = t ? t->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
        return r ? r->sharedMaterial() : nullptr;
    }

private:
    std::deque<std::function<void()>> feed_;
};
