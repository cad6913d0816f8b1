#include "io/rewrite_file.hpp"

#include "io/display_path.hpp"
#include "io/file_descriptor.hpp"
#include "io/follow_links.hpp"
#include "io/temporary_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>

namespace quorvel::io {

namespace {

using Kind = RewriteOutcome::Kind;

std::string os_error(int code) {
  return std::system_category().message(code);
}

RewriteOutcome failed(int code) {
  return {Kind::Failed, os_error(code)};
}

RewriteOutcome changed() {
  return {Kind::Changed, {}};
}

int pwrite_fully(int fd, std::string_view content) {
  off_t offset = 0;
  while (!content.empty()) {
    const ssize_t n = pwrite(fd, content.data(), content.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return 0;
}

// Writes `content` as the whole file; the system's error number, or 0.
int replace_content(int fd, std::string_view content) {
  if (const int error = pwrite_fully(fd, content)) return error;
  if (ftruncate(fd, static_cast<off_t>(content.size())) != 0) return errno;
  if (fsync(fd) != 0) return errno;
  return 0;
}

bool has_extended_attributes(int dir_fd, const std::string& name) {
  // No listxattrat: read the list through a descriptor of the file itself.
  const FileDescriptor file(
      openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return false;
  const ssize_t size = flistxattr(file.get(), nullptr, 0);
  return size > 0;
}

RewriteOutcome write_in_place(int dir_fd, const std::string& name, const FileStamp& read_as,
                              std::string_view old_text, std::string_view new_text) {
  const FileDescriptor file(openat(dir_fd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.get() < 0) return failed(errno);
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return failed(errno);
  if (stamp_of(info) != read_as) return changed();
  if (const int error = replace_content(file.get(), new_text)) {
    // Put the old text back: the file must never be left half-written.
    replace_content(file.get(), old_text);
    return failed(error);
  }
  return {};
}

// Gives the temporary file the target's owner, group and mode; false when the owner or the
// group cannot be given (only a privileged process may give a file away).
bool take_attributes(int fd, const struct stat& target) {
  struct stat own {};
  if (fstat(fd, &own) != 0) return false;
  if ((own.st_uid != target.st_uid || own.st_gid != target.st_gid) &&
      fchown(fd, target.st_uid, target.st_gid) != 0) {
    return false;
  }
  // After the owner: changing it may clear the set-user-id bits that the mode restores.
  return fchmod(fd, target.st_mode & 07777) == 0;
}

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

RewriteOutcome rewrite_file(const std::filesystem::path& path, const FileStamp& read_as,
                            std::string_view old_text, std::string_view new_text,
                            DirectorySync& directories) {
  const std::filesystem::path destination = follow_links(path);
  const std::filesystem::path directory = destination.parent_path();
  const std::string name = destination.filename().native();
  const FileDescriptor dir(
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return failed(errno);

  struct stat info {};
  if (fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? changed() : failed(errno);
  }
  if (stamp_of(info) != read_as) return changed();
  // The file's own permission decides, not the directory's (which a rename would need).
  if (faccessat(dir.get(), name.c_str(), W_OK, AT_EACCESS) != 0) return failed(errno);

  if (info.st_nlink > 1 || has_extended_attributes(dir.get(), name)) {
    return write_in_place(dir.get(), name, read_as, old_text, new_text);
  }

  TemporaryFile temporary(dir.get(), 0600);
  if (temporary.fd() < 0) {
    return {Kind::Failed,
            fmt::format("cannot create a file in its directory {}: {}",
                        display_path(directory.empty() ? std::filesystem::path(".") : directory),
                        os_error(temporary.error()))};
  }
  if (!take_attributes(temporary.fd(), info)) {
    // In place, the file keeps its owner and group whoever writes it.
    return write_in_place(dir.get(), name, read_as, old_text, new_text);
  }
  int error = write_fully(temporary.fd(), new_text);
  if (error == 0 && fsync(temporary.fd()) != 0) error = errno;
  if (const int closed = temporary.close_file(); error == 0) error = closed;
  if (error != 0) return failed(error);

  // The last look before the replacement: an edit saved meanwhile must not be lost.
  struct stat now {};
  if (fstatat(dir.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      stamp_of(now) != read_as) {
    return changed();
  }
  if (renameat(dir.get(), temporary.name().c_str(), dir.get(), name.c_str()) != 0) {
    return failed(errno);
  }
  temporary.release();
  directories.add(directory);
  return {};
}

} // namespace quorvel::io
