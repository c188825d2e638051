#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "store/store_fixture.h"

namespace lb {
namespace {
namespace fs = std::filesystem;
using Type = KeyValueStore::Entry::Type;
using test::StoreFixture;

using KeyValueStoreTest = StoreFixture;

// The renamed store files in the fixture directory (not their -wal/-shm).
std::vector<std::string> MovedAsideIn(const std::string& dir) {
    const std::string prefix = "store.db.corrupt-";
    const std::string shape = "dddddddd-dddddd";  // YYYYMMDD-HHMMSS
    std::vector<std::string> found;
    for (const auto& f : fs::directory_iterator(dir)) {
        const std::string name = f.path().filename().string();
        if (!name.starts_with(prefix) || name.size() != prefix.size() + shape.size()) continue;
        bool matches = true;
        for (size_t i = 0; i < shape.size(); ++i) {
            const char c = name[prefix.size() + i];
            matches &= shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == shape[i];
        }
        if (matches) found.push_back(f.path().string());
    }
    return found;
}

TEST_F(KeyValueStoreTest, AbsentOrOtherTypedKeysReadTheDefault) {
    auto store = KeyValueStore::OpenInMemory();
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(store->HasKey("missing"));

    store->SetInt("i", 3);
    store->SetFloat("f", 3.0f);
    store->SetString("s", "3");
    // Each key reads its value only through its own type.
    EXPECT_EQ(store->GetInt("i", -1), 3);
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetFloat("f", -1.0f), 3.0f);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("s", "d"), "3");
    for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(store->HasKey(key)) << key;
}

TEST_F(KeyValueStoreTest, OverwriteReplacesValueAndType) {
    auto store = KeyValueStore::OpenInMemory();
    store->SetInt("k", 1);
    store->SetInt("k", 2);
    EXPECT_EQ(store->GetInt("k", 0), 2);
    store->SetString("k", "now text");
    EXPECT_EQ(store->GetInt("k", -9), -9);
    EXPECT_EQ(store->GetString("k", ""), "now text");
    store->SetFloat("k", 0.25f);
    EXPECT_EQ(store->GetString("k", "gone"), "gone");
    EXPECT_EQ(store->GetFloat("k", 0.0f), 0.25f);
    const auto all = store->All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type, Type::Float);
}

TEST_F(KeyValueStoreTest, EdgeValuesAndKeysRoundTripThroughTheFile) {
    const std::string nul("a\0b", 3);
    const std::string path = Path("store.db");
    {
        auto store = KeyValueStore::Open(path);
        store->SetInt("int.max", INT_MAX);
        store->SetInt("int.min", INT_MIN);
        store->SetFloat("float.tiny", std::numeric_limits<float>::denorm_min());
        store->SetFloat("float.inf", -std::numeric_limits<float>::infinity());
        store->SetFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
        store->SetFloat("float.third", 1.0f / 3.0f);
        store->SetString("str.empty", "");
        store->SetString("str.nul", nul);
        store->SetString("str.utf8", "h\xc3\xa9llo \xe2\x9c\x93");
        store->SetInt("", 42);  // the empty key is a key like any other
        store->SetInt(nul, 5);
    }
    auto store = KeyValueStore::Open(path);
    EXPECT_FALSE(store->Degraded());
    EXPECT_EQ(store->GetInt("int.max", 0), INT_MAX);
    EXPECT_EQ(store->GetInt("int.min", 0), INT_MIN);
    EXPECT_EQ(store->GetFloat("float.tiny", 0), std::numeric_limits<float>::denorm_min());
    // Not finite: never stored (NaN would come back as NULL), the default reads.
    EXPECT_FALSE(store->HasKey("float.inf"));
    EXPECT_FALSE(store->HasKey("float.nan"));
    EXPECT_EQ(store->GetFloat("float.third", 0), 1.0f / 3.0f);
    EXPECT_TRUE(store->HasKey("str.empty"));
    EXPECT_EQ(store->GetString("str.empty", "d"), "");
    EXPECT_EQ(store->GetString("str.nul", ""), nul);
    EXPECT_EQ(store->GetString("str.utf8", ""), "h\xc3\xa9llo \xe2\x9c\x93");
    EXPECT_EQ(store->GetInt("", 0), 42);
    EXPECT_EQ(store->GetInt(nul, 0), 5);
    EXPECT_EQ(store->GetInt("a", 0), 0);
    EXPECT_EQ(store->All().size(), 9u);
    ASSERT_EQ(logs_.size(), 2u);  // one line for each refused write
    EXPECT_NE(logs_[0].second.find("'float.inf' was not saved"), std::string::npos) << logs_[0].second;
}

TEST_F(KeyValueStoreTest, KeysWithSqlMetacharactersAreJustKeys) {
    const std::vector<std::string> keys = {
        "'", "\"", "a'b", "'; DROP TABLE kv; --", "\" OR 1=1 --", "%", "_", "a%", "?1", ":key", "@x", "$y",
        "\\", "x); DELETE FROM kv; (", "key with spaces", "semi;colon",
    };
    auto store = KeyValueStore::Open(Path("store.db"));
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100) << keys[i];
    EXPECT_EQ(store->All().size(), keys.size());
    EXPECT_FALSE(store->HasKey("a"));  // no LIKE-style matching
    store->DeleteKey("%");
    EXPECT_FALSE(store->HasKey("%"));
    EXPECT_EQ(store->All().size(), keys.size() - 1);
}

TEST_F(KeyValueStoreTest, AllIsSortedByKeyAndDeletesApply) {
    auto store = KeyValueStore::OpenInMemory();
    store->SetString("b", "two");
    store->SetInt("c", 3);
    store->SetFloat("a", 1.5f);
    store->SetInt("B", 0);
    auto all = store->All();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "B");
    EXPECT_EQ(all[1].key, "a");
    EXPECT_EQ(all[1].type, Type::Float);
    EXPECT_EQ(all[1].f, 1.5f);
    EXPECT_EQ(all[2].key, "b");
    EXPECT_EQ(all[2].s, "two");
    EXPECT_EQ(all[3].key, "c");
    EXPECT_EQ(all[3].i, 3);

    store->DeleteKey("b");
    store->DeleteKey("not-there");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->All().size(), 3u);
    store->DeleteAll();
    EXPECT_TRUE(store->All().empty());
    store->SetInt("after", 1);
    EXPECT_EQ(store->GetInt("after", 0), 1);
}

// Each check opens the file afresh: a store remembers what it has read, so only
// a new handle shows what the file holds.
TEST_F(KeyValueStoreTest, WritesAreCommittedBeforeTheSetterReturns) {
    const std::string path = Path("nested/dirs/store.db");
    auto a = KeyValueStore::Open(path);
    ASSERT_TRUE(fs::exists(path));
    auto file = [&] { return KeyValueStore::Open(path); };
    EXPECT_EQ(a->GetInt("coins", 0), 0);
    a->SetInt("coins", 10);
    EXPECT_EQ(file()->GetInt("coins", 0), 10);
    a->SetString("name", "red");
    a->DeleteKey("coins");
    EXPECT_EQ(file()->GetString("name", ""), "red");
    EXPECT_FALSE(file()->HasKey("coins"));
    a->DeleteAll();
    EXPECT_TRUE(file()->All().empty());
    EXPECT_FALSE(a->Degraded());
}

// What a store serves from memory must be what the file holds: after every step
// of a key's life (each type, overwrites with another type, deletion, held values
// and their commit, wiping) the store and a fresh handle on the file read alike,
// except that held values show only in the store that holds them.
TEST_F(KeyValueStoreTest, RememberedValuesMatchTheFileThroughEveryChange) {
    const std::string path = Path("store.db");
    auto store = KeyValueStore::Open(path);
    struct Step {
        const char* what;
        std::function<void(KeyValueStore&)> change;
        int i;  ///< what GetInt("k", -1) reads, in the store and in the file
        float f;
        std::string s;
        float fileF = NAN;  ///< the file's GetFloat when a value is held (NAN: same as the store)
    };
    const std::vector<Step> steps = {
        {"never written", [](KeyValueStore&) {}, -1, -1, "-"},
        {"an int", [](KeyValueStore& st) { st.SetInt("k", 4); }, 4, -1, "-"},
        {"the int again", [](KeyValueStore& st) { st.SetInt("k", 5); }, 5, -1, "-"},
        {"a string over it", [](KeyValueStore& st) { st.SetString("k", "five"); }, -1, -1, "five"},
        {"a float over it", [](KeyValueStore& st) { st.SetFloat("k", 0.1f); }, -1, 0.1f, "-"},
        {"deleted", [](KeyValueStore& st) { st.DeleteKey("k"); }, -1, -1, "-"},
        {"held", [](KeyValueStore& st) { st.HoldFloat("k", 2.5f); }, -1, 2.5f, "-", -1},
        {"held again", [](KeyValueStore& st) { st.HoldFloat("k", 3.5f); }, -1, 3.5f, "-", -1},
        {"committed", [](KeyValueStore& st) { st.CommitHeld(); }, -1, 3.5f, "-"},
        {"held, then set", [](KeyValueStore& st) { st.HoldFloat("k", 9); st.SetFloat("k", 0.5f); }, -1, 0.5f, "-"},
        {"a refused float", [](KeyValueStore& st) { st.SetFloat("k", NAN); }, -1, 0.5f, "-"},
        {"wiped", [](KeyValueStore& st) { st.DeleteAll(); }, -1, -1, "-"},
        {"an int after the wipe", [](KeyValueStore& st) { st.SetInt("k", 6); }, 6, -1, "-"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*store);
        for (int pass = 0; pass < 2; ++pass) {  // the second read comes from memory
            EXPECT_EQ(store->GetInt("k", -1), step.i);
            EXPECT_EQ(store->GetFloat("k", -1), step.f);
            EXPECT_EQ(store->GetString("k", "-"), step.s);
            EXPECT_EQ(store->HasKey("k"), step.i != -1 || step.f != -1 || step.s != "-");
        }
        auto file = KeyValueStore::Open(path);
        EXPECT_EQ(file->GetInt("k", -1), step.i);
        EXPECT_EQ(file->GetFloat("k", -1), std::isnan(step.fileF) ? step.f : step.fileF);
        EXPECT_EQ(file->GetString("k", "-"), step.s);
    }
    store.reset();
    EXPECT_EQ(KeyValueStore::Open(path)->GetInt("k", -1), 6);  // reopened
}

// Runs `write` on the store at `path` in a child process that is then killed
// outright: no destructor, no close, no checkpoint.
template <class F>
void WriteThenGetKilled(const std::string& path, F write) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = KeyValueStore::Open(path);
        write(*store);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(KeyValueStoreTest, WritesSurviveTheProcessBeingKilled) {
    const std::string path = Path("store.db");
    WriteThenGetKilled(path, [](KeyValueStore& store) {
        for (int i = 0; i < 50; ++i) store.SetInt("level", i);
        store.SetString("last", "written");
    });
    auto store = KeyValueStore::Open(path);
    EXPECT_EQ(store->GetInt("level", -1), 49);
    EXPECT_EQ(store->GetString("last", ""), "written");
    EXPECT_TRUE(logs_.empty());
}

// Commits in the store's WAL, read from the file itself: valid frames share the
// header's salts, and a commit's last frame records the database size.
int CommitsInWal(const std::string& path) {
    std::ifstream in(path + "-wal", std::ios::binary);
    const std::string wal{std::istreambuf_iterator<char>(in), {}};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(wal[at + i]);
        return v;
    };
    if (wal.size() < 32) return 0;
    const size_t frame = 24 + be32(8);
    int commits = 0;
    for (size_t at = 32; at + frame <= wal.size(); at += frame) {
        if (be32(at + 8) != be32(16) || be32(at + 12) != be32(20)) break;
        commits += be32(at + 4) != 0;
    }
    return commits;
}

// Held values: read at once through their own handle, invisible to others until
// CommitHeld, which writes them all in one commit; coin writes keep committing alone.
TEST_F(KeyValueStoreTest, HeldValuesWaitAndThenLandInOneCommit) {
    const std::string path = Path("store.db");
    auto game = KeyValueStore::Open(path);
    auto other = [&] { return KeyValueStore::Open(path); };  // the file, read afresh
    game->SetFloat("p0", 0.5f);
    const int start = CommitsInWal(path);

    game->HoldFloat("p0", 1);
    game->HoldFloat("p1", 2);
    game->HoldFloat("p0", 3);
    EXPECT_TRUE(game->HoldsAny());
    EXPECT_EQ(game->GetFloat("p0", 0), 3.0f);
    EXPECT_EQ(game->GetInt("p1", -1), -1);  // a held value has its type like any other
    EXPECT_TRUE(game->HasKey("p1"));
    ASSERT_EQ(game->All().size(), 2u);
    EXPECT_EQ(game->All()[0].f, 3.0f);
    EXPECT_EQ(other()->GetFloat("p0", 0), 0.5f);
    EXPECT_FALSE(other()->HasKey("p1"));
    EXPECT_EQ(CommitsInWal(path), start);

    game->SetInt("UserCoin", 6);
    EXPECT_EQ(CommitsInWal(path), start + 1);
    EXPECT_EQ(other()->GetInt("UserCoin", 0), 6);
    EXPECT_FALSE(other()->HasKey("p1"));

    game->CommitHeld();
    EXPECT_EQ(CommitsInWal(path), start + 2);
    EXPECT_FALSE(game->HoldsAny());
    EXPECT_EQ(other()->GetFloat("p0", 0), 3.0f);
    EXPECT_EQ(other()->GetFloat("p1", 0), 2.0f);
    game->CommitHeld();
    EXPECT_EQ(CommitsInWal(path), start + 2);  // nothing held, nothing written

    // A committed write or a deletion of the key wins over its held value.
    game->HoldFloat("p1", 9);
    game->SetFloat("p1", 4);
    game->HoldFloat("p2", 1);
    game->DeleteKey("p2");
    game->HoldFloat("p3", 1);
    game->DeleteAll();
    EXPECT_FALSE(game->HoldsAny());
    game->HoldFloat("bad", std::numeric_limits<float>::infinity());
    EXPECT_FALSE(game->HoldsAny());
    game->HoldFloat("p1", 5);
    game.reset();  // going away commits what is held
    EXPECT_EQ(other()->All().size(), 1u);
    EXPECT_EQ(other()->GetFloat("p1", 0), 5.0f);
    EXPECT_FALSE(other()->Degraded());
    EXPECT_EQ(LogCount(LogLevel::Warning), 2);  // p1 read as an int, and the infinity
}

TEST_F(KeyValueStoreTest, AKillLosesOnlyTheValuesHeldSinceTheLastCommit) {
    const std::string path = Path("store.db");
    WriteThenGetKilled(path, [](KeyValueStore& store) {
        store.SetInt("UserCoin", 40);
        store.HoldFloat("p0", 3);
        store.HoldFloat("p1", 1);
        store.CommitHeld();
        store.HoldFloat("p0", 7);
        store.HoldFloat("p2", 1);
        store.SetInt("UserCoin", 50);
    });
    auto store = KeyValueStore::Open(path);
    EXPECT_EQ(store->GetInt("UserCoin", 0), 50);
    EXPECT_EQ(store->GetFloat("p0", 0), 3.0f);
    EXPECT_EQ(store->GetFloat("p1", 0), 1.0f);
    EXPECT_FALSE(store->HasKey("p2"));
    EXPECT_TRUE(logs_.empty());
}

// A batch the disk refuses part-way is undone as a whole, and its values stay
// readable for the run like any other failed write.
TEST_F(KeyValueStoreTest, ABatchThatCannotBeWrittenStaysInMemory) {
    const std::string path = Path("store.db");
    auto store = KeyValueStore::Open(path);
    store->SetInt("before", 1);
    const auto wal = static_cast<rlim_t>(fs::file_size(path + "-wal"));
    for (int i = 0; i < 200; ++i) store->HoldFloat("held" + std::to_string(i) + std::string(100, 'k'), i + 0.5f);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit capped = old;
    capped.rlim_cur = wal + 2 * 4096;  // room for a page or two of the batch, not all of it
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    store->CommitHeld();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(store->Degraded());
    EXPECT_FALSE(store->HoldsAny());
    EXPECT_EQ(LogCount(LogLevel::Error), 1);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(store->GetFloat("held" + std::to_string(i) + std::string(100, 'k'), 0), i + 0.5f);
    store->SetInt("after", 2);  // the store still works once space is back
    store.reset();
    auto reopened = KeyValueStore::Open(path);
    EXPECT_EQ(reopened->GetInt("before", 0), 1);
    EXPECT_EQ(reopened->GetInt("after", 0), 2);
    EXPECT_FALSE(reopened->HasKey("held0" + std::string(100, 'k')));
    EXPECT_EQ(reopened->All().size(), 2u);
}

struct CorruptCase {
    const char* name;
    std::string bytes;
};

class CorruptStoreTest : public StoreFixture, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStoreTest, IsMovedAsideIntactAndAFreshStoreIsUsed) {
    const std::string path = Path("store.db");
    const std::string bytes = GetParam().bytes;
    WriteFile(path, bytes);
    WriteFile(path + "-wal", "stale wal");

    auto store = KeyValueStore::Open(path);
    EXPECT_FALSE(store->Degraded());
    EXPECT_TRUE(store->All().empty());
    store->SetInt("fresh", 1);
    store.reset();
    EXPECT_EQ(KeyValueStore::Open(path)->GetInt("fresh", 0), 1);

    const std::vector<std::string> aside = MovedAsideIn(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), bytes);
    EXPECT_EQ(ReadFile(aside[0] + "-wal"), "stale wal");

    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_EQ(logs_[0].first, LogLevel::Warning);
    EXPECT_NE(logs_[0].second.find("'" + path + "'"), std::string::npos) << logs_[0].second;
    EXPECT_NE(logs_[0].second.find("'" + aside[0] + "'"), std::string::npos) << logs_[0].second;
}

std::string ValidHeaderThenGarbage() {
    std::string bytes("SQLite format 3\0", 16);
    for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xff));
    return bytes;
}

// A sound SQLite file whose kv table is not the store's.
std::string DatabaseFrom(const char* sql) {
    char tmpl[] = "/tmp/lb-shape-XXXXXX";
    const int fd = mkstemp(tmpl);
    close(fd);
    sqlite3* db = nullptr;
    sqlite3_open(tmpl, &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::ifstream in(tmpl, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(tmpl);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Payloads, CorruptStoreTest,
                         ::testing::Values(CorruptCase{"text", "this is not a database at all\n"},
                                           CorruptCase{"truncated_header", "SQLite for"},
                                           CorruptCase{"one_byte", "x"},
                                           CorruptCase{"header_then_garbage", ValidHeaderThenGarbage()},
                                           CorruptCase{"kv_with_other_columns",
                                                       DatabaseFrom("CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2)")},
                                           CorruptCase{"kv_without_key",
                                                       DatabaseFrom("CREATE TABLE kv(key, type, value)")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged pages behind a valid header, with the latest commits still in the
// WAL: both files must be moved aside exactly as found, not checkpointed.
TEST_F(KeyValueStoreTest, DamagedPagesOfARealStoreAreMovedAsideWithTheirWal) {
    const std::string path = Path("store.db");
    {
        auto store = KeyValueStore::Open(path);
        for (int i = 0; i < 500; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'x'));
    }  // closing checkpoints everything into the main file
    WriteThenGetKilled(path, [](KeyValueStore& store) { store.SetInt("key7", 7); });
    std::string bytes = ReadFile(path);
    const std::string wal = ReadFile(path + "-wal");
    ASSERT_GT(bytes.size(), 3 * 4096u);
    ASSERT_FALSE(wal.empty());
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(path, bytes);

    auto store = KeyValueStore::Open(path);
    EXPECT_FALSE(store->Degraded());
    EXPECT_TRUE(store->All().empty());
    EXPECT_EQ(LogCount(LogLevel::Warning), 1);
    const std::vector<std::string> aside = MovedAsideIn(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), bytes);
    EXPECT_EQ(ReadFile(aside[0] + "-wal"), wal);
}

// The store file refuses writes: this run's changes must still read back,
// with one error logged however many writes fail, and the file left as it was.
TEST_F(KeyValueStoreTest, ReadOnlyStoreKeepsThisRunsWritesInMemory) {
    const std::string path = Path("store.db");
    {
        auto store = KeyValueStore::Open(path);
        store->SetInt("kept", 1);
        store->SetInt("deleted", 2);
        store->SetString("changed", "old");
    }
    auto store = KeyValueStore::OpenReadOnly(path);
    EXPECT_EQ(store->GetInt("kept", 0), 1);
    EXPECT_FALSE(store->Degraded());

    store->SetString("changed", "new");
    EXPECT_TRUE(store->Degraded());
    store->SetFloat("added", 0.5f);
    store->DeleteKey("deleted");
    EXPECT_EQ(store->GetString("changed", ""), "new");
    EXPECT_EQ(store->GetInt("changed", -1), -1);
    EXPECT_EQ(store->GetFloat("added", 0), 0.5f);
    EXPECT_FALSE(store->HasKey("deleted"));
    EXPECT_EQ(store->GetInt("kept", 0), 1);
    auto all = store->All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "added");
    EXPECT_EQ(all[1].key, "changed");
    EXPECT_EQ(all[1].s, "new");
    EXPECT_EQ(all[2].key, "kept");

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("kept"));
    store->SetInt("after.reset", 3);
    ASSERT_EQ(store->All().size(), 1u);
    EXPECT_EQ(store->GetInt("after.reset", 0), 3);

    EXPECT_EQ(LogCount(LogLevel::Error), 1);
    store.reset();
    auto disk = KeyValueStore::Open(path);
    EXPECT_EQ(disk->GetString("changed", ""), "old");
    EXPECT_EQ(disk->All().size(), 3u);
}

TEST_F(KeyValueStoreTest, UnopenablePathFallsBackToMemory) {
    WriteFile(Path("blocker"), "a file where a directory should be");
    auto store = KeyValueStore::Open(Path("blocker/sub/store.db"));
    EXPECT_TRUE(store->Degraded());
    store->SetInt("a", 1);
    store->SetString("b", "x");
    EXPECT_EQ(store->GetInt("a", 0), 1);
    EXPECT_EQ(store->All().size(), 2u);
    EXPECT_EQ(LogCount(LogLevel::Error), 1);
    EXPECT_EQ(logs_.size(), 1u);
}

// A real failed write on a writable file: cap the file size so the WAL cannot
// grow (the same errors a full disk gives), then lift the cap again.
TEST_F(KeyValueStoreTest, FullDiskKeepsValuesAndResumesSavingWhenSpaceReturns) {
    const std::string path = Path("store.db");
    auto store = KeyValueStore::Open(path);
    store->SetInt("before", 1);
    const auto wal = static_cast<rlim_t>(fs::file_size(path + "-wal"));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit capped = old;
    capped.rlim_cur = wal;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    for (int i = 0; i < 20; ++i) store->SetString("during" + std::to_string(i), std::string(2000, 'd'));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(store->Degraded());
    EXPECT_EQ(LogCount(LogLevel::Error), 1);
    EXPECT_EQ(store->GetInt("before", 0), 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(store->GetString("during" + std::to_string(i), "").size(), 2000u);

    store->SetInt("after", 2);  // space is back: this one reaches the file
    EXPECT_EQ(store->GetInt("after", 0), 2);
    store.reset();
    auto reopened = KeyValueStore::Open(path);
    EXPECT_EQ(reopened->GetInt("before", 0), 1);
    EXPECT_EQ(reopened->GetInt("after", 0), 2);
}

// Values an outside tool put in the file: a 64-bit number under an int key,
// text tagged as an int, NULL tagged as a float, a float read as an int. Each
// reads as the default, with one warning per key however often it is read.
TEST_F(KeyValueStoreTest, ValuesThatDoNotFitTheirTypeReadAsDefaultsWithOneWarningPerKey) {
    const std::string path = Path("store.db");
    KeyValueStore::Open(path)->SetFloat("ratio", 2.5f);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('UserCoin', 0, 99999999999), ('text', 0, 'abc'), "
                           "('nothing', 1, NULL), ('ok', 0, 7)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto store = KeyValueStore::Open(path);
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(store->GetInt("UserCoin", 3), 3);  // not 1215752191
        EXPECT_EQ(store->GetInt("text", 4), 4);
        EXPECT_EQ(store->GetFloat("nothing", 0.5f), 0.5f);
        EXPECT_EQ(store->GetInt("ratio", 6), 6);
        EXPECT_EQ(store->GetInt("ok", 0), 7);
    }
    ASSERT_EQ(LogCount(LogLevel::Warning), 4);
    EXPECT_NE(logs_[0].second.find("'UserCoin' holds a value that is not an int; reading the default 3"),
              std::string::npos)
        << logs_[0].second;
    EXPECT_NE(logs_[3].second.find("'ratio' holds a float where the game reads an int"), std::string::npos)
        << logs_[3].second;
    // The listing shows what can be read and leaves out the rest.
    std::vector<std::string> keys;
    for (const auto& e : store->All()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ok", "ratio"}));
}

// A folder where SQLite cannot create the -wal and -shm files a WAL store needs
// (a read-only folder, or a full disk): the saved values still show, and the
// one log line says that this run's changes are not kept.
TEST_F(KeyValueStoreTest, UnwritableFolderShowsTheSavedProgress) {
    const std::string path = Path("store.db");
    {
        auto store = KeyValueStore::Open(path);
        store->SetInt("UserCoin", 777);
        store->SetString("MissionDay", "5:3:2026");
    }
    // Directories where the files must go block them for any user, root included.
    fs::create_directory(path + "-wal");
    fs::create_directory(path + "-shm");
    const std::string before = ReadFile(path);

    auto store = KeyValueStore::Open(path);
    EXPECT_TRUE(store->Degraded());
    EXPECT_EQ(store->GetInt("UserCoin", 0), 777);
    EXPECT_EQ(store->GetString("MissionDay", ""), "5:3:2026");
    store->SetInt("UserCoin", 800);  // this run goes on with it
    EXPECT_EQ(store->GetInt("UserCoin", 0), 800);
    EXPECT_EQ(store->All().size(), 2u);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].second.find("showing the saved progress, but changes will not be kept"), std::string::npos)
        << logs_[0].second;
    store.reset();
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
}  // namespace lb
