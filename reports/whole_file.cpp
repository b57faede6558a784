/*
 * Writes a file whole or not at all. The bytes go to a hidden temporary file created beside the
 * target, which is filled, flushed and synced, then renamed over the target. A TemporaryName
 * unlinks the temporary on every early return, and keep() is called only once the rename has
 * succeeded.
 */
#include "reports/whole_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace reports {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The temporary file's name, removed with the object unless kept.
class TemporaryName {
 public:
  explicit TemporaryName(std::string name) : name_(std::move(name)) {}
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() {
    if (!kept_) ::unlink(name_.c_str());
  }
  const std::string& name() const { return name_; }
  void keep() { kept_ = true; }

 private:
  std::string name_;
  bool kept_ = false;
};

}  // namespace

Result<void> write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& fill) {
  const std::string failure = "Impossible d'écrire le fichier " + path + ".";
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // The temporary sits in the target's own folder so the rename stays on one filesystem;
  // "out/b.csv" gives "out/.b.csv.XXXXXX", whose six X's mkstemp replaces in place.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return make_error(failure);
  TemporaryName temporary(pattern);
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "wb"));
  // When fdopen fails, no stream owns the descriptor yet, so it is closed by hand.
  if (!file) {
    ::close(fd);
    return make_error(failure);
  }
  // fflush must come before fsync: fsync only reaches bytes already handed to the kernel, not ones
  // still in the stdio buffer.
  if (!fill(file.get()) || std::fflush(file.get()) != 0 || ::fsync(fd) != 0) return make_error(failure);
  // release() hands the stream to fclose so that FileCloser does not close it a second time.
  if (std::fclose(file.release()) != 0) return make_error(failure);
  if (std::rename(temporary.name().c_str(), path.c_str()) != 0) return make_error(failure);
  temporary.keep();
  return {};
}

}  // namespace reports
