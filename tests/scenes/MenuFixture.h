// The menus under test: the scenes built from their registered builders, played through the
// scripted feed's object commands (tap, press, release, key-down) on the virtual clock, with the
// local game services in memory and the browser replaced by a list of opened addresses.
#pragma once

#include "tests/scenes/SceneFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/device/ScriptedFeed.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/GameServices.h"
#include "engine/services/ads/Ads.h"
#include "game/CommonFunctions.h"
#include "game/PrefKeys.h"
#include "game/carselection.h"
#include "game/menu.h"
#include "game/showMyAds.h"

#include <memory>
#include <string>
#include <vector>

class MenuTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::ObjectCommands::Register();
        engine::GameServices::Close();  // a fresh local service, in memory
        engine::GameServices::Install();
        engine::AudioListener::Reset();
        engine::Ads::Reset();
        engine::Ads::Install();
        engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Just before a requested load replaces the scene: was its loading panel up?
        engine::FrameLoop::AddHook(engine::FramePhase::GUI, [this] {
            if (engine::SceneManager::loadPending()) panelAtLoad.push_back(Active("popupLoading"));
        }, 1000);
    }
    void TearDown() override {
        if (feed_) feed_->Shutdown();
        feed_.reset();
        SceneTest::TearDown();
        engine::ObjectCommands::Reset();
        engine::GameServices::Close();
        engine::Application::SetUrlOpener(nullptr);
        engine::Ads::Reset();
        engine::AudioListener::Reset();
    }

    // The menu's first arrival shows the promotion panel over the middle; the player closes it.
    static constexpr const char* kClosePromotion = "wait 0.4\ntap btnCloseAds\nwait 0.4\n";

    // Runs a script until it ends; a failing line fails the test.
    void Run(const std::string& script, float maxSeconds = 30.0f) {
        const std::string failure = Try(script, maxSeconds);
        ASSERT_EQ(failure, "");
    }
    // The same, returning the failing line's message ("" when every line ran).
    std::string Try(const std::string& script, float maxSeconds = 30.0f) {
        if (feed_) feed_->Shutdown();
        feed_ = std::make_unique<engine::ScriptedFeed>();
        std::string error;
        if (!feed_->LoadText(script, "menus", error)) return error;
        feed_->Install();
        for (int f = 0; f < static_cast<int>(maxSeconds * 60.0f) && !feed_->finished(); ++f)
            engine::FrameLoop::RunFrame(1.0f / 60.0f);
        if (feed_->failed()) return feed_->failure();
        return feed_->finished() ? "" : "the script did not end in " + std::to_string(maxSeconds) + " s";
    }

    // A scene built and started, a frame on.
    static void Arrive(const char* scene) {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        Frames(2);
    }

    static courier::menu* Menu() {
        engine::GameObject* go = Object("scriptObject");
        return go ? go->GetComponent<courier::menu>() : nullptr;
    }
    static courier::carselection* Selection() {
        engine::GameObject* go = Object("Main Camera");
        return go ? go->GetComponent<courier::carselection>() : nullptr;
    }
    static bool Active(const std::string& path) {
        engine::GameObject* go = Object(path);
        return go && go->activeInHierarchy();
    }
    // Whether the button's touch box can be hit (the collider switch).
    static bool Live(const std::string& path) {
        engine::GameObject* go = Object(path);
        const auto* box = go ? go->GetComponent<engine::BoxCollider>() : nullptr;
        return box && box->enabled();
    }
    static engine::Vector3 ScaleOf(const std::string& path) {
        engine::GameObject* go = Object(path);
        return go ? go->transform().localScale() : engine::Vector3(-1);
    }
    static const engine::Material* FaceOf(const std::string& path) {
        engine::GameObject* go = Object(path);
        auto* r = go ? go->GetComponent<engine::MeshRenderer>() : nullptr;
        return r ? r->sharedMaterial().get() : nullptr;
    }

    std::vector<std::string> opened;
    // One entry per scene change a screen asked for: whether its loading panel showed.
    std::vector<bool> panelAtLoad;

private:
    std::unique_ptr<engine::ScriptedFeed> feed_;
};
