// The keyframe director: one component per scene that runs a list of keyframes, advancing each once
// per frame and raising Finished with the id of each one that ends.
#pragma once

#include "animate/AnimateHandlers.h"
#include "animate/CameraSettingsFlags.h"
#include "animate/IAnimateKeyFrame.h"
#include "animate/ICommand.h"
#include "animate/easing/Ease.h"
#include "animate/easing/EaseFloat.h"
#include "animate/easing/Equations.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class Camera;
class Material;
class Transform;
}  // namespace engine

namespace courier {

class AlphaToParam;
class AnimateInterpolations;
class Animation2D;
class AnnRotateToKeyFrame;
class CameraSettings;
class ColorLerp;
class CommandGroupKeyFrame;
class DelayKeyframe;
class EaseFloatKeyFrame;
class InvokeDelagate;
class MoveToAnimation2DKeyFrame;
class MoveToKeyFrame;
class MoveToKeyFrameParam;
class MusicFade;
class PlayAnimation2DKeyFrame;
class RotateAroundKeyFrame;
class RotateToKeyFrame;
class RotateToKeyFrameParam;
class ScaleToKeyFrame;
class ScaleToKeyFrameParam;
class SequenceKeyFrame;
class SetLocalPosition;
class SetLocalScale;
class SetVisibleAnimation2D;
class SimultaneousKeyFrame;
class SizeCamOrtho;
class SleepKeyFrame;
class TextureLerp;
class TextureLerpNoAlpha;
class TimeKeyFrame;

class Animate : public engine::Component {
public:
    // The keyframe kinds and commands, by the names callers use (Animate::MoveToKeyFrame, ...).
    using IAnimateKeyFrame = courier::IAnimateKeyFrame;
    using ICommand = courier::ICommand;
    using CameraSettingsFlags = courier::CameraSettingsFlags;
    using Interpolations = AnimateInterpolations;
    using MoveToKeyFrame = courier::MoveToKeyFrame;
    using RotateToKeyFrame = courier::RotateToKeyFrame;
    using ScaleToKeyFrame = courier::ScaleToKeyFrame;
    using RotateAroundKeyFrame = courier::RotateAroundKeyFrame;
    using AnnRotateToKeyFrame = courier::AnnRotateToKeyFrame;
    using MoveToAnimation2DKeyFrame = courier::MoveToAnimation2DKeyFrame;
    using MoveToKeyFrameParam = courier::MoveToKeyFrameParam;
    using RotateToKeyFrameParam = courier::RotateToKeyFrameParam;
    using ScaleToKeyFrameParam = courier::ScaleToKeyFrameParam;
    using AlphaToParam = courier::AlphaToParam;
    using EaseFloatKeyFrame = courier::EaseFloatKeyFrame;
    using SequenceKeyFrame = courier::SequenceKeyFrame;
    using SimultaneousKeyFrame = courier::SimultaneousKeyFrame;
    using TimeKeyFrame = courier::TimeKeyFrame;
    using SleepKeyFrame = courier::SleepKeyFrame;
    using DelayKeyframe = courier::DelayKeyframe;
    using InvokeDelagate = courier::InvokeDelagate;
    using CommandGroupKeyFrame = courier::CommandGroupKeyFrame;
    using SetLocalPosition = courier::SetLocalPosition;
    using SetLocalScale = courier::SetLocalScale;
    using SetVisibleAnimation2D = courier::SetVisibleAnimation2D;
    using TextureLerp = courier::TextureLerp;
    using TextureLerpNoAlpha = courier::TextureLerpNoAlpha;
    using ColorLerp = courier::ColorLerp;
    using CameraSettings = courier::CameraSettings;
    using SizeCamOrtho = courier::SizeCamOrtho;
    using MusicFade = courier::MusicFade;
    using PlayAnimation2DKeyFrame = courier::PlayAnimation2DKeyFrame;

    // The float eases EaseFloatKeyFrame may use, by Ease value 0-3.
    static constexpr std::array<EaseFloat, 4> FloatDelegates = {Equations::EaseNone, Equations::EaseInQuad,
                                                                Equations::EaseOutQuad, Equations::EaseInOutQuad};

    // A request to end a sequence early: the next sequence whose current keyframe finishes ends
    // there and clears it.
    static inline bool StopSequence = false;

    // When set, this director's keyframes count unscaled time: they keep moving at time scale 0.
    // Off by default, so keyframes follow the time scale.
    bool ignoreTimeScale = false;

    Animate();
    // A copy is a director of its own: no keyframes, no subscribers.
    Animate(const Animate& o);
    ~Animate() override;

    // The scene's director: the remembered one while its object lives, else the first one found in
    // the loaded scene. Null, with one log line, when the scene has none.
    static Animate* Instance();

    // The running keyframes, in the order they were started.
    const KeyFrameArray& Animations() const { return animations_; }
    bool isInitialized() const { return initialized_; }
    // Subscribers get the id of each keyframe that finishes, after its Stop.
    AnimateEvent Finished;

    // Readies the keyframe list once (the list itself always exists, so keyframes started before
    // the director's first frame are kept).
    void Initialize();

    // The first running keyframe whose own rule counts `keyFrame` as equal, or null.
    KeyFramePtr FindKeyframe(const IAnimateKeyFrame& keyFrame) const;
    // Stops and drops a running keyframe equal to `keyFrame` (no Finished), then appends and starts it.
    void StartKeyFrame(KeyFramePtr keyFrame);
    // Stops `keyFrame` and takes it out of the list (no Finished).
    void StopKeyFrame(const KeyFramePtr& keyFrame);
    // Stops and drops every running keyframe with this id, in list order (no Finished).
    void Stop(int eventName);
    // Stops and drops every running keyframe, in list order (no Finished).
    void StopAll();
    // Some keyframe in the list has this id; keyframes inside composites are not looked at.
    bool IsPlaying(int eventName) const;
    // This very keyframe object is in the list.
    bool IsPlaying(const IAnimateKeyFrame& keyFrame) const;
    void OnFinished(int id);
    // One log line: how many keyframes run, with their ids in list order.
    void DebugLog() const;

    // Convenience operations: each builds one keyframe, starts it and hands it back.
    // Motion at a speed: `speed` is the fraction of the way per second.
    std::shared_ptr<MoveToKeyFrame> MoveTo(int id, engine::Transform* obj, const engine::Vector3& dst, float speed);
    std::shared_ptr<RotateToKeyFrame> RotateTo(int id, engine::Transform* obj, const engine::Quaternion& dst,
                                               float speed);
    std::shared_ptr<ScaleToKeyFrame> ScaleTo(int id, engine::Transform* obj, const engine::Vector3& dst, float speed);
    // Eased after a delay: `speed` is the duration in seconds.
    std::shared_ptr<MoveToKeyFrameParam> MoveTo(int id, engine::Transform* obj, const engine::Vector3& dst, float speed,
                                                float delay, Ease ease);
    std::shared_ptr<RotateToKeyFrameParam> RotateTo(int id, engine::Transform* obj, const engine::Vector3& dst,
                                                    float speed, float delay, Ease ease);
    std::shared_ptr<ScaleToKeyFrameParam> ScaleTo(int id, engine::Transform* obj, const engine::Vector3& dst,
                                                  float speed, float delay, Ease ease);
    std::shared_ptr<AlphaToParam> AlphaTo(int id, std::shared_ptr<engine::Material> obj, float dst, float speed,
                                          float delay, Ease ease);
    std::shared_ptr<SequenceKeyFrame> PlaySequence(int id, KeyFrameArray keyFrames);
    std::shared_ptr<SequenceKeyFrame> PlaySequence(KeyFrameArray keyFrames);  // id -1
    std::shared_ptr<TimeKeyFrame> PlayTimeKeyFrame(int id, float time, KeyFramePtr frame);
    // `speed` is the approach rate per second; `end` the angle to reach.
    std::shared_ptr<RotateAroundKeyFrame> RotateAroundLerp(int id, engine::Transform* src, const engine::Vector3& point,
                                                           const engine::Vector3& around, float end, float speed);
    std::shared_ptr<SizeCamOrtho> CamSizeLerp(int id, engine::Camera* c, float target, float speed);
    std::shared_ptr<SizeCamOrtho> CamSizeLerp(int id, float target, float speed);  // the main camera
    std::shared_ptr<MusicFade> AudioFade(int id, engine::AudioSource* a, float target, float speed);
    // Sprite animations: a computed 2D move (`speed` the fraction per second; the owner applies
    // TargetPos), a driven value (`speed` the approach rate), and playing one event.
    std::shared_ptr<MoveToAnimation2DKeyFrame> Animation2DMoveTo(int id, Animation2D* obj, const engine::Vector2& dst,
                                                                 float speed);
    std::shared_ptr<AnnRotateToKeyFrame> AnnRotateTo(int id, Animation2D* obj, float dst, float speed);
    std::shared_ptr<PlayAnimation2DKeyFrame> PlayAnimation2D(int id, Animation2D* anim, int eventName);

    void Start() override;
    // The update pass over the live list.
    void Update() override;

    const char* typeName() const override { return "Animate"; }

private:
    template <class K>
    std::shared_ptr<K> Launch(std::shared_ptr<K> k) {
        StartKeyFrame(k);
        return k;
    }
    // Takes the entry at `pos` out, keeping the update pass on the right entry.
    void RemoveAt(std::size_t pos);
    // Takes `k` out: at `hint` when it is there, else its first entry. False when it is not in the list.
    bool Remove(const IAnimateKeyFrame* k, std::size_t hint);
    std::size_t IndexOf(const IAnimateKeyFrame* k) const;

    static inline engine::Ref<Animate> instance;

    KeyFrameArray animations_;
    bool initialized_ = false;
    // The update pass: where it stands, and whether the entry it is on has been taken out under it.
    bool inPass_ = false;
    bool currentRemoved_ = false;
    std::size_t passIndex_ = 0;
    KeyFramePtr currentHold_;  // keeps the current keyframe alive once it is out of the list
};

}  // namespace courier
