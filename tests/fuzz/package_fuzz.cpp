// Package recognition and ZIP unpacking, fed any bytes as a downloaded
// package.
//
// Must hold: unpacking succeeds or fails with a non-empty text; whatever the
// archive names, nothing appears outside the update folder (not beside it,
// not at an absolute path, not through a symbolic link); an archive refused
// for one of its entries leaves the folder empty; an archive unpacked leaves
// each named file with the bytes libzip reads for it.
#include <stdlib.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "update/package_format.h"
#include "update/zip_unpack.h"

namespace fs = std::filesystem;

namespace {

// A fresh temporary folder for the process, removed at exit.
struct TempRoot {
  fs::path path;
  TempRoot() {
    std::string pattern = (fs::temp_directory_path() / "tamarel-fuzz-zip-XXXXXX").string();
    fuzz::check(mkdtemp(pattern.data()) != nullptr, "cannot create a temporary folder");
    path = pattern;
  }
  ~TempRoot() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// What libzip itself reads from the archive, independently of unpack_zip:
// each entry name with its bytes (nothing when the entry cannot be read).
struct Entry {
  std::string name;
  std::optional<std::string> bytes;
};

std::vector<Entry> list_entries(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* raw = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (source && !raw) zip_source_free(source);
  zip_error_fini(&error);
  std::unique_ptr<zip_t, ArchiveCloser> archive(raw);
  std::vector<Entry> entries;
  if (!archive) return entries;
  const zip_int64_t count = zip_get_num_entries(raw, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(raw, static_cast<zip_uint64_t>(i), 0);
    if (!name) continue;
    Entry entry{name, std::nullopt};
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(raw, static_cast<zip_uint64_t>(i), 0));
    if (file) {
      std::string content;
      char buffer[4096];
      zip_int64_t n;
      while ((n = zip_fread(file.get(), buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
      if (n == 0) entry.bytes = std::move(content);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool is_inside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

bool is_present(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ends_with_separator(const std::string& name) { return name.back() == '/' || name.back() == '\\'; }

void check_unpacked(const std::vector<Entry>& entries, const fs::path& folder) {
  // Names of one file ("x", "./x", "a//x") share a key; the last one wins.
  std::map<fs::path, const Entry*> last;
  for (const Entry& entry : entries)
    if (!ends_with_separator(entry.name)) last[(folder / fs::path(entry.name).relative_path()).lexically_normal()] = &entry;
  for (const auto& [file, entry] : last) {
    const std::string& name = entry->name;
    if (fs::is_directory(file)) continue;  // also named as a folder by a later entry
    fuzz::check(fs::is_regular_file(fs::symlink_status(file)), "entry `" + name + "` was not written");
    fuzz::check(entry->bytes.has_value() && read_file(file) == *entry->bytes,
                "entry `" + name + "` was written with other bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TempRoot root;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)update::recognise_package(bytes);

  // The update folder sits alone inside a parent of its own, so anything
  // written beside it shows up there.
  const fs::path parent = root.path / "parent";
  const fs::path folder = parent / "update";
  fs::create_directories(folder);

  const std::vector<Entry> entries = list_entries(bytes);
  std::vector<fs::path> outside;  // paths the names point at outside the folder, absent before
  for (const Entry& entry : entries) {
    const fs::path target = folder / fs::path(entry.name);
    if (!is_inside(target, folder) && !is_present(target)) outside.push_back(target);
  }

  const Result<void> unpacked = update::unpack_zip(bytes, folder);
  fuzz::check_outcome(unpacked, "unpack_zip");

  for (const fs::path& path : outside) fuzz::check(!is_present(path), "written outside the folder: " + path.string());
  for (const auto& entry : fs::directory_iterator(parent))
    fuzz::check(entry.path() == folder, "written beside the folder: " + entry.path().string());
  std::size_t written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    fuzz::check(!entry.is_symlink(), "a symbolic link was written: " + entry.path().string());
    ++written;
  }
  if (!unpacked && unpacked.error().starts_with("invalid Zip archive: entry"))
    fuzz::check(written == 0, "a refused archive wrote into the folder: " + unpacked.error());
  if (unpacked) check_unpacked(entries, folder);

  fs::remove_all(parent);
  return 0;
}
