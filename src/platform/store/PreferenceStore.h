#pragma once
// The key/value preference store on SQLite: int, float and string values by key.
// Every write reaches the database at once (its own transaction, WAL journal);
// Save() makes everything durable (a full checkpoint). A damaged database is
// reported in the log, kept aside as "<name>.damaged-<time>" and replaced by a fresh one.
// A store that cannot be opened for writing (a full disk, a read-only folder) keeps the
// run's writes in memory, is opened read-only when the file can still be read (so the
// saved values are used), and is opened again at each Save() until it can be written;
// the writes kept meanwhile are then stored.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace emberloft {

class PreferenceStore {
public:
    /// Opens (or creates) the store at path; ":memory:" for a throwaway one.
    explicit PreferenceStore(const std::filesystem::path& path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The store of the running game (the most recent one still open), or nullptr.
    static PreferenceStore* Current();

    bool IsOpen() const { return db_ != nullptr; }
    /// Open, and writes reach the file (not only memory).
    bool IsWritable() const { return db_ != nullptr && !readOnly_; }
    const std::filesystem::path& path() const { return path_; }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Makes every write so far durable.
    void Save();

private:
    enum class Kind { Int = 0, Float = 1, String = 2 };
    enum class OpenResult { Ok, Damaged, Failed };
    OpenResult Open();
    bool OpenReadOnly();
    void OpenAtStart();
    void RetryOpen();
    void StorePending();
    struct PendingValue {
        Kind kind = Kind::Int;
        int i = 0;
        double f = 0;
        std::string s;
        bool deleted = false;
    };
    const PendingValue* PendingOf(std::string_view key) const;
    std::string ErrorText() const;
    void SetValue(std::string_view key, Kind kind, int i, double f, std::string_view s);
    void Close();
    sqlite3_stmt* Prepared(const char* sql) const;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    // Keyed by the address of each statement's text (string literals of this file).
    mutable std::unordered_map<const char*, sqlite3_stmt*> statements_;
    PreferenceStore* previous_ = nullptr;
    bool readOnly_ = false;
    bool retryFailureLogged_ = false;
    // Writes made while the file cannot be written; clearAll_: DeleteAll() was among them.
    std::map<std::string, PendingValue, std::less<>> pending_;
    bool clearAll_ = false;
};

}  // namespace emberloft
