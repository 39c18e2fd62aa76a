// The chase camera the driving scenes share.
#include "scenes/ChaseCamera.h"

#include "engine/core/GameObject.h"
#include "scenes/ChaseClearance.h"
#include "vehicle/SmoothFollow.h"

namespace courier {

// Assembles the camera object, its follow and its scenery check, then poses it from the course
// layout alone, so the pose needs no vehicle.
engine::Camera* BuildChaseCamera(const CourseGeometry& course, const CameraTuning& view) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<engine::Camera>();
    c->fieldOfView = 55.0f;
    c->nearClipPlane = 0.3f;
    c->farClipPlane = 1500.0f;
    auto* follow = cam->AddComponent<SmoothFollow>();
    follow->distance = view.distance;
    follow->height = view.height;
    cam->AddComponent<ChaseClearance>();
    const CourseSpot& start = course.layout().vehicleStart;
    // Reads the distance and height just stored on the follow, so those must be set first;
    // stepping back is done in course distance, not straight behind the vehicle.
    cam->transform().SetPosition(course.SurfacePoint(start.distance - follow->distance, start.offset, follow->height));
    // Heading is sampled at the vehicle's start, not at the camera's own spot further back.
    cam->transform().SetRotation(
        engine::Math::EulerToQuaternion(engine::Vector3(23.0f, course.At(start.distance).heading, 0)));
    return c;
}

}  // namespace courier
