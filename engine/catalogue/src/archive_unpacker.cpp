#include "vrinko/catalogue/archive_unpacker.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace vrinko {

namespace fs = std::filesystem;

namespace {

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

// Writes one file's data; refuses a name that already exists (no entry may overwrite another,
// and nothing in a fresh staging folder can be a link to follow).
class EntryFile {
 public:
  // O_EXCL makes the open fail when the name exists, so a second entry with the same name is
  // reported through ok() instead of replacing the first.
  explicit EntryFile(const fs::path& p)
      : fd_(::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)) {}
  // Covers the early returns in unpackArchive; after close() the descriptor is -1 and nothing is
  // closed twice.
  ~EntryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  EntryFile(const EntryFile&) = delete;
  EntryFile& operator=(const EntryFile&) = delete;
  bool ok() const { return fd_ >= 0; }
  bool write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    // The system may accept fewer bytes than asked for, so the rest is offered again until none is
    // left.
    while (size > 0) {
      const ssize_t n = ::write(fd_, p, size);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // Called explicitly on the good path because a write error may only show up on close, and the
  // destructor could not report it.
  bool close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }

 private:
  int fd_;
};

// One line, whatever the bytes: a control character becomes '?'.
std::string describeText(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, 200)) shown.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
  return shown;
}

std::string describeEntry(std::string_view name) { return "\"" + describeText(name) + "\""; }

// libarchive leaves the text out for some failures (a gzip stream cut inside its trailer fails
// while opening with none), and a std::string cannot be made from a null pointer.
std::string reasonOf(archive* a) {
  const char* text = archive_error_string(a);
  if (text && *text) return describeText(text);
  const int err = archive_errno(a);
  if (err > 0) return std::generic_category().message(err);
  return "libarchive gave no reason";
}

// Beside the destination, under a name that starts with a dot: no plain key folder can take it.
fs::path stagingFolderOf(const fs::path& destination) {
  return destination.parent_path() / (".staging-" + destination.filename().string());
}

// Returns a fresh result, so the file list is empty even when some entries had already been
// written.
UnpackResult refuse(const fs::path& staging, std::string why) {
  std::error_code ec;
  fs::remove_all(staging, ec);
  UnpackResult r;
  r.error = std::move(why);
  return r;
}

}  // namespace

// Checks the name one "/"-separated part at a time: "art/../x" fails at its second part, while
// "a/" passes as "a" and an empty part.
bool isSafeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.size() > 1024) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    // "a//b" and a trailing "/" are harmless; "." and ".." are not names of anything we write.
    if (part == ".." || part == ".") return false;
    // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from counting as negative and
    // being refused as control characters.
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
    start = end + 1;
  }
  return true;
}

UnpackResult unpackArchive(std::string_view archiveBytes, const fs::path& destination, const UnpackLimits& limits,
                           const BeforeReplace& beforeReplace) {
  std::error_code ec;
  fs::create_directories(destination.parent_path(), ec);
  const fs::path staging = stagingFolderOf(destination);
  fs::remove_all(staging, ec);
  if (!fs::create_directory(staging, ec)) return refuse(staging, "cannot create " + staging.string());

  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  archive_read_support_filter_gzip(a.get());
  archive_read_support_filter_none(a.get());
  archive_read_support_format_tar(a.get());
  if (archive_read_open_memory(a.get(), archiveBytes.data(), archiveBytes.size()) != ARCHIVE_OK)
    return refuse(staging, "not an archive: " + reasonOf(a.get()));

  UnpackResult result;
  std::int64_t total = 0;
  std::size_t entries = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK) return refuse(staging, "broken archive: " + reasonOf(a.get()));
    if (++entries > limits.maxEntries)
      return refuse(staging, "too many entries (over " + std::to_string(limits.maxEntries) + ")");
    const char* rawName = archive_entry_pathname(entry);
    const std::string name = rawName ? rawName : "";
    if (!isSafeEntryName(name))
      return refuse(staging, "entry " + describeEntry(name) + " would land outside the cache");
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
      return refuse(staging, "entry " + describeEntry(name) + " is a link");
    const auto type = archive_entry_filetype(entry);
    const fs::path target = staging / name;
    if (type == AE_IFDIR) {
      fs::create_directories(target, ec);
      if (ec) return refuse(staging, "cannot create the folder " + describeEntry(name));
      continue;
    }
    if (type != AE_IFREG) return refuse(staging, "entry " + describeEntry(name) + " is not a plain file");
    const std::int64_t declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    if (declared > limits.maxEntryBytes)
      return refuse(staging, "entry " + describeEntry(name) + " is too big (" + std::to_string(declared) + " bytes)");
    fs::create_directories(target.parent_path(), ec);
    if (ec) return refuse(staging, "cannot create the folder for " + describeEntry(name));
    EntryFile out(target);
    if (!out.ok()) return refuse(staging, "cannot write " + describeEntry(name) + " (a second entry of that name?)");
    std::int64_t written = 0;
    char buf[64 * 1024];
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), buf, sizeof buf);
      if (n == 0) break;
      if (n < 0) return refuse(staging, "broken archive: " + reasonOf(a.get()));
      written += n;
      total += n;
      // The header's size is not trusted: the bytes are counted as they come.
      if (written > limits.maxEntryBytes)
        return refuse(staging, "entry " + describeEntry(name) + " is too big (over " +
                                   std::to_string(limits.maxEntryBytes) + " bytes)");
      if (total > limits.maxTotalBytes)
        return refuse(staging, "the archive unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes");
      if (!out.write(buf, static_cast<std::size_t>(n))) return refuse(staging, "cannot write " + describeEntry(name));
    }
    if (!out.close()) return refuse(staging, "cannot write " + describeEntry(name));
    result.files.push_back(name);
  }

  if (beforeReplace) {
    if (std::string why = beforeReplace(staging, result.files); !why.empty()) return refuse(staging, why);
  }
  // The old folder is swapped out, not deleted first: a game killed here keeps one whole copy.
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0) {
    fs::remove_all(staging, ec);
  } else {
    // No destination yet, or a file system without the exchange.
    if (errno != ENOENT) fs::remove_all(destination, ec);
    fs::rename(staging, destination, ec);
    if (ec)
      return refuse(staging, "cannot move the unpacked archive into " + destination.string() + ": " + ec.message());
  }
  result.ok = true;
  return result;
}

}  // namespace vrinko
