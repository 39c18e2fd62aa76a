// Which camera settings a CameraSettings keyframe applies.
#pragma once

namespace courier {

enum class CameraSettingsFlags : int {
    None = 0,
    Fov = 1,
    Position = 2,
    Rotation = 4,
    Scale = 8,
    TurnOffAutoCam = 16,  // carried along; nothing acts on it
};

constexpr CameraSettingsFlags operator|(CameraSettingsFlags a, CameraSettingsFlags b) {
    return static_cast<CameraSettingsFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CameraSettingsFlags operator&(CameraSettingsFlags a, CameraSettingsFlags b) {
    return static_cast<CameraSettingsFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(CameraSettingsFlags flags, CameraSettingsFlags flag) {
    return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

}  // namespace courier
