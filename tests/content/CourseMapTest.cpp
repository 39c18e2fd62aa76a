// The course map: the road, the start, the finish and the gold tyres where the course has them, and
// the command's arguments.
#include "tests/scenes/SceneFixture.h"

#include "content/CourseMap.h"

#include <sstream>

using namespace courier;

namespace {

// Whether a pixel within r of (cx, cy) is of the kind wanted.
bool Near(const engine::Image& img, int cx, int cy, int r, bool (*want)(const std::uint8_t*)) {
    for (int y = std::max(0, cy - r); y <= std::min(img.height - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(img.width - 1, cx + r); ++x)
            if (want(img.At(x, y))) return true;
    return false;
}

}  // namespace

TEST_F(SceneTest, TheMapDrawsTheRoadStartFinishAndTyresFromAbove) {
    // A straight north from the origin: up the picture, centred across it.
    const CourseLayout layout = ParseCourse(R"({"roadHalfWidth": 5, "shoulderWidth": 4, "exitMargin": 8, "origin": [0, 0, 0],
        "segments": [{"type": "straight", "length": 200}], "vehicleStart": {"distance": 20},
        "finishLine": {"distance": 180}, "goldTyres": [{"distance": 100}]})", "m.json");
    const engine::Image img = DrawCourseMap(CourseGeometry(layout), 256);
    ASSERT_EQ(img.width, 256);
    ASSERT_EQ(img.height, 256);
    const auto green = [](const std::uint8_t* p) { return p[1] > 100 && p[0] < 80 && p[2] < 100; };
    const auto gold = [](const std::uint8_t* p) { return p[0] > 220 && p[1] > 170 && p[2] < 80; };
    const auto asphalt = [](const std::uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 100 && p[0] > 50; };
    const auto chequer = [](const std::uint8_t* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; };
    // Down the middle column from the top: the finish, then the tyre, then the start, on asphalt.
    const auto first = [&](bool (*want)(const std::uint8_t*)) {
        for (int y = 0; y < img.height; ++y)
            if (Near(img, 128, y, 2, want)) return y;
        return -1;
    };
    const int finish = first(chequer), tyre = first(gold), start = first(green);
    ASSERT_GE(finish, 0);
    ASSERT_GE(tyre, 0);
    ASSERT_GE(start, 0);
    EXPECT_LT(finish, tyre);
    EXPECT_LT(tyre, start);
    // 160 units from start to finish, and the tyre halfway along.
    EXPECT_NEAR(static_cast<float>(tyre - finish) / static_cast<float>(start - finish), 0.5f, 0.1f);
    EXPECT_TRUE(Near(img, 128, (finish + tyre) / 2, 1, asphalt)) << "the road";
    EXPECT_FALSE(Near(img, 40, (finish + tyre) / 2, 2, asphalt)) << "grass beside it";
    EXPECT_FALSE(Near(img, 40, (finish + tyre) / 2, 2, chequer));
}

TEST_F(SceneTest, TheMapCommandWritesAPictureOrSaysWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* said;
    } cases[] = {
        {{"1", "3"}, 2, "usage: courier-drive course-map"},
        {{"3", "1", "--out", "x.png"}, 2, "VEHICLE is 0 to 2 and LEVEL 1 to 20"},
        {{"0", "21", "--out", "x.png"}, 2, "VEHICLE is 0 to 2"},
        {{"0", "1", "--out", "x.png", "--size", "9"}, 2, "--size must be 64 to 8192"},
        {{"0", "1", "--out", "x.png", "--colour"}, 2, "unknown option --colour"},
        {{"0", "1", "--out", "/nonexistent/dir/x.png"}, 1, "can't write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::ostringstream out, err;
        EXPECT_EQ(RunCourseMapCommand(c.args, out, err), c.code);
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    }
    const std::string file = (std::filesystem::temp_directory_path() / "courier-map-test.png").string();
    std::ostringstream out, err;
    EXPECT_EQ(RunCourseMapCommand({"2", "20", "--out", file, "--size", "128"}, out, err), 0) << err.str();
    EXPECT_TRUE(std::filesystem::file_size(file) > 1000u);
    std::filesystem::remove(file);
}
