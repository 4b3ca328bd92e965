#pragma once
// The persistent data folder: $XDG_DATA_HOME/vrinko (default ~/.local/share/vrinko), or the
// folder given with --data-dir. Created on first use.
//
// Every name is relative to the folder and is checked before use: absolute names, "..", empty
// parts and control characters are refused, and a name whose real location (after symbolic
// links) lies outside the folder is refused too, so a name a player typed can never reach a
// file elsewhere.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vrinko {

class World;

// An open file inside the data folder (create, write, seek, length). Closed by its destructor.
class DataFile {
 public:
  DataFile() = default;
  ~DataFile();
  DataFile(DataFile&& o) noexcept;
  DataFile& operator=(DataFile&& o) noexcept;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return isOpen(); }
  bool write(const void* data, std::size_t size);
  bool write(const std::string& text) { return write(text.data(), text.size()); }
  // Bytes read (0 at the end of the file), or nullopt on a read error (EINTR is retried).
  std::optional<std::size_t> read(void* data, std::size_t size);
  bool seek(std::int64_t offset);   // from the start
  std::int64_t position() const;
  std::int64_t length() const;
  bool flush();                     // to the disk (fsync)
  // Takes the file's exclusive advisory lock without waiting (held until close); false when
  // another open file holds it.
  bool tryLock();
  void close();

 private:
  friend class DataFolder;
  explicit DataFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

class DataFolder {
 public:
  // $XDG_DATA_HOME/vrinko, else $HOME/.local/share/vrinko.
  static std::filesystem::path defaultPath();
  // dir empty: the default path.
  explicit DataFolder(std::filesystem::path dir = {});
  // Makes the world's DataFolder service (dir empty: the default path) and creates the folder.
  static DataFolder& install(World& world, std::filesystem::path dir = {});

  const std::filesystem::path& path() const { return root_; }
  // Creates the folder if needed; false (and an error line) if it cannot be created.
  bool ensureExists() const;

  // The full path of a name inside the folder, or nullopt when the name is not allowed.
  std::optional<std::filesystem::path> resolve(const std::string& name) const;
  static bool isSafeName(const std::string& name);

  // Creates (replacing) a file for writing and reading.
  DataFile create(const std::string& name) const;
  // Opens an existing regular file for reading and writing (a link at the name, a FIFO or a
  // device is refused).
  DataFile open(const std::string& name) const;
  bool writeAll(const std::string& name, const std::string& bytes) const;  // replaces, durably
  std::optional<std::string> readAll(const std::string& name) const;       // nullopt: absent or unreadable
  bool exists(const std::string& name) const;
  std::int64_t length(const std::string& name) const;  // -1 when absent
  bool remove(const std::string& name) const;
  // Removes a regular file unless another open file holds its lock (see DataFile::tryLock):
  // a file someone is still writing is left to its writer.
  bool removeUnlocked(const std::string& name) const;
  // Renames a file inside the folder, replacing what is at `to`, durably (the folder is flushed).
  bool rename(const std::string& from, const std::string& to) const;
  std::vector<std::string> list(const std::string& subfolder = {}) const;

 private:
  std::filesystem::path root_;
};

}  // namespace vrinko
