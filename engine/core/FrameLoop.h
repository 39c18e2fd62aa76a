// One frame of the engine, in its fixed phase order, with hooks the subsystems plug into.
#pragma once

#include <functional>

namespace engine {

enum class FramePhase {
    PollInput,     // devices or the scripted feed into Input
    PhysicsStep,   // once per fixed step, after FixedUpdate: the physics world and its callbacks
    Tweens,        // after Update
    Render,        // after LateUpdate: every camera by depth
    GUI,           // around OnGUI (the GUI pass begins before and ends after)
    EndOfFrame,    // after destroys and scene loads: store commit, audio clock
};

class FrameLoop {
public:
    using Hook = std::function<void()>;

    // Lower order runs first within a phase. Returns an id for RemoveHook.
    static int AddHook(FramePhase phase, Hook hook, int order = 0);
    static void RemoveHook(int id);
    static void ClearHooks();

    // Runs one frame that took `unscaledDelta` seconds (wall or virtual). While the app is paused
    // (Application::Pause) only the input phase runs and the real clock advances.
    static void RunFrame(float unscaledDelta);
    // Frames of the virtual clock, 1/60 s each by default.
    static void RunFrames(int frames, float frameTime = 1.0f / 60.0f);

    // Physics steps run since start-up (tests).
    static long fixedStepCount();
    // The next fixed step waits a whole step from now (a scene load: its first frame steps on the
    // same beat whatever the frames before it left over).
    static void RestartFixedSteps();
    // Delivers OnApplicationPause to every active, enabled component.
    static void SendApplicationPause(bool paused);

private:
    // Fixed steps to the end of the frame, after the input phase.
    static void RunRestOfFrame(float unscaledDelta);
};

}  // namespace engine
