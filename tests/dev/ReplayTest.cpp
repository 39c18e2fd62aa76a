// A ghost is a replay: the inputs of an autopilot run, fed to a real car with no other driver,
// finish the course at the very same physics step.
#include "tests/scenes/SceneFixture.h"

#include "dev/CoursePilot.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/GhostDriver.h"
#include "game/GhostFile.h"
#include "game/PlayerDriver.h"
#include "vehicle/InputRecording.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace courier;

namespace {

class ReplayTest : public SceneTest {
protected:
    // Wipes the store and then writes every choice the scene needs, so call it before loading. It
    // also forgets scores and options from earlier runs, which is why the ghost tests call it once
    // and not again between the record run and the next attempt.
    void Choose(int vehicle, int level, int mode) {
        engine::PlayerPrefs::DeleteAll();
        menu::selectedType = 1;
        menu::gameMode = GameMode::Adult;
        menu::selectedLevel = level;
        engine::PlayerPrefs::SetInt("selectedcar", vehicle);
        engine::PlayerPrefs::SetInt("GameControl", mode);
        engine::PlayerPrefs::SetInt("GameControlSide", 0);
    }

    // The autopilot's run: its recording and the steps at the finish (-1: it did not finish).
    std::pair<std::shared_ptr<InputRecording>, int> Record(float seconds) {
        engine::SceneManager::LoadSceneNow("gameplay");
        BindChosen();
        Frames(2);
        EXPECT_TRUE(CoursePilot::Board());
        // Ends at the frame in which the level stops, or after `seconds` at 60 frames each. The
        // recording and the finish step are then read from the car while its scene is still
        // loaded.
        for (int f = 0; f < static_cast<int>(seconds * 60.0f) && !gameplay::isGameStopped; ++f) Frames(1);
        EXPECT_TRUE(gameplay::isGameStopped && level->popupLevelCleared->activeSelf()) << "the autopilot cleared it";
        auto* d = car->GetComponent<PlayerDriver>();
        // The recording is copied to the heap because the driver belongs to the scene, and the
        // caller goes on to load another one before using the inputs.
        return {std::make_shared<InputRecording>(d->recording()), d->finishStep()};
    }

    // The same level again, the car driven by nothing but the recording; the steps at its finish.
    int Replay(std::shared_ptr<InputRecording> inputs) {
        engine::SceneManager::LoadSceneNow("gameplay");
        BindChosen();
        auto* ghost = car->gameObject().AddComponent<GhostDriver>(inputs);
        car->driver = ghost;  // before the first physics step of the scene
        // Every 5 physics steps take 6 frames, so 1000 steps need 1200 frames, and the margin
        // makes it 1300. A replay that never finishes therefore ends the loop and returns -1
        // instead of hanging.
        const int limit = inputs->steps() * 6 / 5 + 100;  // frames of 1/60 s for steps of 1/50 s, and a margin
        for (int f = 0; f < limit && ghost->finishedAt() < 0; ++f) Frames(1);
        EXPECT_FALSE(gameplay::isGameStopped) << "a replay ends no level";
        return ghost->finishedAt();
    }
};

}  // namespace

// Records a run, replays it, then records it again, and expects one finish step from all three.
// That holds only while the physics and the pilot depend on nothing left over from an earlier
// scene.
TEST_F(ReplayTest, AnAutopilotRunReplayedFinishesAtTheSameStepOnACourseOfEachVehicle) {
    struct Case {
        int vehicle, level, mode;
        float seconds;
    } cases[] = {{0, 1, 2, 40.0f}, {1, 4, 1, 60.0f}, {2, 8, 0, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("vehicle " + std::to_string(c.vehicle) + " level " + std::to_string(c.level + 1) + " mode " +
                     std::to_string(c.mode));
        Choose(c.vehicle, c.level, c.mode);
        auto [inputs, finish] = Record(c.seconds);
        // A run that did not finish gives -1, and comparing two of those would pass without
        // proving anything, so the case stops here.
        ASSERT_GT(finish, 0);
        EXPECT_EQ(inputs->steps(), finish) << "recording stops with the level";
        // Picks a control mode other than the recorded one: 0 becomes 2, while 1 and 2 become 0.
        // The replay has to take its inputs from the recording alone.
        Choose(c.vehicle, c.level, c.mode == 0 ? 2 : 0);  // the stored settings play no part
        EXPECT_EQ(Replay(inputs), finish);
        // And the autopilot's own run comes out the same after another scene of another length.
        Choose(c.vehicle, c.level, c.mode);
        EXPECT_EQ(Record(c.seconds).second, finish) << "the same run again";
    }
}

namespace {

// Finds the ghost by its object name and gives null when the scene has none, which several checks
// below rely on.
engine::GameObject* GhostObject() { return engine::GameObject::Find("Ghost"); }

// Counts the sphere colliders on objects named goldtyre. Only two counts of the same course are
// compared, so the number itself does not matter.
std::size_t Tyres() {
    std::size_t n = 0;
    for (engine::SphereCollider* s : engine::FindObjectsOfType<engine::SphereCollider>())
        n += s->gameObject().name() == "goldtyre" ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(ReplayTest, ARecordRunBecomesTheGhostThatDrivesItAgainBesideThePlayerAndChangesNothing) {
    Choose(1, 4, 2);
    auto [inputs, finish] = Record(60.0f);
    ASSERT_GT(finish, 0);
    // Taken now because the next load replaces the car and the tyres. These are the values the
    // ghost's run is measured against.
    const engine::Vector3 atFinish = car->transform().position();
    const std::size_t tyresLeft = Tyres();
    // The arguments are type, vehicle and level, matching the choice of vehicle 1 and level 4
    // above.
    const std::string path = GhostFile::PathFor(1, 1, 4);
    ASSERT_TRUE(std::filesystem::exists(path)) << "a first clear is a record, so its run is kept";
    EXPECT_LT(std::filesystem::file_size(path), 64u * 1024u);

    // The next attempt: the ghost drives; the autopilot drives the player's car through it.
    engine::Log::ClearHistory();
    // Loads again without calling Choose, so the stored choice and the record both stay in place
    // for the second attempt.
    engine::SceneManager::LoadSceneNow("gameplay");
    BindChosen();
    engine::GameObject* ghost = GhostObject();
    ASSERT_NE(ghost, nullptr);
    auto* ghostDriver = ghost->GetComponent<GhostDriver>();
    EXPECT_TRUE(ghost->GetComponent<engine::Rigidbody>()->isolated());
    EXPECT_EQ(ghost->GetComponent<PlayerDriver>(), nullptr);
    Frames(2);
    ASSERT_TRUE(CoursePilot::Board());
    // Allows 90 seconds of frames, more than the 60 of the record run, so that a slower second run
    // shows up as a different finish step and not as a timeout.
    for (int f = 0; f < 90 * 60 && !gameplay::isGameStopped; ++f) Frames(1);
    EXPECT_TRUE(gameplay::isGameStopped && level->popupLevelCleared->activeSelf());
    // The pilot repeats its run step for step when nothing disturbs it, so even a slight push from
    // the ghost would show as another finish step.
    EXPECT_EQ(car->GetComponent<PlayerDriver>()->finishStep(), finish) << "the ghost changed nothing of the player's run";
    EXPECT_EQ(ghostDriver->fed(), finish) << "the ghost drove every recorded step";
    // Read right after the loop ends, because a ghost that has gone past its last step is removed
    // from the scene.
    const engine::Vector3 ghostAt = ghost->transform().position();
    EXPECT_LT(glm::length(ghostAt - atFinish), 0.05f) << "the ghost stands where the record run finished";
    EXPECT_EQ(Tyres(), tyresLeft) << "the ghost collected no gold tyre the player didn't";
    (void)inputs;
}

TEST_F(ReplayTest, TheGhostDrivesAloneToTheRecordedFinishWhileThePlayerStands) {
    Choose(0, 2, 2);
    auto [inputs, finish] = Record(40.0f);
    ASSERT_GT(finish, 0);
    const engine::Vector3 atFinish = car->transform().position();
    // No pilot boards this time, so the player's car gets no input and the ghost has to reach the
    // finish by its own recording.
    engine::SceneManager::LoadSceneNow("gameplay");
    BindChosen();
    engine::GameObject* ghost = GhostObject();
    ASSERT_NE(ghost, nullptr);
    auto* driver = ghost->GetComponent<GhostDriver>();
    // Stops in the frame that feeds the last recorded step. The position has to be read then,
    // before the three further frames in which the ghost disappears.
    for (int f = 0; f < finish * 6 / 5 + 60 && driver->fed() < finish; ++f) Frames(1);
    ASSERT_EQ(driver->fed(), finish);
    EXPECT_LT(glm::length(ghost->transform().position() - atFinish), 0.05f);
    EXPECT_FALSE(gameplay::isGameStopped) << "the ghost ends no level";
    Frames(3);
    EXPECT_EQ(GhostObject(), nullptr) << "past its last step the ghost leaves";
}

TEST_F(ReplayTest, ADamagedForeignOversizedOrOutdatedGhostFileIsOneLineAndNoGhost) {
    Choose(0, 0, 2);
    GhostFile good;
    good.type = 1;
    good.vehicle = 0;
    good.level = 0;
    good.finishStep = 3;
    good.timeMs = 60;
    good.inputs.Reserve(1024);
    CarInput in;
    // Three inputs to match a finish step of 3, and 60 ms to match three steps of 20 ms. The first
    // does not accelerate and the others do, so the recording holds a change.
    for (int i = 0; i < 3; ++i) {
        in.accelerate = i > 0;
        good.inputs.Append(in);
    }
    engine::SceneManager::LoadSceneNow("gameplay");  // for the course's version
    Bind();
    // A ghost is tied to the version of the course it was driven on, so the loaded level supplies
    // it. It has to be set before Encode, or the sound case would be refused as well.
    good.courseVersion = level->courseVersion;
    ASSERT_NE(good.courseVersion, 0u);
    const std::string path = GhostFile::PathFor(1, 0, 0);
    const std::string bytes = good.Encode();
    std::string flipped = bytes;
    // Flips a single bit in the middle of the file, the smallest damage the checksum has to catch.
    flipped[bytes.size() / 2] ^= 0x20;
    GhostFile other = good;
    // Flipping the lowest bit always gives a different version. This copy and the next are encoded
    // afresh, so their checksums are right and only the check of their contents can refuse them.
    other.courseVersion ^= 1;
    GhostFile elsewhere = good;
    elsewhere.level = 5;
    // Each row swaps in a whole file. The later format patches bytes 8 and 9 to 2, low byte first,
    // and gives its string a length because one of them is a zero. That patch and the oversized
    // tail leave the checksum stale, yet other messages are expected, so the size and the format
    // version have to be judged before the checksum.
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;  // "" for a ghost that drives
    } cases[] = {
        {"sound", bytes, ""},
        {"damaged", flipped, "checksum is wrong"},
        {"cut short", bytes.substr(0, bytes.size() - 2), "checksum is wrong"},
        {"foreign", "{\"not\": \"a ghost\"}", "not a ghost file"},
        {"of a later format", bytes.substr(0, 8) + std::string("\x02\x00", 2) + bytes.substr(10), "format version 2"},
        {"oversized", bytes + std::string(GhostFile::kMaxFileBytes, '\0'), "more than a ghost holds"},
        {"of another course version", other.Encode(), "recorded on another version of"},
        {"of another level", elsewhere.Encode(), "ghost of another level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope closes the stream, so the bytes are on disk before the scene looks
            // for them. Truncating keeps the tail of a longer earlier case from surviving behind a
            // shorter one.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        engine::Log::ClearHistory();
        engine::SceneManager::LoadSceneNow("gameplay");
        Frames(2);
        if (*c.logged) {
            EXPECT_EQ(GhostObject(), nullptr);
            EXPECT_EQ(LogCount(c.logged), 1) << (engine::Log::History().empty() ? "" : engine::Log::History().back());
            // Every refusal is expected to contain this word, so the count also catches a second
            // complaint with a different reason.
            EXPECT_EQ(LogCount("Ghost "), 1) << "one line";
        } else {
            EXPECT_NE(GhostObject(), nullptr);
            EXPECT_EQ(LogCount("Ghost "), 0);
        }
    }
    // Switched off in the pause popup, even a sound ghost stays away.
    engine::PlayerPrefs::SetInt("option/ghosts", 0);
    {
        // The last case left a refused file behind. The sound bytes have to go back, or the
        // missing ghost would prove nothing about the option.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    engine::SceneManager::LoadSceneNow("gameplay");
    EXPECT_EQ(GhostObject(), nullptr);
}

// The bytes start small and grow as the run goes on: every step past the first allocation reads
// back as it went in, and the recording stops at its room, never holding more.
TEST(InputRecordingTest, ALongRecordingGrowsToItsRoomAndNoFurther) {
    for (std::size_t room : {std::size_t{1000}, std::size_t{40000}, GhostFile::kMaxInputBytes}) {
        InputRecording rec;
        rec.Reserve(room);
        std::vector<CarInput> kept;
        CarInput in;
        // The three inputs repeat after 97, 13 and 14 steps, so their combination changes all the
        // time and a step read back out of place would show. The loop ends when the recording
        // reports itself full.
        for (int i = 0; !rec.full(); ++i) {
            in.wheelAngle = static_cast<float>(i % 97) * 0.37f;
            in.tilt.x = static_cast<float>(i % 13) * 0.01f;
            in.accelerate = (i / 7) % 2 == 0;
            // Append may refuse the step that no longer fits. Only accepted steps go into `kept`,
            // so the list matches what the recording holds.
            if (rec.Append(in)) kept.push_back(in);
        }
        EXPECT_LE(rec.bytes().size(), room);
        // Checks the memory held as well as the bytes used, since a buffer that simply doubles
        // could pass its limit while its contents still fit.
        EXPECT_LE(rec.bytes().capacity(), room);
        EXPECT_GT(rec.bytes().size() + 64, room) << "stopped well short of its room";
        ASSERT_EQ(rec.steps(), static_cast<int>(kept.size()));
        InputRecording::Reader reader(rec);
        CarInput out;
        for (const CarInput& want : kept) {
            // Reads in the order written and compares the floats exactly, so the stored form may
            // not round them.
            ASSERT_TRUE(reader.Next(out));
            EXPECT_EQ(out.wheelAngle, want.wheelAngle);
            EXPECT_EQ(out.tilt.x, want.tilt.x);
            EXPECT_EQ(out.accelerate, want.accelerate);
        }
        // A false from Next means either the end or broken data, and `bad` tells the two apart.
        // Here it has to be the plain end.
        EXPECT_FALSE(reader.Next(out));
        EXPECT_FALSE(reader.bad());
    }
}
