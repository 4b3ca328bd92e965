#pragma once
// The persistent key-value store: 32-bit integers, floats and texts by key, in an SQLite
// database in the data folder ("store.sqlite3").
//
// Changes live in memory until save(), which is one durable commit (WAL journal with
// synchronous=FULL): a process killed right after save() returns loses nothing. A database that
// is corrupt (not a database, or failing its check) is moved aside under a new name with an error
// line, and a fresh store is started: nothing is silently thrown away. Any other failure to open
// is a fault of the moment (locked by another instance past a wait, unreadable, disk full,
// read-only folder): the file is left untouched, the store holds what could be read, says so
// once and never writes (save() returns false). Several instances may share one data folder:
// each save commits its own changes, the last save of a key wins.
// Reading a key with another type than it was stored with gives the default.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vrinko {

class DataFolder;
class World;

class KeyValueStore {
 public:
  using Value = std::variant<int, float, std::string>;

  static constexpr const char* kFileName = "store.sqlite3";
  // Opens (creating) the store of a data folder. Never fails: a corrupt file is moved aside, a
  // file that cannot be written now gives a store that is not writable().
  static std::unique_ptr<KeyValueStore> open(const DataFolder& folder);
  static std::unique_ptr<KeyValueStore> openFile(const std::string& path);
  // Opens the data folder's store and makes it the world's KeyValueStore service.
  static KeyValueStore& install(World& world, const DataFolder& folder);

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  int getInt(const std::string& key, int defaultValue = 0) const;
  float getFloat(const std::string& key, float defaultValue = 0) const;
  std::string getString(const std::string& key, const std::string& defaultValue = {}) const;
  bool has(const std::string& key) const;

  void setInt(const std::string& key, int v) { set(key, v); }
  void setFloat(const std::string& key, float v) { set(key, v); }
  void setString(const std::string& key, std::string v) { set(key, std::move(v)); }
  void deleteKey(const std::string& key);
  void deleteAll();

  // Commits every change since the last save; false (and an error line) if the disk refused.
  bool save();
  bool dirty() const { return !changes_.empty() || clearAll_; }
  const std::string& path() const { return path_; }
  // Where a broken database was moved when the store was opened ("" when it opened cleanly).
  const std::string& movedAside() const { return movedAside_; }
  // False when the file could not be opened for writing: saves are refused, the file is kept.
  bool writable() const { return writable_; }

 private:
  struct Db;
  explicit KeyValueStore(std::string path);
  void set(const std::string& key, Value v);
  // The SQLite result code; why holds the reason when it is not SQLITE_OK.
  int openDatabase(std::string& why, bool readOnly);
  void closeDatabase();
  // Carries the values read into a table of the store's own shape when kv has another one;
  // aside is then the old table's new name.
  int mendTableShape(std::string& why, std::string& aside);

  std::string path_;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value> values_;                    // what reads see
  std::map<std::string, std::optional<Value>> changes_;    // since the last save; nullopt: deleted
  bool clearAll_ = false;
  std::string movedAside_;
  bool writable_ = true;
  bool refusalLogged_ = false;
};

}  // namespace vrinko
