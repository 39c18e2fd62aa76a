// The main menu: arrival, sign-in, the main buttons, the game-mode popup and the back key.
#include "game/menu.h"

#include "effects/NamedSound.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/render/Renderer.h"
#include "engine/services/GameServices.h"
#include "engine/tween/Tween.h"
#include "game/BuildConfig.h"
#include "game/CommonFunctions.h"
#include "game/LeaderboardOverlay.h"
#include "game/PrefKeys.h"
#include "game/SceneNames.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "game/ScreenControls.h"

namespace courier {

using engine::GameObject;
using engine::Vector3;

namespace {

// Times the game-mode popup's opening and closing and the loading panel's growth. The scene change
// waits for that last one, so a longer value also delays leaving the menu.
constexpr float kPopupSeconds = 0.15f;

// Press and release scales of the main buttons.
const Vector3 kPlayPressed(4.0f, 1.25f, 1.0f);
const Vector3 kPlayReleased(4.27f, 1.55f, 1.0f);
const Vector3 kRoundPressed(1.5f, 1.5f, 1.0f);
const Vector3 kRoundReleased(1.86f, 1.86f, 1.0f);
// And of the game-mode popup's.
const Vector3 kModePressed(3.5f, 3.5f, 1.0f);
const Vector3 kModeReleased(4.0f, 4.0f, 1.0f);
const Vector3 kBackPressed(1.5f, 1.0f, 1.0f);
const Vector3 kBackReleased(1.8f, 1.2f, 1.0f);

// A failed open only leaves a warning and the menu carries on. `what` completes the log line:
// "store page" gives "menu: the store page could not be opened".
void OpenAddress(std::string_view url, const char* what) {
    if (!engine::Application::OpenURL(url)) engine::Log::Warning(std::string("menu: the ") + what + " could not be opened");
}

}  // namespace

// Tweens name their completion call by string, so the names registered here must match the ones
// passed in ClosePopup and processPopupButtonsUp.
menu::menu() {
    RegisterOperation("doAnim", [this](const std::any& a) {
        // The pointer form of any_cast gives null instead of throwing when the argument holds
        // another type, even a plain GameObject*; doAnim then does nothing.
        const auto* target = std::any_cast<engine::Ref<GameObject>>(&a);
        doAnim(target ? target->get() : nullptr);
    });
    RegisterOperation("gotoCarSelection", [this](const std::any&) { gotoCarSelection(); });
}

void menu::Awake() {
    // A finished level leaves the time scale at 0, and these statics outlive their scenes, so each
    // arrival has to clear them.
    engine::Time::SetTimeScale(1.0f);
    gameplay::isGameStopped = false;
    controls::isPaused = false;
    isLoading = false;
    if (!PrefKeys::GameControl.Has()) PrefKeys::GameControl.Set(0);
    // The flag is only read here. Start tests it too, and clears it.
    if (!adsSetUpAhead) CommonFunctions::InitAdNetworks();
}

void menu::Start() {
    if (!adsSetUpAhead) CommonFunctions::initAds();
    // Cleared after both tests, so this arrival keeps the ads from SetUpWithoutArriving and the
    // next one sets them up again.
    adsSetUpAhead = false;

    for (const engine::Ref<ObserverCollider>& target : allColliders) {
        if (ObserverCollider* t = target.get()) {
            t->TouchDown += ObserverColliderTouchEventHandler::Bind<&menu::processButtonsDown>(this);
            t->TouchUp += ObserverColliderTouchEventHandler::Bind<&menu::processButtonsUp>(this);
        }
    }
    for (const engine::Ref<ObserverCollider>& target : popupColliders) {
        if (ObserverCollider* t = target.get()) {
            t->TouchDown += ObserverColliderTouchEventHandler::Bind<&menu::processPopupButtonsDown>(this);
            t->TouchUp += ObserverColliderTouchEventHandler::Bind<&menu::processPopupButtonsUp>(this);
        }
    }

    // The menu does not wait for the answer; it only writes log lines, whatever screen is up by then.
    engine::GameServices::Get().Authenticate([](bool success, const engine::LocalPlayer& player) {
        if (!success) {
            engine::Log::Warning("Authentication failed");
            return;
        }
        engine::Log::Info("Authentication successful");
        engine::Log::Info("Username: " + player.userName + "\nUser ID: " + player.id +
                          "\nIsUnderage: " + (player.underage ? "True" : "False"));
    });

    // The default is stored before the read, so a first run starts with sound on. After that only
    // a stored 1 counts as on.
    if (!PrefKeys::GameSound.Has()) PrefKeys::GameSound.Set(1);
    blnSound = PrefKeys::GameSound.Get() == 1;
    engine::AudioListener::SetVolume(blnSound ? 1.0f : 0.0f);
    ShowSoundFace();

    CommonFunctions::LoadLockTable();
}

// Static, with no menu object to update: blnSound and the button's face are left to Start, which
// reads the same stored setting.
void menu::SetUpWithoutArriving() {
    CommonFunctions::InitAdNetworks();
    CommonFunctions::initAds();
    adsSetUpAhead = true;
    if (!PrefKeys::GameSound.Has()) PrefKeys::GameSound.Set(1);
    engine::AudioListener::SetVolume(PrefKeys::GameSound.Get() == 1 ? 1.0f : 0.0f);
    CommonFunctions::LoadLockTable();
}

void menu::Update() {
    // Tests for the key being held, not for a fresh press. The leaderboard must therefore keep
    // claiming the key until it is let go, or the next frame would quit the game.
    if (!engine::Input::GetKey(engine::KeyCode::Escape)) return;
    if (const LeaderboardOverlay* board = objLeaderboard.get(); board && board->holdsBackKey()) return;
    engine::Application::Quit();
}

// Draws from blnSound, so callers set that first. A missing button and a button without a renderer
// end in the same error line.
void menu::ShowSoundFace() {
    GameObject* button = objSound.get();
    engine::Renderer* r = button ? button->GetComponent<engine::Renderer>() : nullptr;
    if (!r) {
        engine::Log::Error("menu: the sound button has no renderer to show its face on");
        return;
    }
    r->SetSharedMaterial(blnSound ? soundOn : soundOff);
}

void menu::processButtonsDown(ObserverTouch& source) {
    // Main buttons click on press, the popup's on release. The sound comes before the target
    // check, so it plays even when no object is found.
    NamedSound::Play("click", auButton.get());
    GameObject* go = Touched(source);
    if (!go) return;
    const std::string& name = go->name();
    if (name == "btnPlay")
        CommonFunctions::scaleAnim(go, kPlayPressed, 0.0f);
    else if (name != "btnpravicy")
        CommonFunctions::scaleAnim(go, kRoundPressed, 0.0f);
}

void menu::processButtonsUp(ObserverTouch& source) {
    if (isLoading) return;
    GameObject* go = Touched(source);
    if (!go) return;
    const std::string& name = go->name();
    if (name == "btnPlay") {
        CommonFunctions::scaleAnim(go, kPlayReleased, 0.0f);
        GameObject* popup = popupGameMode.get();
        // Leaves before the colliders are switched off, so the main buttons stay usable when there
        // is no popup.
        if (!popup) {
            engine::Log::Error("menu: the scene has no game-mode popup");
            return;
        }
        popup->SetActive(true);
        // Keeps the main buttons from reacting behind the popup. Only btnModeBack switches them on
        // again; choosing a mode leaves them off because the scene is about to change.
        CommonFunctions::EnableColliders(false, allColliders);
        TweenPopupScaleY(popup, 1.0f, kPopupSeconds);
    } else if (name == "btnpravicy") {
        OpenAddress(BuildConfig::privacyPolicyUrl, "privacy policy");
    } else if (name == "btnLeaderboard") {
        CommonFunctions::scaleAnim(go, kRoundReleased, 0.0f);
        engine::GameServices::Get().ShowLeaderboardUI();
    } else if (name == "btnMoreGames") {
        CommonFunctions::scaleAnim(go, kRoundReleased, 0.0f);
        CommonFunctions::ShowFullScreenAds();
    } else if (name == "btnRate") {
        CommonFunctions::scaleAnim(go, kRoundReleased, 0.0f);
        OpenAddress(BuildConfig::storePageUrl, "store page");
    } else if (name == "btnSound") {
        CommonFunctions::scaleAnim(go, kRoundReleased, 0.0f);
        // Flipped first, since the volume, the stored value and the face all follow it: from on,
        // it becomes false, volume 0, stored 0 and soundOff.
        blnSound = !blnSound;
        engine::AudioListener::SetVolume(blnSound ? 1.0f : 0.0f);
        PrefKeys::GameSound.Set(blnSound ? 1 : 0);
        ShowSoundFace();
    }
}

void menu::processPopupButtonsDown(ObserverTouch& source) {
    GameObject* go = Touched(source);
    if (!go) return;
    const std::string& name = go->name();
    if (name == "btnAdultMode" || name == "btnKidsMode")
        CommonFunctions::scaleAnim(go, kModePressed, 0.0f);
    else if (name == "btnModeBack")
        CommonFunctions::scaleAnim(go, kBackPressed, 0.0f);
}

void menu::processPopupButtonsUp(ObserverTouch& source) {
    NamedSound::Play("click", auButton.get());
    GameObject* go = Touched(source);
    if (!go) return;
    const std::string& name = go->name();
    if (name == "btnAdultMode" || name == "btnKidsMode") {
        const bool adult = name == "btnAdultMode";
        CommonFunctions::scaleAnim(go, kModeReleased, 0.0f);
        // Static, so the choice survives the scene change. It must agree with gameMode below: 1
        // with Adult, 0 with Kids.
        selectedType = adult ? 1 : 0;
        ClosePopup();
        isLoading = true;
        gameMode = adult ? GameMode::Adult : GameMode::Kids;
        GameObject* panel = popupLoading.get();
        if (!panel) {
            // Without its panel the screen still goes on.
            engine::Log::Error("menu: the scene has no loading panel");
            gotoCarSelection();
            return;
        }
        panel->SetActive(true);
        // The load is the tween's completion call, so the panel is at full height before the scene
        // changes.
        TweenPopupScaleY(panel, 1.0f, kPopupSeconds, this, "gotoCarSelection");
    } else if (name == "btnModeBack") {
        CommonFunctions::scaleAnim(go, kBackReleased, 0.0f);
        ClosePopup();
        // Takes effect at once, while the popup is still shrinking.
        CommonFunctions::EnableColliders(true, allColliders);
    }
}

void menu::ClosePopup() {
    // The popup goes along as doAnim's argument and is switched off only once its height reaches
    // 0; hiding it earlier would cut the closing short.
    if (GameObject* popup = popupGameMode.get()) TweenPopupScaleY(popup, 0.0f, kPopupSeconds, this, "doAnim", popupGameMode);
}

void menu::doAnim(GameObject* obj) {
    if (obj) obj->SetActive(false);
}

void menu::gotoCarSelection() { engine::SceneManager::LoadScene(SceneNames::carselection); }

}  // namespace courier
