// The leaderboard panel: opening, the two boards' answers, closing by button or back key.
#include "game/LeaderboardOverlay.h"

#include "effects/NamedSound.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/Input.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "engine/tween/Tween.h"
#include "game/CommonFunctions.h"
#include "game/PrefKeys.h"
#include "game/ScreenControls.h"

namespace courier {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kPopupSeconds = 0.15f;
const Vector3 kClosePressed(0.85f, 0.85f, 1.0f);
const Vector3 kCloseReleased(1.0f, 1.0f, 1.0f);

// Null when the game services in use are of another kind; Awake and OnDestroy then leave them
// alone.
engine::LocalGameServices* Local() { return dynamic_cast<engine::LocalGameServices*>(&engine::GameServices::Get()); }

}  // namespace

LeaderboardOverlay::LeaderboardOverlay() {
    // Close hands this operation's name to its closing tween. The test of open_ covers a panel
    // opened again before the operation runs: it must stay active.
    RegisterOperation("hidePanel", [this](const std::any&) {
        if (GameObject* p = popupLeaderboard.get(); p && !open_) p->SetActive(false);
    });
}

// Board 0 is the Adult one; any other number gives the Kids id.
const std::string& LeaderboardOverlay::BoardId(int board) {
    return board == 0 ? CommonFunctions::LBadultId : CommonFunctions::LBkidsId;
}

void LeaderboardOverlay::Awake() {
    if (engine::LocalGameServices* local = Local())
        local->leaderboardScreen = [self = engine::Ref<LeaderboardOverlay>(this)] {
            // The callback holds a Ref, not a bare pointer, so a call after the overlay is gone
            // ends in a log line.
            if (LeaderboardOverlay* o = self.get()) o->Open();
            else engine::Log::Warning("game services: the leaderboard screen is gone with its menu");
        };
}

void LeaderboardOverlay::OnDestroy() {
    if (engine::LocalGameServices* local = Local()) local->leaderboardScreen = nullptr;
}

void LeaderboardOverlay::Start() {
    for (const engine::Ref<ObserverCollider>& target : allColliders) {
        if (ObserverCollider* t = target.get()) {
            t->TouchDown += ObserverColliderTouchEventHandler::Bind<&LeaderboardOverlay::processButtonsDown>(this);
            t->TouchUp += ObserverColliderTouchEventHandler::Bind<&LeaderboardOverlay::processButtonsUp>(this);
        }
    }
}

void LeaderboardOverlay::Update() {
    if (open_ && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Close();
        // holdsBackKey stays true until the key is let go, so the menu can tell that this press
        // was already used to close the panel. In the frame of the press GetKey still reports the
        // key down, so the line below doesn't clear the flag at once.
        closingKeyHeld_ = true;
    }
    if (!engine::Input::GetKey(engine::KeyCode::Escape)) closingKeyHeld_ = false;
}

void LeaderboardOverlay::Open() {
    // Checked before any state changes: without a panel, open_ stays false and the buttons behind
    // stay live.
    GameObject* panel = popupLeaderboard.get();
    if (!panel) {
        engine::Log::Error("LeaderboardOverlay: the scene has no leaderboard panel");
        return;
    }
    open_ = true;
    // Each opening takes a new number, which its requests carry along. If the panel is closed and
    // opened again while opening 1 is still waiting, opening_ is 2 and Show drops the late answers
    // numbered 1.
    const int opening = ++opening_;
    // Scores reach the leaderboards only from Android (see gameplay): elsewhere the boards would
    // stay empty however much is cleared.
    const bool reported = engine::Application::platform() == engine::RuntimePlatform::Android;
    // The note is emptied before ShowSavedTotals, which writes its own line there.
    if (engine::TextMesh* t = tmNote.get()) t->text = "";
    if (!reported) ShowSavedTotals();
    for (int b = 0; b < kBoards && reported; ++b) {
        // Set before the request goes out, so that an answer given during the call isn't
        // overwritten by "Loading...".
        SetColumns(b, "Loading...", "");
        engine::GameServices::Get().LoadTopScores(
            BoardId(b), kRows,
            [self = engine::Ref<LeaderboardOverlay>(this), b, opening](bool ok, const std::vector<engine::LeaderboardScore>& best) {
                if (LeaderboardOverlay* o = self.get()) o->Show(b, opening, ok, best);
            });
    }
    // The buttons behind go inert as soon as opening starts, so none of them takes a touch while
    // the panel grows.
    CommonFunctions::EnableColliders(false, collidersBehind);
    panel->SetActive(true);
    TweenPopupScaleY(panel, 1.0f, kPopupSeconds);
}

void LeaderboardOverlay::Close() {
    if (!open_) return;
    // Cleared before the tween starts, because hidePanel switches the panel off only while open_
    // is false.
    open_ = false;
    // Done before the panel is looked up: even if the panel is gone, the menu gets its buttons
    // back.
    CommonFunctions::EnableColliders(true, collidersBehind);
    GameObject* panel = popupLeaderboard.get();
    if (!panel) return;
    TweenPopupScaleY(panel, 0.0f, kPopupSeconds, this, "hidePanel");
}

void LeaderboardOverlay::ShowSavedTotals() {
    const PrefKey<int>* totals[kBoards] = {&PrefKeys::totalscore_adult, &PrefKeys::totalscore_kids};
    for (int b = 0; b < kBoards; ++b) {
        const int total = totals[b]->Get();
        // A total of zero or less reads as no deliveries, with an empty score column.
        if (total > 0) SetColumns(b, "Your total", std::to_string(total));
        else SetColumns(b, "No deliveries yet", "");
    }
    if (engine::TextMesh* t = tmNote.get()) t->text = "Your totals on this computer: scores are sent on Android";
}

void LeaderboardOverlay::Show(int board, int opening, bool ok, const std::vector<engine::LeaderboardScore>& best) {
    // The opening is tested before anything is written, so a late failure can't replace the
    // columns of a newer opening either.
    if (opening != opening_) return;
    if (!ok) {
        SetColumns(board, "Scores can't be read now", "");
        return;
    }
    if (best.empty()) {
        SetColumns(board, "No deliveries yet", "");
        return;
    }
    std::string names, scores;
    // Both strings get a line break before every entry but the first, which keeps a name and its
    // score on the same row. Ranks 1 and 2 with 900 and 750 give "1. ..." and "2. ..." on two
    // lines beside "900" and "750".
    for (const engine::LeaderboardScore& s : best) {
        names += (names.empty() ? "" : "\n") + std::to_string(s.rank) + ". " + s.userName;
        scores += (scores.empty() ? "" : "\n") + std::to_string(s.value);
    }
    SetColumns(board, names, scores);
}

// The board is used as an index without a check, so it must be from 0 to kBoards - 1.
void LeaderboardOverlay::SetColumns(int board, const std::string& names, const std::string& scores) {
    if (engine::TextMesh* t = tmNames[static_cast<std::size_t>(board)].get()) t->text = names;
    if (engine::TextMesh* t = tmScores[static_cast<std::size_t>(board)].get()) t->text = scores;
}

void LeaderboardOverlay::processButtonsDown(ObserverTouch& source) {
    if (ObserverCollider* c = source.TouchCollider.get())
        CommonFunctions::scaleAnim(&c->gameObject(), kClosePressed, 0.0f);
}

void LeaderboardOverlay::processButtonsUp(ObserverTouch& source) {
    ObserverCollider* c = source.TouchCollider.get();
    if (!c) return;
    // Every target gets its full size back before the name is tested, since processButtonsDown
    // shrinks whichever one was touched.
    CommonFunctions::scaleAnim(&c->gameObject(), kCloseReleased, 0.0f);
    if (c->gameObject().name() != "btnCloseLeaderboard") return;
    NamedSound::Play("click", auButton.get());
    Close();
}

}  // namespace courier
