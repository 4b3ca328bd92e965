#include "vrinko/store/key_value_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>

#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/store/data_folder.h"

namespace vrinko {

namespace {
enum : int { kInt = 0, kFloat = 1, kText = 2 };

// Another process may hold the database for a moment (a save, or the first start creating it);
// opening waits this long in all before it counts the lock as a fault.
constexpr auto kBusyWait = std::chrono::seconds(10);
constexpr int kBusyTimeoutMs = 2000;

// A file that is not a healthy database is set aside; every other failure (locked, unreadable,
// full, read-only) is a fault of the moment, and the file must be left exactly as it is.
bool isCorruption(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}
bool isBusy(int rc) {
  rc &= 0xff;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Runs statements without results; the SQLite code, with the reason in why when it failed.
int exec(sqlite3* db, const char* sql, std::string& why) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) why = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return rc;
}

// A path as an SQLite URI ("file:" with %, ? and # escaped), for opening a file read-only
// without touching its journal.
std::string fileUri(const std::string& path) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string asideName(const std::string& path) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".broken-" + stamp;
  std::string name = base;
  std::error_code ec;
  for (int i = 2; std::filesystem::exists(name, ec) || ec; ++i) {
    if (i > 1000) break;
    name = base + "-" + std::to_string(i);
  }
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
  int rc = SQLITE_OK;
  // A FIFO or a folder at the store's name would block or fail deep inside SQLite: it is not a
  // store, so it is set aside like a corrupt one.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    rc = SQLITE_NOTADB;
  }
  // A lock held by another instance is waited for; SQLite's busy handler covers most waits, but
  // not all (changing the journal mode, recovering a journal), so the whole open is retried.
  const auto giveUp = std::chrono::steady_clock::now() + kBusyWait;
  while (rc == SQLITE_OK) {
    rc = s->openDatabase(why, false);
    if (rc == SQLITE_OK) return s;
    s->closeDatabase();
    s->values_.clear();
    if (!isBusy(rc) || std::chrono::steady_clock::now() >= giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rc = SQLITE_OK;
  }

  if (!isCorruption(rc)) {
    // A fault of the moment: keep the file as it is, run on what can be read, save nothing. The
    // line below says so; refused saves add nothing to it.
    s->writable_ = false;
    s->refusalLogged_ = true;
    std::string readWhy;
    const bool readable = s->openDatabase(readWhy, true) == SQLITE_OK;
    s->closeDatabase();
    Log::error("The key-value store " + path + " cannot be opened for writing (" + why + "); " +
               (readable ? "the game runs on the values it could read" : "the game runs without its saved values") +
               ", and nothing will be saved this session");
    return s;
  }

  // Keep the broken file (and its journal) for whoever wants to look at it, and start afresh.
  const std::string aside = asideName(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    s->writable_ = false;
    s->refusalLogged_ = true;
    Log::error("The key-value store " + path + " cannot be used (" + why + ") and cannot be moved aside (" +
               ec.message() + "); the game runs without its saved values, and nothing will be saved this session");
    return s;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code e2;
    if (std::filesystem::exists(path + suffix, e2)) std::filesystem::rename(path + suffix, aside + suffix, e2);
  }
  s->movedAside_ = aside;
  Log::error("The key-value store " + path + " cannot be used (" + why + "); it was moved to " + aside +
             " and a new store was started");
  std::string again;
  if (s->openDatabase(again, false) != SQLITE_OK) {
    s->closeDatabase();
    s->values_.clear();
    s->writable_ = false;
    s->refusalLogged_ = true;
    Log::error("The new key-value store " + path + " cannot be opened either: " + again);
  }
  return s;
}

int KeyValueStore::openDatabase(std::string& why, bool readOnly) {
  db_ = std::make_unique<Db>();
  // Read-only opening is for a file that cannot be written now: immutable, so that SQLite
  // creates no journal or lock file next to it.
  const std::string name = readOnly ? fileUri(path_) + "?immutable=1" : path_;
  const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX
                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  int rc = sqlite3_open_v2(name.c_str(), &db_->db, flags, nullptr);
  if (rc != SQLITE_OK) {
    why = db_->db ? sqlite3_errmsg(db_->db) : "out of memory";
    return rc;
  }
  sqlite3_extended_result_codes(db_->db, 1);
  sqlite3_busy_timeout(db_->db, kBusyTimeoutMs);
  if (!readOnly) {
    if ((rc = exec(db_->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", why)) != SQLITE_OK) return rc;
    if ((rc = exec(db_->db,
                   "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                   why)) != SQLITE_OK)
      return rc;
  }
  // quick_check reads every page: corruption past the first page shows here, not months later.
  sqlite3_stmt* st = nullptr;
  if ((rc = sqlite3_prepare_v2(db_->db, "PRAGMA quick_check", -1, &st, nullptr)) != SQLITE_OK) {
    why = sqlite3_errmsg(db_->db);
    return rc;
  }
  std::string verdict;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(st, 0);
    verdict = t ? reinterpret_cast<const char*>(t) : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db_->db);
    return rc;
  }
  if (verdict != "ok") {
    why = "check failed: " + (verdict.empty() ? std::string(sqlite3_errmsg(db_->db)) : verdict);
    return SQLITE_CORRUPT;
  }
  if ((rc = sqlite3_prepare_v2(db_->db, "SELECT key, type, value FROM kv", -1, &st, nullptr)) != SQLITE_OK) {
    why = sqlite3_errmsg(db_->db);
    // A read-only file that never got its table is an empty store; any other shape is not ours.
    if (readOnly && why.rfind("no such table", 0) == 0) return SQLITE_OK;
    return (rc & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : rc;
  }
  // A row this store could not have written (no key, an unknown type, a float out of range) is
  // skipped, once reported; it stays in the file.
  int skipped = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* k = sqlite3_column_text(st, 0);
    if (!k) {
      ++skipped;
      continue;
    }
    const std::string key(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    switch (sqlite3_column_int(st, 1)) {
      case kInt: values_[key] = sqlite3_column_int(st, 2); break;
      case kFloat: {
        const double d = sqlite3_column_double(st, 2);
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) ++skipped;
        else values_[key] = static_cast<float>(d);
        break;
      }
      case kText: {
        const auto* t = sqlite3_column_text(st, 2);
        values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                   t ? static_cast<std::size_t>(sqlite3_column_bytes(st, 2)) : 0);
        break;
      }
      default: ++skipped;
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db_->db);
    return rc;
  }
  // A table of another shape (no key constraint, a key that may be NULL) makes every upsert
  // fail: the store would refuse saves in every session. What was read goes into a table of
  // the store's own shape; the old one, skipped rows and all, stays in the file.
  std::string mendedAside;
  if (!readOnly && (rc = mendTableShape(why, mendedAside)) != SQLITE_OK) return rc;
  // One line for both: whoever reads the log sees what was skipped and where it is kept.
  const std::string mended = mendedAside.empty() ? std::string()
                                                 : "; its table had another shape, the other rows were carried into "
                                                   "a new one and the old table is kept in the file as " +
                                                       mendedAside;
  if (skipped > 0)
    Log::error("The key-value store " + path_ + " has " + std::to_string(skipped) +
               " rows that are not a key with an integer, float or text; they were skipped" + mended);
  else if (!mended.empty()) Log::error("The key-value store " + path_ + " was read" + mended);
  if (readOnly) return SQLITE_OK;
  if ((rc = sqlite3_prepare_v2(db_->db,
                               "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                               -1, &db_->upsert, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v2(db_->db, "DELETE FROM kv WHERE key = ?1", -1, &db_->remove, nullptr)) != SQLITE_OK) {
    why = sqlite3_errmsg(db_->db);
    return rc;
  }
  return SQLITE_OK;
}

namespace {
// True when kv is exactly the table this store creates: key, type and value, with the key the
// one NOT NULL text primary key and the type NOT NULL.
bool hasOwnShape(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('kv')", -1, &st, nullptr) !=
      SQLITE_OK)
    return false;
  int columns = 0;
  bool own = true;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++columns;
    const auto* n = sqlite3_column_text(st, 0);
    const auto* t = sqlite3_column_text(st, 1);
    const std::string name = n ? reinterpret_cast<const char*>(n) : "";
    const std::string type = t ? reinterpret_cast<const char*>(t) : "";
    const bool notNull = sqlite3_column_int(st, 2) != 0;
    const int pk = sqlite3_column_int(st, 3);
    if (name == "key") own = own && type == "TEXT" && notNull && pk == 1;
    else if (name == "type") own = own && notNull && pk == 0;
    else if (name == "value") own = own && pk == 0;
    else own = false;
  }
  sqlite3_finalize(st);
  return own && columns == 3;
}
}  // namespace

int KeyValueStore::mendTableShape(std::string& why, std::string& aside) {
  sqlite3* db = db_->db;
  if (hasOwnShape(db)) return SQLITE_OK;
  int rc = exec(db, "BEGIN IMMEDIATE", why);
  if (rc != SQLITE_OK) return rc;
  // Another instance may have mended it while this one waited for the lock.
  if (hasOwnShape(db)) return exec(db, "COMMIT", why);
  std::string name = "kv_before_mend";
  for (int i = 2;; ++i) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(db);
      break;
    }
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool taken = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!taken) break;
    name = "kv_before_mend_" + std::to_string(i);
  }
  if (rc == SQLITE_OK) rc = exec(db, ("ALTER TABLE kv RENAME TO \"" + name + "\"").c_str(), why);
  if (rc == SQLITE_OK)
    rc = exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", why);
  sqlite3_stmt* insert = nullptr;
  if (rc == SQLITE_OK && (rc = sqlite3_prepare_v2(db, "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                                  &insert, nullptr)) != SQLITE_OK)
    why = sqlite3_errmsg(db);
  // Only what was read: the rows skipped above stay in the old table alone.
  for (auto it = values_.begin(); rc == SQLITE_OK && it != values_.end(); ++it) {
    const auto& [key, v] = *it;
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&v)) {
      sqlite3_bind_int(insert, 2, kInt);
      sqlite3_bind_int(insert, 3, *i);
    } else if (const float* f = std::get_if<float>(&v)) {
      sqlite3_bind_int(insert, 2, kFloat);
      sqlite3_bind_double(insert, 3, static_cast<double>(*f));
    } else {
      const auto& t = std::get<std::string>(v);
      sqlite3_bind_int(insert, 2, kText);
      sqlite3_bind_text(insert, 3, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(insert) != SQLITE_DONE) {
      rc = sqlite3_errcode(db);
      why = sqlite3_errmsg(db);
    }
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  if (rc == SQLITE_OK) rc = exec(db, "COMMIT", why);
  if (rc != SQLITE_OK) {
    std::string ignored;
    exec(db, "ROLLBACK", ignored);
    return rc;
  }
  aside = name;
  return SQLITE_OK;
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
  if (!writable_ || !db_ || !db_->upsert) {
    // Said once: a game that saves every few seconds would otherwise fill the log.
    if (!refusalLogged_)
      Log::error("The key-value store " + path_ + " is not open for writing; changes are kept in memory only");
    refusalLogged_ = true;
    return false;
  }
  sqlite3* db = db_->db;
  std::string why;
  if (exec(db, "BEGIN IMMEDIATE", why) != SQLITE_OK) {
    Log::error("Cannot save the key-value store: " + why);
    return false;
  }
  bool ok = !clearAll_ || exec(db, "DELETE FROM kv", why) == SQLITE_OK;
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
  if (ok) ok = exec(db, "COMMIT", why) == SQLITE_OK;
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
