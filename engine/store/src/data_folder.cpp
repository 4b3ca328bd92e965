#include "vrinko/store/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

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
    if (n < 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t DataFile::read(void* data, std::size_t size) {
  if (fd_ < 0) return 0;
  const ssize_t n = ::read(fd_, data, size);
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

bool DataFile::seek(std::int64_t offset) { return fd_ >= 0 && ::lseek(fd_, offset, SEEK_SET) == offset; }

std::int64_t DataFile::position() const { return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR); }

std::int64_t DataFile::length() const {
  struct stat st {};
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? st.st_size : -1;
}

bool DataFile::flush() { return fd_ >= 0 && ::fsync(fd_) == 0; }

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
}  // namespace

DataFile DataFolder::create(const std::string& name) const {
  auto p = resolve(name);
  if (!p || !ensureExists() || !makeParent(*p)) return {};
  const int fd = ::open(p->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Log::error("Cannot create " + p->string());
  return DataFile(fd);
}

DataFile DataFolder::open(const std::string& name) const {
  auto p = resolve(name);
  if (!p) return {};
  return DataFile(::open(p->c_str(), O_RDWR | O_CLOEXEC));
}

bool DataFolder::writeAll(const std::string& name, const std::string& bytes) const {
  auto p = resolve(name);
  if (!p || !ensureExists() || !makeParent(*p)) return false;
  // Write a sibling file, flush it, then rename over the old one: a crash leaves old or new.
  const std::filesystem::path tmp = p->string() + ".writing";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
  return true;
}

std::optional<std::string> DataFolder::readAll(const std::string& name) const {
  DataFile f = open(name);
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  for (std::size_t n; (n = f.read(buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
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

std::vector<std::string> DataFolder::list(const std::string& subfolder) const {
  std::vector<std::string> out;
  std::filesystem::path dir = root_;
  if (!subfolder.empty()) {
    auto p = resolve(subfolder);
    if (!p) return out;
    dir = *p;
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vrinko
