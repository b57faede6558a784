/*
 * Opens the archive from memory, reads and checks every entry name in one pass, and only once all
 * of them pass writes anything, in a second pass over the saved names. Folders are created as each
 * entry needs them, and each file is read whole and written through write_new_file.
 */
#include "update/zip_unpack.h"

#include <zip.h>

#include <memory>
#include <string>
#include <vector>

#include "update/update_errors.h"
#include "update/update_folder.h"

namespace update {
namespace {

// zip_discard closes the archive without writing anything back to its source.
struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The text is copied before zip_error_fini releases the error, so `error` must not be read after
// this call.
std::string zip_text(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

Result<Archive> open_archive(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) return Error{zip_text(&error)};
  // On success the archive owns `source`; on failure it is still ours and is freed here. The
  // buffer is not copied, so `bytes` must outlive the returned archive.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    zip_source_free(source);
    return Error{zip_text(&error)};
  }
  zip_error_fini(&error);
  return Archive(archive);
}

// Both separators count: an archive made on Windows may use "\".
std::vector<std::string_view> components(std::string_view name) {
  // "a/../b" gives "a", "..", "b"; a trailing separator adds an empty last part, so "dir/" gives
  // "dir", "".
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool has_drive_letter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The Unix file-type bits kept in the upper half of the external attributes;
// spelled out because Windows headers do not define S_IFLNK.
constexpr zip_uint32_t kFileTypeMask = 0170000;
constexpr zip_uint32_t kSymlinkType = 0120000;

// The Unix mode sits in the upper 16 bits: a link made with mode 0120777 has a type of 0120000
// there. Entries from other systems, or whose attributes cannot be read, count as not links.
bool is_symlink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kFileTypeMask) == kSymlinkType;
}

// Refuses an entry that could land outside the folder.
Result<void> check_entry(zip_t* archive, zip_uint64_t index, std::string_view name) {
  auto refuse = [&](const char* why) {
    return Error{"invalid Zip archive: entry `" + std::string(name) + "` " + why};
  };
  if (name.empty()) return refuse("has no name");
  if (name.front() == '/' || name.front() == '\\') return refuse("has an absolute path");
  if (has_drive_letter(name)) return refuse("names a drive");
  for (auto part : components(name))
    if (part == "..") return refuse("leaves the update folder");
  if (is_symlink(archive, index)) return refuse("is a symbolic link");
  return {};
}

// The entry is read whole into memory in 64 KiB pieces. zip_fread returns 0 at the end and a
// negative value on failure.
Result<void> extract_entry(zip_t* archive, zip_uint64_t index, const std::filesystem::path& target) {
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
  if (!entry) return Error{zip_strerror(archive)};
  std::string content;
  char buffer[64 * 1024];
  zip_int64_t n;
  while ((n = zip_fread(entry.get(), buffer, sizeof buffer)) > 0)
    content.append(buffer, static_cast<std::size_t>(n));
  if (n < 0) return Error{zip_file_strerror(entry.get())};
  std::error_code ec;
  // write_new_file refuses an existing file, so any earlier copy goes first. The error is ignored
  // because usually there is nothing to remove.
  std::filesystem::remove(target, ec);  // a repeated name in the archive: the last one wins
  return write_new_file(target, content);
}

}  // namespace

Result<void> unpack_zip(std::string_view bytes, const std::filesystem::path& folder) {
  auto archive = open_archive(bytes);
  if (!archive) return Error{archive.error()};
  zip_t* z = archive->get();
  zip_int64_t count = zip_get_num_entries(z, 0);
  std::vector<std::string> names;
  // First pass: a single refused entry stops the whole archive before any folder or file is made.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    if (!name) return Error{zip_strerror(z)};
    if (auto ok = check_entry(z, static_cast<zip_uint64_t>(i), name); !ok) return ok;
    names.emplace_back(name);
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    std::filesystem::path target = folder / std::filesystem::path(name).relative_path();
    std::error_code ec;
    // check_entry refused empty names, so back() always has a character here.
    bool directory = name.back() == '/' || name.back() == '\\';
    // A file "a/b/c.exe" gets "a/b" created first, since an archive need not list its folders as
    // entries.
    std::filesystem::create_directories(directory ? target : target.parent_path(), ec);
    if (ec) return io_error(ec.message());
    if (directory) continue;
    if (auto ok = extract_entry(z, static_cast<zip_uint64_t>(i), target); !ok) return ok;
  }
  return {};
}

}  // namespace update
