#include "update/update_folder.h"

#if defined(_WIN32)
#include <windows.h>
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <sodium.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "update/update_errors.h"

namespace update {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A new file open for writing, or nothing with errno set when it exists or
// cannot be made.
std::FILE* create_new(const std::filesystem::path& path) {
#if defined(_WIN32)
  // The C runtime that mingw links (msvcrt) ignores fopen's "x" and would
  // overwrite an existing file; the exclusive flag of _wopen does not.
  int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _wfdopen(fd, L"wb");
  if (!file) _close(fd);
  return file;
#else
  return std::fopen(path.c_str(), "wbx");
#endif
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kLetters = sizeof kAlphabet - 1;

// A uniform index below kLetters from the operating system's random source.
// Without a random source there is nothing sound to do.
unsigned random_index() {
#if defined(_WIN32)
  // The system's generator directly, so this part needs no library; bytes
  // of 248 and above are drawn again, since 248 = 4 * 62 keeps it uniform.
  for (;;) {
    unsigned char byte = 0;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, &byte, 1, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      std::abort();
    if (byte < 4 * kLetters) return byte % kLetters;
  }
#else
  if (sodium_init() < 0) std::abort();
  return randombytes_uniform(kLetters);
#endif
}

}  // namespace

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string random_alphanumeric(std::size_t count) {
  std::string out(count, '\0');
  for (auto& c : out) c = kAlphabet[random_index()];
  return out;
}

Result<std::filesystem::path> make_update_folder(const std::filesystem::path& temp_folder) {
  // A clash with an existing name is retried; create_directory reports it.
  for (int attempt = 0; attempt < 16; ++attempt) {
    auto folder = temp_folder / (".tmp" + random_alphanumeric(6));
    std::error_code ec;
    if (std::filesystem::create_directory(folder, ec)) return folder;
    if (ec) return io_error(ec.message());
  }
  return io_error(std::make_error_code(std::errc::file_exists).message());
}

Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(create_new(path));
  if (!file) return io_error(std::strerror(errno));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return io_error(std::strerror(errno));
  if (std::fclose(file.release()) != 0) return io_error(std::strerror(errno));
  return {};
}

}  // namespace update
