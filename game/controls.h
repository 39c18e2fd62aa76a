// The driving HUD's controller: button layout, button state for the car, level clock, engine-sound
// pitch and the pause popup.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "game/Stopwatch.h"
#include "input/ObserverCollider.h"
#include "vehicle/DriveState.h"

#include <array>
#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

namespace courier {

class Car;
class gameplay;
class SmoothFollow;
class SteeringControl;

// Lives on "controlsUI". Presses and releases of its touch targets become the flags the car reads
// every physics step; the popup changes the stored control mode, side, sensitivity and sound.
class controls : public engine::Component {
public:
    // True = forward gear. True at class initialisation and whenever a HUD is created.
    static inline bool isGearFwd = true;
    // Read by the HUD, the chase camera and the spinning props, which stand still while it is set.
    static inline bool& isPaused = DriveState::paused;  // held where the vehicle's camera and props read it

    // The HUD's driving buttons and the popup's buttons (set by the scene).
    std::vector<engine::Ref<ObserverCollider>> allColliders;
    std::vector<engine::Ref<ObserverCollider>> popupColliders;

    // The steering and pedal buttons are held; read by the car every physics step.
    bool isTurnLeft = false;
    bool isTurnRight = false;
    bool isAccelerate = false;
    bool isBrake = false;
    // Set when a release zeroed the car's throttle input or a press cleared its body's
    // constraints; the car's driver hands them on with the next step's input and clears them.
    bool throttleReleased = false;
    bool bodyReleased = false;

    // The buttons the layout moves (set by the scene).
    engine::Ref<engine::Transform> trAcc, trBrake, trLeft, trRight, trSteering, trGear;
    // The popup's sensitivity bar; its descendants are the segments.
    engine::Ref<engine::Transform> trSensitivityBar;
    // The bar and its descendants, refreshed whenever the bar is used.
    std::vector<engine::Ref<engine::Transform>> trSensitivity;
    engine::Ref<engine::GameObject> popupSettings;
    engine::Ref<SteeringControl> objStrControl;
    // 0 selected mode / sound on, 1 other modes / sound off, 2..5 the side buttons, 6 forward gear, 7 reverse.
    std::array<std::shared_ptr<engine::Material>, 8> arrMats;

    // Current steering sensitivity, a multiple of 0.5.
    float cntSensitivity = 0.0f;
    bool blnSound = false;

    engine::Ref<gameplay> objGamePlay;
    // The active vehicle ("Player" followed by the stored "selectedcar"); its object carries the engine sound.
    engine::Ref<Car> objCar;

    // The level clock, stopped until the accelerator is first held.
    Stopwatch stopWatch;
    // Elapsed driving time of the level clock (whole milliseconds), and the clock's text.
    std::chrono::milliseconds tsTotalTime{0};
    static constexpr std::string_view strTIME = "{0:D2}:{1:D2}";
    engine::Ref<engine::TextMesh> dispTime;
    engine::Ref<engine::TextMesh> dispLevel;
    engine::Ref<engine::AudioSource> auGear;
    engine::Ref<SmoothFollow> objSMCam;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Going to the background mid-level opens the pause popup as its button does, so that the
    // player comes back to a stopped clock and a popup waiting for Continue.
    void OnApplicationPause(bool paused) override;

    // Touch handlers: HUD buttons and popup buttons.
    void processButtonsDown(ObserverTouch& touch);
    void processButtonsUp(ObserverTouch& touch);
    void popupButtonsDown(ObserverTouch& touch);
    void popupButtonsUp(ObserverTouch& touch);

    // Lays the HUD out for the stored control mode and side.
    void setControls();
    // "button": the popup's mode and side buttons; "gear": the gear button.
    void setButtonMaterials(std::string_view type);
    static void setOrangeColor(engine::GameObject& go);
    static void setWhiteColor(engine::GameObject& go);

    // The stored settings as the HUD uses them: a value of the wrong kind or out of range reads as
    // the default (mode 2, side 0, sensitivity 2.5), with one log line per setting.
    int ControlMode();
    // The stored sensitivity as the bar can show it.
    float BarSensitivity();
    int ControlSide();

    // minutes:seconds of a time span, the minutes within the hour ("03:07").
    static void FormatTime(std::chrono::milliseconds t, char (&out)[8]);

    static void ResetStatics() {
        isGearFwd = true;
        isPaused = false;
    }

    const char* typeName() const override { return "controls"; }

private:
    void PressAccelerate();
    void PressBrake();
    void ReleaseThrottle();
    void ClearCarConstraints();
    void OpenPopup();
    void ClosePopup();
    void RefreshSensitivity(bool includeInactive);
    void SensitivityUp();
    void SensitivityDown();
    void ToggleSound();
    void ShowSoundFace();
    // The ghost switch's face, and the ghost of this attempt shown or hidden by it.
    void ShowGhost();
    void FlipGear();
    void LoadWithPanel(const char* scene);
    void SetMaterial(engine::Transform* parent, const char* child, int index);
    void Place(engine::Transform* button);
    // `keys`: Input::anyKeyActivity() of this frame.
    void DesktopKeys(bool keys);
    // The engine sound on the car's object, looked up once.
    engine::AudioSource* EngineSound();

    engine::Ref<engine::AudioSource> engineSound_;
    engine::Ref<Car> engineSoundOf_;  // the car engineSound_ was looked for on (it may have none)
    bool reportedMode_ = false;
    bool reportedSide_ = false;
    bool popupOpen_ = false;     // between opening the popup and Continue
    std::int64_t shownMs_ = -1;  // the time the clock's text shows, so it is formatted once per change
    float virtualTilt_ = 0.0f;   // degrees; the desktop's stand-in for tilting the device
};

// Whether this platform is a desktop, where the keyboard stands in for the steering buttons.
bool IsDesktopPlatform();

}  // namespace courier
