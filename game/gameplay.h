// The driving screen's level controller: level start, the finish and failure of a level, scoring,
// progress and the result popups.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "input/ObserverCollider.h"
#include "vehicle/DriveState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace courier {

class Car;
class ScoreCountUp;
class controls;

// Lives on "scriptObject". At creation it switches on the chosen vehicle, its course and the
// mode's delivery objects; when the vehicle reaches the finish line the level is scored, added to
// the mode's total, reported and the next level unlocked; leaving the course fails it. Either end
// freezes the game (time scale 0) under a result popup whose buttons lead on.
class gameplay : public engine::Component {
public:
    // True once the current level has ended, cleared or failed. Held where the vehicle's camera
    // and props read it.
    static inline bool& isGameStopped = DriveState::levelStopped;

    // Set by the scene: the three vehicles, the 20 courses of each vehicle, the delivery objects
    // of each mode by vehicle, and the result popups' buttons.
    std::vector<engine::Ref<engine::GameObject>> cars;
    std::vector<engine::Ref<engine::GameObject>> levelsZone0, levelsZone1, levelsZone2;
    std::vector<engine::Ref<engine::GameObject>> delivery;
    std::vector<engine::Ref<engine::GameObject>> deliveryKids;
    std::vector<engine::Ref<ObserverCollider>> allColliders;
    // The loading panel shown before every scene change (the HUD shows it too) and the two popups.
    engine::Ref<engine::GameObject> popupLoading;
    engine::Ref<engine::GameObject> popupLevelFailed;
    engine::Ref<engine::GameObject> popupLevelCleared;
    // The result buttons' click (found at start on "sndButtonClick") and the HUD's click.
    engine::Ref<engine::AudioSource> auButton;
    engine::Ref<engine::AudioSource> auClick;
    // A result button has started a scene change: further releases are ignored.
    bool isLoading = false;
    // The sky materials to choose from.
    std::vector<std::shared_ptr<engine::Material>> matSkyBox;
    // The leaderboard the mode's total goes to, and that total after this level.
    std::string leaderboardID;
    int reportScore = 0;
    engine::Ref<controls> objControls;  // "controlsUI", found at creation
    engine::Ref<Car> objCar;            // the chosen vehicle's car, found at start
    // The result popups' lines: level score, total and time (cleared); total and time (failed).
    engine::Ref<engine::TextMesh> tmScore, tmTotalScore, tmTime;
    engine::Ref<engine::TextMesh> tmTotalScoreLF, tmTimeLF;
    // The cleared popup's show, set by the scene (the popup works without it): the level score
    // counts up on its line, then the stamp of the level's tier lands. stampTiers hold the stamp's
    // faces for one, two and three stars.
    engine::Ref<ScoreCountUp> scoreCountUp;
    // The total's line counts up beside it, from the total before this clear (set by the scene; the
    // line is simply written when there is none).
    engine::Ref<ScoreCountUp> totalCountUp;
    engine::Ref<engine::GameObject> stamp;
    std::vector<engine::Ref<engine::GameObject>> stampTiers;
    // The record line under the time ("Best 00:21.34"), and the "New best!" banner the director
    // lands after the stamp when the record falls (both set by the scene; optional).
    engine::Ref<engine::TextMesh> tmBest;
    engine::Ref<engine::GameObject> newBest;
    // The version of the course driven (a hash of its file, set by the scene): a ghost recorded
    // on another version is not shown.
    std::uint64_t courseVersion = 0;
    static constexpr int kScoreShowId = 7001;
    static constexpr int kTotalShowId = 7002;  // the total's count, beside the level score's
    static constexpr float kCountSeconds = 1.0f;
    static constexpr float kStampSeconds = 0.35f;

    void Awake() override;
    void Start() override;

    // Ends the level as cleared: scored, totalled, reported, the next level unlocked, popup shown.
    // Once the level has stopped, later calls do nothing.
    void showLevelCleared();
    // Ends the level as failed; once the level has stopped, later calls do nothing.
    void showLevelFailed();

    // Touch handlers of the result popups' buttons.
    void processButtonsDown(ObserverTouch& touch);
    void processButtonsUp(ObserverTouch& touch);

    // The score of level `level` of vehicle `vehicle` driven in `seconds`, from the level table
    // with the vehicle adjustment and the grace tiers.
    static int LevelScore(int level, int vehicle, double seconds);
    // The seconds a vehicle adds to the level table's limits (the bigger vehicles get more time).
    static int ExtraSeconds(int vehicle) { return vehicle == 1 ? 3 : vehicle == 2 ? 6 : 0; }
    // A level's time limit for a vehicle: the level table's with the vehicle's extra seconds.
    static int TimeLimit(int level, int vehicle);
    // 3 for a level driven within its time, 2 within the grace tiers, else 1.
    static int Tier(int level, int vehicle, int score);

    static void ResetStatics();

    const char* typeName() const override { return "gameplay"; }

private:
    void Reload();
    void LoadWithPanel(const char* scene);
    void StopEngineSound();
    void RevealPopup(engine::GameObject* popup, const char* which);
    std::string HudTime() const;
    void DisableHudButtons();
    void PlayScoreShow(int score, int total, int tier, bool newRecord);
    // The record of this clear: written at once, shown on the popup's record line.
    bool KeepRecord(int level, int vehicle, int score);
    // A run that set a record becomes the level's ghost.
    void KeepGhost(int level, int vehicle, int ms);
};

}  // namespace courier
