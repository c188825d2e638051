#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/core/log.h"

namespace lb {
namespace fs = std::filesystem;
using Type = KeyValueStore::Entry::Type;

namespace {

constexpr char kMemory[] = ":memory:";
constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
// No declared type on `value`, so ints, reals and text keep their storage class.
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

bool IsCorruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// SQLite takes a very short file for an empty database and overwrites it;
// checking the 16-byte magic first keeps such a file for the move aside.
bool HasForeignHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char magic[16] = {};
    in.read(magic, sizeof magic);
    const std::streamsize n = in.gcount();
    if (n == 0) return false;  // an empty file is a new database
    return n < 16 || std::memcmp(magic, "SQLite format 3", 16) != 0;
}

// A file URI for `path` that opens it read-only and unchanging: SQLite then
// needs neither -wal nor -shm beside it, which a read-only folder cannot hold.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    char hex[4];
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

// The kv table must be the store's own (key, type, value), else nothing can be read or written.
int ShapeCheck(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    const char* expect[] = {"key", "type", "value"};
    int n = 0;
    bool ok = true;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const int pk = sqlite3_column_int(st, 1);
        ok = ok && n < 3 && name && std::strcmp(name, expect[n]) == 0 && (pk == 1) == (n == 0);
        ++n;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    return ok && (n == 3 || n == 0) ? SQLITE_OK : SQLITE_CORRUPT;  // none: not created yet
}

const char* TypeName(Type t) {
    switch (t) {
        case Type::Int: return "an int";
        case Type::Float: return "a float";
        case Type::String: return "a string";
    }
    return "a value";
}

// Renames a corrupt store (and its -wal/-shm, which must not be replayed into
// the fresh file) to "<path>.corrupt-YYYYMMDD-HHMMSS". Returns "" on failure.
std::string MoveAside(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".corrupt-" + stamp;
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);

    fs::rename(path, aside, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(path + suffix, ec)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) return {};
    }
    return aside;
}

int QuickCheck(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            rc = verdict && std::strcmp(verdict, "ok") == 0 ? SQLITE_OK : SQLITE_CORRUPT;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

void BindText(sqlite3_stmt* st, int index, std::string_view text) {
    // A null data pointer would bind SQL NULL, so "" must not come through as one.
    sqlite3_bind_text(st, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

// Steps a statement that returns no rows and readies it for the next use.
int Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

std::optional<Type> TagAt(sqlite3_stmt* st, int col) {
    const int tag = sqlite3_column_int(st, col);
    if (tag < 0 || tag > 2) return std::nullopt;
    return static_cast<Type>(tag);
}

// Reads a value of the tagged type; false when the column holds something the
// game never writes under that tag (another storage class, an int beyond 32
// bits, a float that is not finite), which an outside tool may have put there.
bool ValueAt(sqlite3_stmt* st, int col, Type type, KeyValueStore::Entry& out) {
    out.type = type;
    const int cls = sqlite3_column_type(st, col);
    switch (type) {
        case Type::Int: {
            if (cls != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(st, col);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
            out.i = static_cast<int>(v);
            return true;
        }
        case Type::Float: {
            if (cls != SQLITE_FLOAT && cls != SQLITE_INTEGER) return false;
            const double v = sqlite3_column_double(st, col);
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
            out.f = static_cast<float>(v);
            return true;
        }
        case Type::String: {
            if (cls != SQLITE_TEXT) return false;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            out.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
            return true;
        }
    }
    return false;
}

// By default SQLite counts the memory it holds under one lock for the whole process, so
// worlds on many threads queue on it for every allocation. Nothing reads those counts.
// The setting is taken once, before SQLite starts.
void ConfigureSqlite() {
    [[maybe_unused]] static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
}
}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { ConfigureSqlite(); }
KeyValueStore::~KeyValueStore() {
    CommitHeld();
    Disconnect();
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& dbPath, Sync sync) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(dbPath));
    std::error_code ec;
    const fs::path parent = fs::path(dbPath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows up as the open failing

    int rc = store->Connect(dbPath, kReadWrite, sync);
    if (IsCorruption(rc)) {
        store->Disconnect();
        const std::string aside = MoveAside(dbPath);
        if (!aside.empty()) {
            Log::Warn(Log::Cat("store: '", dbPath, "' is corrupt or not a store; moved it to '", aside,
                               "' and started a fresh store"));
            rc = store->Connect(dbPath, kReadWrite, sync);
        }
    }
    if (rc != SQLITE_OK) {
        store->Disconnect();
        // A read-only folder or a full disk: the saved progress is still shown,
        // from a copy in memory, and nothing of this run is kept.
        if (!IsCorruption(rc) && fs::exists(dbPath, ec) && store->ConnectCopyOf(dbPath) == SQLITE_OK) {
            store->degraded_ = store->errorLogged_ = true;
            Log::Error(Log::Cat("store: cannot write '", dbPath, "' (", sqlite3_errstr(rc),
                                "); showing the saved progress, but changes will not be kept"));
            return store;
        }
        store->Fail("open", rc);
        store->Disconnect();
        store->Connect(kMemory, kReadWrite);
    }
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(kMemory));
    store->Connect(kMemory, kReadWrite);
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenReadOnly(const std::string& dbPath) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(dbPath));
    if (const int rc = store->Connect(dbPath, SQLITE_OPEN_READONLY); rc != SQLITE_OK) {
        store->Fail("open", rc);
        store->Disconnect();
        store->Connect(kMemory, kReadWrite);
    }
    return store;
}

// The file's contents (with its WAL when the folder lets SQLite read it) copied
// into an in-memory database that this store then uses.
int KeyValueStore::ConnectCopyOf(const std::string& file) {
    if (HasForeignHeader(file)) return SQLITE_NOTADB;
    sqlite3* src = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = QuickCheck(src);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(src);
        src = nullptr;
        rc = sqlite3_open_v2(ImmutableUri(file).c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) rc = QuickCheck(src);
    }
    if (rc == SQLITE_OK) rc = ShapeCheck(src);
    if (rc == SQLITE_OK) rc = sqlite3_open_v2(kMemory, &db_, kReadWrite, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(db_, "main", src, "main");
        rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(db_);
        if (copy) sqlite3_backup_finish(copy);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_close_v2(src);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Prepare() : rc;
}

int KeyValueStore::Connect(const std::string& file, int flags, Sync sync) {
    if (file != kMemory && HasForeignHeader(file)) return SQLITE_NOTADB;
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(db_, 2000);  // a `prefs` command may share the file with a running game

    // Check before anything writes, and keep SQLite from checkpointing or
    // deleting the WAL on close, so a damaged store is moved aside as found.
    int keep = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
    if ((rc = QuickCheck(db_)) != SQLITE_OK || (rc = ShapeCheck(db_)) != SQLITE_OK) return rc;
    keep = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
    const bool writable = (flags & SQLITE_OPEN_READONLY) == 0;
    // WAL + synchronous=FULL: every commit is synced to the WAL before the setter
    // returns, so progress survives a power cut as well as a crash or a kill.
    // The sync costs a few milliseconds (bench_store_bench), so values that change
    // during a fight are held and committed together at its pauses.
    const char* pragmas = sync == Sync::Full ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL"
                                             : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL";
    if (writable && (rc = sqlite3_exec(db_, pragmas, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
    if (writable && (rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
    return Prepare();
}

int KeyValueStore::Prepare() {
    int rc = SQLITE_OK;
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get_, "SELECT type, value FROM kv WHERE key = ?1"},
        {&put_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)"},
        {&del_, "DELETE FROM kv WHERE key = ?1"},
        {&clear_, "DELETE FROM kv"},
        {&all_, "SELECT key, type, value FROM kv ORDER BY key"},
    };
    for (const auto& [stmt, sql] : statements) {
        if ((rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

void KeyValueStore::Disconnect() {
    for (sqlite3_stmt** st : {&get_, &put_, &del_, &clear_, &all_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::Fail(const char* what, int rc) const {
    degraded_ = true;
    if (errorLogged_) return;
    errorLogged_ = true;
    Log::Error(Log::Cat("store: cannot ", what, " '", path_, "' (", sqlite3_errstr(rc),
                        "); changes made from now on may only last until the game exits"));
}

std::optional<Type> KeyValueStore::Lookup(std::string_view key, Type want, Entry* out, bool* fits) const {
    if (fits) *fits = true;
    if (auto it = held_.find(key); it != held_.end()) {
        if (out && it->second.type == want) *out = it->second;
        return it->second.type;
    }
    if (degraded_) {
        if (auto it = overlay_.find(key); it != overlay_.end()) {
            if (!it->second) return std::nullopt;
            if (out && it->second->type == want) *out = *it->second;
            return it->second->type;
        }
        if (overlayHidesDb_) return std::nullopt;
    }
    auto it = rows_.find(key);
    if (it == rows_.end()) {
        BindText(get_, 1, key);
        Row row;
        const int rc = sqlite3_step(get_);
        if (rc == SQLITE_ROW) {
            row.type = TagAt(get_, 0);
            if (row.type) row.fits = ValueAt(get_, 1, *row.type, row.entry);
        }
        sqlite3_reset(get_);  // also ends the read transaction
        sqlite3_clear_bindings(get_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            Fail("read", rc);
            return std::nullopt;  // not remembered: the next read tries the file again
        }
        it = rows_.emplace(std::string(key), std::move(row)).first;
    }
    const Row& row = it->second;
    if (row.type && out && *row.type == want) {
        if (row.fits) *out = row.entry;
        if (fits) *fits = row.fits;
    }
    return row.type;
}

void KeyValueStore::Remember(const Entry& entry) const {
    rows_.insert_or_assign(entry.key, Row{entry.type, true, entry});
}

// After a failed write the file may hold either value: the next read asks it.
void KeyValueStore::Forget(std::string_view key) const {
    if (auto it = rows_.find(key); it != rows_.end()) rows_.erase(it);
}

int KeyValueStore::Put(const Entry& entry) {
    BindText(put_, 1, entry.key);
    sqlite3_bind_int(put_, 2, static_cast<int>(entry.type));
    switch (entry.type) {
        case Type::Int: sqlite3_bind_int(put_, 3, entry.i); break;
        case Type::Float: sqlite3_bind_double(put_, 3, entry.f); break;
        case Type::String: BindText(put_, 3, entry.s); break;
    }
    return Run(put_);
}

void KeyValueStore::Write(Entry entry) {
    DropHeld(entry.key);  // else the older held value would land later and win
    if (const int rc = Put(entry); rc != SQLITE_DONE) {
        Fail("write", rc);
        Forget(entry.key);
    } else {
        Remember(entry);
    }
    if (degraded_) overlay_.insert_or_assign(entry.key, std::move(entry));
}

void KeyValueStore::Remove(std::string_view key) {
    DropHeld(key);
    BindText(del_, 1, key);
    if (const int rc = Run(del_); rc != SQLITE_DONE) {
        Fail("write", rc);
        Forget(key);
    } else {
        rows_.insert_or_assign(std::string(key), Row{});
    }
    if (degraded_) overlay_.insert_or_assign(std::string(key), std::nullopt);
}

void KeyValueStore::DropHeld(std::string_view key) {
    if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
}

void KeyValueStore::CommitHeld() {
    if (held_.empty()) return;
    std::map<std::string, Entry, std::less<>> batch;
    batch.swap(held_);
    // One transaction: one sync for the lot, and a crash keeps all of it or none.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = batch.begin(); rc == SQLITE_OK && it != batch.end(); ++it)
        if ((rc = Put(it->second)) == SQLITE_DONE) rc = SQLITE_OK;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Some errors end the transaction on their own; whatever is left of it must not linger.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Fail("write", rc);
    }
    for (const auto& [key, entry] : batch) {
        if (rc == SQLITE_OK) Remember(entry);
        else Forget(key);
    }
    if (degraded_)
        for (auto& [key, entry] : batch) overlay_.insert_or_assign(key, std::move(entry));
}

void KeyValueStore::HoldFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        WarnOnce(key, "was not saved: the value is not a finite number");
        return;
    }
    Entry e{std::string(key), Type::Float, 0, value, {}};
    held_.insert_or_assign(e.key, std::move(e));
}

void KeyValueStore::WarnOnce(std::string_view key, const std::string& message) const {
    if (warned_.contains(key)) return;
    warned_.emplace(key);
    Log::Warn(Log::Cat("store: '", key, "' ", message));
}

template <class T>
T KeyValueStore::Read(std::string_view key, Type want, T def, T Entry::*field) const {
    Entry e;
    bool fits = true;
    const std::optional<Type> type = Lookup(key, want, &e, &fits);
    if (!type) return def;
    if (*type == want && fits) return std::move(e.*field);
    std::ostringstream shown;
    shown << def;
    WarnOnce(key, Log::Cat(*type != want ? Log::Cat("holds ", TypeName(*type), " where the game reads ", TypeName(want))
                                         : Log::Cat("holds a value that is not ", TypeName(want)),
                           "; reading the default ", shown.str()));
    return def;
}

int KeyValueStore::GetInt(std::string_view key, int def) const { return Read(key, Type::Int, def, &Entry::i); }

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    return Read(key, Type::Float, def, &Entry::f);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    return Read(key, Type::String, std::string(def), &Entry::s);
}

void KeyValueStore::SetInt(std::string_view key, int value) { Write({std::string(key), Type::Int, value, 0.0f, {}}); }
void KeyValueStore::SetFloat(std::string_view key, float value) {
    // SQLite would store NaN as NULL, and infinity reads back as no float the game uses.
    if (!std::isfinite(value)) {
        WarnOnce(key, "was not saved: the value is not a finite number");
        return;
    }
    Write({std::string(key), Type::Float, 0, value, {}});
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Write({std::string(key), Type::String, 0, 0.0f, std::string(value)});
}

bool KeyValueStore::HasKey(std::string_view key) const { return Lookup(key, Type::Int, nullptr).has_value(); }
void KeyValueStore::DeleteKey(std::string_view key) { Remove(key); }

void KeyValueStore::DeleteAll() {
    held_.clear();
    rows_.clear();
    if (const int rc = Run(clear_); rc != SQLITE_DONE) Fail("write", rc);
    if (degraded_) {
        overlay_.clear();
        overlayHidesDb_ = true;
    }
}

std::vector<KeyValueStore::Entry> KeyValueStore::All() const {
    std::map<std::string, Entry, std::less<>> rows;
    if (!(degraded_ && overlayHidesDb_)) {
        int rc;
        while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
            const std::optional<Type> type = TagAt(all_, 1);
            if (!type) continue;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
            std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all_, 0)));
            Entry e;
            if (!ValueAt(all_, 2, *type, e)) {
                WarnOnce(key, Log::Cat("holds a value that is not ", TypeName(*type), "; not listed"));
                continue;
            }
            e.key = key;
            rows[key] = std::move(e);
        }
        if (rc != SQLITE_DONE) Fail("read", rc);
        sqlite3_reset(all_);
    }
    if (degraded_) {
        for (const auto& [key, value] : overlay_) {
            if (value) rows.insert_or_assign(key, *value);
            else rows.erase(key);
        }
    }
    for (const auto& [key, value] : held_) rows.insert_or_assign(key, value);
    std::vector<Entry> out;
    out.reserve(rows.size());
    for (auto& [key, e] : rows) out.push_back(std::move(e));
    return out;
}

}  // namespace lb
