// The keyframe director: its list, the update pass and the convenience operations.
#include "animate/Animate.h"

#include "animate/AlphaToParam.h"
#include "animate/AnimateTime.h"
#include "animate/AnnRotateToKeyFrame.h"
#include "animate/MoveToAnimation2DKeyFrame.h"
#include "animate/MoveToKeyFrame.h"
#include "animate/MoveToKeyFrameParam.h"
#include "animate/MusicFade.h"
#include "animate/PlayAnimation2DKeyFrame.h"
#include "animate/RotateAroundKeyFrame.h"
#include "animate/RotateToKeyFrame.h"
#include "animate/RotateToKeyFrameParam.h"
#include "animate/ScaleToKeyFrame.h"
#include "animate/ScaleToKeyFrameParam.h"
#include "animate/SequenceKeyFrame.h"
#include "animate/SizeCamOrtho.h"
#include "animate/TimeKeyFrame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <string>

namespace courier {

namespace {
// Room for what the screens run at once, so starting a keyframe rarely grows the list.
constexpr std::size_t kReserved = 64;
// Runs a list of keyframes once per frame: StartKeyFrame appends them, Update advances each in
// turn and drops those that report they are done, and Finished then carries their ids. The
// convenience operations only build a keyframe and pass it through StartKeyFrame. Handlers may
// start or stop keyframes in the middle of a pass, so removals and the pass share passIndex_,
// currentRemoved_ and currentHold_. Operations that call into keyframes first open a clock scope,
// so that the keyframes read this director's choice of scaled or unscaled time.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}  // namespace

Animate::Animate() { animations_.reserve(kReserved); }

// The pass state and initialized_ keep their defaults, so a copy made during a pass does not
// believe it is in one.
Animate::Animate(const Animate& o) : Component(o), ignoreTimeScale(o.ignoreTimeScale) { animations_.reserve(kReserved); }

Animate::~Animate() = default;

Animate* Animate::Instance() {
    if (Animate* a = instance.get()) return a;
    Animate* found = engine::FindObjectOfType<Animate>();
    // A failed search stores null, so the next call searches again and can find a director that
    // has been added since.
    instance = engine::Ref<Animate>(found);
    if (found)
        found->Initialize();
    else
        engine::Log::Error("Could not locate an Animate object. You have to have exactly one Animate in the scene.");
    return found;
}

void Animate::Initialize() {
    if (initialized_) return;
    animations_.reserve(kReserved);
    initialized_ = true;
}

void Animate::Start() { Initialize(); }

// Compares addresses, not IsEqual, so an equal but different keyframe is not found.
std::size_t Animate::IndexOf(const IAnimateKeyFrame* k) const {
    for (std::size_t i = 0; i < animations_.size(); ++i)
        if (animations_[i].get() == k) return i;
    return kNone;
}

void Animate::RemoveAt(std::size_t pos) {
    if (inPass_) {
        // An entry before the current one shifts the rest down: with the pass at 5, removing entry
        // 2 moves the current keyframe to 4, and the index must follow or one keyframe would be
        // skipped.
        if (pos < passIndex_) {
            --passIndex_;
        } else if (pos == passIndex_ && !currentRemoved_) {
            // The current keyframe may be running its own Update or Stop right now, so its handle
            // moves to currentHold_ instead of being released by the erase. From here on
            // passIndex_ names the next entry, and a second removal at that position is an
            // ordinary erase.
            currentRemoved_ = true;
            currentHold_ = std::move(animations_[pos]);
        }
    }
    animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(pos));
}

bool Animate::Remove(const IAnimateKeyFrame* k, std::size_t hint) {
    // The hint is only a guess, because the Stop call made just before may have changed the list;
    // it is checked for range and identity before the full search.
    if (hint >= animations_.size() || animations_[hint].get() != k) hint = IndexOf(k);
    if (hint == kNone) return false;
    RemoveAt(hint);
    return true;
}

KeyFramePtr Animate::FindKeyframe(const IAnimateKeyFrame& keyFrame) const {
    // The entry in the list applies its rule to the argument, not the other way round, so the
    // running keyframe's kind decides what counts as equal.
    for (const KeyFramePtr& k : animations_)
        if (k->IsEqual(keyFrame)) return k;
    return nullptr;
}

void Animate::StartKeyFrame(KeyFramePtr keyFrame) {
    const AnimateTime::Scope clock(ignoreTimeScale);
    if (!keyFrame) {
        engine::Log::Error("Animate.StartKeyFrame: no keyframe given");
        return;
    }
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (!animations_[i]->IsEqual(*keyFrame)) continue;
        // This copy keeps the old keyframe alive through its Stop and removal, and stays valid if
        // Stop changes the list. When the same object is started again, it is stopped, taken out
        // and appended at the end.
        const KeyFramePtr f = animations_[i];
        f->Stop();
        Remove(f.get(), i);
        break;
    }
    // The keyframe joins the list before Start runs, so code called from Start can already find or
    // stop it. The by-value parameter keeps it alive even then.
    animations_.push_back(keyFrame);
    keyFrame->Start();
}

void Animate::StopKeyFrame(const KeyFramePtr& keyFrame) {
    const AnimateTime::Scope clock(ignoreTimeScale);
    if (!keyFrame) return;
    const KeyFramePtr hold = keyFrame;  // the caller's handle may be an entry of the list
    // Stop is called even when the keyframe is not in the list; Remove then just returns false.
    hold->Stop();
    Remove(hold.get(), 0);
}

void Animate::Stop(int eventName) {
    const AnimateTime::Scope clock(ignoreTimeScale);
    // The matches as they stand now; a Stop that starts keyframes of the same id leaves those running.
    KeyFrameArray matches;
    for (const KeyFramePtr& k : animations_)
        if (k->GetId() == eventName) matches.push_back(k);
    for (const KeyFramePtr& k : matches) {
        if (IndexOf(k.get()) == kNone) continue;  // an earlier Stop took it out already
        k->Stop();
        Remove(k.get(), 0);
    }
}

void Animate::StopAll() {
    const AnimateTime::Scope clock(ignoreTimeScale);
    // Stop may change the list, so the loop walks a copy, which also keeps the keyframes alive. A
    // keyframe started by one of these Stops is not in the copy and goes on running.
    const KeyFrameArray all = animations_;
    for (const KeyFramePtr& k : all) {
        if (IndexOf(k.get()) == kNone) continue;
        k->Stop();
        // Working from the front, the keyframe to remove is usually at position 0, so the hint
        // saves a search.
        Remove(k.get(), 0);
    }
}

bool Animate::IsPlaying(int eventName) const {
    for (const KeyFramePtr& k : animations_)
        if (k->GetId() == eventName) return true;
    return false;
}

bool Animate::IsPlaying(const IAnimateKeyFrame& keyFrame) const { return IndexOf(&keyFrame) != kNone; }

void Animate::OnFinished(int id) { Finished.Raise(id); }

void Animate::DebugLog() const {
    // With ids 3 and 8 the line reads "Animate: 2 keyframes running, ids 3, 8"; an empty list
    // gives the count alone.
    std::string line = "Animate: " + std::to_string(animations_.size()) + " keyframes running";
    for (std::size_t i = 0; i < animations_.size(); ++i)
        line += (i == 0 ? ", ids " : ", ") + std::to_string(animations_[i]->GetId());
    engine::Log::Info(line);
}

void Animate::Update() {
    if (animations_.empty()) return;
    const AnimateTime::Scope clock(ignoreTimeScale);
    // The pass walks the live list: keyframes started from handlers are appended and advanced in
    // this same pass. Removals made meanwhile go through RemoveAt, which keeps passIndex_ on the
    // entry after the current one, whatever position it moved to.
    struct Pass {
        Animate& a;
        explicit Pass(Animate& d) : a(d) { a.inPass_ = true; }
        // The destructor resets the state even if a handler throws. With inPass_ left set,
        // removals between frames would go on adjusting a stale index.
        ~Pass() {
            a.inPass_ = false;
            a.currentRemoved_ = false;
            a.currentHold_.reset();
        }
    } pass(*this);
    passIndex_ = 0;
    while (passIndex_ < animations_.size()) {
        currentRemoved_ = false;
        // A raw pointer is enough here: the keyframe is owned by the list or, once taken out, by
        // currentHold_, and growth of the list moves only the handles.
        IAnimateKeyFrame* k = animations_[passIndex_].get();
        if (k->Update()) {
            // If the keyframe was taken out during its own Update, the next one already stands at
            // passIndex_, and advancing would skip it.
            if (!currentRemoved_) ++passIndex_;
        } else {
            k->Stop();
            const int id = k->GetId();
            // The finished keyframe is still in the list while handlers run, so IsPlaying with its
            // id still answers true there.
            OnFinished(id);
            // A handler that starts an equal keyframe has already evicted this one, and erasing
            // again would drop its neighbour. In a list A, B, C with B finishing, a handler that
            // stops A moves the index from 1 to 0; B is erased there and C comes next.
            if (!currentRemoved_) animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(passIndex_));
        }
        // Released only now, after the last use of k.
        currentHold_.reset();
    }
}

// ---- convenience operations ----

std::shared_ptr<MoveToKeyFrame> Animate::MoveTo(int id, engine::Transform* obj, const engine::Vector3& dst,
                                                float speed) {
    // Launch returns the very object it put in the list, so the caller can later hand it to
    // StopKeyFrame.
    return Launch(std::make_shared<MoveToKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<RotateToKeyFrame> Animate::RotateTo(int id, engine::Transform* obj, const engine::Quaternion& dst,
                                                    float speed) {
    return Launch(std::make_shared<RotateToKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<ScaleToKeyFrame> Animate::ScaleTo(int id, engine::Transform* obj, const engine::Vector3& dst,
                                                  float speed) {
    return Launch(std::make_shared<ScaleToKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<MoveToKeyFrameParam> Animate::MoveTo(int id, engine::Transform* obj, const engine::Vector3& dst,
                                                     float speed, float delay, Ease ease) {
    const AnimateTime::Scope clock(ignoreTimeScale);  // its start time is taken as it is made
    return Launch(std::make_shared<MoveToKeyFrameParam>(id, obj, dst, speed, delay, ease));
}

std::shared_ptr<RotateToKeyFrameParam> Animate::RotateTo(int id, engine::Transform* obj, const engine::Vector3& dst,
                                                         float speed, float delay, Ease ease) {
    const AnimateTime::Scope clock(ignoreTimeScale);  // its start time is taken as it is made
    return Launch(std::make_shared<RotateToKeyFrameParam>(id, obj, dst, speed, delay, ease));
}

std::shared_ptr<ScaleToKeyFrameParam> Animate::ScaleTo(int id, engine::Transform* obj, const engine::Vector3& dst,
                                                       float speed, float delay, Ease ease) {
    const AnimateTime::Scope clock(ignoreTimeScale);  // its start time is taken as it is made
    return Launch(std::make_shared<ScaleToKeyFrameParam>(id, obj, dst, speed, delay, ease));
}

std::shared_ptr<AlphaToParam> Animate::AlphaTo(int id, std::shared_ptr<engine::Material> obj, float dst, float speed,
                                               float delay, Ease ease) {
    const AnimateTime::Scope clock(ignoreTimeScale);  // its start time is taken as it is made
    // AlphaToParam counts as equal by id alone, so starting id 7 on a second material stops a fade
    // with id 7 on the first, without Finished.
    return Launch(std::make_shared<AlphaToParam>(id, std::move(obj), dst, speed, delay, ease));
}

std::shared_ptr<SequenceKeyFrame> Animate::PlaySequence(int id, KeyFrameArray keyFrames) {
    // Launch adds only the sequence itself to the list, so it is found and stopped here under its
    // own id.
    return Launch(std::make_shared<SequenceKeyFrame>(id, std::move(keyFrames)));
}

std::shared_ptr<SequenceKeyFrame> Animate::PlaySequence(KeyFrameArray keyFrames) {
    // Sequences started this way share the id -1, so Stop(-1) ends all of those in the list
    // together.
    return PlaySequence(-1, std::move(keyFrames));
}

std::shared_ptr<TimeKeyFrame> Animate::PlayTimeKeyFrame(int id, float time, KeyFramePtr frame) {
    return Launch(std::make_shared<TimeKeyFrame>(id, time, std::move(frame)));
}

std::shared_ptr<RotateAroundKeyFrame> Animate::RotateAroundLerp(int id, engine::Transform* src,
                                                                const engine::Vector3& point,
                                                                const engine::Vector3& around, float end, float speed) {
    return Launch(std::make_shared<RotateAroundKeyFrame>(id, src, point, around, end, speed));
}

std::shared_ptr<SizeCamOrtho> Animate::CamSizeLerp(int id, engine::Camera* c, float target, float speed) {
    return Launch(std::make_shared<SizeCamOrtho>(id, c, target, speed));
}

std::shared_ptr<SizeCamOrtho> Animate::CamSizeLerp(int id, float target, float speed) {
    return Launch(std::make_shared<SizeCamOrtho>(id, target, speed));
}

std::shared_ptr<MusicFade> Animate::AudioFade(int id, engine::AudioSource* a, float target, float speed) {
    return Launch(std::make_shared<MusicFade>(id, a, target, speed));
}

std::shared_ptr<MoveToAnimation2DKeyFrame> Animate::Animation2DMoveTo(int id, Animation2D* obj,
                                                                      const engine::Vector2& dst, float speed) {
    return Launch(std::make_shared<MoveToAnimation2DKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<AnnRotateToKeyFrame> Animate::AnnRotateTo(int id, Animation2D* obj, float dst, float speed) {
    // Equality here goes by sprite, not id: a new drive on the same sprite replaces the running
    // one even when their ids differ.
    return Launch(std::make_shared<AnnRotateToKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<PlayAnimation2DKeyFrame> Animate::PlayAnimation2D(int id, Animation2D* anim, int eventName) {
    return Launch(std::make_shared<PlayAnimation2DKeyFrame>(id, anim, eventName));
}

}  // namespace courier
