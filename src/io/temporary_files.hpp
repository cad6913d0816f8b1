#pragma once

#include <string>

namespace quorvel::io {

// A temporary file beside a target, created exclusively (`O_CREAT | O_EXCL`) under a short
// random name in the target's directory, so that no existing file is ever replaced or opened
// and long file names stay within the system's limits. Until it is released, the file is
// removed when the process receives SIGINT, SIGTERM or SIGHUP (the process then ends with the
// signal as usual, status 128 + n), and by the destructor.
//
// The signal handlers are installed when the first temporary file is made, so that runs that
// write nothing install none.
class TemporaryFile {
public:
  // Creates the file in the directory open as `dir_fd` (which must stay open while this
  // object lives) with the permission bits `mode` (less the umask). Check `fd() >= 0`; on
  // failure `error()` is the system's error number.
  TemporaryFile(int dir_fd, unsigned mode);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  int fd() const { return fd_; }
  int error() const { return error_; }
  const std::string& name() const { return name_; }

  // Closes the descriptor; the system's error number, or 0.
  int close_file();
  // The file has been renamed over its target: it is no longer ours to remove.
  void release();

private:
  int dir_fd_;
  int fd_ = -1;
  int error_ = 0;
  int slot_ = -1;
  std::string name_;
};

} // namespace quorvel::io
