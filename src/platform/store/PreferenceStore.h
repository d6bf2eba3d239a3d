#pragma once
// The key/value preference store on SQLite: int, float and string values by key.
// Every write reaches the database at once (its own transaction, WAL journal);
// Save() makes everything durable (a full checkpoint). A damaged database is
// reported in the log, kept aside as "<name>.damaged-<time>" and replaced by a fresh one.
#include <filesystem>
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
    std::string ErrorText() const;
    void SetValue(std::string_view key, Kind kind, int i, double f, std::string_view s);
    void Close();
    sqlite3_stmt* Prepared(const char* sql) const;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    // Keyed by the address of each statement's text (string literals of this file).
    mutable std::unordered_map<const char*, sqlite3_stmt*> statements_;
    PreferenceStore* previous_ = nullptr;
};

}  // namespace emberloft
