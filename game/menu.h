// The main menu's controller: settings and progress on arrival, the sign-in, the main buttons, the
// game-mode popup and the back key; and the choices it hands to the later screens.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "game/GameMode.h"
#include "input/ObserverCollider.h"

#include <memory>
#include <vector>

namespace courier {

class LeaderboardOverlay;

// On the main menu's scene object, under both of its scene names. Everything runs again on each
// arrival: the ad set-up, the sign-in request and the reload of progress.
class menu : public engine::Component {
public:
    using GameMode = courier::GameMode;

    // Mode index of the progress keys: 1 = Adult, 0 = Kids; 0 before any choice.
    static inline int selectedType = 0;
    // Level index 0..19 of the selected vehicle.
    static inline int selectedLevel = 0;
    // Always changed together with selectedType.
    static inline GameMode gameMode = GameMode::Adult;

    // Set by the scene: the main buttons ("btnPlay", "btnSound", "btnLeaderboard", "btnMoreGames",
    // "btnRate", "btnpravicy") and the game-mode popup's ("btnAdultMode", "btnKidsMode", "btnModeBack").
    std::vector<engine::Ref<ObserverCollider>> allColliders;
    std::vector<engine::Ref<ObserverCollider>> popupColliders;
    // The two faces of the sound button.
    std::shared_ptr<engine::Material> soundOn, soundOff;
    engine::Ref<engine::GameObject> popupLoading;
    engine::Ref<engine::GameObject> popupGameMode;
    // A game mode has been chosen: main-button releases are ignored from then on.
    bool isLoading = false;
    bool blnSound = false;
    // The sound button, whose renderer shows soundOn or soundOff.
    engine::Ref<engine::GameObject> objSound;
    engine::Ref<engine::AudioSource> auButton;
    // The leaderboard screen: while it is up the back key is its own (it closes it, as the
    // platform's screen would); the scene sets it.
    engine::Ref<LeaderboardOverlay> objLeaderboard;

    menu();

    void Awake() override;
    void Start() override;
    // While the back key (Escape on the desktop) is held, quits the game.
    void Update() override;

    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);
    void processPopupButtonsDown(ObserverTouch& source);
    void processPopupButtonsUp(ObserverTouch& source);
    // Hides obj: the completion call of the popup-closing tween.
    void doAnim(engine::GameObject* obj);
    // Loads "carselection": the completion call of the loading-panel tween.
    void gotoCarSelection();

    // What a run has set up by the time it leaves the main menu, for a run that starts past it
    // (straight into the selection or the driving screen): the ad networks and the ads, the sound
    // setting (on when none is stored) and its volume, the lock table. Once per run, as the menu's
    // first arrival would: that arrival, when it comes, leaves the ads as they are (its banner stays
    // up); every later one sets them up again.
    static void SetUpWithoutArriving();

    static void ResetStatics() {
        adsSetUpAhead = false;
        selectedType = 0;
        selectedLevel = 0;
        gameMode = GameMode::Adult;
    }

    const char* typeName() const override { return "menu"; }

private:
    void ShowSoundFace();
    void ClosePopup();

    // The ads were set up by a start past the menu, and no arrival has come since.
    static inline bool adsSetUpAhead = false;
};

}  // namespace courier
