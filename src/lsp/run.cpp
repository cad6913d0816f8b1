#include "lsp/run.hpp"

#include "dirs/environment.hpp"
#include "lsp/client_requests.hpp"
#include "lsp/inbox.hpp"
#include "lsp/outbox.hpp"
#include "lsp/server.hpp"
#include "lsp/stdin_source.hpp"

#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace quorvel::lsp {

namespace {

// The reader thread: frames from standard input, responses to the requests that wait for them,
// everything else to the main loop, then the end of the input.
void read_messages(ByteSource& input, ClientRequests& requests, Inbox& inbox) {
  try {
    FrameReader reader(input);
    while (true) {
      auto body = reader.next();
      if (!body) return inbox.push({Incoming::Kind::End, nullptr, body.error()});
      if (!*body) return inbox.push({Incoming::Kind::End, nullptr, {}});
      std::optional<Json> message = parse_body(**body);
      if (!message) {
        inbox.push({Incoming::Kind::NotJson, nullptr, {}});
      } else if (message_kind(*message) == MessageKind::Response) {
        requests.deliver(*message);
      } else {
        inbox.push({Incoming::Kind::Message, std::move(*message), {}});
      }
    }
  } catch (const std::exception& error) {
    inbox.push({Incoming::Kind::End, nullptr, error.what()});
  }
}

tl::expected<void, std::string> serve(Server& server, Outbox& outbox, Inbox& inbox) {
  while (true) {
    Incoming incoming = inbox.pop();
    switch (incoming.kind) {
    case Incoming::Kind::End:
      if (!incoming.error.empty()) return tl::unexpected(std::move(incoming.error));
      return server.input_ended();
    case Incoming::Kind::NotJson:
      outbox.send(error_response(nullptr, error_code::kParseError, "the message is not JSON"));
      break;
    case Incoming::Kind::Message:
      if (auto ended = server.handle(incoming.message)) return *ended;
      break;
    }
  }
}

} // namespace

tl::expected<void, std::string> run() {
  // A client that goes away makes writes fail, not the process die.
  std::signal(SIGPIPE, SIG_IGN);
  auto input = StoppableInput::open(STDIN_FILENO);
  if (!input) return tl::unexpected("cannot set up the input: " + input.error());

  FdOutbox outbox(STDOUT_FILENO);
  ClientRequests requests(outbox);
  Inbox inbox;
  std::thread reader([&] {
    ::pthread_setname_np(::pthread_self(), "quorvel-reader");
    read_messages(**input, requests, inbox);
  });
  tl::expected<void, std::string> ended;
  {
    Server server(outbox, requests, dirs::Environment::of_process());
    try {
      ended = serve(server, outbox, inbox);
    } catch (const std::exception& error) {
      ended = tl::unexpected(std::string(error.what()));
    }
    server.close();
  }
  (*input)->stop();
  reader.join();
  return ended;
}

} // namespace quorvel::lsp
