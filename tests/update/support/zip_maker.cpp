/*
 * Builds a ZIP archive's bytes for tests. libzip writes the archive to a file in a throwaway
 * TempDir, the finished file is read back, and the folder is removed when the function returns.
 */
#include "tests/update/support/zip_maker.h"

#include <sys/stat.h>
#include <zip.h>

#include <stdexcept>

#include "tests/update/support/files.h"
#include "tests/update/support/temp_dir.h"

namespace update_test {

std::string make_zip(const std::vector<ZipEntry>& entries) {
  TempDir dir;
  auto path = dir.path() / "package.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& e : entries) {
    // With freep 0, libzip neither copies nor frees the buffer; the entries' strings stay alive
    // until zip_close, which is when libzip reads them.
    zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
    zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("zip_file_add failed for " + e.name);
    // A symbolic link is marked by Unix mode bits in the high 16 bits of the external attributes:
    // S_IFLNK with 0777 permissions, the entry's content being the link target.
    if (e.symlink)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                       ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
  }
  // Nothing is written to disk before zip_close, so the file is read only after it succeeds.
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  return read_file(path);
}

}  // namespace update_test
