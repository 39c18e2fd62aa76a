// Where the selection screen's camera and vehicles stand, from assets/showroom.json.
#pragma once

#include <string>
#include <vector>

namespace courier {

// Every default is the shipped layout, so a missing or bad value still gives a usable screen.
struct ShowroomLayout {
    // The camera's z in front of each vehicle, one entry per vehicle, increasing.
    std::vector<float> cameraposition{0.0f, 30.0f, 60.0f};
    float cameraHeight = 2.4f;       // world units above the floor
    float cameraPitch = 9.0f;        // degrees, looking down
    float fieldOfView = 48.0f;       // degrees
    float vehicleDistance = 9.5f;    // world units from the camera to the vehicle it faces
    float vehicleHeading = 210.0f;   // degrees about y: the vehicles show their front and one side
    float turntableSpeed = 18.0f;    // degrees per second

    // Reads the layout. Never fails: a missing or unreadable file, or a bad field, is logged in one
    // line naming the file and field, and the default stands in.
    // Each camera place stands for a vehicle (the screen builds a plinth and a vehicle for each), so
    // a list of more places than `vehicles` is refused; 16 is the most a vehicle catalog holds.
    static constexpr std::size_t kMaxPlaces = 16;
    static constexpr float kMaxZ = 10000.0f;  // world units, either way
    static ShowroomLayout Load(const std::string& path, std::size_t vehicles = kMaxPlaces);
    static ShowroomLayout Parse(const std::string& text, const std::string& source, std::size_t vehicles = kMaxPlaces);
};

}  // namespace courier
