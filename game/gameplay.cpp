// The level controller: what a level switches on, how it ends, what a cleared level is worth.
#include "game/gameplay.h"

#include "animate/Animate.h"
#include "animate/AnimateTime.h"
#include "animate/EaseFloatKeyFrame.h"
#include "animate/ScaleToKeyFrameParam.h"
#include "animate/SequenceKeyFrame.h"
#include "effects/NamedSound.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/GameServices.h"
#include "engine/tween/Tween.h"
#include "game/CommonFunctions.h"
#include "game/EngineSoundFade.h"
#include "game/GhostFile.h"
#include "game/PlayerDriver.h"
#include "game/LevelRecords.h"
#include "game/PrefKeys.h"
#include "game/ScoreCountUp.h"
#include "game/UnlockReveal.h"
#include "game/SceneNames.h"
#include "game/carselection.h"
#include "game/controls.h"
#include "game/menu.h"
#include "game/ScreenControls.h"
#include "vehicle/Car.h"
#include "vehicle/SmoothFollow.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>

namespace courier {

using engine::GameObject;
using engine::Vector3;

namespace {

// Result popups open to this y scale.
constexpr float kPopupOpenScaleY = 0.55f;
constexpr float kPopupOpenSeconds = 0.2f;
// Pressing shrinks a button from 3.0 x 1.5 to 2.5 x 1.2 and letting go restores it; the z scale
// stays 1 in both states.
const Vector3 kButtonPressedScale(2.5f, 1.2f, 1.0f);
const Vector3 kButtonReleasedScale(3.0f, 1.5f, 1.0f);

// The selectedType values of the two modes, as the progress keys use them.
constexpr int kTypeKids = 0;
constexpr int kTypeAdult = 1;

// The element `index` of a scene list, or null (with one log line naming the list) when the scene
// doesn't hold it.
GameObject* Element(const std::vector<engine::Ref<GameObject>>& list, int index, const char* what) {
    // The negative check has to come first, since the index is cast to an unsigned size
    // afterwards. An empty slot in the list is treated like an index past the end: both give null
    // and the log line.
    GameObject* go = index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get()
                                                                        : nullptr;
    if (!go) engine::Log::Error("gameplay: the scene has no " + std::string(what) + " " + std::to_string(index));
    return go;
}

void SwitchOn(const std::vector<engine::Ref<GameObject>>& list, int index, const char* what) {
    if (GameObject* go = Element(list, index, what)) go->SetActive(true);
}

// The stored total of a mode, or null for a selectedType that is neither mode.
const PrefKey<int>* TotalKey(int selectedType) {
    // Callers must test the result for null; with a selectedType outside the two modes they
    // neither change nor show a stored total.
    if (selectedType == kTypeAdult) return &PrefKeys::totalscore_adult;
    if (selectedType == kTypeKids) return &PrefKeys::totalscore_kids;
    return nullptr;
}

// Adds in 64 bits because signed int overflow is undefined, then clamps to the int range: INT_MAX
// - 10 plus 50 gives INT_MAX, so a huge total sticks at the top instead of turning negative.
int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
}

// A text the scene left unset is skipped without a log line, so result popups may omit any of
// their lines.
void SetText(const engine::Ref<engine::TextMesh>& tm, const std::string& text) {
    if (engine::TextMesh* t = tm.get()) t->text = text;
}


}  // namespace

// Clears the two flags the other methods test first: isGameStopped lets only one result through
// per level, and isLoading makes button releases do nothing. Both must be false before play
// begins.
void gameplay::Awake() {
    isGameStopped = false;
    isLoading = false;

    // The scene holds every vehicle, course and delivery object switched off; exactly one of each
    // goes on. A missing one is logged and the level starts without it.
    const int v = PrefKeys::selectedcar.Get();
    SwitchOn(cars, v, "vehicle");
    if (menu::selectedType == kTypeAdult)
        SwitchOn(delivery, v, "Adult delivery object for vehicle");
    else if (menu::selectedType == kTypeKids)
        SwitchOn(deliveryKids, v, "Kids delivery object for vehicle");
    // Indexed by the vehicle, so each vehicle has its own list of courses. The bound tested below
    // is totalZones, not the array's size; a further zone needs a further list here.
    const std::vector<engine::Ref<GameObject>>* courses[] = {&levelsZone0, &levelsZone1, &levelsZone2};
    if (v >= 0 && v < CommonFunctions::totalZones) {
        const std::string what = "course of vehicle " + std::to_string(v) + ", level";
        SwitchOn(*courses[v], menu::selectedLevel, what.c_str());
    }

    // Both result methods leave the time scale at 0, so a level entered from a result popup would
    // stand still without this.
    engine::Time::SetTimeScale(1.0f);

    // Later uses of objControls check for null: without a HUD the elapsed time counts as 0 and the
    // time text is empty.
    if (GameObject* ui = GameObject::Find("controlsUI")) objControls = ui->GetComponent<controls>();
    if (!objControls) engine::Log::Error("gameplay: no controls on \"controlsUI\"");
}

void gameplay::Start() {
    if (!matSkyBox.empty())
        engine::RenderSettings::SetSkybox(matSkyBox[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(matSkyBox.size())))]);
    else
        engine::Log::Warning("gameplay: no sky materials to choose from; the sky stays as the scene set it");

    if (GameObject* snd = GameObject::Find("sndButtonClick")) auButton = snd->GetComponent<engine::AudioSource>();
    if (!auButton) engine::Log::Error("gameplay: no audio source on \"sndButtonClick\"");

    // Binds this object's handlers to the result popups' buttons. Empty slots are skipped, so one
    // missing target doesn't cost the others their handlers.
    for (const engine::Ref<ObserverCollider>& target : allColliders) {
        ObserverCollider* t = target.get();
        if (!t) continue;
        t->TouchDown.Add(ObserverColliderTouchEventHandler::Bind<&gameplay::processButtonsDown>(this));
        t->TouchUp.Add(ObserverColliderTouchEventHandler::Bind<&gameplay::processButtonsUp>(this));
    }

    const int v = PrefKeys::selectedcar.Get();
    // The chosen vehicle becomes the camera's target and the source of the engine sound and the
    // ghost recording. A missing vehicle isn't logged here because Awake already did so; the
    // target and objCar are then left as they were.
    if (GameObject* car = v >= 0 && v < static_cast<int>(cars.size()) ? cars[static_cast<std::size_t>(v)].get() : nullptr) {
        SmoothFollow::target = &car->transform();
        objCar = car->GetComponent<Car>();
        if (!objCar) engine::Log::Error("gameplay: vehicle \"" + car->name() + "\" has no Car");
    }
}

// Seconds allowed for the level, with the vehicle's extra time added. The stored text must begin
// with a number, since std::stoi throws otherwise.
int gameplay::TimeLimit(int level, int vehicle) {
    return std::stoi(CommonFunctions::getGameDictionaryData(PrefKeys::TimeKey(level, vehicle))) + ExtraSeconds(vehicle);
}

// Points for finishing in the given seconds. The base is scaled by vehicle first, so the shares
// for late finishes apply to the scaled amount: a stored 100 is worth 200 with vehicle 1 and 300
// with vehicle 2.
int gameplay::LevelScore(int level, int vehicle, double seconds) {
    int base = std::stoi(CommonFunctions::getGameDictionaryData(PrefKeys::ScoreKey(level, vehicle)));
    // The bigger vehicles earn more and get more time.
    if (vehicle == 1) base *= 2;
    else if (vehicle == 2) base *= 3;
    // Finishing exactly on the limit still earns the full score, as the comparison is inclusive.
    const double limit = TimeLimit(level, vehicle);
    if (seconds <= limit) return base;

    // Each grace bound is the limit plus a whole number of seconds; the share is a float product
    // truncated toward zero.
    const auto bound = [limit](float share) { return limit + std::trunc(limit * static_cast<double>(share)); };
    const auto part = [base](float factor) { return static_cast<int>(static_cast<float>(base) * factor); };
    // The tests must run from the tightest bound to the widest, since each relies on the earlier
    // ones having failed. With a limit of 110 and a base of 200 the bounds are 115, 121 and 126
    // seconds: 120 seconds pays 150, and anything past 126 pays 50.
    if (seconds <= bound(0.05f)) return part(0.85f);
    if (seconds <= bound(0.10f)) return part(0.75f);
    if (seconds <= bound(0.15f)) return part(0.65f);
    return part(0.25f);
}

// Rates a score from 3 (full) down to 1 by comparing it with what a zero-second run would earn, so
// it follows the vehicle's multiplier. With a full score of 200, a score of 150 gives 600 > 200
// and tier 2, while 50 gives exactly 200 and tier 1.
int gameplay::Tier(int level, int vehicle, int score) {
    const int full = LevelScore(level, vehicle, 0.0);
    if (score >= full) return 3;
    return static_cast<std::int64_t>(score) * 4 > full ? 2 : 1;  // above the last tier's quarter
}

void gameplay::showLevelFailed() {
    // Shared with showLevelCleared: whichever result comes first wins, and later calls of either
    // do nothing until the flag is cleared.
    if (isGameStopped) return;
    CommonFunctions::ShowFullScreenAds();
    isGameStopped = true;
    StopEngineSound();
    RevealPopup(popupLevelFailed.get(), "level-failed");
    NamedSound::Play("levelfailed");
    // Failing earns nothing and costs nothing; the stored total is only displayed.
    if (const PrefKey<int>* total = TotalKey(menu::selectedType))
        SetText(tmTotalScoreLF, "Total Score\n" + std::to_string(total->Get()));
    SetText(tmTimeLF, "Time: " + HudTime());
    DisableHudButtons();
    engine::Time::SetTimeScale(0.0f);
}

// Ends the level as a success: works out the score, stores the total, the lock states and the
// record, then opens the popup and starts the score show. Repeat calls stop at the flag, so the
// score can't be added twice.
void gameplay::showLevelCleared() {
    if (isGameStopped) return;
    CommonFunctions::ShowFullScreenAds();
    isGameStopped = true;
    StopEngineSound();

    const int level = menu::selectedLevel;
    const int v = PrefKeys::selectedcar.Get();
    const controls* hud = objControls.get();
    // Kept as fractional seconds, so 61250 ms is compared as 61.25 and a run just over a bound
    // isn't rounded back under it.
    const double seconds = hud ? std::chrono::duration<double>(hud->tsTotalTime).count() : 0.0;
    const int score = LevelScore(level, v, seconds);

    // Everything that lasts is written before the popup shows, so any way out keeps it.
    const int type = menu::selectedType;
    // With neither mode selected nothing is stored, and leaderboardID and reportScore keep the
    // values they had.
    if (const PrefKey<int>* total = TotalKey(type)) {
        leaderboardID = type == kTypeAdult ? CommonFunctions::LBadultId : CommonFunctions::LBkidsId;
        total->Set(SaturatingAdd(total->Get(), score));
        reportScore = total->Get();
    }

    if (engine::Application::platform() == engine::RuntimePlatform::Android) {
        if (leaderboardID.empty())
            engine::Log::Error("gameplay: game mode " + std::to_string(type) + " has no leaderboard; the total is not reported");
        else
            engine::GameServices::Get().ReportScore(reportScore, leaderboardID, [](bool ok) {
                // The callback captures nothing from this object, so it doesn't matter whether the
                // level still exists when the answer arrives.
                if (ok)
                    engine::Log::Info("Reported score successfully");
                else
                    engine::Log::Warning("Failed to report score");
            });
    }

    CommonFunctions::changeGameDictionary(PrefKeys::LockKey(type, level, v), std::string(CommonFunctions::kCleared));
    // The last level has no successor to unlock.
    if (level < CommonFunctions::totalLevels - 1) {
        const std::string next = PrefKeys::LockKey(type, level + 1, v);
        // Only a locked successor changes. Without this test, replaying a level would turn a
        // cleared next level back into a merely unlocked one.
        if (CommonFunctions::getGameDictionaryData(next) == CommonFunctions::kLocked) {
            engine::Log::Info(next);
            CommonFunctions::changeGameDictionary(next, std::string(CommonFunctions::kUnlocked));
            UnlockReveal::Unlocked(next);  // its tile cross-fades when the list next shows it
        }
    }

    // Has to run before PlayScoreShow: it switches the record banner off, and the show switches it
    // on again when this returned true.
    const bool newRecord = KeepRecord(level, v, score);

    RevealPopup(popupLevelCleared.get(), "level-cleared");
    NamedSound::Play("levelcleared");
    DisableHudButtons();
    SetText(tmScore, "Level Score\n" + std::to_string(score));
    SetText(tmTotalScore, "Total Score\n" + std::to_string(reportScore));
    PlayScoreShow(score, static_cast<int>(reportScore), Tier(level, v, score), newRecord);
    SetText(tmTime, "Time: " + HudTime());
    engine::Time::SetTimeScale(0.0f);
}

// A press only changes the button's look; the action waits for the release.
void gameplay::processButtonsDown(ObserverTouch& touch) {
    if (GameObject* go = Touched(touch)) CommonFunctions::scaleAnim(go, kButtonPressedScale, 0.0f);
}

// Carries out the popup buttons, chosen by the touched object's name, so renaming one in the scene
// disconnects it. Releases during a load are ignored, which keeps a second tap from starting
// another load or advancing the level again.
void gameplay::processButtonsUp(ObserverTouch& touch) {
    if (isLoading) return;
    GameObject* go = Touched(touch);
    if (!go) return;
    CommonFunctions::scaleAnim(go, kButtonReleasedScale, 0.0f);

    const std::string& name = go->name();
    const bool adult = menu::gameMode == GameMode::Adult;
    const auto click = [this] {
        NamedSound::Play("click", auButton.get());
    };
    const auto hide = [](const engine::Ref<GameObject>& popup) {
        if (GameObject* p = popup.get()) p->SetActive(false);
    };
    if (name == "btnLCDone") {
        // selectedLevel must change before the reload, because the next Awake picks the course
        // from it. The restart buttons leave it alone and so replay the same level.
        click();
        // After the last level the first one follows.
        menu::selectedLevel = menu::selectedLevel < CommonFunctions::totalLevels - 1 ? menu::selectedLevel + 1 : 0;
        hide(popupLevelCleared);
        Reload();
    } else if (name == "btnLCRestart") {
        click();
        if (adult) hide(popupLevelCleared);
        Reload();
    } else if (name == "btnLCHome") {
        click();
        if (adult) hide(popupLevelCleared);
        LoadWithPanel(SceneNames::mainmenu.data());
    } else if (name == "btnLFHome") {
        click();
        hide(popupLevelFailed);
        LoadWithPanel(SceneNames::mainmenu.data());
    } else if (name == "btnLFReset") {
        click();
        hide(popupLevelFailed);
        Reload();
    } else if (name == "btnLFLevels") {
        click();
        hide(popupLevelFailed);
        carselection::isLevels = true;  // the selection screen opens on its level list
        LoadWithPanel(SceneNames::carselection.data());
    }
}

void gameplay::Reload() { LoadWithPanel(SceneNames::gameplay.data()); }

// isLoading stays set until the next level's Awake clears it. A missing panel doesn't stop the
// load.
void gameplay::LoadWithPanel(const char* scene) {
    if (GameObject* panel = popupLoading.get()) panel->SetActive(true);
    isLoading = true;
    engine::SceneManager::LoadScene(scene);
}

// Prefers the fade component when the car has one and otherwise cuts the sound at once. Without a
// car or an audio source there is nothing to do.
void gameplay::StopEngineSound() {
    if (Car* car = objCar.get())
        if (engine::AudioSource* au = car->GetComponent<engine::AudioSource>()) {
            if (auto* fade = car->GetComponent<EngineSoundFade>())
                fade->FadeOut();
            else
                au->Stop();
        }
}

// A missing popup is logged and the caller carries on, so the rest of the result handling,
// including the stopped time, still happens.
void gameplay::RevealPopup(GameObject* popup, const char* which) {
    if (!popup) {
        engine::Log::Error(std::string("gameplay: the scene has no ") + which + " popup to show");
        return;
    }
    popup->SetActive(true);
    TweenPopupScaleY(popup, kPopupOpenScaleY, kPopupOpenSeconds);
}

// Copies the text the HUD clock is showing instead of formatting the time again, so the popup and
// the HUD agree.
std::string gameplay::HudTime() const {
    const controls* hud = objControls.get();
    const engine::TextMesh* t = hud ? hud->dispTime.get() : nullptr;
    return t ? t->text : std::string();
}

// Switches off the HUD's own targets only. The result popup's buttons are in this class's separate
// list and must keep working, or the player couldn't leave the result.
void gameplay::DisableHudButtons() {
    if (const controls* hud = objControls.get()) CommonFunctions::EnableColliders(false, hud->allColliders);
}

// Offers the run to the stored records and fills the best-time line. Returns true only when an
// earlier time existed and was improved on, so a first clear gets no record banner.
bool gameplay::KeepRecord(int level, int vehicle, int score) {
    const controls* hud = objControls.get();
    const long long ms = hud ? hud->tsTotalTime.count() : 0;
    // The clock counts in a wider type than the records take; clamping before the cast keeps a
    // very long run from wrapping.
    const int clamped = static_cast<int>(ms > LevelRecords::kMaxMs ? LevelRecords::kMaxMs : ms);
    const LevelRecords::Outcome o =
        LevelRecords::Offer(menu::selectedType, vehicle, level, clamped, LevelRecords::TierOfScore(level, vehicle, score));
    // Also true for a first clear, so that run is kept as a ghost even though no banner follows.
    if (o.improved) KeepGhost(level, vehicle, clamped);
    // The old time beside the new one when a record falls (the ribbon says so); a first clear has
    // none to beat.
    const bool fell = o.improved && o.before.has;
    if (fell)
        SetText(tmBest, "Best " + LevelRecords::FormatTime(o.after.ms) + "  (was " + LevelRecords::FormatTime(o.before.ms) + ")");
    else
        SetText(tmBest, "Best " + LevelRecords::FormatTime(o.after.ms));
    if (GameObject* banner = newBest.get()) banner->SetActive(false);
    return fell;
}

void gameplay::KeepGhost(int level, int vehicle, int ms) {
    const Car* car = objCar.get();
    const PlayerDriver* driver = car ? car->GetComponent<PlayerDriver>() : nullptr;
    if (!driver) return;  // a car driven by a replay keeps no ghost
    const std::string path = GhostFile::PathFor(menu::selectedType, vehicle, level);
    if (path.empty()) {
        engine::Log::Warning("gameplay: the save is kept in memory only; the run is not kept as a ghost");
        return;
    }
    if (driver->recording().full()) return;  // logged when it filled
    // Stored with the inputs are the mode, vehicle, level and course version they were driven on,
    // along with the finishing step and time.
    GhostFile ghost;
    ghost.type = menu::selectedType;
    ghost.vehicle = vehicle;
    ghost.level = level;
    ghost.courseVersion = courseVersion;
    ghost.finishStep = driver->finishStep();
    ghost.timeMs = ms;
    ghost.inputs = driver->recording();
    ghost.Save(path);
}

// Plays the result in order: the score counts up from 0, the tier's stamp lands when the count
// ends, and the record banner follows the stamp. The total counts alongside. Without a counter or
// director only the banner appears.
void gameplay::PlayScoreShow(int score, int total, int tier, bool newRecord) {
    ScoreCountUp* counter = scoreCountUp.get();
    Animate* director = counter ? Animate::Instance() : nullptr;
    if (!director) {
        // No show to play (logged when the director is missing): the banner stands at once.
        if (GameObject* banner = newRecord ? newBest.get() : nullptr) {
            banner->transform().SetLocalScale(Vector3(1));
            banner->SetActive(true);
        }
        return;
    }
    // The eased keyframes take their start time as they are made: made on the director's clock.
    const AnimateTime::Scope clock(director->ignoreTimeScale);
    counter->caption = "Level Score\n";
    counter->Show(0);
    KeyFrameArray steps;
    steps.push_back(std::make_shared<EaseFloatKeyFrame>(kScoreShowId, "shown", counter, 0.0f, static_cast<float>(score),
                                                        kCountSeconds, Ease::EaseOutQuad));
    // For a score of 200 and a new total of 1250 the line climbs from 1050 to 1250. It runs under
    // its own id, outside the sequence, so that it plays at the same time as the score.
    if (ScoreCountUp* sum = totalCountUp.get()) {
        // The total climbs by the same points over the same time, so the two lines agree throughout.
        const float from = static_cast<float>(std::max(0, total - score));
        sum->caption = "Total Score\n";
        sum->Show(from);
        director->StartKeyFrame(std::make_shared<EaseFloatKeyFrame>(kTotalShowId, "shown", sum, from, static_cast<float>(total),
                                                                    kCountSeconds, Ease::EaseOutQuad));
    }
    if (GameObject* s = stamp.get()) {
        // Tiers count from 1 and the faces from 0, so tier 3 shows stampTiers[2] and the other
        // faces are switched off.
        for (std::size_t i = 0; i < stampTiers.size(); ++i)
            if (GameObject* face = stampTiers[i].get()) face->SetActive(static_cast<int>(i) + 1 == tier);
        // Shrunk to nothing before it is switched on, so the stamp isn't seen at full size while
        // the count is still running.
        s->transform().SetLocalScale(Vector3(0));
        s->SetActive(true);
        // Lands once the count is done, overshooting a little.
        steps.push_back(std::make_shared<ScaleToKeyFrameParam>(kScoreShowId, &s->transform(), Vector3(1), kStampSeconds,
                                                               kCountSeconds, Ease::EaseOutBack));
    }
    if (GameObject* banner = newRecord ? newBest.get() : nullptr) {
        // The banner (at rest at scale 1) lands after the stamp.
        banner->transform().SetLocalScale(Vector3(0));
        banner->SetActive(true);
        steps.push_back(std::make_shared<ScaleToKeyFrameParam>(kScoreShowId, &banner->transform(), Vector3(1), kStampSeconds,
                                                               kCountSeconds + kStampSeconds, Ease::EaseOutBack));
    }
    // Each step carries its own start offset from the common clock; the list is moved from here
    // and must not be used afterwards.
    director->PlaySequence(kScoreShowId, std::move(steps));
}

void gameplay::ResetStatics() { isGameStopped = false; }

}  // namespace courier
