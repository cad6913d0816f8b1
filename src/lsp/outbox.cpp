/*
 * Frames each message before taking the lock, so the mutex covers only the failure check and the
 * write.
 */
#include "lsp/outbox.hpp"

#include "commands/write_all.hpp"
#include "lsp/transport.hpp"

namespace quorvel::lsp {

void FdOutbox::send(const Json& message) {
  const std::string framed = frame(serialise(message));
  const std::lock_guard lock(mutex_);
  if (failed_) return;
  failed_ = !commands::write_all(fd_, framed).empty();
}

} // namespace quorvel::lsp
