// The vehicle and level selection screen's controller: the camera glides between the three vehicles,
// and a popup of two pages of level tiles starts the chosen level.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "input/ObserverCollider.h"

#include <vector>

namespace courier {

// On the main camera of "carselection". Browsing moves `counter` and the camera; only "btnGo"
// stores the vehicle under "selectedcar".
class carselection : public engine::Component {
public:
    // Set by the scene: the screen's buttons ("btnBack", "btnGo", "btnPrevcar", "btnNextcar") and the
    // level popup's targets (the twenty tiles, tagged "level", and "btnBack", "btnNext", "btnPrev").
    std::vector<engine::Ref<ObserverCollider>> allColliders;
    std::vector<engine::Ref<ObserverCollider>> allCollidersPopup;
    // The camera's z in front of each vehicle; its length is how far the arrows reach.
    std::vector<float> cameraposition;
    // The vehicle whose levels the popup shows and starts (0..2).
    static inline int selectedZone = 0;
    // Looked up at start.
    engine::Ref<engine::Transform> trBtnNext, trBtnPrev;
    engine::Ref<engine::Transform> trBtnBack, trBtnGo;
    engine::Ref<engine::GameObject> popupLoading;
    engine::Ref<engine::GameObject> popupLevels;
    // Found at start on "sndButtonClick".
    engine::Ref<engine::AudioSource> auButton;
    // The tiles by level index, and the pages of tiles.
    std::vector<engine::Ref<engine::GameObject>> levels;
    std::vector<engine::Ref<engine::GameObject>> levelPages;
    // The vehicle in front of the camera.
    int counter = 0;
    // The page shown before the last page change, and the page shown now.
    int currPage = 0;
    int nextPage = 0;
    // Set by the driving screen's level buttons: open on the level popup.
    static inline bool isLevels = false;

    carselection();

    void Awake() override;
    void Start() override;

    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);
    void processButtonsDownPopup(ObserverTouch& source);
    void processButtonsUpPopup(ObserverTouch& source);

    // Shows on every tile the face of its lock state in the current mode, for selectedZone.
    void setLevels();
    // The tile's record: its medal and best time under its child "record", shown once cleared.
    void ShowRecord(engine::GameObject& tile, int level);
    // The stars a cleared tile shows, from the level's best tier: its children "stars1" to "stars3"
    // under "cleared", one switched on (none without a record).
    void ShowStars(engine::GameObject& tile, int level);
    // The stars of a record's tier, as the cleared popup's stamp gave them: three for a full score,
    // one for a quarter, two between.
    static int StarsOfTier(int tier);
    // Slides levelPages[pageNo] to the middle: the completion call of a page turn.
    void showNextPage(int pageNo);

    // Press and release scales, popup geometry and timings.
    static constexpr float kPopupScaleY = 2.2f;
    static constexpr float kPopupSeconds = 0.15f;
    static constexpr float kGlideSeconds = 0.6f;
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kPageInSeconds = 0.3f;
    static constexpr float kPageOutX = 20.0f;

    static void ResetStatics() {
        selectedZone = 0;
        isLevels = false;
    }

    const char* typeName() const override { return "carselection"; }

private:
    void showLevels();
    void setNextPrevBtns();
    void OpenLevelPopup();
    void Glide();
    void Turn(engine::GameObject* outgoing, float x);
    void TileReleased(engine::GameObject& tile);

    // "camGUI"'s camera: kept, as the screen's scene expects, with no further use.
    engine::Ref<engine::Camera> camGUI_;
};

}  // namespace courier
