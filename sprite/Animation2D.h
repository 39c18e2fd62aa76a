// The sprite player: shows one event of an animation asset frame by frame on its object's quad mesh.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "sprite/Animation2DEvent.h"
#include "sprite/Animation2DFrame.h"
#include "sprite/AnimationAsset.h"
#include "sprite/AnimationFlags.h"
#include "sprite/WindingMode.h"

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshFilter;
class Renderer;
class Transform;
}  // namespace engine

namespace courier {

class Animation2D;

// Handlers of the player's events get the player that raised them.
using Animation2DEventHandler = engine::Delegate<Animation2D&>;
using Animation2DEventList = engine::Event<Animation2D&>;

class Animation2D : public engine::Component {
public:
    // The authoring screen: 480 x 320 pixels at 0.1 world units per pixel.
    static constexpr float ScreenWidth = 48;
    static constexpr float ScreenHeight = 32;
    static constexpr float ScreenScaleX = 0.1f;
    static constexpr float ScreenScaleY = 0.1f;

    // The two triangle orders, indexed by WindingMode.
    static constexpr std::array<std::array<int, 6>, 2> Faces{{{0, 1, 3, 3, 1, 2}, {0, 3, 1, 3, 2, 1}}};

    Animation2D();
    // A copy (Instantiate) takes the values a scene stores; its playing state, mesh and handlers start
    // afresh, as a new object's do.
    Animation2D(const Animation2D& o);

    Animation2DEventList Started;
    Animation2DEventList Finished;
    Animation2DEventList FrameChanged;
    Animation2DEventList ProgressEnd;

    // Scene values.
    std::shared_ptr<const AnimationAsset> EventsAsset;
    std::int32_t CurrentFrame = 0;
    std::int32_t CurrentEvent = 0;
    bool Autoplay = false;
    WindingMode Winding = WindingMode::CCW;
    bool LocalTransform = true;
    bool Interpolate = false;
    bool stayOnPosition = false;

    std::any UserData;  // free for owners

    // ---- properties ----
    // None when the asset, the event or the frame is missing (a bad index shows nothing).
    const Animation2DEvent* CurrentEventPtr() const;
    const Animation2DFrame* CurrentFramePtr() const;
    // Frame CurrentFrame + 1 of the current event, clamped to its frames.
    const Animation2DFrame* NextFramePtr() const;
    // Interpolate, and the scene's container allows it (the container is made if there is none).
    bool CanInterpolate() const;
    const engine::Vector3& CurrentPosition() const { return currentPosition; }
    bool IsPaused() const { return isPaused; }
    bool IsPlaying() const { return isPlaying; }
    bool GoForward() const { return !GoReverse(); }
    bool GoReverse() const { return HasFlag(currentFlags, AnimationFlags::EVENT_REVERSE); }
    float frameTime() const { return currentFps; }  // seconds one frame stays on screen
    AnimationFlags flags() const { return currentFlags; }
    float elapsed() const { return elapsedTime; }

    // ---- playback ----
    // `fps` arguments are frame periods in seconds, not rates.
    void Play();
    void Play(std::int32_t evt);
    void Play(std::int32_t evt, float fps);
    void Play(std::int32_t evt, AnimationFlags flags);
    void Play(std::int32_t evt, float fps, AnimationFlags flags);
    void Play(std::int32_t evt, std::int32_t frame);
    void Play(std::int32_t evt, std::int32_t frame, float fps, AnimationFlags flags);
    // The current event from startFrame with the current period and flags; the Safe form clamps it.
    void PlayFromFrame(std::int32_t startFrame);
    void PlayFromFrameSafe(std::int32_t startFrame);
    void Stop() { Stop(true); }
    void Stop(bool SendSignal);

    // None of the SetFrame forms changes the playing state or the elapsed time.
    void SetFrame(std::int32_t frame) { SetFrame(frame, true); }
    void SetFrame(std::int32_t frame, bool SendSignal);
    void SetFrame();  // shows the current frame again, without FrameChanged
    void SetFrame(std::int32_t evt, std::int32_t frame) { SetFrame(evt, frame, true); }
    void SetFrame(std::int32_t evt, std::int32_t frame, bool sendSignal);
    // Shows a frame record in the plain form; the interpolated form below.
    void SetFrame(const Animation2DFrame& frame, bool SendSignal);
    void SetFrameInterpolate(const Animation2DFrame& frame, bool SendSignal);
    void InterpolateFramePosition();

    // The per-frame callback: `handler` runs when playback advances onto frame `frameNo`.
    void SetEvent(std::int32_t frameNo, Animation2DEventHandler handler);
    void ClearEvent();
    // Clamps CurrentEvent and CurrentFrame into range (stored back); none without an asset.
    const Animation2DFrame* GetCurrentFrameSafe();

    // Advances playback by the frame's delta time (the container calls it once per frame).
    void Tick();

    // Switch the player's object on / off, or only its renderer.
    void Show();
    void Hide();
    void EnableAndShow();
    void DisableAndHide();

    void OnPause(const std::any& param = {});
    void OnResume(const std::any& param = {});

    void Initialize();
    void ForceInitialize();
    bool initialized() const { return initialized_; }

    void OnStarted() { Started.Raise(*this); }
    void OnFinished() { Finished.Raise(*this); }
    void OnFrameChanged() { FrameChanged.Raise(*this); }
    void OnProgressEnd() { ProgressEnd.Raise(*this); }

    // ---- geometry ----
    void SetWindingOrder(WindingMode order);
    void UpdateUVs(const engine::Rect& uvRect);
    void SetFrameSize(const engine::Rect& ptRect, const engine::Vector2& framePos);
    void SetFrameSize(const engine::Rect& ptRect) { SetFrameSize(ptRect, engine::Vector2(0)); }
    void SetFrameSizeNoCorrect(const engine::Rect& ptRect) { SetFrameSize(ptRect, engine::Vector2(0)); }
    void SetColor(const engine::Color& c);
    void CalcEdges();
    // A fresh quad mesh on the object (a mesh holder is added if it has none).
    void InitAnimationMesh();
    // Shows `mesh` through the object's mesh holder; false (with an error) when there is none.
    bool SetMesh(std::shared_ptr<engine::Mesh> mesh);
    // A copy of the whole object with its own mesh, under the same parent.
    Animation2D* Clone();
    // A new object with only a renderer, a mesh holder and a player showing the same frame.
    Animation2D* CloneAnimationOnly();
    void DumpVertexes();

    // Scene-editor preview.
    void SetFrameInEdit();
    void SetFrameInEdit(const Animation2DFrame& frame);
    void SetExternalMaterialInEdit(std::shared_ptr<engine::Material> newMat);

    // A frame's quad on an object that has no player.
    static void SetFrameWithoutScript(const AnimationAsset& asset, engine::GameObject& go, const engine::Rect& uvRect,
                                      int selectedEvent, int selectedFrame);
    static void SetFrameWithoutScript(const Animation2DFrame& frame, engine::GameObject& go, engine::Mesh& annMesh,
                                      const engine::Rect& uvRect, std::span<engine::Vector2, 4> uvs,
                                      std::span<engine::Vector3, 4> vertices);

    // Adds a mesh holder, a mesh renderer and a player to `go` (what a sprite object needs).
    static Animation2D* AddTo(engine::GameObject& go, std::shared_ptr<const AnimationAsset> asset = nullptr);

    // The quad buffers and the values of the minor geometry operations.
    const std::array<engine::Vector3, 4>& quadVertices() const { return vertices; }
    const std::array<engine::Vector2, 4>& quadUVs() const { return uvs; }
    const std::array<engine::Color, 4>& quadColors() const { return colors; }
    const std::array<int, 6>& quadFaces() const { return faces; }
    const std::shared_ptr<engine::Mesh>& mesh() const { return annMesh; }
    engine::Transform* Trans() const { return trans; }
    float width = 0, height = 0;
    engine::Vector2 topLeft{0}, bottomRight{0};
    const engine::Color& color() const { return color_; }
    std::int32_t eventFrameNumber() const { return eventFrame; }

    bool WasPlaying = false;
    bool WasHidden = false;

    void Awake() override;
    void Start() override;
    const char* typeName() const override { return "Animation2D"; }

private:
    void StartPlaying();
    void AdvanceFrame();
    void PlainStep();
    void InterpolatedStep();
    // Shows the current frame the way playback does: interpolated when allowed, else plain.
    void ShowCurrentFrame(bool interpolated, bool signal);
    void ApplyWinding(const Animation2DFrame& flagsOf);
    // Position t in [0, 1] of the elapsed time within the current frame, and the frame moved towards.
    float InterpolationFactor() const;
    const Animation2DFrame* InterpolationTarget() const;
    void MoveBetween(const Animation2DFrame& from);
    engine::MeshFilter* MeshHolder() const;
    engine::Renderer* FrameRenderer();

    engine::Transform* trans = nullptr;
    bool initialized_ = false;
    float currentFps = 0.033333335f;  // the frame period in seconds, despite its name
    AnimationFlags currentFlags = AnimationFlags::EVENT_ONCE;
    engine::Vector3 currentPosition{0};
    bool isPaused = false;
    bool isPlaying = false;

    engine::Ref<engine::MeshFilter> annMeshFilter;
    engine::Ref<engine::Renderer> frameRenderer_;  // the one SetFrame gives each frame's material
    std::shared_ptr<engine::Mesh> annMesh;
    std::array<engine::Vector3, 4> vertices{};
    std::array<engine::Color, 4> colors{};
    std::array<engine::Vector2, 4> uvs{};
    std::array<int, 6> faces{};
    engine::Color color_{0, 0, 0, 0};

    std::int32_t eventFrame = -100;  // -100: no per-frame callback
    Animation2DEventHandler eventHandler;
    float elapsedTime = 0;
};

}  // namespace courier
