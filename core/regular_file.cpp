/*
 * Opens and reads files by path, refusing anything but a regular file within a size limit, with
 * French error sentences that name the file. open_regular_file opens without blocking and checks
 * the opened descriptor with fstat, so the check and the read concern the same file. It then turns
 * blocking back on. read_all reads that descriptor from offset zero and stops when the size is
 * exceeded. read_regular_file chains the two and fills the caller's FileProblem with the kind of
 * failure.
 */
#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core {

namespace {

Error named(const std::string& path, const std::string& what) { return make_error("Le fichier « " + path + " » " + what); }

Error too_large(const std::string& path, std::uint64_t max_size) {
  return named(path, "est trop grand (plus de " + std::to_string(max_size) + " octets).");
}

// Records the kind in the caller's out parameter and passes the error through, so each refusal
// fits in one return statement.
Error fail(FileProblem& problem, FileProblem kind, Error error) {
  problem = kind;
  return error;
}

}  // namespace

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<RegularFile> open_regular_file(const std::string& path, std::uint64_t max_size, FileProblem& problem) {
  problem = FileProblem::none;
  // O_NONBLOCK: opening a pipe for reading must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return fail(problem, FileProblem::missing, named(path, "n'existe pas."));
    return fail(problem, FileProblem::unreadable, named(path, "ne peut pas être ouvert."));
  }
  // Wrapped at once so that every failure return below closes the descriptor through the
  // destructor.
  RegularFile file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(problem, FileProblem::unreadable, named(path, "ne peut pas être lu."));
  if (!S_ISREG(info.st_mode)) {
    return fail(problem, FileProblem::not_regular,
                named(path, "n'est pas un fichier ordinaire (tube, périphérique ou dossier)."));
  }
  // This checks the size at open time only; read_all counts again because the file may grow
  // afterwards.
  if (static_cast<std::uint64_t>(info.st_size) > max_size) {
    return fail(problem, FileProblem::too_large, too_large(path, max_size));
  }
  // A regular file never blocks; reads may wait for the disk as usual.
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return file;
}

Result<std::string> read_all(const RegularFile& file, const std::string& path, std::uint64_t max_size) {
  std::string text;
  char buffer[65536];
  off_t offset = 0;
  while (true) {
    // pread at an explicit offset reads from the start whatever the descriptor's current position
    // is.
    const ssize_t got = ::pread(file.fd(), buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return named(path, "ne peut pas être lu.");
    if (got == 0) return text;
    // Checked before appending, so text never holds more than max_size bytes.
    if (text.size() + static_cast<std::size_t>(got) > max_size) return too_large(path, max_size);
    text.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

Result<std::string> read_regular_file(const std::string& path, std::uint64_t max_size, FileProblem& problem) {
  auto file = open_regular_file(path, max_size, problem);
  if (!file) return make_error(file.error());
  auto text = read_all(*file, path, max_size);
  // Any read_all failure, the size refusal included, is reported as unreadable.
  if (!text) problem = FileProblem::unreadable;
  return text;
}

}  // namespace core
