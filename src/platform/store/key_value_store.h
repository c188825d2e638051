// Persistent key-value store for player progress and settings.
// Every setter commits before it returns; only held values (HoldFloat) wait for
// CommitHeld. A corrupt file (or one whose table is not a store's) is moved
// aside and a fresh store is used; a store that cannot be written shows what it
// holds and keeps this run's changes in memory so the game carries on. Nothing
// here throws.
// One store object belongs to one thread. Each key is read from the file once
// and then served from memory; writes go to memory and the file together
// (sounds ask for the sound setting each time they play). So the file must have
// one writer: a second handle or process writing the same file is not a case the
// game supports, and a store that has read a key does not see such a change.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lb {

class KeyValueStore {
public:
    struct Entry {
        enum class Type { Int = 0, Float = 1, String = 2 };
        std::string key;
        Type type = Type::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };

    /// How a commit reaches the disk. Full syncs the WAL on every commit, so a
    /// power cut cannot lose one; Normal only survives the process dying.
    enum class Sync { Full, Normal };

    /// Opens (or creates, with parent directories) the store file at dbPath.
    static std::unique_ptr<KeyValueStore> Open(const std::string& dbPath, Sync sync = Sync::Full);
    /// A store that lives only as long as the object (tests, fallback).
    static std::unique_ptr<KeyValueStore> OpenInMemory();
    /// Opens an existing file without write access: reads see the file, writes
    /// only reach the in-memory overlay. Lets tests drive the failed-write path.
    static std::unique_ptr<KeyValueStore> OpenReadOnly(const std::string& dbPath);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Absent keys and keys holding another type (or an int that does not fit)
    /// read as `def`; a wrong type is logged once per key.
    int GetInt(std::string_view key, int def) const;
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, std::string_view def) const;

    void SetInt(std::string_view key, int value);
    /// NaN and infinity are not stored (logged once per key); the old value stays.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// Keeps the value in memory, where reads see it at once, until CommitHeld
    /// writes every held value in one transaction. For values that change many
    /// times a second in play, where a sync per change would cost frames; a crash
    /// loses only what is held. Setting or deleting the key drops its held value.
    void HoldFloat(std::string_view key, float value);
    /// Writes every held value in one commit, all or none (nothing when none is
    /// held). The destructor does this too.
    void CommitHeld();
    bool HoldsAny() const { return !held_.empty(); }

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Every entry, sorted by key (byte order).
    std::vector<Entry> All() const;

    /// True once the file could not be opened or written: values set since then
    /// are kept for this run but may not be on disk.
    bool Degraded() const { return degraded_; }
    /// The file this store was opened on (":memory:" for in-memory stores).
    const std::string& Path() const { return path_; }

private:
    explicit KeyValueStore(std::string path);
    int Connect(const std::string& file, int flags, Sync sync = Sync::Full);
    int ConnectCopyOf(const std::string& file);
    int Prepare();
    void Disconnect();
    void Fail(const char* what, int rc) const;
    std::optional<Entry::Type> Lookup(std::string_view key, Entry::Type want, Entry* out, bool* fits = nullptr) const;
    template <class T>
    T Read(std::string_view key, Entry::Type want, T def, T Entry::*field) const;
    void WarnOnce(std::string_view key, const std::string& message) const;
    int Put(const Entry& entry);
    void Write(Entry entry);
    void Remove(std::string_view key);
    void DropHeld(std::string_view key);
    void Remember(const Entry& entry) const;
    void Forget(std::string_view key) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* all_ = nullptr;

    // After a failure, this run's writes live here (nullopt marks a deletion)
    // and win over the file; `overlayHidesDb_` means DeleteAll ran since.
    mutable bool degraded_ = false;
    mutable bool errorLogged_ = false;
    bool overlayHidesDb_ = false;
    std::map<std::string, std::optional<Entry>, std::less<>> overlay_;
    mutable std::set<std::string, std::less<>> warned_;
    // Values waiting for CommitHeld; they win over the overlay and the file.
    std::map<std::string, Entry, std::less<>> held_;
    // What the file holds for each key read or written so far: the tag (none when
    // there is no row, or one whose tag the game never writes) and the value,
    // with whether it reads as a value of its tag.
    struct Row {
        std::optional<Entry::Type> type;
        bool fits = true;
        Entry entry;
    };
    mutable std::map<std::string, Row, std::less<>> rows_;
};

}  // namespace lb
