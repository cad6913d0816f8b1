#pragma once

#include "io/file_descriptor.hpp"
#include "lsp/transport.hpp"

#include <memory>

namespace quorvel::lsp {

// Reads a file descriptor (the server's standard input) until its end or until `stop` is
// called from another thread, which makes a waiting read return the end of the input: the
// reader thread can then be joined while the client still holds the pipe open.
class StoppableInput : public ByteSource {
public:
  // The error text when the wake-up pipe cannot be made.
  static tl::expected<std::unique_ptr<StoppableInput>, std::string> open(int fd);

  tl::expected<std::size_t, std::string> read(char* buffer, std::size_t size) override;
  void stop();

private:
  StoppableInput(int fd, int wake_read, int wake_write);

  int fd_;
  io::FileDescriptor wake_read_;
  io::FileDescriptor wake_write_;
};

} // namespace quorvel::lsp
