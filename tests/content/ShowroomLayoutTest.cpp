// The selection screen's layout file: good values are taken, each bad one is a log line naming the
// file and field, and its default stands in.
#include "content/ShowroomLayout.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

using courier::ShowroomLayout;

namespace {

// Checks how the selection screen's layout is read from JSON text, both when its values hold and
// when one of them is refused. Each test starts from a reset engine, parses a text, then compares
// the result with a default-constructed layout and with the log history. The history is shared by
// the whole engine, so it is cleared before each parse whose lines are counted.
class ShowroomLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine(); }
    static int Lines(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::History()) n += line.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(ShowroomLayoutTest, GoodValuesAreTakenAndBadOnesNamedAndReplaced) {
    const ShowroomLayout defaults;
    // Four places are accepted here because no vehicle count is passed; four places parsed for 3
    // vehicles are refused below.
    const ShowroomLayout good = ShowroomLayout::Parse(R"({"cameraposition": [0, 20, 45, 70], "turntableSpeed": -10})", "s.json");
    EXPECT_EQ(good.cameraposition, (std::vector<float>{0, 20, 45, 70}));
    EXPECT_EQ(good.turntableSpeed, -10.0f);
    EXPECT_EQ(good.cameraHeight, defaults.cameraHeight);
    EXPECT_TRUE(engine::Log::History().empty());

    // 1e39 fits a double but not a float, so the field's own check refuses it, while 1e999
    // overflows even a double and is reported with its byte. Bytes count from 0: the list opens at
    // 19 and the number starts at 23.
    const struct {
        std::string text;
        const char* line;
        std::size_t vehicles = 0;  // parsed for this many vehicles when set
    } bad[] = {
        // Hostile: infinity in a float, and more places than the vehicles they stand for.
        {R"({"cameraposition": [0, 1e39]})", "s.json.cameraposition must be a list of increasing numbers"},
        {R"({"cameraposition": [0, 30, 60, 90]})", "s.json.cameraposition has 4 places, more than the 3 vehicles", 3},
        {"{\"cameraposition\": [" + [] {
             // Builds 0,1,2 up to 99999, which is strictly increasing, so only the count can
             // refuse it.
             std::string z;
             for (int i = 0; i < 100000; ++i) z += (i ? "," : "") + std::to_string(i);
             return z;
         }() + "]}",
         "s.json.cameraposition has 100000 places, more than the 16 vehicles"},
        {R"({"cameraposition": [0, 30, 30]})", "s.json.cameraposition must be a list of increasing numbers"},
        {R"({"cameraposition": []})", "s.json.cameraposition must be a list"},
        {R"({"cameraposition": "far"})", "s.json.cameraposition must be a list"},
        {R"({"fieldOfView": 500})", "s.json.fieldOfView must be a number from"},
        {R"({"cameraHeight": "high"})", "s.json.cameraHeight must be a number from"},
        {R"([1, 2])", "s.json is not a JSON object"},
        {"{", "s.json is not a JSON object", 0},
        {R"({"cameraposition": [0, 1e999]})", "s.json: cameraposition[1]: the number 1e999 at byte 23 is beyond the range", 0},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        // A count of 0 means the row sets none, and it falls through to the two-argument Parse
        // below.
        if (c.vehicles) {
            engine::Log::ClearHistory();
            const ShowroomLayout s = ShowroomLayout::Parse(c.text, "s.json", c.vehicles);
            EXPECT_EQ(Lines(c.line), 1);
            EXPECT_EQ(engine::Log::History().size(), 1u);
            EXPECT_EQ(s.cameraposition, defaults.cameraposition);
            continue;
        }
        engine::Log::ClearHistory();
        const ShowroomLayout s = ShowroomLayout::Parse(c.text, "s.json");
        EXPECT_EQ(Lines(c.line), 1);
        // Together with the count above, this proves that the expected line is the only one
        // logged.
        EXPECT_EQ(engine::Log::History().size(), 1u);
        EXPECT_EQ(s.cameraposition, defaults.cameraposition);
        EXPECT_EQ(s.fieldOfView, defaults.fieldOfView);
        EXPECT_EQ(s.cameraHeight, defaults.cameraHeight);
    }
    engine::Log::ClearHistory();
    ShowroomLayout::Load("/no/such/showroom.json");
    EXPECT_EQ(Lines("cannot read /no/such/showroom.json"), 1);
}
