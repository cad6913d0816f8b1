#include "lsp/run.hpp"

#include "dirs/environment.hpp"
#include "lsp/client_requests.hpp"
#include "lsp/main_loop.hpp"
#include "lsp/outbox.hpp"
#include "lsp/stdin_source.hpp"

#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace quorvel::lsp {

namespace {

// The reader thread: frames from standard input, responses to the requests that wait for them,
// everything else to the main loop, then the end of the input.
void read_messages(ByteSource& input, ClientRequests& requests, Channel<MainEvent>& events) {
  const auto push = [&](Incoming incoming) { events.send(MainEvent(std::move(incoming))); };
  try {
    FrameReader reader(input);
    while (true) {
      auto body = reader.next();
      if (!body) return push({Incoming::Kind::End, nullptr, body.error()});
      if (!*body) return push({Incoming::Kind::End, nullptr, {}});
      std::optional<Json> message = parse_body(**body);
      if (!message) {
        push({Incoming::Kind::NotJson, nullptr, {}});
      } else if (message_kind(*message) == MessageKind::Response) {
        // Answers to the server's own requests: those a thread waits for are handed over,
        // the others dropped.
        requests.deliver(*message);
      } else {
        push({Incoming::Kind::Message, std::move(*message), {}});
      }
    }
  } catch (const std::exception& error) {
    push({Incoming::Kind::End, nullptr, error.what()});
  }
}

// Waits for the client's `initialize` and answers it. Before it requests are refused and
// notifications dropped; `exit` or the end of the input is an error.
tl::expected<std::pair<Json, text::PositionEncoding>, std::string>
handshake(Outbox& outbox, Channel<MainEvent>& events) {
  while (auto event = events.receive()) {
    Incoming* incoming = std::get_if<Incoming>(&*event);
    if (incoming == nullptr) continue;
    switch (incoming->kind) {
    case Incoming::Kind::End:
      return tl::unexpected(incoming->error.empty() ? "the input ended before initialize"
                                                    : std::move(incoming->error));
    case Incoming::Kind::NotJson:
      outbox.send(error_response(nullptr, error_code::kParseError, "the message is not JSON"));
      continue;
    case Incoming::Kind::Message:
      break;
    }
    const Json& message = incoming->message;
    const MessageKind kind = message_kind(message);
    const Json id = valid_id(message);
    if (kind == MessageKind::Invalid || (kind == MessageKind::Request && id.is_null())) {
      outbox.send(error_response(id, error_code::kInvalidRequest, "not a valid request"));
      continue;
    }
    const std::string method = message["method"].get<std::string>();
    if (kind == MessageKind::Notification) {
      if (method == "exit")
        return tl::unexpected(std::string("the client sent exit before initialize"));
      continue;
    }
    if (method != "initialize") {
      outbox.send(
          error_response(id, error_code::kServerNotInitialized, "the server is not initialized"));
      continue;
    }
    const Json params = message.contains("params") ? message["params"] : Json();
    const text::PositionEncoding encoding = choose_position_encoding(params);
    outbox.send(response(id, initialize_result(params, encoding)));
    return std::pair{params, encoding};
  }
  return tl::unexpected(std::string("the input ended before initialize"));
}

} // namespace

tl::expected<void, std::string> run() {
  // A client that goes away makes writes fail, not the process die.
  std::signal(SIGPIPE, SIG_IGN);
  auto input = StoppableInput::open(STDIN_FILENO);
  if (!input) return tl::unexpected("cannot set up the input: " + input.error());

  FdOutbox outbox(STDOUT_FILENO);
  ClientRequests requests(outbox);
  Channel<MainEvent> events;
  std::thread reader([&] {
    ::pthread_setname_np(::pthread_self(), "quorvel-reader");
    read_messages(**input, requests, events);
  });
  tl::expected<void, std::string> ended;
  try {
    auto started = handshake(outbox, events);
    if (!started) {
      ended = tl::unexpected(std::move(started.error()));
    } else {
      ended = main_loop(outbox, requests, events, started->first, started->second,
                        dirs::Environment::of_process());
    }
  } catch (const std::exception& error) {
    ended = tl::unexpected(std::string(error.what()));
  }
  requests.close();
  (*input)->stop();
  reader.join();
  return ended;
}

} // namespace quorvel::lsp
