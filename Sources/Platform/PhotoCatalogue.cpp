#include "Platform/PhotoCatalogue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

#include <sqlite3.h>

#include "Platform/SystemError.h"

namespace platform {

namespace {

// "ZwBr": marks the file as ours, so a database of another program is never taken for it.
constexpr int kApplicationId = 0x5A774272;
constexpr int kSchemaVersion = 2;
constexpr int kBusyMillis = 60000;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS photos(
  device INTEGER NOT NULL,
  inode INTEGER NOT NULL,
  id TEXT NOT NULL UNIQUE,
  path BLOB NOT NULL,
  filename BLOB NOT NULL,
  size INTEGER NOT NULL,
  modified REAL NOT NULL,
  sidecar REAL,
  created REAL NOT NULL,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  favorite INTEGER NOT NULL,
  dhash INTEGER,
  grid BLOB,
  changed INTEGER,
  unread INTEGER,
  UNIQUE(device, inode));
CREATE TABLE IF NOT EXISTS thumbnails(
  device INTEGER NOT NULL,
  inode INTEGER NOT NULL,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  alpha INTEGER NOT NULL,
  pixels BLOB NOT NULL,
  UNIQUE(device, inode));
)";

constexpr const char* kFactColumns =
    "id, path, filename, device, inode, size, modified, sidecar, created, width, height, favorite, "
    "dhash, grid, changed, unread";
// The bits of `unread`: what a photo was read without. NULL or 0 in rows read with both modules,
// and in every row of a program that did not know the column.
constexpr int64_t kUnreadImages = 1;
constexpr int64_t kUnreadMetadata = 2;
// Thumbnails live in a table of their own: rows of facts stay small, so reading every photo's
// facts touches a few pages instead of one per photo.

bool broken(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}
bool busy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

struct Broken {};  // the file is not a usable catalogue

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) { check(sqlite3_prepare_v2(db, sql, -1, &s_, nullptr)); }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, int64_t v) { check(sqlite3_bind_int64(s_, i, v)); return *this; }
  Statement& bind(int i, double v) { check(sqlite3_bind_double(s_, i, v)); return *this; }
  Statement& bind(int i, const std::string& v) {
    check(sqlite3_bind_blob64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& bindText(int i, const std::string& v) {
    check(sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
  }
  Statement& bind(int i, const std::vector<uint8_t>& v) {
    if (v.empty()) check(sqlite3_bind_null(s_, i));
    else check(sqlite3_bind_blob64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& bindEmptyBlob(int i) {
    static const char kNothing = 0;
    check(sqlite3_bind_blob64(s_, i, &kNothing, 0, SQLITE_STATIC));
    return *this;
  }
  Statement& bindNull(int i) {
    check(sqlite3_bind_null(s_, i));
    return *this;
  }
  Statement& bind(int i, std::optional<double> v) {
    if (v) return bind(i, *v);
    check(sqlite3_bind_null(s_, i));
    return *this;
  }
  Statement& bind(int i, std::optional<int64_t> v) {
    if (v) return bind(i, *v);
    check(sqlite3_bind_null(s_, i));
    return *this;
  }

  // True while a row is ready.
  bool step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    check(rc);
    return false;
  }
  void run() {
    while (step()) {
    }
    reset();
  }
  void reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }

  int64_t integer(int c) const { return sqlite3_column_int64(s_, c); }
  double real(int c) const { return sqlite3_column_double(s_, c); }
  bool null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
  std::string bytes(int c) const {
    const std::string_view v = view(c);
    return std::string(v);
  }
  // The column's bytes, valid until the next step or reset.
  std::string_view view(int c) const {
    const void* p = sqlite3_column_blob(s_, c);
    const int n = sqlite3_column_bytes(s_, c);
    return p ? std::string_view(static_cast<const char*>(p), static_cast<size_t>(n))
             : std::string_view();
  }
  std::vector<uint8_t> blob(int c) const {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s_, c));
    const int n = sqlite3_column_bytes(s_, c);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
  }

  void check(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    if (broken(rc)) throw Broken{};
    throw std::runtime_error(std::string("photo catalogue: ") + sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

void readFacts(const Statement& s, CataloguePhoto& p) {
  p.id = s.view(0);
  p.path = s.view(1);
  p.filename = s.view(2);
  p.device = s.integer(3);
  p.inode = static_cast<uint64_t>(s.integer(4));
  p.size = s.integer(5);
  p.modifiedMillis = s.real(6);
  if (!s.null(7)) p.sidecarMillis = s.real(7);
  p.createdMillis = s.real(8);
  p.width = s.integer(9);
  p.height = s.integer(10);
  p.favorite = s.integer(11) != 0;
  if (!s.null(12)) p.dhash = static_cast<uint64_t>(s.integer(12));
  if (!s.null(13)) {
    const std::string_view bytes = s.view(13);
    std::vector<int16_t> grid(bytes.size() / 2);
    for (size_t i = 0; i < grid.size(); ++i)
      grid[i] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                                           static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    p.grid = std::move(grid);
  }
  if (!s.null(14)) p.changedNanos = s.integer(14);
  const int64_t unread = s.integer(15);
  p.readWithoutImages = (unread & kUnreadImages) != 0;
  p.readWithoutMetadata = (unread & kUnreadMetadata) != 0;
}

void readThumb(const Statement& s, CataloguePhoto& p) {
  p.thumbWidth = static_cast<int>(s.integer(0));
  p.thumbHeight = static_cast<int>(s.integer(1));
  p.thumbAlpha = s.integer(2) != 0;
  p.thumb = s.blob(3);
}

// Little-endian 16-bit values; an empty grid is an empty blob, which is not NULL.
std::string gridBytes(const std::vector<int16_t>& grid) {
  std::string out;
  out.reserve(grid.size() * 2);
  for (int16_t v : grid) {
    const auto u = static_cast<uint16_t>(v);
    out += static_cast<char>(u & 0xff);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

std::string stamp() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return std::to_string(ms) + "-" + std::to_string(::getpid());
}

}  // namespace

struct PhotoCatalogue::Impl {
  std::string file;
  sqlite3* db = nullptr;
  std::vector<std::string> setAside;

  ~Impl() { close(); }

  void close() {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  void fail(const std::string& why) const {
    throw std::runtime_error("Cannot open the photo catalogue " + file + ": " + why);
  }

  // Runs one statement, waiting out locks held by other processes beyond the busy handler (a WAL
  // switch or recovery may report busy without calling it).
  void exec(const char* sql) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMillis);
    for (;;) {
      const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return;
      if (broken(rc)) throw Broken{};
      if (busy(rc) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      throw std::runtime_error(std::string("photo catalogue: ") + sqlite3_errmsg(db));
    }
  }

  int pragma(const char* sql) {
    Statement s(db, sql);
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
  }

  // Runs `work` between `begin` ("BEGIN" for reads from one snapshot, "BEGIN IMMEDIATE" to write
  // under the write lock) and COMMIT, rolling back when it throws; returns what `work` returns.
  template <typename F>
  auto transaction(const char* begin, F&& work) {
    exec(begin);
    try {
      if constexpr (std::is_void_v<decltype(work())>) {
        work();
        exec("COMMIT");
      } else {
        auto result = work();
        exec("COMMIT");
        return result;
      }
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void openOnce() {
    // Created 0600 here, so SQLite's journal files inherit owner-only modes too.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fail(systemReason(errno));
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) fail("not a regular file");
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
      close();
      fail(why);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMillis);
    // Looked at before anything is written: a database of another program stays as it was. Both
    // read in one transaction: another process creating the catalogue between two reads would
    // show a version without its id, and a good catalogue would be set aside as damaged.
    const auto [app, version] = transaction("BEGIN", [&] {
      return std::pair(pragma("PRAGMA application_id"), pragma("PRAGMA user_version"));
    });
    if (app == 0 && version == 0) {
      // New or empty: claim it under the write lock, so two processes agree on one schema.
      transaction("BEGIN IMMEDIATE", [&] {
        if (pragma("PRAGMA application_id") != 0) return;
        if (pragma("SELECT count(*) FROM sqlite_schema") != 0) throw Broken{};
        exec(kSchema);
        exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
      });
    } else if (app == kApplicationId && version == 1) {
      upgradeFromFirstSchema();
    } else if (app != kApplicationId || version != kSchemaVersion) {
      throw Broken{};
    }
    if (pragma("PRAGMA application_id") != kApplicationId) throw Broken{};
    addUnreadColumn();
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
  }

  // The first schema kept no change times: its rows get none, so the next fetch reads each photo
  // again rather than trusting a row that a rewrite with its time put back would still match.
  void upgradeFromFirstSchema() {
    transaction("BEGIN IMMEDIATE", [&] {
      if (pragma("PRAGMA user_version") != 1) return;
      exec("ALTER TABLE photos ADD COLUMN changed INTEGER");
      exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    });
  }

  // The marks of photos read without a module came within the same schema version: a column an
  // older program neither reads nor writes, so both can use one catalogue. Added when missing.
  void addUnreadColumn() {
    constexpr const char* kHas =
        "SELECT count(*) FROM pragma_table_info('photos') WHERE name = 'unread'";
    if (pragma(kHas) != 0) return;
    transaction("BEGIN IMMEDIATE", [&] {
      if (pragma(kHas) == 0) exec("ALTER TABLE photos ADD COLUMN unread INTEGER");
    });
  }

  // Renames the file (and its WAL and shared-memory files) aside: nothing is deleted.
  void putAside() {
    close();
    const std::string to = file + ".broken-" + stamp();
    if (::rename(file.c_str(), to.c_str()) == 0) setAside.push_back(to);
    else if (errno != ENOENT)
      fail(std::string("cannot set the damaged file aside: ") + systemReason(errno));
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string side = file + suffix;
      if (::rename(side.c_str(), (to + suffix).c_str()) != 0 && errno == ENOENT) continue;
    }
  }

  void open() {
    try {
      openOnce();
      return;
    } catch (const Broken&) {
      putAside();
    }
    try {
      openOnce();
    } catch (const Broken&) {
      close();
      fail("it is damaged and could not be replaced");
    }
  }

  // Runs `work`; when the file turns out broken, sets it aside, opens a fresh catalogue and
  // tells the caller to start again.
  template <typename F>
  auto guarded(F&& work) {
    try {
      return work();
    } catch (const Broken&) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      putAside();
      open();
      throw CatalogueReset("the photo catalogue was damaged and has been rebuilt");
    }
  }

  std::string library() {
    Statement s(db, "SELECT value FROM meta WHERE key = 'library'");
    return s.step() ? s.bytes(0) : std::string();
  }

  // Every row of facts, `order` appended to the query. Sized up front: a row is a few hundred
  // bytes, and a list of many that doubles as it grows moves them all each time. Call inside a
  // read transaction, so the count and the rows agree.
  std::vector<CataloguePhoto> allFacts(const char* order) {
    std::vector<CataloguePhoto> out;
    out.reserve(static_cast<size_t>(pragma("SELECT count(*) FROM photos")));
    Statement s(db, (std::string("SELECT ") + kFactColumns + " FROM photos" + order).c_str());
    while (s.step()) readFacts(s, out.emplace_back());
    return out;
  }
};

PhotoCatalogue::PhotoCatalogue(const std::string& file) : impl_(std::make_unique<Impl>()) {
  impl_->file = file;
  impl_->open();
}

PhotoCatalogue::~PhotoCatalogue() = default;

const std::vector<std::string>& PhotoCatalogue::setAside() const { return impl_->setAside; }

std::vector<CataloguePhoto> PhotoCatalogue::facts(const std::string& library) {
  return impl_->guarded([&] {
    // One read transaction, so the library check and the rows agree.
    return impl_->transaction("BEGIN", [&] {
      return impl_->library() == library ? impl_->allFacts("") : std::vector<CataloguePhoto>();
    });
  });
}

void PhotoCatalogue::apply(const std::string& library, const CatalogueChanges& changes) {
  impl_->guarded([&] {
    impl_->transaction("BEGIN IMMEDIATE", [&] {
      sqlite3* db = impl_->db;
      if (impl_->library() != library) {
        impl_->exec("DELETE FROM photos");
        impl_->exec("DELETE FROM thumbnails");
        Statement set(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('library', ?1)");
        set.bind(1, library).run();
      }
      Statement drop(db, "DELETE FROM photos WHERE device = ?1 AND inode = ?2");
      Statement dropThumb(db, "DELETE FROM thumbnails WHERE device = ?1 AND inode = ?2");
      for (const auto& [device, inode] : changes.removals) {
        drop.bind(1, device).bind(2, static_cast<int64_t>(inode)).run();
        dropThumb.bind(1, device).bind(2, static_cast<int64_t>(inode)).run();
      }
      Statement move(db, "UPDATE photos SET path = ?1, filename = ?2 WHERE device = ?3 AND inode = ?4");
      for (const CataloguePhoto& p : changes.renames)
        move.bind(1, p.path).bind(2, p.filename).bind(3, p.device).bind(4, static_cast<int64_t>(p.inode)).run();
      Statement put(
          db,
          "INSERT INTO photos(id, path, filename, device, inode, size, modified, sidecar, "
          "created, width, height, favorite, dhash, grid, changed, unread) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16) "
          "ON CONFLICT(device, inode) DO UPDATE SET path = excluded.path, "
          "filename = excluded.filename, size = excluded.size, modified = excluded.modified, "
          "sidecar = excluded.sidecar, created = excluded.created, width = excluded.width, "
          "height = excluded.height, favorite = excluded.favorite, dhash = excluded.dhash, "
          "grid = excluded.grid, changed = excluded.changed, unread = excluded.unread");
      Statement putThumb(db,
                         "INSERT INTO thumbnails(device, inode, width, height, alpha, pixels) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(device, inode) DO UPDATE SET "
                         "width = excluded.width, height = excluded.height, alpha = excluded.alpha, "
                         "pixels = excluded.pixels");
      for (const CataloguePhoto& p : changes.upserts) {
        put.bindText(1, p.id).bind(2, p.path).bind(3, p.filename).bind(4, p.device);
        put.bind(5, static_cast<int64_t>(p.inode)).bind(6, p.size).bind(7, p.modifiedMillis);
        put.bind(8, p.sidecarMillis).bind(9, p.createdMillis).bind(10, p.width).bind(11, p.height);
        put.bind(12, int64_t{p.favorite});
        if (p.dhash) put.bind(13, static_cast<int64_t>(*p.dhash));
        else put.bindNull(13);
        if (!p.grid) put.bindNull(14);
        else if (p.grid->empty()) put.bindEmptyBlob(14);
        else put.bind(14, gridBytes(*p.grid));
        put.bind(15, p.changedNanos);
        put.bind(16, (p.readWithoutImages ? kUnreadImages : 0) |
                         (p.readWithoutMetadata ? kUnreadMetadata : 0));
        put.run();
        if (p.thumb.empty()) {
          dropThumb.bind(1, p.device).bind(2, static_cast<int64_t>(p.inode)).run();
        } else {
          putThumb.bind(1, p.device).bind(2, static_cast<int64_t>(p.inode)).bind(3, int64_t{p.thumbWidth});
          putThumb.bind(4, int64_t{p.thumbHeight}).bind(5, int64_t{p.thumbAlpha}).bind(6, p.thumb).run();
        }
      }
    });
  });
}

std::vector<CataloguePhoto> PhotoCatalogue::photos() {
  return impl_->guarded([&] {
    return impl_->transaction("BEGIN", [&] { return impl_->allFacts(" ORDER BY created, path"); });
  });
}

std::vector<CataloguePhoto> PhotoCatalogue::byIds(const std::vector<std::string>& ids, bool withThumbnails) {
  return impl_->guarded([&] {
    std::vector<CataloguePhoto> out;
    Statement s(impl_->db, (std::string("SELECT ") + kFactColumns + " FROM photos WHERE id = ?1").c_str());
    Statement t(impl_->db,
                "SELECT width, height, alpha, pixels FROM thumbnails WHERE device = ?1 AND inode = ?2");
    for (const std::string& id : ids) {
      s.bindText(1, id);
      if (s.step()) {
        CataloguePhoto& p = out.emplace_back();
        readFacts(s, p);
        if (withThumbnails) {
          t.bind(1, p.device).bind(2, static_cast<int64_t>(p.inode));
          if (t.step()) readThumb(t, p);
          t.reset();
        }
      }
      s.reset();
    }
    return out;
  });
}

void PhotoCatalogue::remove(const std::vector<std::string>& ids) {
  impl_->guarded([&] {
    impl_->transaction("BEGIN IMMEDIATE", [&] {
      Statement thumbs(impl_->db,
                       "DELETE FROM thumbnails WHERE (device, inode) IN "
                       "(SELECT device, inode FROM photos WHERE id = ?1)");
      Statement s(impl_->db, "DELETE FROM photos WHERE id = ?1");
      for (const std::string& id : ids) {
        thumbs.bindText(1, id).run();
        s.bindText(1, id).run();
      }
    });
  });
}

}  // namespace platform
