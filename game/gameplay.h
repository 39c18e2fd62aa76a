// The driving screen's level controller: the level-stopped flag and the level-end calls.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "vehicle/DriveState.h"

namespace courier {

// Lives on "scriptObject". What is here is what the vehicle needs: the level starts unstopped
// and at time scale 1, and the first level end stops it. Scoring, progress, the result popups
// and the full-screen ad request join these same calls with the level-play work.
class gameplay : public engine::Component {
public:
    // True once the current level has ended, cleared or failed. Held where the vehicle's camera
    // and props read it.
    static inline bool& isGameStopped = DriveState::levelStopped;

    // The loading panel shown before a scene change, and the pause popup's click (set by the scene).
    engine::Ref<engine::GameObject> popupLoading;
    engine::Ref<engine::AudioSource> auClick;

    // Creation: the level runs, at normal speed.
    void Awake() override;

    // Ends the level as cleared; once the level has stopped, later calls do nothing.
    void showLevelCleared();
    // Ends the level as failed; once the level has stopped, later calls do nothing.
    void showLevelFailed();

    static void ResetStatics();

    const char* typeName() const override { return "gameplay"; }
};

}  // namespace courier
