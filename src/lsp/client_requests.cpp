/*
 * Matches the server's own requests with the client's responses by id. `call` registers an id,
 * sends the request and sleeps; `deliver` stores the response under that id and wakes the
 * sleepers. The mutex guards the table, the id counter and the closed flag.
 */
#include "lsp/client_requests.hpp"

#include <fmt/format.h>

namespace quorvel::lsp {

tl::expected<Json, std::string> ClientRequests::call(std::string_view method, Json params,
                                                     std::chrono::milliseconds timeout) {
  std::int64_t id = 0;
  {
    const std::lock_guard lock(mutex_);
    // Checked under the same lock as the registration, so `close` cannot fall between the two.
    if (closed_) return tl::unexpected(std::string("the connection is closed"));
    id = next_id_++;
    waiting_.emplace(id, Waiting{});
  }
  // Registered before it is sent: a response that comes back at once finds its caller.
  outbox_.send(request(id, method, std::move(params)));

  std::unique_lock lock(mutex_);
  // Map iterators survive insertions and erasures of other entries, so this one stays valid while
  // the wait releases the lock.
  const auto entry = waiting_.find(id);
  const bool done = answered_.wait_for(
      lock, timeout, [&] { return closed_ || entry->second.response.has_value(); });
  std::optional<Json> response = std::move(entry->second.response);
  // Removed on every outcome, so a response after the timeout finds no id and is refused.
  waiting_.erase(entry);
  lock.unlock();

  if (!response) {
    if (!done) return tl::unexpected(fmt::format("no answer to {} in time", method));
    return tl::unexpected(std::string("the connection is closed"));
  }
  if (const auto error = response->find("error"); error != response->end()) {
    std::string message = "an error";
    if (error->is_object()) {
      if (const auto text = error->find("message"); text != error->end() && text->is_string()) {
        message = text->get<std::string>();
      }
    }
    return tl::unexpected(message);
  }
  const auto result = response->find("result");
  return result != response->end() ? *result : Json();
}

bool ClientRequests::deliver(const Json& response) {
  if (!response.is_object()) return false;
  const auto id = response.find("id");
  if (id == response.end() || !id->is_number_integer()) return false;
  const std::lock_guard lock(mutex_);
  const auto entry = waiting_.find(id->get<std::int64_t>());
  // The first response for an id stands; a duplicate does not overwrite it.
  if (entry == waiting_.end() || entry->second.response) return false;
  entry->second.response = response;
  // Callers share one condition variable, so waking just one might pick a caller whose response
  // has not come.
  answered_.notify_all();
  return true;
}

void ClientRequests::close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  answered_.notify_all();
}

} // namespace quorvel::lsp
