// The driving HUD: layout, touch handlers, clock, keys, engine-sound pitch and the pause popup.
#include "game/controls.h"

#include "effects/AutomaticPositioning.h"
#include "effects/NamedSound.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "effects/CoveredStrip.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "engine/tween/Tween.h"
#include "game/CommonFunctions.h"
#include "game/EngineSoundFade.h"
#include "game/GhostFile.h"
#include "game/TiltCalibration.h"
#include "game/SteeringControl.h"
#include "game/carselection.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "game/ScreenControls.h"
#include "game/PrefKeys.h"
#include "vehicle/Car.h"
#include "vehicle/SmoothFollow.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace courier {

using engine::Input;
using engine::KeyCode;
using engine::PlayerPrefs;
using engine::Vector3;

namespace {

// Runs the driving HUD: it lays out the buttons for the stored control mode and side, turns
// touches and keys into the flags and throttle value that drive the car, and keeps the clock and
// engine pitch going. Awake finds the other objects and repairs settings, then Start binds the
// touch handlers and calls setControls, which runs again whenever the popup changes mode or side.
// OpenPopup freezes the attempt by stopping the clock, the engine sound, the HUD colliders and
// scaled time; the Continue branch of popupButtonsUp undoes each of these. On desktops,
// DesktopKeys feeds the arrow keys into the same state as the touches.
constexpr float kDriveY = -1.1f, kGearY = 0.7f, kButtonZ = -5.0f;
// Doubled, this is the number of lit segments on the sensitivity bar: 2.5 lights five.
constexpr float kDefaultSensitivity = 2.5f;
constexpr int kDefaultMode = 2, kDefaultSide = 0;
// The desktop's virtual tilt: how far the arrow keys lean the device, and how fast.
constexpr float kTiltMaxDeg = 25.0f, kTiltRateDeg = 90.0f;

// The x positions for one pairing of side and mode; y and z are the same for all pairings.
struct Row {
    float gear, acc, brake, left, right, wheel;
};
// Driving-button x by side and mode (NaN: the button is hidden).
constexpr float kHidden = NAN;
constexpr Row kLayout[2][3] = {
    {{3.26f, 3.3f, 2.0f, -3.3f, -2.0f, kHidden}, {3.26f, 3.0f, -3.0f, kHidden, kHidden, kHidden},
     {3.26f, 3.3f, 2.0f, kHidden, kHidden, -2.5f}},
    {{-3.26f, -2.0f, -3.3f, 2.0f, 3.3f, kHidden}, {-3.26f, -3.0f, 3.0f, kHidden, kHidden, kHidden},
     {-3.26f, -2.0f, -3.3f, kHidden, kHidden, 2.5f}},
};


// A setting stored as another kind than `want`, or missing.
void SetX(engine::Transform* t, float x, float y) {
    // z is always written too, which keeps the buttons in one plane. A null transform is skipped,
    // so a HUD without one of the buttons still lays out the rest.
    if (t) t->SetLocalPosition(Vector3(x, y, kButtonZ));
}

void Activate(engine::Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

}  // namespace

// Desktop means anything but the two phone platforms, so a platform added to the enum later gets
// the keyboard handling by default.
bool IsDesktopPlatform() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::IPhonePlayer:
            return false;
        default:
            return true;
    }
}

void controls::Awake() {
    // Defaults are written to the store, not just assumed on reading, because setButtonMaterials
    // reads the same keys without giving a default.
    if (!PrefKeys::GameControl.Has()) PrefKeys::GameControl.Set(kDefaultMode);
    if (!PrefKeys::GameControlSide.Has()) PrefKeys::GameControlSide.Set(kDefaultSide);

    if (engine::GameObject* so = engine::GameObject::Find("scriptObject")) objGamePlay = so->GetComponent<gameplay>();
    if (!objGamePlay) engine::Log::Error("controls: no gameplay on \"scriptObject\"");
    // The scene's reference wins; the child's name is tried only when that is empty.
    engine::Transform* st = trSteering ? trSteering.get() : transform().Find("btnSteering");
    if (st) objStrControl = st->gameObject().GetComponent<SteeringControl>();
    // The number is the one the selection screen stores on "btnGo", so vehicle 1 looks for
    // "Player1".
    const std::string carName = "Player" + std::to_string(PrefKeys::selectedcar.Get());
    if (engine::GameObject* car = engine::GameObject::Find(carName)) objCar = car->GetComponent<Car>();
    if (!objCar) engine::Log::Error("controls: no Car on \"" + carName + "\"");
    if (engine::Camera* cam = engine::Camera::main()) objSMCam = cam->GetComponent<SmoothFollow>();

    isGearFwd = true;
    isPaused = false;

    // Must come before BarSensitivity, which reads the stored value and works out the step from
    // it.
    if (!PrefKeys::SteeringSensitivity.Has()) PrefKeys::SteeringSensitivity.Set(kDefaultSensitivity);
    cntSensitivity = BarSensitivity();
    // Exactly 1 means on; any other stored number counts as off.
    blnSound = PrefKeys::GameSound.Get() == 1;
    if (engine::GameObject* popup = popupSettings.get()) SetMaterial(&popup->transform(), "btnSound", blnSound ? 0 : 1);
    ShowSoundFace();
}

float controls::BarSensitivity() {
    // The bar shows what it can: a stored value of another kind, not finite, beyond the bar or
    // between its half steps is shown as the nearest step (2.5 when there is none) with one log
    // line. The store keeps what it holds until the player sets a step with the bar.
    engine::PrefKind kind;
    if (PrefKeys::SteeringSensitivity.HeldAsOtherKind(kind)) {
        engine::Log::Warning("controls: the stored \"SteeringSensitivity\" is a " + std::string(engine::PrefKindName(kind)) +
                             ", not a float; the bar shows 2.5");
        return kDefaultSensitivity;
    }
    const float stored = PrefKeys::SteeringSensitivity.Get(kDefaultSensitivity);
    if (!std::isfinite(stored)) {
        engine::Log::Warning("controls: \"SteeringSensitivity\" holds no finite value; the bar shows 2.5");
        return kDefaultSensitivity;
    }
    // Without a bar there are no steps to fit, so any finite value is used as it stands.
    if (!trSensitivityBar) return stored;
    RefreshSensitivity(true);
    // Entry 0 of the list is not a segment, so the segments number size - 1 and each is worth 0.5.
    // Eleven entries give a top of 5.0. A stored 3.3 doubles to 6.6, rounds to 7 and shows as 3.5,
    // while a stored 9 is cut to 5.0.
    const float top = static_cast<float>(trSensitivity.size() - 1) / 2.0f;
    const float onBar = std::clamp(std::round(stored * 2.0f) / 2.0f, 0.0f, top);
    // Exact comparison works here because halves have exact float values, so a stored step comes
    // back unchanged.
    if (onBar != stored)
        engine::Log::Warning("controls: the stored \"SteeringSensitivity\" " + std::to_string(stored) +
                             " is not a step of the bar (0 to " + std::to_string(top) + " by 0.5); the bar shows " +
                             std::to_string(onBar));
    return onBar;
}

// Returns 0, 1 or 2 whatever the store holds, which keeps the kLayout lookup in range. A wrong
// kind or number is logged once per HUD and replaced in the store, so later readers of the key
// agree with the result.
int controls::ControlMode() {
    engine::PrefKind kind;
    const bool wrong = PrefKeys::GameControl.HeldAsOtherKind(kind);
    const int mode = PrefKeys::GameControl.Get(kDefaultMode);
    if (!wrong && mode >= 0 && mode <= 2) return mode;
    if (!reportedMode_) {
        reportedMode_ = true;
        engine::Log::Warning(wrong ? "controls: the stored \"GameControl\" is a " + std::string(engine::PrefKindName(kind)) +
                                         ", not an int; using 2 (the steering wheel)"
                                   : "controls: the stored \"GameControl\" " + std::to_string(mode) +
                                         " is not 0, 1 or 2; using 2 (the steering wheel)");
    }
    // Stored back, so the car steers by the mode the HUD shows.
    PrefKeys::GameControl.Set(kDefaultMode);
    return kDefaultMode;
}

// The same repair as ControlMode for the other index of kLayout, with 0 and 1 as the valid values.
int controls::ControlSide() {
    engine::PrefKind kind;
    const bool wrong = PrefKeys::GameControlSide.HeldAsOtherKind(kind);
    const int side = PrefKeys::GameControlSide.Get(kDefaultSide);
    if (!wrong && (side == 0 || side == 1)) return side;
    if (!reportedSide_) {
        reportedSide_ = true;
        engine::Log::Warning(wrong ? "controls: the stored \"GameControlSide\" is a " +
                                         std::string(engine::PrefKindName(kind)) + ", not an int; using 0"
                                   : "controls: the stored \"GameControlSide\" " + std::to_string(side) +
                                         " is not 0 or 1; using 0");
    }
    PrefKeys::GameControlSide.Set(kDefaultSide);
    return kDefaultSide;
}

void controls::Start() {
    ShowGhost();
    for (const auto& c : allColliders)
        if (ObserverCollider* t = c.get()) {
            t->TouchDown.Add(ObserverColliderTouchEventHandler::Bind<&controls::processButtonsDown>(this));
            t->TouchUp.Add(ObserverColliderTouchEventHandler::Bind<&controls::processButtonsUp>(this));
        }
    for (const auto& c : popupColliders)
        if (ObserverCollider* t = c.get()) {
            t->TouchDown.Add(ObserverColliderTouchEventHandler::Bind<&controls::popupButtonsDown>(this));
            t->TouchUp.Add(ObserverColliderTouchEventHandler::Bind<&controls::popupButtonsUp>(this));
        }
    // Relies on Awake having found the wheel and filled in missing settings.
    setControls();
    // Levels count from 0 inside the game and from 1 on the screen, so index 0 reads "1".
    if (engine::TextMesh* level = dispLevel.get()) level->text = std::to_string(menu::selectedLevel + 1);
}

// Call it after SetX for the same button, as setControls does: SetX writes the table's position,
// and a later SetX would overwrite what SetPos did.
void controls::Place(engine::Transform* button) {
    if (!button) return;
    if (auto* ap = button->gameObject().GetComponent<AutomaticPositioning>()) ap->SetPos();
}

// Safe to repeat: every button's visibility is set on or off from the mode, so nothing of an
// earlier mode stays on the screen. Side and mode are read through the repairing getters first, as
// both index the table.
void controls::setControls() {
    const int side = ControlSide();
    const int mode = ControlMode();
    const Row& r = kLayout[side][mode];
    SetX(trGear.get(), r.gear, kGearY);
    Activate(trAcc.get(), true);
    Activate(trBrake.get(), true);
    SetX(trAcc.get(), r.acc, kDriveY);
    SetX(trBrake.get(), r.brake, kDriveY);
    // Mode 0 steers with the two buttons, mode 2 with the wheel, and mode 1 by tilting, which
    // needs no steering button at all.
    Activate(trLeft.get(), mode == 0);
    Activate(trRight.get(), mode == 0);
    Activate(trSteering.get(), mode == 2);
    if (mode == 0) {
        SetX(trLeft.get(), r.left, kDriveY);
        SetX(trRight.get(), r.right, kDriveY);
        Place(trLeft.get());
        Place(trRight.get());
        Place(trAcc.get());
        Place(trBrake.get());
    } else if (mode == 1) {
        Place(trAcc.get());
        Place(trBrake.get());
    } else {
        SetX(trSteering.get(), r.wheel, kDriveY);
        Place(trSteering.get());
        Place(trAcc.get());
        Place(trBrake.get());
        // Comes after Place, since the wheel measures itself at the position it has now.
        if (SteeringControl* wheel = objStrControl.get()) wheel->InitializeSteering();
    }
    Place(trGear.get());
    // Centring the tilt is offered only while tilting steers.
    if (engine::GameObject* popup = popupSettings.get())
        if (engine::Transform* centre = popup->transform().Find("btnCentre")) centre->gameObject().SetActive(mode == 1);
    // Above the banner's strip while it shows, all together; the wheel then measures itself again.
    const float lifted = CoveredStrip::Lift({trAcc.get(), trBrake.get(), trLeft.get(), trRight.get(), trSteering.get(),
                                             trGear.get()});
    if (lifted > 0.0f && mode == 2)
        if (SteeringControl* wheel = objStrControl.get()) wheel->InitializeSteering();
    // Comes last and reads the stored mode and side, which the getters above have already made
    // valid.
    setButtonMaterials("button");
}

// The index isn't checked here, so arrMats needs an entry for each one used: this file passes 0 to
// 7. A missing child, material or renderer leaves the button's look as it was.
void controls::SetMaterial(engine::Transform* parent, const char* child, int index) {
    if (!parent) return;
    engine::Transform* t = parent->Find(child);
    const auto& m = arrMats[static_cast<std::size_t>(index)];
    if (!t || !m) return;
    if (auto* r = t->gameObject().GetComponent<engine::Renderer>()) r->SetSharedMaterial(m);
}

void controls::setButtonMaterials(std::string_view type) {
    if (type == "button") {
        engine::Transform* popup = popupSettings ? &popupSettings->transform() : nullptr;
        // All three go to the unselected face first, then the chosen one alone gets face 0, so
        // there is no need to know which was selected before.
        SetMaterial(popup, "btnControl0", 1);
        SetMaterial(popup, "btnControl1", 1);
        SetMaterial(popup, "btnControl2", 1);
        const std::string mine = "btnControl" + std::to_string(PrefKeys::GameControl.Get());
        SetMaterial(popup, mine.c_str(), 0);
        // Each side button has its own pair of faces: 2 and 4 are the selected ones, 3 and 5 the
        // unselected. Side 0 thus gives 2 and 5, side 1 gives 3 and 4.
        const bool side0 = PrefKeys::GameControlSide.Get() == 0;
        SetMaterial(popup, "btnSide0", side0 ? 2 : 3);
        SetMaterial(popup, "btnSide1", side0 ? 5 : 4);
    } else if (type == "gear") {
        SetMaterial(&transform(), "btnGearBox", isGearFwd ? 6 : 7);
    }
}

// The look of a lit bar segment. The colour set is a green: no red, full green and a little blue.
void controls::setOrangeColor(engine::GameObject& go) {
    if (auto* r = go.GetComponent<engine::Renderer>())
        if (auto m = r->material()) m->SetColor("_Color", engine::Color(0, 1, 0.17f, 1));
}

void controls::setWhiteColor(engine::GameObject& go) {
    if (auto* r = go.GetComponent<engine::Renderer>())
        if (auto m = r->material()) m->SetColor("_Color", engine::Color(1, 1, 1, 1));
}

// Writes minutes and seconds, dropping the remainder: 125400 ms becomes "02:05". A negative time
// shows as "00:00", and the minutes start over after 59, so one hour also reads "00:00". Five
// characters and the terminator fit the eight bytes.
void controls::FormatTime(std::chrono::milliseconds t, char (&out)[8]) {
    const long long ms = t.count() < 0 ? 0 : t.count();
    const int minutes = static_cast<int>((ms / 60000) % 60);
    const int seconds = static_cast<int>((ms / 1000) % 60);
    std::snprintf(out, sizeof out, "%02d:%02d", minutes, seconds);
}

engine::AudioSource* controls::EngineSound() {
    // Looked for once per car: a vehicle without a sound source (the development course's) has
    // none for the rest of the scene, and the search runs every frame otherwise.
    Car* car = objCar.get();
    // Searches only while no source is held and this car hasn't been asked yet. engineSoundOf_ is
    // set even when the search finds nothing, which is what stops it from repeating each frame.
    if (!engineSound_ && car && engineSoundOf_.get() != car) {
        engineSound_ = car->GetComponent<engine::AudioSource>();
        engineSoundOf_ = car;
    }
    return engineSound_.get();
}

// Lets physics move the car's body freely. Every pedal press comes through here, by key or by
// touch, and bodyReleased is set even when no car was found.
void controls::ClearCarConstraints() {
    bodyReleased = true;
    if (Car* car = objCar.get())
        if (auto* rb = car->GetComponent<engine::Rigidbody>()) rb->SetConstraints(engine::RigidbodyConstraints::None);
}

// The two pedal flags exclude each other, and the latest press wins: pressing the accelerator
// while braking ends the braking.
void controls::PressAccelerate() {
    ClearCarConstraints();
    isAccelerate = true;
    isBrake = false;
}

void controls::PressBrake() {
    ClearCarConstraints();
    isAccelerate = false;
    isBrake = true;
}

// Clearing isAccelerate alone doesn't touch the car's motorInput, so it is zeroed here at the
// moment of release.
void controls::ReleaseThrottle() {
    throttleReleased = true;
    if (Car* car = objCar.get()) car->motorInput = 0.0f;
}

void controls::Update() {
    if (gameplay::isGameStopped || isPaused) return;

    const double elapsed = stopWatch.ElapsedSeconds();
    // Rounded to the nearest millisecond, so 59.9996 s counts as 60000 ms and the clock already
    // shows "01:00".
    tsTotalTime = std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(elapsed * 1000.0)));
    // The text changes once a second; formatting it only then keeps the frame light.
    const std::int64_t shown = tsTotalTime.count() / 1000;
    // shownMs_ holds whole seconds: at 61234 ms it is 61, and the text is next written at 62000
    // ms.
    if (shown != shownMs_) {
        shownMs_ = shown;
        if (engine::TextMesh* clock = dispTime.get()) {
            char text[8];
            FormatTime(tsTotalTime, text);
            clock->text.assign(text);
        }
    }

    // Most frames no key is held or moves: every key question below would answer false.
    const bool keys = Input::anyKeyActivity();
    // Pedal keys: the first match only, as the on-screen pedals would see one event per frame.
    if (keys) {
        if (Input::GetKeyDown(KeyCode::UpArrow)) {
            PressAccelerate();
        } else if (Input::GetKeyUp(KeyCode::UpArrow)) {
            // Only the released pedal's flag is cleared, so a brake pressed in the meantime keeps
            // its own.
            isAccelerate = false;
            ReleaseThrottle();
        } else if (Input::GetKeyDown(KeyCode::DownArrow)) {
            PressBrake();
        } else if (Input::GetKeyUp(KeyCode::DownArrow)) {
            isBrake = false;
            ReleaseThrottle();
        }
    }

    // The pitch moves by 0.01 a frame between about 0.7 and 1.6, so the full climb takes some 90
    // frames, or 1.5 seconds at 60 frames per second.
    if (engine::AudioSource* sound = EngineSound()) {
        if (isAccelerate) {
            // The clock waits for the first acceleration, so time spent standing at the start
            // isn't counted.
            if (!stopWatch.IsRunning()) stopWatch.Start();
            if (sound->pitch < 1.6f) sound->pitch += 0.01f;
        } else if (sound->pitch > 0.7f) {
            sound->pitch -= 0.01f;
        }
    } else if (isAccelerate && !stopWatch.IsRunning()) {
        // A car without a sound source still has to start its clock.
        stopWatch.Start();
    }

    // Called even when no key is active, because the virtual tilt must ease back to level and the
    // wheel's key input must return to 0 after the keys are let go.
    if (IsDesktopPlatform()) DesktopKeys(keys);
}

// Steers by what GameControlNow holds: 1 leans the virtual device and returns early, 2 turns the
// wheel through keySteer, and outside mode 1 the keys also set the turn flags.
void controls::DesktopKeys(bool keys) {
    // G works the gear button through its own handler.
    if (keys && Input::GetKeyDown(KeyCode::G) && trGear) {
        ObserverCollider* target = trGear->gameObject().GetComponent<ObserverCollider>();
        // The key works only when the button itself could be touched, so switching its collider
        // off blocks G as well.
        if (target && target->isActiveAndEnabled()) {
            engine::Ref<ObserverCollider> keep(target);
            ObserverTouch key(-1, nullptr);
            key.TouchCollider = keep;
            processButtonsUp(key);
        }
    }

    // Arrow and letter count as one key per direction. Holding both directions cancels out for the
    // tilt and the wheel.
    const bool leftHeld = keys && (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A));
    const bool rightHeld = keys && (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D));
    if (PrefKeys::GameControlNow.Get() == 1) {
        // No accelerometer on a desktop: the keys lean a virtual device, and its reading reaches
        // the car as a phone's sensor would.
        const float want = rightHeld == leftHeld ? 0.0f : rightHeld ? kTiltMaxDeg : -kTiltMaxDeg;
        if (want == virtualTilt_ && want == 0.0f) return;  // at rest: the real sensor (or a script) rules
        // At 60 frames per second a step is 1.5 degrees, so a full lean of 25 takes 17 frames. min
        // and max stop the last step at the target, so the resting test above can compare exactly.
        // Unscaled time keeps the rate independent of the time scale.
        const float step = kTiltRateDeg * engine::Time::unscaledDeltaTime();
        virtualTilt_ = want > virtualTilt_ ? std::min(want, virtualTilt_ + step) : std::max(want, virtualTilt_ - step);
        // Makes a reading of length 1, like gravity alone: level gives (0, 0, -1), and 25 degrees
        // to the right gives about (0.42, 0, -0.91).
        const float a = virtualTilt_ * engine::Math::Deg2Rad;
        Input::FeedAcceleration(Vector3(std::sin(a), 0.0f, -std::cos(a)));
        return;
    }

    // In wheel mode they turn the on-screen wheel.
    if (SteeringControl* wheel = objStrControl.get())
        wheel->keySteer = PrefKeys::GameControlNow.Get() == 2 ? (rightHeld == leftHeld ? 0.0f : rightHeld ? 1.0f : -1.0f) : 0.0f;

    // The keys also act exactly like pressing and releasing the on-screen left and right buttons.
    if (!keys) return;
    // The newest press wins, as on the screen. A release counts only when neither key of that
    // direction is still held, so letting go of A while the left arrow is down keeps turning left.
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A)) {
        isTurnLeft = true;
        isTurnRight = false;
    } else if (!leftHeld && (Input::GetKeyUp(KeyCode::LeftArrow) || Input::GetKeyUp(KeyCode::A))) {
        isTurnLeft = false;
    }
    if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D)) {
        isTurnRight = true;
        isTurnLeft = false;
    } else if (!rightHeld && (Input::GetKeyUp(KeyCode::RightArrow) || Input::GetKeyUp(KeyCode::D))) {
        isTurnRight = false;
    }
}

// Steering and pedals act on the press. Pause, camera and reset only shrink here and do their work
// on release.
void controls::processButtonsDown(ObserverTouch& touch) {
    engine::GameObject* go = Touched(touch);
    if (!go) return;
    const std::string& n = go->name();
    // The pedals change height only, so their present x and z scales are passed back in.
    const Vector3 s = go->transform().localScale();
    if (n == "btnLeft") {
        CommonFunctions::scaleAnim(go, Vector3(0.9f, 0.9f, 1), 1.0f);
        isTurnLeft = true;
        isTurnRight = false;
    } else if (n == "btnRight") {
        CommonFunctions::scaleAnim(go, Vector3(0.9f, 0.9f, 1), 1.0f);
        isTurnRight = true;
        isTurnLeft = false;
    } else if (n == "btnAccelerate") {
        ClearCarConstraints();
        CommonFunctions::scaleAnim(go, Vector3(s.x, 0.9f, s.z), 3.0f);
        isAccelerate = true;
        isBrake = false;
    } else if (n == "btnBrake") {
        ClearCarConstraints();
        CommonFunctions::scaleAnim(go, Vector3(s.x, 0.6f, s.z), 3.0f);
        isAccelerate = false;
        isBrake = true;
    } else if (n == "btnPause" || n == "btnCamera" || n == "btnReset") {
        CommonFunctions::scaleAnim(go, Vector3(0.6f, 0.6f, 1), 0.0f);
    }
}

// Ends what the press began, and runs the one-shot buttons. DesktopKeys also calls it with a
// made-up touch to work the gear button, so it can't count on a press having come first.
void controls::processButtonsUp(ObserverTouch& touch) {
    engine::GameObject* go = Touched(touch);
    if (!go) return;
    const std::string& n = go->name();
    const Vector3 s = go->transform().localScale();
    if (n == "btnLeft") {
        CommonFunctions::scaleAnim(go, Vector3(1, 1, 1), 1.0f);
        isTurnLeft = false;
    } else if (n == "btnRight") {
        CommonFunctions::scaleAnim(go, Vector3(1, 1, 1), 1.0f);
        isTurnRight = false;
    } else if (n == "btnAccelerate") {
        CommonFunctions::scaleAnim(go, Vector3(s.x, 1.2f, s.z), 3.0f);
        isAccelerate = false;
        ReleaseThrottle();
    } else if (n == "btnBrake") {
        CommonFunctions::scaleAnim(go, Vector3(s.x, 0.8f, s.z), 3.0f);
        isBrake = false;
    } else if (n == "btnPause") {
        CommonFunctions::scaleAnim(go, Vector3(0.7f, 0.7f, 1), 0.0f);
        OpenPopup();
    } else if (n == "btnCamera") {
        CommonFunctions::scaleAnim(go, Vector3(0.7f, 0.7f, 1), 0.0f);
        if (SmoothFollow* cam = objSMCam.get()) cam->changeCamera();
    } else if (n == "btnReset") {
        CommonFunctions::scaleAnim(go, Vector3(0.7f, 0.7f, 1), 0.0f);
        // Loads the scene afresh; menu::selectedLevel is left alone, so the same level starts
        // again.
        engine::SceneManager::LoadScene("gameplay");
    } else if (n == "btnGearBox") {
        FlipGear();
    }
}

// The flag flips before the face is set, because setButtonMaterials picks the face from it.
void controls::FlipGear() {
    if (engine::AudioSource* au = auGear.get()) au->Play();
    isGearFwd = !isGearFwd;
    setButtonMaterials("gear");
}

// Rebuilds the list in hierarchy order, where the position is the segment number: index 1 stands
// for 0.5, index 2 for 1.0. Pass true when the popup may still be switched off, as in Awake, or
// its segments would be left out.
void controls::RefreshSensitivity(bool includeInactive) {
    trSensitivity.clear();
    engine::Transform* bar = trSensitivityBar.get();
    if (!bar) return;
    std::vector<engine::Transform*> all;
    bar->gameObject().GetComponentsInChildren<engine::Transform>(all, includeInactive);
    for (engine::Transform* t : all) trSensitivity.emplace_back(t);
}

void controls::OnApplicationPause(bool paused) {
    if (!paused) return;  // nothing resumes by itself: the popup waits for Continue
    // The system took the fingers away: what they held is let go, as a lift would.
    isTurnLeft = isTurnRight = isAccelerate = isBrake = false;
    // The input is let go before the checks below, so it is dropped even when no popup opens.
    ReleaseThrottle();
    // No popup after the attempt has ended, on top of one already open, or while another scene is
    // about to replace this one.
    if (gameplay::isGameStopped || popupOpen_ || engine::SceneManager::loadPending()) return;
    OpenPopup();
}

// The popup is switched on before its tween, and the tween ignores the time scale, which is 0 by
// the time it plays. The clock and the engine sound are stopped by their own calls.
void controls::OpenPopup() {
    popupOpen_ = true;
    stopWatch.Stop();
    if (engine::AudioSource* sound = EngineSound()) {
        // Faded out where the vehicle carries a fader, else cut.
        if (auto* fade = sound->GetComponent<EngineSoundFade>())
            fade->FadeOut();
        else
            sound->Stop();
    }
    CommonFunctions::EnableColliders(false, allColliders);
    if (engine::GameObject* popup = popupSettings.get()) {
        popup->SetActive(true);
        engine::TweenArgs a;
        a.duration = 0.15f;
        a.ease = engine::TweenEase::Linear;
        a.ignoreTimeScale = true;
        engine::Tween::ScaleTo(popup, engine::TweenAxis::Y, 1.0f, a);
    }
    RefreshSensitivity(true);
    // At 2.5 this is 5, so segments 1 to 5 are lit. The loop also stops at the end of the list,
    // which covers a missing bar or a value beyond it.
    const int lit = static_cast<int>(2.0f * cntSensitivity);
    for (int i = 1; i <= lit && i < static_cast<int>(trSensitivity.size()); ++i)
        if (engine::Transform* t = trSensitivity[static_cast<std::size_t>(i)].get()) setOrangeColor(t->gameObject());
    engine::Time::SetTimeScale(0.0f);
}

// Flattens the popup but leaves it active. The tween ignores the time scale, so it doesn't depend
// on when the caller sets time running again.
void controls::ClosePopup() {
    if (engine::GameObject* popup = popupSettings.get()) {
        engine::TweenArgs a;
        a.duration = 0.15f;
        a.ease = engine::TweenEase::Linear;
        a.ignoreTimeScale = true;
        engine::Tween::ScaleTo(popup, engine::TweenAxis::Y, 0.0f, a);
    }
}

// The panel goes on before the load is asked for. Without a gameplay object or a panel, the scene
// is loaded all the same.
void controls::LoadWithPanel(const char* scene) {
    gameplay* gp = objGamePlay.get();
    if (engine::GameObject* panel = gp ? gp->popupLoading.get() : nullptr) panel->SetActive(true);
    engine::SceneManager::LoadScene(scene);
}

void controls::popupButtonsDown(ObserverTouch& touch) {
    gameplay* gp = objGamePlay.get();
    // Popup buttons click on the press, before the touched object is known; the release handler
    // plays nothing.
    NamedSound::Play("click", gp ? gp->auClick.get() : nullptr);
    engine::GameObject* go = Touched(touch);
    if (!go) return;
    const std::string& n = go->name();
    if (n == "btnContinue" || n == "btnRestart" || n == "btnHome" || n == "btnLevels" || n == "btnControl0" ||
        n == "btnControl1" || n == "btnControl2" || n == "btnSound" || n == "btnGhost" || n == "btnCentre")
        CommonFunctions::scaleAnim(go, Vector3(2, 0.6f, 1), 0.0f);
    else if (n == "btnSide0" || n == "btnSide1")
        CommonFunctions::scaleAnim(go, Vector3(1.85f, 1.1f, 1), 0.0f);
    else if (n == "btnsensitivityplus" || n == "btnsensitivityminus")
        CommonFunctions::scaleAnim(go, Vector3(0.5f, 0.5f, 1), 0.0f);
}

void controls::popupButtonsUp(ObserverTouch& touch) {
    engine::GameObject* go = Touched(touch);
    if (!go) return;
    const std::string& n = go->name();
    // The resting size of the wide buttons, which popupButtonsDown shrinks to 2 by 0.6.
    const Vector3 wide(2.28f, 0.66f, 1);
    if (n == "btnContinue") {
        // Cleared so that a later OnApplicationPause can open the popup again.
        popupOpen_ = false;
        stopWatch.Start();
        // Read from the store now, so a change made with the popup open counts. The choice between
        // fader and plain source matches OpenPopup, since a faded-out sound has to be faded in
        // again.
        if (PrefKeys::GameSound.Get() == 1)
            if (engine::AudioSource* sound = EngineSound()) {
                if (auto* fade = sound->GetComponent<EngineSoundFade>())
                    fade->FadeIn();
                else
                    sound->Play();
            }
        CommonFunctions::scaleAnim(go, wide, 0.0f);
        CommonFunctions::EnableColliders(true, allColliders);
        ClosePopup();
        engine::Time::SetTimeScale(1.0f);
    } else if (n == "btnRestart") {
        CommonFunctions::scaleAnim(go, wide, 0.0f);
        LoadWithPanel("gameplay");
    } else if (n == "btnHome") {
        CommonFunctions::scaleAnim(go, wide, 0.0f);
        LoadWithPanel("mainmenu");
    } else if (n == "btnLevels") {
        CommonFunctions::scaleAnim(go, wide, 0.0f);
        // Static, so it survives the scene change; the selection screen's Start reads it and opens
        // the level popup at once.
        carselection::isLevels = true;
        LoadWithPanel("carselection");
    } else if (n == "btnControl0" || n == "btnControl1" || n == "btnControl2") {
        CommonFunctions::scaleAnim(go, wide, 0.0f);
        // The last character of the name is the mode: "btnControl2" gives '2' - '0' = 2. The side
        // buttons work the same way, so the names must keep their single digit at the end.
        PrefKeys::GameControl.Set(n.back() - '0');
        setControls();
    } else if (n == "btnSide0" || n == "btnSide1") {
        CommonFunctions::scaleAnim(go, Vector3(2, 1.17f, 1), 0.0f);
        PrefKeys::GameControlSide.Set(n.back() - '0');
        setControls();
    } else if (n == "btnsensitivityplus") {
        CommonFunctions::scaleAnim(go, Vector3(0.6f, 0.6f, 1), 0.0f);
        SensitivityUp();
    } else if (n == "btnsensitivityminus") {
        CommonFunctions::scaleAnim(go, Vector3(0.6f, 0.6f, 1), 0.0f);
        SensitivityDown();
    } else if (n == "btnSound") {
        CommonFunctions::scaleAnim(go, wide, 0.0f);
        ToggleSound();
    } else if (n == "btnGhost") {
        CommonFunctions::scaleAnim(go, wide, 0.0f);
        // The setting is flipped first, because ShowGhost reads it back to set the caption and the
        // ghost.
        GhostFile::SetWanted(!GhostFile::Wanted());
        ShowGhost();
    } else if (n == "btnCentre") {
        CommonFunctions::scaleAnim(go, wide, 0.0f);
        TiltCalibration::Centre(Input::acceleration());
    }
}

void controls::SensitivityUp() {
    RefreshSensitivity(false);
    const int length = static_cast<int>(trSensitivity.size());
    engine::Log::Trace("cntSensitivity: " + std::to_string(cntSensitivity) + "length: " + std::to_string(length));
    // With eleven entries the limit is 10: at 2.5, 5 is below it, segment 6 is lit and the value
    // becomes 3.0; at 5.0 nothing happens. An empty list gives a limit of -1, so there is no step
    // up without a bar.
    if (2.0f * cntSensitivity < static_cast<float>(length - 1)) {
        const std::size_t i = static_cast<std::size_t>(2.0f * cntSensitivity) + 1;
        if (engine::Transform* t = trSensitivity[i].get()) setOrangeColor(t->gameObject());
        cntSensitivity += 0.5f;
        PrefKeys::SteeringSensitivity.Set(cntSensitivity);
    }
}

void controls::SensitivityDown() {
    RefreshSensitivity(false);
    if (cntSensitivity > 0.0f) {
        // The index of the topmost lit segment, taken before the value drops: at 2.5 segment 5
        // turns white and 2.0 is stored. The lowest step, 0.5, gives index 1, so entry 0 isn't
        // recoloured.
        const std::size_t i = static_cast<std::size_t>(2.0f * cntSensitivity);
        if (i < trSensitivity.size())
            if (engine::Transform* t = trSensitivity[i].get()) setWhiteColor(t->gameObject());
        cntSensitivity -= 0.5f;
        PrefKeys::SteeringSensitivity.Set(cntSensitivity);
    }
}

// Runs at start and after each press of the ghost button, so caption, face and ghost follow the
// stored wish. A scene without a "Ghost" object just gets the button updated.
void controls::ShowGhost() {
    const bool on = GhostFile::Wanted();
    if (engine::GameObject* popup = popupSettings.get()) {
        SetMaterial(&popup->transform(), "btnGhost", on ? 0 : 1);
        if (engine::Transform* word = popup->transform().Find("btnGhost/caption"))
            if (auto* t = word->gameObject().GetComponent<engine::TextMesh>()) t->text = on ? "On" : "Off";
    }
    // The ghost of this attempt keeps driving while hidden, so it shows again where it is.
    if (engine::GameObject* ghost = engine::GameObject::Find("Ghost")) {
        std::vector<engine::Renderer*> looks;
        // Inactive children are included, so a part switched on later already has the right
        // visibility.
        ghost->GetComponentsInChildren<engine::Renderer>(looks, true);
        for (engine::Renderer* r : looks) r->SetEnabled(on);
    }
}

void controls::ShowSoundFace() {
    // The sound button's face: a speaker with waves while sound is on, crossed out while it is off.
    engine::Transform* button = popupSettings ? popupSettings->transform().Find("btnSound") : nullptr;
    if (!button) return;
    if (engine::Transform* on = button->Find("on")) on->gameObject().SetActive(blnSound);
    if (engine::Transform* off = button->Find("off")) off->gameObject().SetActive(!blnSound);
}

// Mutes through the listener's volume rather than by stopping sources. blnSound, the stored 1 or 0
// and the button's material change together, and ShowSoundFace comes last because it reads
// blnSound.
void controls::ToggleSound() {
    engine::Transform* popup = popupSettings ? &popupSettings->transform() : nullptr;
    if (blnSound) {
        SetMaterial(popup, "btnSound", 1);
        blnSound = false;
        engine::AudioListener::SetVolume(0.0f);
        PrefKeys::GameSound.Set(0);
    } else {
        engine::AudioListener::SetVolume(1.0f);
        blnSound = true;
        SetMaterial(popup, "btnSound", 0);
        PrefKeys::GameSound.Set(1);
    }
    ShowSoundFace();
}

}  // namespace courier
