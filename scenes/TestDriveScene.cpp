// The "testdrive" scene: the development course (built as every course is), the vehicles, their
// controllers and the chase camera, without the menus or the HUD.
#include "scenes/TestDriveScene.h"

#include "content/CourseArt.h"
#include "content/CourseGeometry.h"
#include "content/Skies.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "game/CommonFunctions.h"
#include "game/PrefKeys.h"
#include "game/SteeringControl.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "scenes/ChaseCamera.h"
#include "scenes/CourseBuilder.h"
#include "scenes/SkyLighting.h"
#include "scenes/VehicleFactory.h"
#include "vehicle/CarInput.h"
#include "vehicle/SmoothFollow.h"
#include "vehicle/VehicleTuning.h"

#include <algorithm>
#include <memory>
#include <string>

namespace courier {

using engine::GameObject;
using engine::Vector3;

namespace {

// The objects the vehicle and camera look up by name, with their controllers.
gameplay* BuildControllers() {
    // The development course starts here without the main menu, so it writes the menu's first-run
    // control mode (the buttons) itself; a stored mode is kept.
    if (!PrefKeys::GameControl.Has()) PrefKeys::GameControl.Set(CarInput::Buttons);
    auto* level = GameObject::Create("scriptObject")->AddComponent<gameplay>();
    // The whole list goes to the level, while the scene itself starts with the first sky.
    level->matSkyBox = LoadSkies();
    GameObject::Create("sndButtonClick")->AddComponent<engine::AudioSource>();
    GameObject* ui = GameObject::Create("controlsUI");
    ui->AddComponent<controls>();
    GameObject::Create("btnSteering", &ui->transform())->AddComponent<SteeringControl>();
    return level;
}

// The test ground is every level's course, and the vehicles carry no load on it.
void GiveTheLevel(gameplay& level, GameObject* course) {
    // Each zone's list gets totalLevels references to the same object, so whichever zone and level
    // number is looked up, the answer is this course.
    for (auto* zone : {&level.levelsZone0, &level.levelsZone1, &level.levelsZone2})
        zone->assign(static_cast<std::size_t>(CommonFunctions::totalLevels), engine::Ref<GameObject>(course));
    // Each car adds one entry to both lists, so entry i belongs to car i as long as the lists
    // started empty. An empty slot in cars gets a load without a parent instead of being passed
    // over, or the later entries would slip out of step.
    for (const engine::Ref<GameObject>& car : level.cars)
        for (auto* loads : {&level.delivery, &level.deliveryKids}) {
            GameObject* empty = GameObject::Create(loads == &level.delivery ? "delivery" : "deliveryKids",
                                                   car ? &car->transform() : nullptr);
            empty->SetActive(false);
            loads->emplace_back(empty);
        }
}

GameObject* BuildVehicles(const CourseGeometry& course, const VehicleCatalog& catalog, gameplay& level) {
    const int wanted = PrefKeys::selectedcar.Get();
    const CourseSpot& start = course.layout().vehicleStart;
    const float heading = course.At(start.distance).heading;
    GameObject* chosen = nullptr;
    for (const VehicleTuning& t : catalog.vehicles()) {
        // Every vehicle is built on the same spot, which works because all but the selected one
        // are switched off below.
        const Vector3 at = course.SurfacePoint(start.distance, start.offset, RestDrop(t) + 0.05f);
        GameObject* v = BuildVehicle(t, at, heading);
        // The max keeps a negative index from becoming a huge slot number when it is made
        // unsigned.
        const auto slot = static_cast<std::size_t>(std::max(0, t.index));
        // Vehicles may come in any order. If index 2 is first, the list grows to three with slots
        // 0 and 1 empty until their vehicles arrive; an index the data lacks stays empty.
        if (level.cars.size() <= slot) level.cars.resize(slot + 1);
        level.cars[slot] = v;  // by vehicle index, as the level controller reads them
        // Exactly one vehicle is on: the selected one.
        if (t.index == wanted) chosen = v;
        else v->SetActive(false);
    }
    // With no match every vehicle is off and null is returned, which BuildCamera accepts.
    if (!chosen) engine::Log::Error("testdrive: no vehicle " + std::to_string(wanted) + " in the vehicle data");
    return chosen;
}

}  // namespace

void BuildTestDriveScene() {
    // The same art and builder as the sixty courses; the file is its own fallback (a missing or
    // refused one is logged and a plain straight stands in).
    const std::string file = engine::AssetPath("courses/testdrive.json");
    const std::shared_ptr<const CourseArt> art = CourseArt::Get(file, file);
    const CourseGeometry& course = *art->geometry;

    BuildSunAndSky();
    gameplay* level = BuildControllers();
    GameObject* root = GameObject::Create("Course");
    BuildCourse(*root, *art);
    const VehicleCatalog& catalog = VehicleCatalog::Game();
    GameObject* vehicle = BuildVehicles(course, catalog, *level);
    GiveTheLevel(*level, root);
    BuildChaseCamera(course, catalog.Get(PrefKeys::selectedcar.Get()).camera);
    SmoothFollow::target = vehicle ? &vehicle->transform() : nullptr;
}

}  // namespace courier
