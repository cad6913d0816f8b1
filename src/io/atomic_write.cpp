/*
 * Replaces a file by filling a temporary one in the same directory and renaming it over the
 * destination. The stat, the temporary file and the rename all go through one directory
 * descriptor. The first error is carried past the later steps, and the temporary file is released
 * only once the rename has succeeded.
 */
#include "io/atomic_write.hpp"

#include "io/file_descriptor.hpp"
#include "io/follow_links.hpp"
#include "io/temporary_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvel::io {

namespace {

std::string os_error(int code) {
  return std::system_category().message(code);
}

// Returns 0 or the errno value. A write may take fewer bytes than asked: if 4 of 10 are taken, the
// loop goes on with the other 6.
int write_fully(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

} // namespace

std::optional<std::string> write_atomically(const std::filesystem::path& target,
                                            std::string_view content) {
  const std::filesystem::path destination = follow_links(target);
  const std::filesystem::path directory = destination.parent_path();
  const FileDescriptor dir(
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return os_error(errno);

  struct stat existing {};
  const bool exists =
      fstatat(dir.get(), destination.filename().c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  // A new file gets 0666 less the umask, as a plain create would.
  TemporaryFile temporary(dir.get(), exists ? (existing.st_mode & 0600) | 0600 : 0666);
  if (temporary.fd() < 0) return os_error(temporary.error());
  if (exists) {
    if (fchown(temporary.fd(), existing.st_uid, existing.st_gid) != 0) {
      // Only a privileged process may give the file away; it stays the writer's.
    }
    // Set after the owner, since a change of owner can clear the set-user-ID and set-group-ID
    // bits.
    fchmod(temporary.fd(), existing.st_mode & 07777);
  }
  int error = write_fully(temporary.fd(), content);
  if (error == 0 && fsync(temporary.fd()) != 0) error = errno;
  if (const int closed = temporary.close_file(); error == 0) error = closed;
  if (error == 0 && renameat(dir.get(), temporary.name().c_str(), dir.get(),
                             destination.filename().c_str()) != 0) {
    error = errno;
  }
  if (error != 0) return os_error(error);
  temporary.release();
  // Syncing the file does not make its new name durable; that entry belongs to the directory.
  fsync(dir.get());
  return std::nullopt;
}

} // namespace quorvel::io
