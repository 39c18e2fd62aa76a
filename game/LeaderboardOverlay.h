// The desktop's leaderboard screen: a panel over the main menu with the best totals of the Adult and
// the Kids leaderboards, read from the local game-services store; its button or the back key closes it.
// Scores are reported only on Android, so elsewhere it shows the save's own totals and says so.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "engine/services/GameServicesTypes.h"
#include "input/ObserverCollider.h"

#include <array>
#include <vector>

namespace courier {

// On an object of the menu that stays switched on; the panel is its child. While the menu lives,
// the local game services show this when the game asks for their leaderboard screen.
class LeaderboardOverlay : public engine::Component {
public:
    static constexpr int kRows = 5;
    static constexpr int kBoards = 2;  // 0 the Adult total, 1 the Kids total

    // Set by the scene: the panel (opened by a y-scale tween to 1), its close button
    // "btnCloseLeaderboard", the screen's buttons that go inert while it is up, and per board the
    // column of ranks and names and the column of scores.
    engine::Ref<engine::GameObject> popupLeaderboard;
    std::vector<engine::Ref<ObserverCollider>> allColliders;
    std::vector<engine::Ref<ObserverCollider>> collidersBehind;
    std::array<engine::Ref<engine::TextMesh>, kBoards> tmNames, tmScores;
    engine::Ref<engine::TextMesh> tmNote;  // one line under the boards: where the figures come from
    engine::Ref<engine::AudioSource> auButton;

    LeaderboardOverlay();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the panel and asks the game services for both boards' best totals.
    void Open();
    void Close();
    bool isOpen() const { return open_; }
    // The back key is the panel's: it is up, or the press that closed it is still held.
    bool holdsBackKey() const { return open_ || closingKeyHeld_; }

    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);

    // The leaderboard id of a board.
    static const std::string& BoardId(int board);

    const char* typeName() const override { return "LeaderboardOverlay"; }

private:
    void ShowSavedTotals();
    void Show(int board, int opening, bool ok, const std::vector<engine::LeaderboardScore>& best);
    void SetColumns(int board, const std::string& names, const std::string& scores);

    bool open_ = false;
    bool closingKeyHeld_ = false;
    int opening_ = 0;  // answers to an earlier opening are dropped
};

}  // namespace courier
