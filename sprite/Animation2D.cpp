// The sprite player's playback: play calls, stopping, ticking, the per-frame callback, pause, visibility.
#include "sprite/Animation2D.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "input/ObserverCollider.h"
#include "sprite/AnimationContainer.h"

#include <algorithm>
#include <cmath>

namespace courier {

namespace {
// Drives sprite playback: picks an event and frame of the asset, steps through the frames as time
// passes, and raises the player's events. The Play overloads that take an event fill in the
// missing start frame, period and flags and end in the four-argument one, which hands over to
// StartPlaying. That registers the player with AnimationContainer, whose per-frame Tick advances
// it until Stop removes it again. Stepping shares CurrentFrame, CurrentEvent and elapsedTime, and
// every index goes through CurrentFramePtr before it is shown. The quad needs a MeshFilter, so
// initialisation comes before frames are shown.
engine::Ref<Animation2D> FindPlayer(const engine::GameObject& go) {
    return engine::Ref<Animation2D>(go.GetComponent<Animation2D>());
}
}  // namespace

Animation2D::Animation2D() {
    colors.fill(engine::Color(0, 0, 0, 0));
    // Touch targets take their box from a sprite on their object; they learn of sprites from here.
    ObserverCollider::animationLookup = &FindPlayer;
}

// Copies the scene values only; period, flags, elapsed time and the quad keep the defaults from
// the class. The collider lookup needs no setting here, because any chain of copies starts at a
// default-constructed player that has set it.
Animation2D::Animation2D(const Animation2D& o)
    : Component(o), EventsAsset(o.EventsAsset), CurrentFrame(o.CurrentFrame), CurrentEvent(o.CurrentEvent),
      Autoplay(o.Autoplay), Winding(o.Winding), LocalTransform(o.LocalTransform), Interpolate(o.Interpolate),
      stayOnPosition(o.stayOnPosition), UserData(o.UserData) {
    colors.fill(engine::Color(0, 0, 0, 0));
}

// ---- properties ----

const Animation2DEvent* Animation2D::CurrentEventPtr() const {
    // The pointer leads into the asset's own vector, so it is good only while EventsAsset holds
    // that asset.
    if (!EventsAsset || CurrentEvent < 0 || CurrentEvent >= EventsAsset->eventCount()) return nullptr;
    return &EventsAsset->Events[static_cast<std::size_t>(CurrentEvent)];
}

const Animation2DFrame* Animation2D::CurrentFramePtr() const {
    const Animation2DEvent* e = CurrentEventPtr();
    if (!e || CurrentFrame < 0 || CurrentFrame >= e->frameCount()) return nullptr;
    return &e->Frames[static_cast<std::size_t>(CurrentFrame)];
}

const Animation2DFrame* Animation2D::NextFramePtr() const {
    const Animation2DEvent* e = CurrentEventPtr();
    // An empty event must leave here, since the clamp below needs an upper bound of at least 0.
    if (!e || e->Frames.empty()) return nullptr;
    // The last frame is its own successor, even in a looping event: with 4 frames and CurrentFrame
    // 3, clamp(4, 0, 3) gives 3.
    const int next = std::clamp(CurrentFrame + 1, 0, e->frameCount() - 1);
    return &e->Frames[static_cast<std::size_t>(next)];
}

bool Animation2D::CanInterpolate() const {
    // Tested first so that a player which does not interpolate never asks for the container, which
    // would create one.
    if (!Interpolate) return false;
    AnimationContainer* c = AnimationContainer::Instance();
    return c && c->AllowInterpolations;
}

// ---- play calls ----

void Animation2D::Play() { Play(CurrentEvent); }

void Animation2D::Play(std::int32_t evt) {
    const Animation2DEvent* e = EventsAsset && evt >= 0 && evt < EventsAsset->eventCount()
                                    ? &EventsAsset->Events[static_cast<std::size_t>(evt)]
                                    : nullptr;
    const AnimationFlags flags = e ? e->Flags : AnimationFlags::EVENT_ONCE;
    // Turns the event's rate into a period: 25 frames per second become 0.04 s. The fallback of 30
    // only keeps the division defined, as StartPlaying turns a missing event away.
    Play(evt, 1.0f / (e ? e->Fps : 30.0f), flags);
}

void Animation2D::Play(std::int32_t evt, float fps) {
    const Animation2DEvent* e = EventsAsset && evt >= 0 && evt < EventsAsset->eventCount()
                                    ? &EventsAsset->Events[static_cast<std::size_t>(evt)]
                                    : nullptr;
    Play(evt, fps, e ? e->Flags : AnimationFlags::EVENT_ONCE);
}

void Animation2D::Play(std::int32_t evt, AnimationFlags flags) {
    const Animation2DEvent* e = EventsAsset && evt >= 0 && evt < EventsAsset->eventCount()
                                    ? &EventsAsset->Events[static_cast<std::size_t>(evt)]
                                    : nullptr;
    Play(evt, 1.0f / (e ? e->Fps : 30.0f), flags);
}

void Animation2D::Play(std::int32_t evt, float fps, AnimationFlags flags) {
    const Animation2DEvent* e = EventsAsset && evt >= 0 && evt < EventsAsset->eventCount()
                                    ? &EventsAsset->Events[static_cast<std::size_t>(evt)]
                                    : nullptr;
    // Reverse playback starts at the last frame. For an event without frames this gives -1, which
    // StartPlaying rejects.
    const int start = e && HasFlag(flags, AnimationFlags::EVENT_REVERSE) ? e->frameCount() - 1 : 0;
    Play(evt, start, fps, flags);
}

void Animation2D::Play(std::int32_t evt, std::int32_t frame) {
    const Animation2DEvent* e = EventsAsset && evt >= 0 && evt < EventsAsset->eventCount()
                                    ? &EventsAsset->Events[static_cast<std::size_t>(evt)]
                                    : nullptr;
    // The given frame is used as it is, also in reverse, where playback counts down from it.
    Play(evt, frame, 1.0f / (e ? e->Fps : 30.0f), e ? e->Flags : AnimationFlags::EVENT_ONCE);
}

void Animation2D::Play(std::int32_t evt, std::int32_t frame, float fps, AnimationFlags flags) {
    // An interrupted playback ends without raising Finished. Stop also drops the per-frame
    // callback, so on a player that is already playing, SetEvent has to come after Play.
    if (isPlaying) Stop(false);
    CurrentFrame = frame;
    CurrentEvent = evt;
    currentFps = fps;
    currentFlags = flags;
    StartPlaying();
}

void Animation2D::PlayFromFrame(std::int32_t startFrame) {
    if (isPlaying) Stop(false);
    CurrentFrame = startFrame;
    StartPlaying();
}

void Animation2D::PlayFromFrameSafe(std::int32_t startFrame) {
    const Animation2DEvent* e = CurrentEventPtr();
    // The inner max keeps the upper bound at 0 for an event without frames, so the clamp stays
    // valid.
    const int last = e ? std::max(e->frameCount() - 1, 0) : 0;
    PlayFromFrame(std::clamp(startFrame, 0, last));
}

void Animation2D::StartPlaying() {
    // Nothing to show: an event or frame that does not exist is not played (and would not end).
    if (!CurrentFramePtr()) {
        // The indices keep the rejected values, while isPlaying stays false and Started is not
        // raised.
        engine::Log::Warning("[Animation2D] " + gameObject().name() + ": no frame " + std::to_string(CurrentFrame) +
                             " in event " + std::to_string(CurrentEvent) +
                             (EventsAsset ? " of " + EventsAsset->name : std::string(" (no EventsAsset)")) +
                             "; not played");
        return;
    }
    isPlaying = true;
    elapsedTime = 0;
    ShowCurrentFrame(CanInterpolate(), true);
    if (AnimationContainer* c = AnimationContainer::Instance()) c->AddAnimation2D(this);
    OnStarted();
}

// Everything is reset before Finished is raised, so a listener may start a new playback or set a
// new callback without this call undoing it.
void Animation2D::Stop(bool SendSignal) {
    isPlaying = false;
    if (AnimationContainer* c = AnimationContainer::Instance()) c->RemoveAnimation2D(this);
    ClearEvent();
    if (SendSignal) OnFinished();
}

// ---- frames shown by callers ----

void Animation2D::SetFrame(std::int32_t frame, bool SendSignal) {
    // The index is stored even when no such frame exists; the quad then keeps what it showed and
    // FrameChanged is not raised.
    CurrentFrame = frame;
    if (const Animation2DFrame* f = CurrentFramePtr()) SetFrame(*f, SendSignal);
}

void Animation2D::SetFrame() {
    if (const Animation2DFrame* f = CurrentFramePtr()) SetFrame(*f, false);
}

void Animation2D::SetFrame(std::int32_t evt, std::int32_t frame, bool sendSignal) {
    CurrentEvent = evt;
    SetFrame(frame, sendSignal);
}

void Animation2D::SetEvent(std::int32_t frameNo, Animation2DEventHandler handler) {
    eventFrame = frameNo;
    eventHandler = std::move(handler);
}

void Animation2D::ClearEvent() {
    eventFrame = -100;
    eventHandler = Animation2DEventHandler();
}

const Animation2DFrame* Animation2D::GetCurrentFrameSafe() {
    if (!EventsAsset) return nullptr;
    // With no events the bound becomes 0 rather than -1; CurrentEventPtr then gives none, and so
    // does the result.
    CurrentEvent = std::clamp(CurrentEvent, 0, std::max(EventsAsset->eventCount() - 1, 0));
    const Animation2DEvent* e = CurrentEventPtr();
    CurrentFrame = std::clamp(CurrentFrame, 0, e ? std::max(e->frameCount() - 1, 0) : 0);
    return CurrentFramePtr();
}

void Animation2D::ShowCurrentFrame(bool interpolated, bool signal) {
    const Animation2DFrame* f = CurrentFramePtr();
    if (!f) return;
    if (interpolated)
        SetFrameInterpolate(*f, signal);
    else
        SetFrame(*f, signal);
}

// ---- ticking ----

void Animation2D::Tick() {
    // The mode is chosen anew each tick, and the two steps read elapsedTime differently: PlainStep
    // keeps the time spent in the current frame, InterpolatedStep the time since playback or the
    // last loop began.
    if (CanInterpolate())
        InterpolatedStep();
    else
        PlainStep();
}

void Animation2D::PlainStep() {
    // A long tick passes through each frame in turn and keeps the remainder. With a period of 0.1
    // s, 0.05 s elapsed and a delta of 0.2 s, 0.25 advances to 0.15, then to 0.05, and the loop
    // returns. The isPlaying test ends it once AdvanceFrame has stopped playback.
    float e = elapsedTime + engine::Time::deltaTime();
    for (;;) {
        elapsedTime = e;
        if (e < currentFps || !isPlaying) return;
        AdvanceFrame();
        // A period that is not positive would advance forever: one frame per tick instead.
        if (!(currentFps > 0)) {
            elapsedTime = 0;
            return;
        }
        e = elapsedTime - currentFps;
    }
}

void Animation2D::AdvanceFrame() {
    const Animation2DEvent* e = CurrentEventPtr();
    if (!e || e->Frames.empty()) {
        Stop(true);
        return;
    }
    const int count = e->frameCount();
    const bool loop = e->Loop(), hide = e->HideAfterStop();
    if (GoForward()) {
        ++CurrentFrame;
        if (CurrentFrame < count) {
            // The callback runs before the frame is drawn, and only for steps inside the sequence,
            // not for the wrap of a loop.
            if (CurrentFrame == eventFrame && eventHandler) eventHandler(*this);
            ShowCurrentFrame(false, true);
        } else if (loop) {
            CurrentFrame = 0;
            ShowCurrentFrame(false, true);
            OnFinished();
        } else {
            // Steps back onto the last frame, so CurrentFrame stays a valid index after the end.
            // Hiding comes before Stop, so Finished listeners find the object already switched
            // off.
            CurrentFrame = count - 1;
            if (hide) Hide();
            Stop(true);
        }
    } else {
        --CurrentFrame;
        if (CurrentFrame >= 0) {
            if (CurrentFrame == eventFrame && eventHandler) eventHandler(*this);
            ShowCurrentFrame(false, true);
        } else if (loop) {
            CurrentFrame = count - 1;
            ShowCurrentFrame(false, true);
            OnFinished();
        } else {
            CurrentFrame = 0;
            if (hide) Hide();
            Stop(true);
        }
    }
}

// Forward playback counts frames from the start of playback. Reverse playback, which the frame
// rule leaves open, mirrors it: it counts down from the last frame and ends below frame 0.
void Animation2D::InterpolatedStep() {
    const Animation2DEvent* e = CurrentEventPtr();
    if (!e || e->Frames.empty()) {
        Stop(true);
        return;
    }
    const int count = e->frameCount();
    // Time accumulates here and the frame is computed from the total, so a long tick can jump over
    // frames, whose callback and FrameChanged then do not run. With a period of 0.1 s and 5
    // frames, 0.15 s gives 1 step: frame 1 forward, frame 3 in reverse. The cap of 1.0e9 keeps the
    // cast within int.
    elapsedTime += engine::Time::deltaTime();
    // A period that is not positive moves one frame per tick.
    const int steps = currentFps > 0 ? static_cast<int>(std::min(elapsedTime / currentFps, 1.0e9f))
                                     : (GoForward() ? CurrentFrame + 1 : count - CurrentFrame);
    const int i = GoForward() ? steps : count - 1 - steps;
    // Still on the same frame: only the position moves on, without FrameChanged.
    if (i == CurrentFrame) {
        InterpolateFramePosition();
        return;
    }
    CurrentFrame = i;
    const bool inside = GoForward() ? i < count : i >= 0;
    if (inside) {
        if (CurrentFrame == eventFrame && eventHandler) eventHandler(*this);
        ShowCurrentFrame(true, true);
    } else if (e->Loop()) {
        // Restarts the count for the next round; time beyond the end of the sequence is dropped.
        elapsedTime = 0;
        CurrentFrame = GoForward() ? 0 : count - 1;
        ShowCurrentFrame(true, true);
        OnFinished();
    } else {
        CurrentFrame = GoForward() ? count - 1 : 0;
        if (e->HideAfterStop()) Hide();
        Stop(true);
    }
}

// ---- visibility, pause ----

void Animation2D::Show() { gameObject().SetActive(true); }
void Animation2D::Hide() { gameObject().SetActive(false); }

void Animation2D::EnableAndShow() {
    // Only the renderer is switched; the object stays active and playback goes on, unlike with
    // Hide.
    if (auto* r = GetComponent<engine::Renderer>()) r->SetEnabled(true);
}

void Animation2D::DisableAndHide() {
    if (auto* r = GetComponent<engine::Renderer>()) r->SetEnabled(false);
}

// What a pause hides is left open; here it hides nothing, and the resume gives the object back the
// visibility it had at the pause (WasHidden: it was switched off).
void Animation2D::OnPause(const std::any&) {
    if (engine::Application::isDevelopmentBuild() || engine::Application::isEditor())
        engine::Log::Info("Animation2D paused");
    isPaused = true;
    // Both states must be saved before Stop clears isPlaying.
    WasPlaying = isPlaying;
    WasHidden = !gameObject().activeSelf();
    Stop(false);
}

void Animation2D::OnResume(const std::any&) {
    if (engine::Application::isDevelopmentBuild() || engine::Application::isEditor())
        engine::Log::Info("Animation2D resumed");
    isPaused = false;
    if (WasHidden)
        Hide();
    else
        Show();
    // Playback starts over at the event's first frame, or its last in reverse, with the event's
    // own rate and flags; Stop has already dropped the per-frame callback.
    if (WasPlaying) Play(CurrentEvent);
}

// ---- lifecycle ----

void Animation2D::Initialize() {
    if (!initialized_) ForceInitialize();
}

void Animation2D::ForceInitialize() {
    engine::MeshFilter* holder = GetComponent<engine::MeshFilter>();
    // Without a holder initialized_ stays false, so a later Initialize tries again.
    if (!holder) {
        engine::Log::Error("[Animation2D] " + gameObject().name() + " has no MeshFilter; the sprite stays uninitialised");
        return;
    }
    annMeshFilter = engine::Ref<engine::MeshFilter>(holder);
    annMesh = holder->sharedMesh();
    if (!trans) trans = &transform();
    initialized_ = true;
    // Scenes are built in code, not stored with a quad: the first initialisation makes one.
    if (!annMesh) InitAnimationMesh();
}

void Animation2D::Awake() { Initialize(); }

void Animation2D::Start() {
    if (Autoplay) Play(CurrentEvent);
}

Animation2D* Animation2D::AddTo(engine::GameObject& go, std::shared_ptr<const AnimationAsset> asset) {
    // The mesh holder goes on before the player, because the player's initialisation looks for it.
    // A renderer of any kind that is already there is kept.
    if (!go.GetComponent<engine::MeshFilter>()) go.AddComponent<engine::MeshFilter>();
    if (!go.GetComponent<engine::Renderer>()) go.AddComponent<engine::MeshRenderer>();
    Animation2D* a = go.AddComponent<Animation2D>();
    a->EventsAsset = std::move(asset);
    return a;
}

}  // namespace courier
