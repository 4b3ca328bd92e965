#include "vrinko/store/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

// ---------------------------------------------------------------- DataFile

DataFile::~DataFile() { close(); }
DataFile::DataFile(DataFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
DataFile& DataFile::operator=(DataFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

bool DataFile::write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::size_t> DataFile::read(void* data, std::size_t size) {
  if (fd_ < 0) return std::nullopt;
  for (;;) {
    const ssize_t n = ::read(fd_, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    // An interrupted read is tried again; a failing disk is an error, never the end of the file.
    if (errno != EINTR) return std::nullopt;
  }
}

bool DataFile::seek(std::int64_t offset) { return fd_ >= 0 && ::lseek(fd_, offset, SEEK_SET) == offset; }

std::int64_t DataFile::position() const { return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR); }

std::int64_t DataFile::length() const {
  struct stat st {};
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? st.st_size : -1;
}

bool DataFile::flush() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool DataFile::tryLock() {
  if (fd_ < 0) return false;
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void DataFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// ---------------------------------------------------------------- DataFolder

std::filesystem::path DataFolder::defaultPath() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "vrinko";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local/share/vrinko";
}

DataFolder::DataFolder(std::filesystem::path dir) : root_(dir.empty() ? defaultPath() : std::move(dir)) {}

DataFolder& DataFolder::install(World& world, std::filesystem::path dir) {
  auto f = std::make_shared<DataFolder>(std::move(dir));
  f->ensureExists();
  world.engine().services().set<DataFolder>(f);
  return *f;
}

bool DataFolder::ensureExists() const {
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  if (ec) {
    Log::error("Cannot create the data folder " + root_.string() + ": " + ec.message());
    return false;
  }
  return true;
}

bool DataFolder::isSafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\'; }))
    return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = std::string_view(name).substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> DataFolder::resolve(const std::string& name) const {
  if (!isSafeName(name)) return std::nullopt;
  const std::filesystem::path full = root_ / name;
  // A symbolic link inside the folder must not lead out of it.
  std::error_code ec;
  const auto realRoot = std::filesystem::weakly_canonical(root_, ec);
  const auto realFull = std::filesystem::weakly_canonical(full, ec);
  if (ec) return std::nullopt;
  const auto rel = realFull.lexically_relative(realRoot);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return full;
}

namespace {
bool makeParent(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  return !ec;
}

// Opens a name that resolve() accepted. The check and the open are two steps, so a link put in
// place between them is not followed (O_NOFOLLOW), a FIFO or device does not block the game
// (O_NONBLOCK, then only regular files are kept), and the descriptor is the file that was checked.
int openRegular(const std::filesystem::path& p, int flags, mode_t mode = 0) {
  const int fd = ::open(p.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads and writes of a regular file never wait anyway; the flag is dropped to keep them plain.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// After a rename the new name is durable only once its folder is.
bool syncFolder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Each writer gets its own temporary name, so two writers of one file never write into the
// same temporary file; the last rename wins and both files are whole.
std::string temporaryName(const std::filesystem::path& p) {
  static std::atomic<unsigned> counter{0};
  return p.string() + ".writing-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}
}  // namespace

DataFile DataFolder::create(const std::string& name) const {
  auto p = resolve(name);
  if (!p || !ensureExists() || !makeParent(*p)) return {};
  const int fd = openRegular(*p, O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Log::error("Cannot create " + p->string() + ": " + std::strerror(errno));
  return DataFile(fd);
}

DataFile DataFolder::open(const std::string& name) const {
  auto p = resolve(name);
  if (!p) return {};
  return DataFile(openRegular(*p, O_RDWR));
}

bool DataFolder::writeAll(const std::string& name, const std::string& bytes) const {
  auto p = resolve(name);
  if (!p || !ensureExists() || !makeParent(*p)) return false;
  // Write a sibling file, flush it, rename it over the old one and flush the folder: a crash
  // leaves the old file or the new one, never a part of either.
  const std::filesystem::path tmp = temporaryName(*p);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  DataFile f(fd);
  const bool ok = f.write(bytes) && f.flush();
  f.close();
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, *p, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return syncFolder(p->parent_path());
}

std::optional<std::string> DataFolder::readAll(const std::string& name) const {
  DataFile f = open(name);
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    const auto n = f.read(buf, sizeof buf);
    if (!n) return std::nullopt;  // a read error: what was read is not the whole file
    if (*n == 0) return out;
    out.append(buf, *n);
  }
}

bool DataFolder::exists(const std::string& name) const {
  auto p = resolve(name);
  std::error_code ec;
  return p && std::filesystem::is_regular_file(*p, ec);
}

std::int64_t DataFolder::length(const std::string& name) const {
  auto p = resolve(name);
  std::error_code ec;
  if (!p || !std::filesystem::is_regular_file(*p, ec)) return -1;
  return static_cast<std::int64_t>(std::filesystem::file_size(*p, ec));
}

bool DataFolder::remove(const std::string& name) const {
  auto p = resolve(name);
  std::error_code ec;
  return p && std::filesystem::is_regular_file(*p, ec) && std::filesystem::remove(*p, ec);
}

bool DataFolder::removeUnlocked(const std::string& name) const {
  auto p = resolve(name);
  if (!p) return false;
  DataFile f(openRegular(*p, O_RDWR));
  // Removed while the lock is held, so no writer can take the file up between check and removal.
  std::error_code ec;
  return f.tryLock() && std::filesystem::remove(*p, ec);
}

bool DataFolder::rename(const std::string& from, const std::string& to) const {
  auto a = resolve(from);
  auto b = resolve(to);
  std::error_code ec;
  if (!a || !b || !std::filesystem::is_regular_file(*a, ec) || !makeParent(*b)) return false;
  std::filesystem::rename(*a, *b, ec);
  if (ec) {
    Log::error("Cannot rename " + a->string() + " to " + b->string() + ": " + ec.message());
    return false;
  }
  return syncFolder(b->parent_path());
}

std::vector<std::string> DataFolder::list(const std::string& subfolder) const {
  std::vector<std::string> out;
  std::filesystem::path dir = root_;
  if (!subfolder.empty()) {
    auto p = resolve(subfolder);
    if (!p) return out;
    dir = *p;
  }
  // The non-throwing iteration: a folder that cannot be read is an empty list, not a crash.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vrinko
