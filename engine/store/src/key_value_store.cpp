#include "vrinko/store/key_value_store.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/store/data_folder.h"

namespace vrinko {

namespace {
enum : int { kInt = 0, kFloat = 1, kText = 2 };

// Runs one statement without results; false with the reason in why.
bool exec(sqlite3* db, const char* sql, std::string& why) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  why = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return false;
}

std::string asideName(const std::string& path) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".broken-" + stamp;
  std::string name = base;
  for (int i = 2; std::filesystem::exists(name); ++i) name = base + "-" + std::to_string(i);
  return name;
}
}  // namespace

struct KeyValueStore::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (db) sqlite3_close(db);
  }
};

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {}
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::open(const DataFolder& folder) {
  folder.ensureExists();
  return openFile((folder.path() / kFileName).string());
}

KeyValueStore& KeyValueStore::install(World& world, const DataFolder& folder) {
  std::shared_ptr<KeyValueStore> s(open(folder).release());
  world.engine().services().set<KeyValueStore>(s);
  return *s;
}

std::unique_ptr<KeyValueStore> KeyValueStore::openFile(const std::string& path) {
  std::unique_ptr<KeyValueStore> s(new KeyValueStore(path));
  std::string why;
  if (s->openDatabase(why)) return s;
  s->closeDatabase();
  s->values_.clear();
  // Keep the broken file (and its journal) for whoever wants to look at it, and start afresh.
  const std::string aside = asideName(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  for (const char* suffix : {"-wal", "-shm"})
    if (std::filesystem::exists(path + suffix)) std::filesystem::rename(path + suffix, aside + suffix, ec);
  s->movedAside_ = aside;
  Log::error("The key-value store " + path + " cannot be used (" + why + "); it was moved to " + aside +
             " and a new store was started");
  std::string again;
  if (!s->openDatabase(again)) Log::error("The new key-value store " + path + " cannot be opened either: " + again);
  return s;
}

bool KeyValueStore::openDatabase(std::string& why) {
  db_ = std::make_unique<Db>();
  if (sqlite3_open_v2(path_.c_str(), &db_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    why = db_->db ? sqlite3_errmsg(db_->db) : "out of memory";
    return false;
  }
  sqlite3_busy_timeout(db_->db, 2000);
  if (!exec(db_->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", why)) return false;
  if (!exec(db_->db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", why))
    return false;
  // quick_check reads every page: corruption past the first page shows here, not months later.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_->db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_->db);
    return false;
  }
  std::string verdict;
  if (sqlite3_step(st) == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (verdict != "ok") {
    why = "check failed: " + (verdict.empty() ? std::string(sqlite3_errmsg(db_->db)) : verdict);
    return false;
  }
  if (sqlite3_prepare_v2(db_->db, "SELECT key, type, value FROM kv", -1, &st, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_->db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    switch (sqlite3_column_int(st, 1)) {
      case kInt: values_[key] = sqlite3_column_int(st, 2); break;
      case kFloat: values_[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
      default: {
        const auto* t = sqlite3_column_text(st, 2);
        values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
      }
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db_->db);
    return false;
  }
  if (sqlite3_prepare_v2(db_->db, "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                         -1, &db_->upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_->db, "DELETE FROM kv WHERE key = ?1", -1, &db_->remove, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_->db);
    return false;
  }
  return true;
}

void KeyValueStore::closeDatabase() { db_.reset(); }

int KeyValueStore::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : def;
}

float KeyValueStore::getFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

bool KeyValueStore::has(const std::string& key) const { return values_.count(key) > 0; }

void KeyValueStore::set(const std::string& key, Value v) {
  values_[key] = v;
  changes_[key] = std::move(v);
}

void KeyValueStore::deleteKey(const std::string& key) {
  values_.erase(key);
  changes_[key] = std::nullopt;
}

void KeyValueStore::deleteAll() {
  values_.clear();
  changes_.clear();
  clearAll_ = true;
}

bool KeyValueStore::save() {
  if (!dirty()) return true;
  if (!db_ || !db_->upsert) {
    Log::error("The key-value store " + path_ + " is not open; changes are kept in memory only");
    return false;
  }
  sqlite3* db = db_->db;
  std::string why;
  if (!exec(db, "BEGIN IMMEDIATE", why)) {
    Log::error("Cannot save the key-value store: " + why);
    return false;
  }
  bool ok = !clearAll_ || exec(db, "DELETE FROM kv", why);
  for (const auto& [key, change] : changes_) {
    if (!ok) break;
    sqlite3_stmt* st = change ? db_->upsert : db_->remove;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (change) {
      if (const int* i = std::get_if<int>(&*change)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int(st, 3, *i);
      } else if (const float* f = std::get_if<float>(&*change)) {
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, static_cast<double>(*f));
      } else {
        const auto& s = std::get<std::string>(*change);
        sqlite3_bind_int(st, 2, kText);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(st) != SQLITE_DONE) {
      why = sqlite3_errmsg(db);
      ok = false;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  if (ok) ok = exec(db, "COMMIT", why);
  if (!ok) {
    std::string ignored;
    exec(db, "ROLLBACK", ignored);
    Log::error("Cannot save the key-value store: " + why);
    return false;
  }
  changes_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace vrinko
