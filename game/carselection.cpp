// The selection screen: browsing the vehicles, the level popup, its page turns and the level tiles.
#include "game/carselection.h"

#include "effects/NamedSound.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "game/CommonFunctions.h"
#include "game/LevelRecords.h"
#include "game/PrefKeys.h"
#include "game/SceneNames.h"
#include "game/UnlockReveal.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "game/ScreenControls.h"

#include <charconv>

namespace courier {

using engine::GameObject;
using engine::Vector3;

namespace {

// Runs the vehicle browsing scene and its level popup. Start wires two sets of touch targets to
// two pairs of handlers and restores the stored vehicle; the arrows then move counter, and Glide
// takes the camera and selectedZone along with it. selectedZone, menu::selectedType and a level
// together form a lock key, so both must be right before setLevels paints the tiles. A page turn
// is two tweens in a row: Turn slides the old page out, and its completion calls showNextPage by
// name. A released tile sets menu::selectedLevel and loads the gameplay scene unless the level is
// locked.
const Vector3 kButtonPressed(3.0f, 2.0f, 1.0f);
const Vector3 kButtonReleased(3.84f, 2.94f, 1.0f);
const Vector3 kTilePressed(2.8f, 1.8f, 1.0f);
const Vector3 kTileReleased(3.0f, 2.0f, 1.0f);
const Vector3 kPopupButtonPressed(1.3f, 0.8f, 1.0f);
const Vector3 kPopupButtonReleased(1.8f, 0.855f, 1.0f);


// The lock state of a level in the game dictionary; false (with a log line) for a key it doesn't
// hold, which only an index out of range can build.
bool LockState(int level, std::string& state) {
    // The lookup goes through find, so asking for an unknown key adds no empty entry to the
    // dictionary. On failure state keeps whatever the caller put in it.
    const std::string key = PrefKeys::LockKey(menu::selectedType, level, carselection::selectedZone);
    const CommonFunctions::Dictionary& d = CommonFunctions::gameDictionary();
    const auto it = d.find(key);
    if (it == d.end()) {
        engine::Log::Error("carselection: the game dictionary holds no key \"" + key + "\"");
        return false;
    }
    state = it->second;
    return true;
}

void SetFace(GameObject& tile, const char* face, bool on) {
    if (engine::Transform* t = tile.transform().Find(face))
        t->gameObject().SetActive(on);
    else
        engine::Log::Error("carselection: level tile \"" + tile.name() + "\" has no \"" + face + "\" face");
}

// An empty reference is skipped, so a scene without one of the arrows still runs; FindTransform
// has logged the gap at start.
void Show(const engine::Ref<engine::Transform>& t, bool on) {
    if (engine::Transform* tr = t.get()) tr->gameObject().SetActive(on);
}

engine::Transform* FindTransform(const char* name) {
    GameObject* go = GameObject::Find(name);
    if (!go) engine::Log::Error(std::string("carselection: the scene has no \"") + name + "\"");
    return go ? &go->transform() : nullptr;
}

}  // namespace

// Turn names this operation as its tween's completion, so the string here and the one there must
// stay the same.
carselection::carselection() {
    RegisterOperation("showNextPage", [this](const std::any& a) {
        // The pointer form of any_cast gives null for any type but int instead of throwing; the
        // current nextPage then stands in.
        const int* page = std::any_cast<int>(&a);
        showNextPage(page ? *page : nextPage);
    });
}

// Undoes what the driving scene may leave behind: its pause popup sets the time scale to 0, and
// its Levels button loads this scene without restoring it.
void carselection::Awake() {
    engine::Time::SetTimeScale(1.0f);
    gameplay::isGameStopped = false;
    controls::isPaused = false;
}

void carselection::Start() {
    if (GameObject* snd = GameObject::Find("sndButtonClick")) auButton = snd->GetComponent<engine::AudioSource>();
    if (!auButton) engine::Log::Error("carselection: no audio source on \"sndButtonClick\"");

    for (const engine::Ref<ObserverCollider>& target : allColliders) {
        if (ObserverCollider* t = target.get()) {
            t->TouchDown += ObserverColliderTouchEventHandler::Bind<&carselection::processButtonsDown>(this);
            t->TouchUp += ObserverColliderTouchEventHandler::Bind<&carselection::processButtonsUp>(this);
        }
    }
    for (const engine::Ref<ObserverCollider>& target : allCollidersPopup) {
        if (ObserverCollider* t = target.get()) {
            t->TouchDown += ObserverColliderTouchEventHandler::Bind<&carselection::processButtonsDownPopup>(this);
            t->TouchUp += ObserverColliderTouchEventHandler::Bind<&carselection::processButtonsUpPopup>(this);
        }
    }

    // The range comes from cameraposition, as counter indexes that list. With three entries 0 to 2
    // pass and 3 falls back to 0; with an empty list every value falls back, and the camera stays
    // where it is.
    selectedZone = PrefKeys::selectedcar.Get();
    // A save from elsewhere may hold a vehicle this screen doesn't have: the first one stands in.
    if (selectedZone < 0 || selectedZone >= static_cast<int>(cameraposition.size())) {
        engine::Log::Error("carselection: the stored \"selectedcar\" " + std::to_string(selectedZone) +
                           " is no vehicle of this screen; showing vehicle 0");
        selectedZone = 0;
    }
    counter = selectedZone;
    if (!cameraposition.empty()) {
        Vector3 p = transform().position();
        // Only z changes: the vehicles are told apart by depth, and x and y stay as the scene set
        // them.
        p.z = cameraposition[static_cast<std::size_t>(counter)];
        transform().SetPosition(p);
    }

    trBtnGo = FindTransform("btnGo");
    trBtnNext = FindTransform("btnNextcar");
    trBtnPrev = FindTransform("btnPrevcar");
    trBtnBack = FindTransform("btnBack");
    if (GameObject* gui = GameObject::Find("camGUI")) camGUI_ = gui->GetComponent<engine::Camera>();
    if (!camGUI_) engine::Log::Error("carselection: no camera on \"camGUI\"");

    // Needs both counter and the arrow references looked up above. The popup comes last because
    // setLevels reads selectedZone, which is settled by now.
    setNextPrevBtns();
    if (isLevels) showLevels();
}

// Hides the arrow that has nowhere to go. With totalZones at 3, counter 0 hides the previous
// arrow, 1 shows both, and 2 hides the next one, since 2 + 1 equals 3.
void carselection::setNextPrevBtns() {
    if (counter == 0) {
        Show(trBtnPrev, false);
        Show(trBtnNext, true);
    } else {
        Show(trBtnPrev, true);
        Show(trBtnNext, counter + 1 != CommonFunctions::totalZones);
    }
}

// The flag is static and outlives the scene, so it is cleared once used; otherwise the popup would
// open on every later visit too.
void carselection::showLevels() {
    OpenLevelPopup();
    isLevels = false;
}

void carselection::OpenLevelPopup() {
    // The tiles are painted before the popup is switched on, so it opens with the faces of the
    // current vehicle and mode.
    setLevels();
    // The buttons behind the popup stop taking touches while it is open; its own "btnBack" gives
    // them back.
    CommonFunctions::EnableColliders(false, allColliders);
    GameObject* popup = popupLevels.get();
    if (!popup) {
        engine::Log::Error("carselection: the scene has no level popup");
        return;
    }
    popup->SetActive(true);
    TweenPopupScaleY(popup, kPopupScaleY, kPopupSeconds);
}

void carselection::ShowRecord(GameObject& tile, int level) {
    engine::Transform* holder = tile.transform().Find("record");
    if (!holder) return;  // a scene without record faces
    const LevelRecord r = LevelRecords::Get(menu::selectedType, selectedZone, level);
    // Set either way, so a holder left on for another vehicle goes off when this one has no
    // record.
    holder->gameObject().SetActive(r.has);
    if (!r.has) return;
    const Medal medal = LevelRecords::MedalOf(r.tier);
    // The first six characters of the art name are skipped and the rest is compared with the child
    // names, so exactly the matching face is lit and the other ones go off. The art name needs at
    // least six characters, because substr throws when it starts past the end.
    for (const char* face : {"gold", "silver", "bronze", "tick"})
        if (engine::Transform* f = holder->Find(face))
            f->gameObject().SetActive(std::string_view(LevelRecords::MedalArt(medal)).substr(6) == face);
    if (engine::Transform* best = holder->Find("best"))
        if (auto* text = best->gameObject().GetComponent<engine::TextMesh>()) text->text = LevelRecords::FormatTime(r.ms);
}

// Tier 0 is the best and kTiers - 1 the last. If kTiers is 4, tier 0 gives 3 stars, tiers 1 and 2
// give 2, and tier 3 gives 1; values outside the range count as the nearest end.
int carselection::StarsOfTier(int tier) {
    if (tier <= 0) return 3;
    return tier >= LevelRecords::kTiers - 1 ? 1 : 2;
}

void carselection::ShowStars(GameObject& tile, int level) {
    engine::Transform* cleared = tile.transform().Find("cleared");
    if (!cleared) return;
    const LevelRecord r = LevelRecords::Get(menu::selectedType, selectedZone, level);
    // Zero matches none of the children 1 to 3, so a tile without a record has all three switched
    // off.
    const int stars = r.has ? StarsOfTier(r.tier) : 0;
    for (int n = 1; n <= 3; ++n)
        if (engine::Transform* face = cleared->Find("stars" + std::to_string(n))) face->gameObject().SetActive(n == stars);
}

void carselection::setLevels() {
    // Counts to totalLevels, not to the list's length, so a tile missing from the scene is logged
    // and the others are still set.
    for (int l = 0; l < CommonFunctions::totalLevels; ++l) {
        GameObject* tile = l < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(l)].get() : nullptr;
        if (!tile) {
            engine::Log::Error("carselection: the scene has no tile for level " + std::to_string(l));
            continue;
        }
        // Records and stars don't depend on the lock state, so they are brought up to date even
        // when the lookup below fails.
        ShowRecord(*tile, l);
        ShowStars(*tile, l);
        std::string state;
        if (!LockState(l, state)) continue;
        // Any other value (a key the store lacked) leaves the faces as the scene has them.
        if (state != CommonFunctions::kLocked && state != CommonFunctions::kUnlocked && state != CommonFunctions::kCleared)
            continue;
        SetFace(*tile, "unlocked", state == CommonFunctions::kUnlocked);
        SetFace(*tile, "locked", state == CommonFunctions::kLocked);
        SetFace(*tile, "cleared", state == CommonFunctions::kCleared);
        // The call also notes the state for next time, so it runs once per tile and showing, for
        // locked and cleared tiles as well. A tile shown locked and now unlocked gives true here
        // and false on the next showing. Play fades the unlocked face, which the lines above have
        // just switched on.
        if (UnlockReveal::FirstShownUnlocked(PrefKeys::LockKey(menu::selectedType, l, selectedZone), state))
            UnlockReveal::Play(*tile, l);
    }
}

void carselection::processButtonsDown(ObserverTouch& source) {
    if (GameObject* go = Touched(source)) CommonFunctions::scaleAnim(go, kButtonPressed, 0.0f);
}

void carselection::processButtonsUp(ObserverTouch& source) {
    GameObject* go = Touched(source);
    if (!go) return;
    CommonFunctions::scaleAnim(go, kButtonReleased, 0.0f);
    NamedSound::Play("click", auButton.get());
    const std::string& name = go->name();
    if (name == "btnBack") {
        if (GameObject* panel = popupLoading.get()) panel->SetActive(true);
        engine::SceneManager::LoadScene(SceneNames::mainmenu);
    } else if (name == "btnGo") {
        // Set before the popup opens, because setLevels builds its lock keys from it. The stored
        // number also decides which "Player" object the driving HUD looks for.
        selectedZone = counter;
        PrefKeys::selectedcar.Set(selectedZone);
        OpenLevelPopup();
    } else if (name == "btnPrevcar") {
        // Both arrows check their end of the list themselves, since Glide indexes cameraposition
        // with counter unchecked. With three vehicles, next moves on from 0 and 1 but not from 2.
        if (counter > 0) {
            --counter;
            Glide();
        }
    } else if (name == "btnNextcar") {
        if (counter < static_cast<int>(cameraposition.size()) - 1) {
            ++counter;
            Glide();
        }
    }
}

void carselection::Glide() {
    engine::TweenArgs args;
    args.duration = kGlideSeconds;
    args.ease = engine::TweenEase::OutBack;
    engine::Tween::MoveTo(&gameObject(), engine::TweenAxis::Z, cameraposition[static_cast<std::size_t>(counter)], args);
    // Changes as the glide starts, not when it ends, so the selection already names the new
    // vehicle while the camera is still moving.
    selectedZone = counter;
    setNextPrevBtns();
}

void carselection::processButtonsDownPopup(ObserverTouch& source) {
    GameObject* go = Touched(source);
    if (!go) return;
    // The popup's targets come in two sizes, and the tag tells a tile from a button.
    CommonFunctions::scaleAnim(go, go->CompareTag("level") ? kTilePressed : kPopupButtonPressed, 0.0f);
}

void carselection::processButtonsUpPopup(ObserverTouch& source) {
    NamedSound::Play("click", auButton.get());
    GameObject* go = Touched(source);
    if (!go) return;
    if (go->CompareTag("level")) {
        TileReleased(*go);
        return;
    }
    const std::string& name = go->name();
    if (name == "btnBack") {
        CommonFunctions::scaleAnim(go, kPopupButtonReleased, 0.0f);
        if (GameObject* popup = popupLevels.get()) {
            // It stays switched on, flattened.
            TweenPopupScaleY(popup, 0.0f, kPopupSeconds);
        }
        // The counterpart of the switch-off in OpenLevelPopup; without it the browsing buttons
        // would stay dead after the popup closes.
        CommonFunctions::EnableColliders(true, allColliders);
    } else if (name == "btnNext") {
        CommonFunctions::scaleAnim(go, kPopupButtonReleased, 0.0f);
        // currPage becomes the page to slide out and nextPage the one to bring in. With two pages,
        // the first press gives currPage 0 and nextPage 1. A further press leaves both as they
        // are, so page 0 is sent to where it already stands.
        if (nextPage < CommonFunctions::totalLevelPages - 1) {
            currPage = nextPage;
            ++nextPage;
        }
        Turn(currPage < static_cast<int>(levelPages.size()) ? levelPages[static_cast<std::size_t>(currPage)].get() : nullptr,
             -kPageOutX);
    } else if (name == "btnPrev") {
        CommonFunctions::scaleAnim(go, kPopupButtonReleased, 0.0f);
        // The same step backwards: from nextPage 1, currPage becomes 1 and nextPage 0, and the
        // outgoing page leaves to the right instead of the left.
        if (nextPage >= 1) {
            currPage = nextPage;
            --nextPage;
        }
        Turn(currPage < static_cast<int>(levelPages.size()) ? levelPages[static_cast<std::size_t>(currPage)].get() : nullptr,
             kPageOutX);
    }
}

void carselection::TileReleased(GameObject& tile) {
    CommonFunctions::scaleAnim(&tile, kTileReleased, 0.0f);
    const std::string& name = tile.name();
    int level = -1;
    // The object's name is the level index, and the whole of it must be digits: "12" gives 12,
    // while "12a", "+3" or an empty name is turned down. "-1" does parse, so the range check below
    // is still needed.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
    if (ec != std::errc() || end != name.data() + name.size()) {
        engine::Log::Error("carselection: level tile \"" + name + "\" is not named by a level index");
        return;
    }
    if (level < 0 || level >= CommonFunctions::totalLevels) {
        engine::Log::Error("carselection: level tile \"" + name + "\" names no level (0 to " +
                           std::to_string(CommonFunctions::totalLevels - 1) + ")");
        return;
    }
    menu::selectedLevel = level;
    std::string state;
    // Just a locked level or an unknown key keeps the player here, so a cleared level can be
    // played again. selectedLevel has changed by then in either case.
    if (!LockState(level, state) || state == CommonFunctions::kLocked) return;
    if (GameObject* panel = popupLoading.get()) panel->SetActive(true);
    engine::SceneManager::LoadScene(SceneNames::gameplay);
}

void carselection::Turn(GameObject* outgoing, float x) {
    if (!outgoing) {
        engine::Log::Error("carselection: the scene has no level page " + std::to_string(currPage));
        return;
    }
    engine::TweenArgs args;
    args.duration = kTurnSeconds;
    args.ease = engine::TweenEase::InBack;
    args.ignoreTimeScale = true;
    args.local = true;
    args.onCompleteTarget = engine::Ref<engine::Component>(this);
    args.onComplete = "showNextPage";
    // Fixed when the turn starts, so a press during the slide doesn't change which page this tween
    // brings in. It must stay an int, or the registered operation can't read it.
    args.onCompleteArgument = nextPage;
    engine::Tween::MoveTo(outgoing, engine::TweenAxis::X, x, args);
}

// The number may come from a completion argument, so both ends are checked before it indexes the
// list.
void carselection::showNextPage(int pageNo) {
    GameObject* page = pageNo >= 0 && pageNo < static_cast<int>(levelPages.size())
                           ? levelPages[static_cast<std::size_t>(pageNo)].get()
                           : nullptr;
    if (!page) {
        engine::Log::Error("carselection: the scene has no level page " + std::to_string(pageNo));
        return;
    }
    engine::TweenArgs args;
    args.duration = kPageInSeconds;
    args.ease = engine::TweenEase::Linear;
    args.ignoreTimeScale = true;
    engine::Tween::MoveTo(page, engine::TweenAxis::X, 0.0f, args);
}

}  // namespace courier
