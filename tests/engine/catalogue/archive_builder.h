#pragma once
// Builds tar.gz archives in memory for the catalogue tests, including ones no honest packer
// makes: absolute names, "..", links, sizes over the caps.
#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

namespace cattest {

struct ArchiveEntry {
  enum Kind { File, Folder, Symlink, Hardlink } kind = File;
  std::string name;
  std::string content;  // a file's bytes, or a link's target
};

inline std::string buildArchive(const std::vector<ArchiveEntry>& entries, bool gzip = true) {
  archive* a = archive_write_new();
  archive_write_set_format_gnutar(a);
  if (gzip) archive_write_add_filter_gzip(a);
  std::vector<char> buf(64 << 20);
  size_t used = 0;
  archive_write_open_memory(a, buf.data(), buf.size(), &used);
  for (const auto& e : entries) {
    archive_entry* en = archive_entry_new();
    archive_entry_set_pathname(en, e.name.c_str());
    archive_entry_set_perm(en, 0644);
    switch (e.kind) {
      case ArchiveEntry::File:
        archive_entry_set_filetype(en, AE_IFREG);
        archive_entry_set_size(en, static_cast<la_int64_t>(e.content.size()));
        break;
      case ArchiveEntry::Folder:
        archive_entry_set_filetype(en, AE_IFDIR);
        archive_entry_set_perm(en, 0755);
        break;
      case ArchiveEntry::Symlink:
        archive_entry_set_filetype(en, AE_IFLNK);
        archive_entry_set_symlink(en, e.content.c_str());
        break;
      case ArchiveEntry::Hardlink:
        archive_entry_set_filetype(en, AE_IFREG);
        archive_entry_set_hardlink(en, e.content.c_str());
        break;
    }
    archive_write_header(a, en);
    if (e.kind == ArchiveEntry::File && !e.content.empty()) archive_write_data(a, e.content.data(), e.content.size());
    archive_entry_free(en);
  }
  archive_write_close(a);
  archive_write_free(a);
  return std::string(buf.data(), used);
}

// Bytes that do not compress, so a download of them takes many transfer steps.
inline std::string noise(std::size_t n, unsigned seed = 7) {
  std::string s(n, '\0');
  unsigned x = seed;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

}  // namespace cattest
