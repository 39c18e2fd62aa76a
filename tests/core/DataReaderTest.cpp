// DataReader: each read checks its value and words one line; what refuses a document as a whole.
#include "CoreFixture.h"

#include "engine/core/DataReader.h"

#include <cfloat>
#include <functional>

using engine::DataFormat;
using engine::DataRange;
using engine::DataReader;

namespace {

// Checks reading JSON through DataReader at its two levels of failure. A bad value adds one
// problem line, leaves the caller's variable at its default and keeps the document usable, while a
// bad document gets a single refusal. Each test parses a text, reads fields from the root or
// through Field and At, then looks at the problems, the refusal or what Finish logs. The last test
// compares the parser's own step counts.
class DataReaderTest : public CoreTest {};

TEST_F(DataReaderTest, EachReadTakesAGoodValueOrNamesTheBadOneAndKeepsTheDefault) {
    struct Case {
        const char* text;
        // Each reader presets its variable, and that preset is the default the message quotes: f =
        // 7 gives "using 7". The good row also checks the value stored, since a true result alone
        // wouldn't prove it was written.
        std::function<bool(const DataReader&)> read;
        const char* line;  // "" when the value is taken
    } cases[] = {
        {R"({"a": 0.25})", [](const DataReader& r) { float f = 0; return r.Float("a", f, {0, 1}) && f == 0.25f; }, ""},
        {R"({"a": 1.5})", [](const DataReader& r) { float f = 0; return r.Float("a", f, {0, 1}); },
         "f.json: a: 1.5 is outside 0..1; using 0"},
        // Beyond what a float holds: outside even the widest range, never narrowed to infinity.
        {R"({"a": 1e39})", [](const DataReader& r) { float f = 0; return r.Float("a", f, {-FLT_MAX, FLT_MAX}); },
         "f.json: a: 1e+39 is outside -3.4028235e+38..3.4028235e+38; using 0"},
        {R"({"a": {"b": [1, 2, -3]}})",
         [](const DataReader& r) { float f = 7; return r.Field("a").Field("b").At(2).ReadFloat(f, {0.5f, 9}); },
         "f.json: a.b[2] must be a positive number (0.5..9), not -3; using 7"},
        {R"({"a": "x"})", [](const DataReader& r) { float f = 0; return r.Float("a", f, {0, 1}); },
         "f.json: a is not a number; using 0"},
        {R"({"n": 1.5})", [](const DataReader& r) { int n = 0; return r.Int("n", n, 0, 2); },
         "f.json: n: 1.5 is not a whole number from 0 to 2; using 0"},
        {R"({"s": "abcdef"})", [](const DataReader& r) { std::string s = "d"; return r.String("s", s, 5); },
         "f.json: s is longer than 5 characters; using \"d\""},
        {R"({"v": [0, 1e30, 0]})", [](const DataReader& r) { engine::Vector3 v; return r.Vec3("v", v, {-10, 10}); },
         "f.json: v[1]: 1e+30 is outside -10..10; using the default"},
        {R"({"c": [0.5, 0.5]})", [](const DataReader& r) { engine::Color c; return r.Colour("c", c); },
         "f.json: c is not three numbers from 0 to 1; using the default"},
        {R"({"b": 1})", [](const DataReader& r) { bool b = true; return r.Bool("b", b); },
         "f.json: b is not true or false; using true"},
        {R"({})", [](const DataReader& r) { float f = 0; return r.Float("a", f, {0, 1}); },
         "f.json: a is missing; using the default"},
        {R"({"a": 3})", [](const DataReader& r) { return r.Field("a").ReadArray(4); },
         "f.json: a is not a list; it is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With this flag an absent key counts as a problem, which the empty-object row relies on.
        const DataReader r = DataReader::Parse(c.text, "f.json", DataFormat{.missingIsProblem = true});
        EXPECT_EQ(c.read(r), *c.line == '\0');
        ASSERT_TRUE(r.ok()) << r.refusal();
        // This must stop the test on a mismatch, because the next check indexes the first problem.
        ASSERT_EQ(r.problems().size(), *c.line ? 1u : 0u);
        if (*c.line) {
            EXPECT_EQ(r.problems()[0], c.line);
        }
    }
}

TEST_F(DataReaderTest, ADocumentTooBigTooDeepOrWithAListTooLongIsRefusedInOneLine) {
    // Depth counts the outer object: {"a": [[1]]} is an object and two lists, 3 levels, and one
    // more list makes 4. The long string row comes to 7 + 60 + 2 = 69 bytes, over the limit of 64.
    const DataFormat format{.maxBytes = 64, .maxDepth = 3};
    struct Case {
        std::string text;
        const char* refusal;  // "" when accepted
    } cases[] = {
        {R"({"a": [[1]]})", ""},
        {R"({"a": [[[1]]]})", "f.json nests lists and objects deeper than 3 levels"},
        {R"({"a": [{"b": {}}]})", "f.json nests lists and objects deeper than 3 levels"},
        {"{\"a\": \"" + std::string(60, 'x') + "\"}", "f.json is bigger than 64 bytes"},
        {"[1]", "f.json is not a JSON object"},
        {"{\"a\": ", "f.json is not a JSON object"},
        {R"({"a": [1, 2, 3]})", "f.json: a has 3 entries, more than 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DataReader r = DataReader::Parse(c.text, "f.json", format);
        // The list limit is applied by this read, not by Parse, so the row with 3 entries is
        // refused only here. The refusal then shows on the root reader, though the read went
        // through a field of it. For a document already refused, the read must leave the first
        // refusal as it was.
        r.Field("a").ReadArray(2);
        EXPECT_EQ(r.refusal(), c.refusal);
        // Cleared so that the count below covers only what Finish writes: one line for a refused
        // document, none for an accepted one.
        engine::Log::ClearHistory();
        EXPECT_EQ(r.Finish("using the default"), *c.refusal == '\0');
        EXPECT_EQ(engine::Log::History().size(), *c.refusal ? 1u : 0u);
    }
    const DataReader missing = DataReader::Load("/nonexistent/f.json");
    // A search for the text that may match only at position 0, so this is a starts-with check and
    // leaves the rest of the message open.
    EXPECT_EQ(missing.refusal().rfind("cannot read /nonexistent/f.json", 0), 0u) << missing.refusal();
}

TEST_F(DataReaderTest, HostileTextIsRefusedNamingTheFieldAndPositionWithItsNamesEscaped) {
    // Byte positions count from 0 and point at the number's first character, sign included: in
    // {"a": -1e999} the minus is byte 6. The forged key holds a JSON newline escape, which the
    // refusal must show as a backslash and an n.
    struct Case {
        std::string text;
        const char* refusal;
    } cases[] = {
        // A number beyond double range: the field and the byte, not "is not a JSON object".
        {R"({"segments": [{"length": 1}, {"length": 1e400}]})",
         "f.json: segments[1].length: the number 1e400 at byte 40 is beyond the range of numbers"},
        {R"({"a": -1e999})", "f.json: a: the number -1e999 at byte 6 is beyond the range of numbers"},
        // A key holding a newline can't end the line and forge another.
        {"{\"x\\n[error] forged\": 1e400}",
         "f.json: x\\n[error] forged: the number 1e400 at byte 22 is beyond the range of numbers"},
        // The limit stops a deep document at its first too-deep list, whatever follows.
        {"{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "f.json nests lists and objects deeper than 8 levels"},
    };
    for (const Case& c : cases) {
        // Cut short because the last text is about 200,000 brackets long and would flood a failure
        // message.
        SCOPED_TRACE(c.text.substr(0, 60));
        // 1 MiB lets the 200,007-byte text past the size limit, so its depth is what refuses it.
        const DataReader r = DataReader::Parse(c.text, "f.json", DataFormat{.maxBytes = 1u << 20});
        EXPECT_EQ(r.refusal(), c.refusal);
    }
}

// The depth check must not make the parse quadratic in a long list: the parser's work on 400,000
// objects is four times its work on 100,000 (counted, not timed).
TEST_F(DataReaderTest, ParsingALongListOfObjectsGrowsLinearly) {
    auto work = [](std::size_t objects) {
        std::string text = "{\"segments\": [";
        // Each object after the first adds 3 bytes, so 400,000 of them make about 1.2 MB, well
        // under the 8 MiB allowed below.
        for (std::size_t i = 0; i < objects; ++i) text += i ? ",{}" : "{}";
        text += "]}";
        const DataReader r = DataReader::Parse(text, "f.json", DataFormat{.maxBytes = 8u << 20});
        EXPECT_TRUE(r.ok()) << r.refusal();
        EXPECT_EQ(r.Field("segments").size(), objects);
        // The counter is static and covers the latest parse, so it must be read before another
        // text is parsed.
        return static_cast<double>(DataReader::lastParseSteps());
    };
    const double small = work(100000), large = work(400000);
    // At least one step an object shows that the counter runs, and keeps the ratio below from
    // dividing by zero.
    EXPECT_GT(small, 100000.0);
    // Quadratic work would give a ratio near 16; the small tolerance leaves room for the fixed
    // cost of the enclosing object.
    EXPECT_NEAR(large / small, 4.0, 0.05);
}

}  // namespace
