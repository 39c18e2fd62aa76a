// The driving screen's content from data: 60 course slots of which only the chosen one builds, the
// slot table's problems, a missing course file, and the choice of level, vehicle and mode.
#include "SceneFixture.h"

#include "engine/render/AssetPath.h"
#include "content/CourseArt.h"
#include "content/CourseInfo.h"
#include "scenes/CourseSlot.h"
#include "content/CourseTable.h"

using namespace courier;

// The vehicle chooses the zone list and the level chooses the index within it, so vehicle 1 with
// level 6 must give levelsZone1[6] and leave the other 59 slots switched off and unbuilt.
TEST_F(SceneTest, TheScreenHoldsEverySlotAndBuildsOnlyTheChosenCourse) {
    menu::selectedLevel = 6;
    menu::selectedType = 1;
    engine::PlayerPrefs::SetInt("selectedcar", 1);
    Gameplay(2, 0);
    int active = 0, built = 0;
    for (auto* zone : {&level->levelsZone0, &level->levelsZone1, &level->levelsZone2}) {
        ASSERT_EQ(zone->size(), 20u);
        for (const auto& slot : *zone) {
            active += slot->activeSelf() ? 1 : 0;
            // Counted apart from the active flag, because a slot could be switched off and still
            // have built its course.
            built += slot->GetComponent<CourseSlot>()->built() ? 1 : 0;
        }
    }
    EXPECT_EQ(active, 1);
    EXPECT_EQ(built, 1);
    // The totals say that one slot is active, not which; this line pins it to the chosen one.
    EXPECT_TRUE(level->levelsZone1[6]->activeSelf());
    // The built course hangs under its own slot, so its exit and finish line are looked up from
    // the slot's transform.
    EXPECT_NE(level->levelsZone1[6]->transform().Find("exitcollider"), nullptr);
    EXPECT_NE(level->levelsZone1[6]->transform().Find("FinishLine"), nullptr);
    // One vehicle, with the Adult load.
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(level->cars[static_cast<std::size_t>(v)]->activeSelf(), v == 1);
        EXPECT_EQ(level->delivery[static_cast<std::size_t>(v)]->activeSelf(), v == 1);
        // With the Adult type the Kids load stays off for all three vehicles, the chosen one
        // included.
        EXPECT_FALSE(level->deliveryKids[static_cast<std::size_t>(v)]->activeSelf());
    }
    EXPECT_EQ(hud->objCar->gameObject().name(), "Player1");
    EXPECT_EQ(engine::GameObject::Find("Player1")->transform().Find("wheelFL")->gameObject().name(), "wheelFL");
    EXPECT_GE(level->matSkyBox.size(), 2u);
}

// Each case parses a table from text and probes two slots, one at the start and one further in, so
// that a bad entry can be seen to cost only itself.
TEST_F(SceneTest, TheSlotTableFallsBackEntryByEntryWithALineNamingTheField) {
    struct Case {
        const char* name;
        const char* text;
        // The line expected exactly once in the log. The byte in the number case counts from zero:
        // the 1 of 1e400 has 26 characters before it.
        const char* logged;
        // The files expected for vehicle 0 level 0 and, in slot21, vehicle 2 level 1. In the short
        // list the first is given as hills.json while the second is absent and becomes
        // straight.json, the default when the table names none.
        const char* slot00;
        const char* slot21;
    } cases[] = {
        {"not JSON", "{", "t.json is not a JSON object", "straight.json", "straight.json"},
        {"a number beyond range", R"({"vehicles": [{"levels": [1e400]}]})",
         "t.json: vehicles[0].levels[0]: the number 1e400 at byte 26 is beyond the range of numbers", "straight.json",
         "straight.json"},
        {"no vehicles", R"({"default": "bends.json"})", "t.json.vehicles is not a list", "bends.json", "bends.json"},
        {"a path outside the folder", R"({"vehicles": [{"levels": ["../x.json"]}]})", "t.json.vehicles[0].levels[0] is not a file name",
         "straight.json", "straight.json"},
        {"a short list", R"({"vehicles": [{"levels": ["hills.json"]}, {"levels": []}, {"levels": []}]})",
         "t.json.vehicles[2].levels[1] is missing", "hills.json", "straight.json"},
        {"a good entry", R"({"vehicles": [{"levels": ["a.json"]}, {"levels": []}, {"levels": ["b.json", "c.json"]}]})", "",
         "a.json", "c.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, lines logged by an earlier case would be counted in this one.
        engine::Log::ClearHistory();
        const CourseTable t = CourseTable::Parse(c.text, "t.json");
        // A case with no expected line checks the file names alone.
        if (*c.logged) {
            EXPECT_EQ(LogCount(c.logged), 1);
        }
        EXPECT_EQ(t.CourseFile(0, 0), c.slot00);
        EXPECT_EQ(t.CourseFile(2, 1), c.slot21);
        // Vehicles run from 0 to 2, so 3 has no list at all and must give the default file.
        EXPECT_EQ(t.CourseFile(3, 0), t.defaultFile()) << "out of range";
    }
}

TEST_F(SceneTest, EverySlotOfTheShippedTableNamesACourseFileThatExists) {
    const CourseTable t = CourseTable::Load(engine::AssetPath("courses/levels.json"));
    for (int v = 0; v < 3; ++v)
        for (int l = 0; l < 20; ++l)
            EXPECT_TRUE(std::filesystem::exists(engine::AssetPath("courses/" + t.CourseFile(v, l)))) << v << " " << l;
    // A slot that had fallen back to the default could still name a file that exists, so the log
    // is checked too.
    EXPECT_EQ(LogCount("Courses:"), 0);
}

TEST_F(SceneTest, AMissingCourseFileDrivesTheDefaultCourseWithOneLine) {
    Load([] {
        engine::GameObject* slot = engine::GameObject::Create("slot");
        slot->AddComponent<CourseSlot>("/nowhere/v9.json", engine::AssetPath("courses/straight.json"));
    });
    EXPECT_EQ(LogCount("the course file /nowhere/v9.json is missing; driving"), 1);
    CourseInfo* info = engine::FindObjectOfType<CourseInfo>();
    ASSERT_NE(info, nullptr);
    // The layout's name shows that the second path was the one built, not merely that some course
    // appeared.
    EXPECT_EQ(info->geometry->layout().name, "straight");
}

// The third argument is the slot's place in the table, and the logged line must carry it ahead of
// the missing path.
TEST_F(SceneTest, AMissingCourseOfTheTableNamesItsSlot) {
    CourseArt::ClearCache();
    Load([] {
        engine::GameObject* slot = engine::GameObject::Create("slot");
        slot->AddComponent<CourseSlot>("/nowhere/v9.json", engine::AssetPath("courses/straight.json"),
                                       "vehicles[2].levels[7]");
    });
    EXPECT_EQ(LogCount("Courses: vehicles[2].levels[7]: the course file /nowhere/v9.json is missing; driving"), 1);
}

// A long session drives many levels; the courses it left are let go, the current one and the one
// before it kept (a retry and a switch back build nothing).
TEST_F(SceneTest, TheCourseCacheKeepsTheLastTwoCoursesWhateverWasVisited) {
    // The cache is static and outlives a scene, so it is emptied to count only the levels visited
    // below.
    CourseArt::ClearCache();
    engine::PlayerPrefs::SetInt("selectedcar", 0);
    for (int l = 0; l < 6; ++l) {
        menu::selectedLevel = l;
        Gameplay();
        // Checked after every level, so a cache that overgrew and was trimmed later would still
        // fail.
        EXPECT_LE(CourseArt::cachedCount(), CourseArt::kCached);
    }
    EXPECT_EQ(CourseArt::cachedCount(), 2u);
    EXPECT_GT(CourseArt::cachedBytes(), 0u);
    const std::string file = CourseTable::Load(engine::AssetPath("courses/levels.json")).CourseFile(0, 5);
    const auto kept = CourseArt::Get(engine::AssetPath("courses/" + file), "");
    // The selected level is still 5 from the loop, so this loads the course fetched just above,
    // and its road must be the cached mesh itself.
    Gameplay();
    const auto* road = level->levelsZone0[5]->transform().Find("Road")->GetChild(0)->gameObject().GetComponent<engine::MeshFilter>();
    EXPECT_EQ(road->sharedMesh(), kept->road.front());
}

TEST_F(SceneTest, AReloadOfTheSameLevelReusesItsMeshes) {
    Gameplay(2, 0);
    const auto* road = level->levelsZone0[0]->transform().Find("Road")->GetChild(0)->gameObject().GetComponent<engine::MeshFilter>();
    // Taken before the reset, because the reload replaces the scene that road belongs to.
    const auto mesh = road->sharedMesh();
    Tap("controlsUI/btnReset");
    // The reset loads the scene anew, so the fixture's pointers, level among them, have to be
    // fetched again before use.
    Bind();
    const auto* again = level->levelsZone0[0]->transform().Find("Road")->GetChild(0)->gameObject().GetComponent<engine::MeshFilter>();
    EXPECT_EQ(again->sharedMesh(), mesh);
}
