// A clean engine for touch tests: an orthographic camera where one world unit is one pixel, a
// tracker, targets by screen rectangle, frames fed by hand, and a journal of the events raised.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "input/DragObserver.h"
#include "input/ObserverCollider.h"

#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine({engine::Physics::Install}); }
    void TearDown() override { testsupport::TearDownEngine(); }

    // Camera at z = -10 looking along +z; screen pixel (640, 360) is the world origin, 1 unit = 1 px.
    engine::Camera* MakeCamera(float orthographicSize = 360.0f) {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->transform().SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = orthographicSize;
        return cam;
    }

    courier::DragObserver* MakeTracker(bool usePhysics = false, engine::Camera* cam = nullptr) {
        if (!cam) cam = MakeCamera();
        engine::GameObject* go = engine::GameObject::Create("DragObserver");
        auto* t = go->AddComponent<courier::DragObserver>();
        t->Cam = cam;
        t->UsePhysics = usePhysics;
        tracker = t;
        return t;
    }

    // World position of a screen pixel under MakeCamera's default view.
    static engine::Vector3 World(float px, float py, float z = 0) { return {px - 640.0f, py - 360.0f, z}; }

    // A registered target whose box covers the screen rectangle [x0, x0+w) x [y0, y0+h).
    courier::ObserverCollider* MakeTarget(const std::string& name, float x0, float y0, float w, float h, float z = 0,
                                          int layer = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(World(x0 + w / 2, y0 + h / 2, z));
        return go->AddComponent<courier::ObserverCollider>(engine::Vector3(w, h, 0), engine::Vector3(0));
    }

    // A target found only by physics rays: an empty touch box and a box collider `depth` deep.
    courier::ObserverCollider* MakePhysicsTarget(const std::string& name, float x0, float y0, float w, float h,
                                                 float z, float depth = 2, int layer = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(World(x0 + w / 2, y0 + h / 2, z));
        go->AddComponent<engine::BoxCollider>(engine::Vector3(0), engine::Vector3(w, h, depth));
        return go->AddComponent<courier::ObserverCollider>();
    }

    // One frame: the input of the frame is fed after BeginFrame, as devices do.
    void Frame(const std::function<void()>& feed = {}) {
        engine::Input::BeginFrame();
        if (feed) feed();
        engine::FrameLoop::RunFrame(1.0f / 60.0f);
    }
    void Down(int id, float x, float y) { Frame([&] { engine::Input::FeedTouchDown(id, {x, y}); }); }
    void Move(int id, float x, float y) { Frame([&] { engine::Input::FeedTouchMove(id, {x, y}); }); }
    void Up(int id) { Frame([&] { engine::Input::FeedTouchUp(id); }); }

    // Records "<object>:<event>" for a target's five tracker events, "NC:<event>" for the tracker's.
    void Watch(courier::ObserverCollider* t) {
        const std::string n = t->gameObject().name();
        auto add = [&](courier::ObserverColliderTouchEvent& e, const char* what) {
            e += courier::ObserverColliderTouchEventHandler::From(
                [this, n, what](courier::ObserverTouch& touch) {
                    journal.push_back(n + ":" + what);
                    touches.push_back(&touch);
                },
                nullptr);
        };
        add(t->TouchDown, "TouchDown");
        add(t->BeginMove, "BeginMove");
        add(t->Moving, "Moving");
        add(t->EndMove, "EndMove");
        add(t->TouchUp, "TouchUp");
    }
    void WatchNC(courier::DragObserver* d) {
        auto add = [&](courier::ObserverColliderTouchEvent& e, const char* what) {
            e += courier::ObserverColliderTouchEventHandler::From(
                [this, what](courier::ObserverTouch& touch) {
                    journal.push_back(std::string("NC:") + what);
                    touches.push_back(&touch);
                },
                nullptr);
        };
        add(d->NCTouchDown, "NCTouchDown");
        add(d->NCBeginMove, "NCBeginMove");
        add(d->NCMoving, "NCMoving");
        add(d->NCEndMove, "NCEndMove");
        add(d->NCTouchUp, "NCTouchUp");
    }

    courier::DragObserver* tracker = nullptr;
    std::vector<std::string> journal;
    std::vector<courier::ObserverTouch*> touches;  // the record each journal entry was raised with
};
