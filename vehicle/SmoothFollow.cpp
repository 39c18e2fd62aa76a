// The chase camera's follow step and its view switch.
#include "vehicle/SmoothFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "vehicle/DriveState.h"

namespace courier {

using engine::Math::Mix;
using engine::Math::MixAngle;
using engine::Vector3;

// Readies the state the other two methods wait for: LateUpdate returns early until cachedTransform
// is set, and changeCamera does nothing until one view flag is true. The distance and height are
// left as they are.
void SmoothFollow::Start() {
    cachedTransform = &transform();
    xRotationAngle = 23.0f;
    blnCam1 = true;
    blnCam2 = false;
}

void SmoothFollow::LateUpdate() {
    engine::Transform* t = target.get();
    engine::Transform* cam = cachedTransform.get();
    if (!t || !cam || DriveState::levelStopped || DriveState::paused) return;

    const float dt = engine::Time::deltaTime();
    const float wantedYaw = engine::Math::QuaternionYaw(t->rotation());
    const Vector3 targetPos = t->position();
    const float wantedHeight = targetPos.y + height;

    // The camera's own rotation carries the smoothed heading from frame to frame. At 60 frames per
    // second the weight is 10 / 60, so a sixth of the remaining angle is closed each frame.
    const float yaw = MixAngle(engine::Math::QuaternionYaw(cam->rotation()), wantedYaw, rotationDamping * dt);
    // Mix clamps its weight to 1, so at 70 frames per second or fewer the default damping of 70
    // reaches the wanted height in one frame.
    const float camHeight = Mix(cam->position().y, wantedHeight, heightDamping * dt);

    // The distance is not damped: the camera sits exactly that far behind along the smoothed
    // heading.
    Vector3 pos = targetPos - (engine::Math::AngleAxis(yaw, Vector3(0, 1, 0)) * Vector3(0, 0, 1)) * distance;
    pos.y = camHeight;
    cam->SetPosition(pos);
    cam->SetLocalRotation(engine::Math::EulerToQuaternion(Vector3(xRotationAngle, yaw, 0)));
}

void SmoothFollow::changeCamera() {
    if (blnCam1) {
        // No distance puts the camera right above the target, so a pitch of 90 looks straight down
        // on it.
        distance = 0.0f;
        height = 12.0f;
        xRotationAngle = 90.0f;
        blnCam1 = false;
        blnCam2 = true;
    } else if (blnCam2) {
        distance = 10.0f;
        height = 5.0f;
        xRotationAngle = 23.0f;
        blnCam1 = true;
        blnCam2 = false;
    } else {
        return;
    }
    // Shows only while the follow step is skipped; otherwise the step sets the pitch itself.
    engine::TweenArgs args;
    args.duration = 0.2f;
    args.ease = engine::TweenEase::Linear;
    args.local = true;
    engine::Tween::RotateTo(&gameObject(), engine::TweenAxis::X, xRotationAngle, args);
}

}  // namespace courier
