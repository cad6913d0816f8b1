#pragma once

#include "lsp/messages.hpp"

#include <mutex>

namespace quorvel::lsp {

// Where the server's messages go. `send` may be called from any thread: each message is
// written whole, one after another.
class Outbox {
public:
  virtual ~Outbox() = default;
  virtual void send(const Json& message) = 0;
};

// Writes framed messages to a file descriptor (the server's standard output). A failed write
// is remembered and the messages after it are dropped: the client is gone, and the end of its
// input ends the server.
class FdOutbox : public Outbox {
public:
  explicit FdOutbox(int fd) : fd_(fd) {}
  void send(const Json& message) override;

private:
  std::mutex mutex_;
  int fd_;
  bool failed_ = false;
};

} // namespace quorvel::lsp
