// PlayerPrefs: kinds, exact floats, bound keys, and what survives a killed process or a full disk.
#include "StoreTestSupport.h"

#include "engine/store/PrefsCheckpointer.h"
#include "engine/store/PrefsStore.h"

#include <sys/resource.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>

namespace {

using engine::PlayerPrefs;
using engine::PrefKind;
using engine::PrefsOpenResult;
using storetest::RunInChild;
using storetest::StoreTest;

// Reads back the kind a key was written with and the fallback for every other kind.
struct KindCase {
    // Serves as the whole key in the first test and as half of a "from->to" key in the replacement
    // test, so names must stay distinct.
    const char* name;
    PrefKind kind;
    // Stores one fixed value per kind (-42, 2.5f or "1"). ExpectReadsAs repeats these literals, so
    // change both together.
    std::function<void(const std::string&)> write;
};

const std::vector<KindCase>& KindCases() {
    static const std::vector<KindCase> cases = {
        {"int", PrefKind::Int, [](const std::string& k) { PlayerPrefs::SetInt(k, -42); }},
        {"float", PrefKind::Float, [](const std::string& k) { PlayerPrefs::SetFloat(k, 2.5f); }},
        {"string", PrefKind::String, [](const std::string& k) { PlayerPrefs::SetString(k, "1"); }},
    };
    return cases;
}

// Calls all three getters with fallbacks that differ from the stored values, so a result shows
// whether the key was found as that kind. For a string key holding "1", GetInt must give 7: text
// that looks like a number is not converted.
void ExpectReadsAs(const std::string& key, PrefKind kind) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(PlayerPrefs::HasKey(key));
    EXPECT_EQ(PlayerPrefs::GetInt(key, 7), kind == PrefKind::Int ? -42 : 7);
    EXPECT_EQ(PlayerPrefs::GetFloat(key, 7.5f), kind == PrefKind::Float ? 2.5f : 7.5f);
    EXPECT_EQ(PlayerPrefs::GetString(key, "fb"), kind == PrefKind::String ? "1" : "fb");
}

TEST_F(StoreTest, EachKindReadsBackOnlyAsItselfBeforeAndAfterReopen) {
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    for (const KindCase& c : KindCases()) c.write(c.name);
    // These reads come before EndFrame, so a write must be visible before it is committed.
    for (const KindCase& c : KindCases()) ExpectReadsAs(c.name, c.kind);
    PlayerPrefs::EndFrame();
    EXPECT_FALSE(PlayerPrefs::hasUnsavedChanges());

    // Closing and reopening the same folder makes the second round of reads depend on what was
    // stored.
    ASSERT_TRUE(PlayerPrefs::Close());
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    for (const KindCase& c : KindCases()) ExpectReadsAs(c.name, c.kind);
}

TEST_F(StoreTest, MissingKeyReadsAsZeroOrFallback) {
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_FALSE(PlayerPrefs::HasKey("selectedcar"));
    EXPECT_EQ(PlayerPrefs::GetInt("selectedcar"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("selectedcar"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("selectedcar"), "");
    // With an explicit fallback the missing key yields that value instead of zero or empty text.
    EXPECT_EQ(PlayerPrefs::GetInt("selectedcar", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("selectedcar", "x"), "x");
}

TEST_F(StoreTest, WritingAnotherKindReplacesTheKey) {
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    for (const KindCase& from : KindCases()) {
        for (const KindCase& to : KindCases()) {
            // Gives nine separate keys such as "int->float", same-kind pairs included, so no pair
            // can disturb another.
            std::string key = std::string(from.name) + "->" + to.name;
            from.write(key);
            // Commits the first kind, so the second write has to replace a stored entry and not
            // just a pending one.
            PlayerPrefs::EndFrame();
            to.write(key);
            ExpectReadsAs(key, to.kind);
        }
    }
    // The second write of each pair is committed by the next pair's EndFrame; the last pair,
    // string->string, has only this one.
    PlayerPrefs::EndFrame();
    ASSERT_TRUE(PlayerPrefs::Close());
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    for (const KindCase& from : KindCases())
        for (const KindCase& to : KindCases()) ExpectReadsAs(std::string(from.name) + "->" + to.name, to.kind);
}

TEST_F(StoreTest, FloatsRoundTripBitForBit) {
    // Values that rounding or a careless text form would change: nextafter(1, 2) differs from 1 in
    // its last bit only, denorm_min is the smallest positive float, and infinity has no digits at
    // all.
    const float values[] = {0.1f,
                            -0.0f,
                            2.5f,
                            3.14159274f,
                            std::nextafter(1.0f, 2.0f),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity()};
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    PlayerPrefs::SetFloat("f0", 0.0f);  // -0.0f below must replace it, though it compares equal
    PlayerPrefs::EndFrame();
    for (size_t i = 0; i < std::size(values); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), values[i]);
    PlayerPrefs::EndFrame();
    ASSERT_TRUE(PlayerPrefs::Close());

    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    auto keys = PlayerPrefs::Keys();
    for (size_t i = 0; i < std::size(values); ++i) {
        std::string key = "f" + std::to_string(i);
        SCOPED_TRACE(key);
        float got = PlayerPrefs::GetFloat(key, 99.0f);
        // Compares bits because == treats -0.0f and 0.0f as equal and would let a lost sign pass.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(values[i]));
        // The listed text reads back to the same float too.
        auto it = std::find_if(keys.begin(), keys.end(), [&](const engine::PrefEntry& e) { return e.key == key; });
        // Stops here if the key is not listed, since the lines below dereference the iterator.
        ASSERT_NE(it, keys.end());
        EXPECT_EQ(it->kind, PrefKind::Float);
        float parsed = 0;
        // On failure from_chars leaves parsed at 0, so unreadable text fails the bit check below.
        // That holds even for -0.0f, whose sign bit differs.
        std::from_chars(it->value.data(), it->value.data() + it->value.size(), parsed);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed), std::bit_cast<std::uint32_t>(values[i])) << it->value;
    }
}

TEST_F(StoreTest, NaNIsRefusedAndKeepsTheOldValue) {
    // SQLite stores NaN as NULL, which the table refuses: it would block every later commit.
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    PlayerPrefs::SetFloat("SteeringSensitivity", 2.5f);
    // Capture starts after the valid write, so the single line expected below belongs to the
    // refused one.
    storetest::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::SetFloat("SteeringSensitivity", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetFloat("SteeringSensitivity"), 2.5f);
    // A successful Save shows that the refused value left nothing behind that blocks a commit.
    EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(StoreTest, KeysAndValuesWithSqlTextRoundTrip) {
    // Each text is used both as a key and as a value. The explicit length 8 keeps the zero byte
    // inside "nul\0byte"; built from the plain literal, the string would end after "nul".
    const std::vector<std::string> texts = {
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE prefs; --",
        "a; DELETE FROM prefs; SELECT '",
        "100%_?1 :name @v $v",
        std::string("nul\0byte", 8),
        "caf\xc3\xa9 \xe2\x86\x92",
        "",
    };
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    // A bystander entry: it would vanish if the DROP or DELETE text were ever run as SQL.
    PlayerPrefs::SetInt("GameSound", 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        PlayerPrefs::SetString(texts[i], texts[i]);
        // The "k" and index prefix keeps this key apart from the string key above; under the same
        // key the int would replace the string.
        PlayerPrefs::SetInt("k" + std::to_string(i) + texts[i], static_cast<int>(i));
        PlayerPrefs::EndFrame();
    }
    ASSERT_FALSE(PlayerPrefs::hasUnsavedChanges());
    ASSERT_TRUE(PlayerPrefs::Close());

    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_EQ(PlayerPrefs::GetInt("GameSound"), 1);
    // GameSound plus two keys for each of the 8 texts makes 17, so no two keys merged and no extra
    // one appeared.
    EXPECT_EQ(PlayerPrefs::Keys().size(), 1 + 2 * texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Neither "missing" nor the -1 below is ever stored, so a lost key cannot pass as a match.
        EXPECT_EQ(PlayerPrefs::GetString(texts[i], "missing"), texts[i]);
        EXPECT_EQ(PlayerPrefs::GetInt("k" + std::to_string(i) + texts[i], -1), static_cast<int>(i));
    }
}

TEST_F(StoreTest, DeletesAreCommitted) {
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::EndFrame();
    EXPECT_TRUE(PlayerPrefs::DeleteKey("a"));
    // The second delete returns false because the key is already gone, although the deletion is
    // not yet committed.
    EXPECT_FALSE(PlayerPrefs::DeleteKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::EndFrame();
    ASSERT_TRUE(PlayerPrefs::Close());
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    // Clears b and c, which are already in the file, so the commit must remove stored entries as
    // well as add d.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("d", 4);  // written after DeleteAll in the same frame: kept
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::EndFrame();
    ASSERT_TRUE(PlayerPrefs::Close());
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    ASSERT_EQ(PlayerPrefs::Keys().size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
}

// Open is not called in this test, so values live in memory only: reads work, Save returns false
// and the change stays marked as unsaved.
TEST_F(StoreTest, WithoutAFileWritesWorkButSaveSaysTheyAreNotSaved) {
    PlayerPrefs::SetInt("GameControl", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("GameControl"), 2);
    EXPECT_FALSE(PlayerPrefs::isPersistent());
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::hasUnsavedChanges());
}

TEST_F(StoreTest, KilledAfterEndFrameLosesNothing) {
    int status = RunInChild([&] {
        // A failed gtest assertion in the child would not reach the parent's results, so the child
        // reports trouble through its exit code.
        if (PlayerPrefs::Open(dir.path()) != PrefsOpenResult::Opened) _exit(10);
        PlayerPrefs::SetString("type0level1zone0locked", "1");
        PlayerPrefs::SetInt("totalscore_adult", 1200);
        PlayerPrefs::EndFrame();
        PlayerPrefs::SetInt("totalscore_adult", 2600);  // the next frame
        PlayerPrefs::SetFloat("SteeringSensitivity", 3.0f);
        PlayerPrefs::EndFrame();
        // SIGKILL cannot be caught, so no Close, destructor or exit handler runs; only what
        // EndFrame already wrote can survive.
        raise(SIGKILL);
    });
    // Checks that the child reached its raise; an early _exit(10) counts as a normal exit and
    // fails here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_EQ(PlayerPrefs::GetString("type0level1zone0locked"), "1");
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore_adult"), 2600);
    EXPECT_EQ(PlayerPrefs::GetFloat("SteeringSensitivity"), 3.0f);
}

TEST_F(StoreTest, ManyCommitsKeepTheLogBoundedAndLoseNothingWhenKilled) {
    // Checkpoints run off the main thread; however far behind that thread is, the log stays bounded.
    constexpr int kFrames = 2500;
    int status = RunInChild([&] {
        if (PlayerPrefs::Open(dir.path()) != PrefsOpenResult::Opened) _exit(10);
        for (int i = 1; i <= kFrames; ++i) {
            PlayerPrefs::SetInt("totalscore_adult", i);
            // The letter changes every frame, so each commit has new text to write and the final
            // letter identifies the last one: 2500 % 26 is 4, which gives 'e'.
            PlayerPrefs::SetString("replay", std::string(6000, static_cast<char>('a' + i % 26)));  // 2 pages
            PlayerPrefs::EndFrame();
        }
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // Measured before the reopen, because SQLite may checkpoint and then reset or delete the log
    // once the database is opened and closed again.
    const auto wal = std::filesystem::file_size(dir.prefs() + "-wal");
    // Each log frame is a 4096-byte page plus a 24-byte header. The extra 100 frames leave room
    // for the log to overshoot the forcing threshold a little.
    EXPECT_LT(wal, (engine::PrefsCheckpointer::kForcePages + 100) * (4096u + 24u)) << "log bytes";

    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore_adult"), kFrames);
    EXPECT_EQ(PlayerPrefs::GetString("replay"), std::string(6000, static_cast<char>('a' + kFrames % 26)));
}

TEST_F(StoreTest, FailedCommitIsReportedKeptAndRetried) {
    // A file size limit makes the commit's writes fail (EFBIG), as a full disk would (ENOSPC);
    // both take the same path: logged once, kept, retried.
    int status = RunInChild([&] {
        // The default action of SIGXFSZ ends the process; with the signal ignored, the write
        // returns EFBIG and the store can handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        if (PlayerPrefs::Open(dir.path()) != PrefsOpenResult::Opened) _exit(10);
        PlayerPrefs::SetInt("GameSound", 1);
        // Commits 1 before the limit applies, so the final check for 0 proves that the retried
        // write replaced a stored value.
        if (!PlayerPrefs::Save()) _exit(11);

        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Lowers only the soft limit. The hard limit stays as it was, which lets the child raise
        // the soft one again without privileges.
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        engine::Log::SetEcho(false);  // stderr may be a file under the same limit
        storetest::LogCapture log;
        // 1 MiB, sixteen times the 64 KiB limit, so the commit cannot fit.
        std::string big(1 << 20, 'x');
        PlayerPrefs::SetString("big", big);
        PlayerPrefs::SetInt("GameSound", 0);
        if (PlayerPrefs::Save()) _exit(12);
        PlayerPrefs::EndFrame();  // still failing: retried, not logged again
        if (!PlayerPrefs::hasUnsavedChanges()) _exit(13);
        // Uncommitted values must still be readable. The fallback 9 tells a lost GameSound from
        // the expected 0.
        if (PlayerPrefs::GetString("big") != big || PlayerPrefs::GetInt("GameSound", 9) != 0) _exit(14);
        if (log.lines.size() != 1 || log.lines[0].first != engine::LogLevel::Error) _exit(15);

        setrlimit(RLIMIT_FSIZE, &old);
        // Nothing is set again here: EndFrame alone must commit the changes kept from the failed
        // attempts.
        PlayerPrefs::EndFrame();
        if (PlayerPrefs::hasUnsavedChanges()) _exit(16);
        raise(SIGKILL);
    });
    // Codes 10 to 16 name the step that failed in the child; -1 means that another signal ended
    // it.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_EQ(PlayerPrefs::GetString("big").size(), 1u << 20);
    EXPECT_EQ(PlayerPrefs::GetInt("GameSound", 9), 0);
}

TEST_F(StoreTest, DefaultDataDirFollowsXdgDataHome) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string old = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    std::string data = PlayerPrefs::DefaultDataDir();
    // Restored before the checks, so later tests in this process do not inherit the temporary
    // folder.
    if (old.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", old.c_str(), 1);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(data.rfind(dir.path() + "/", 0), 0u) << data;
    EXPECT_TRUE(data.ends_with("courier-drive")) << data;
}

}  // namespace
