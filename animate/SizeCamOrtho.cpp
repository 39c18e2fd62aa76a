// Orthographic zoom.
#include "animate/SizeCamOrtho.h"

#include "animate/AnimateTime.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace courier {

// Zooms by mixing the camera's present size with the target while the factor itself grows, so each
// frame builds on the size the last one left. A camera that is missing or gone ends it at the next
// Update.
SizeCamOrtho::SizeCamOrtho(int id, float target, float speed)
    : SizeCamOrtho(id, engine::Camera::main(), target, speed) {
    if (!Cam) engine::Log::Warning("SizeCamOrtho: there is no main camera to zoom; the keyframe ends at once");
}

SizeCamOrtho::SizeCamOrtho(int id, engine::Camera* c, float target, float speed)
    : KeyFrameWithId(id), Cam(c), Speed(speed), Target(target) {}

bool SizeCamOrtho::Update() {
    engine::Camera* cam = Cam.get();
    if (!cam) return false;
    Elapsed += AnimateTime::delta() * Speed;
    // From size 5 to 10 with Speed 1 and frames of 0.1, the factors 0.1 and 0.2 give 5.5 and then
    // 6.4.
    cam->orthographicSize = engine::Math::Mix(cam->orthographicSize, Target, Elapsed);
    if (std::fabs(Target - cam->orthographicSize) < MinArrivalDistance) {
        cam->orthographicSize = Target;
        return false;
    }
    return true;
}

bool SizeCamOrtho::IsEqual(const IAnimateKeyFrame& obj) const {
    const auto* o = AsKind<SizeCamOrtho>(obj);
    return o && o->Cam == Cam;
}

}  // namespace courier
