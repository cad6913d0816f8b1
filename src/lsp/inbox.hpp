#pragma once

#include "lsp/messages.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace quorvel::lsp {

// What the reader thread hands to the main loop, in the order it was read.
struct Incoming {
  enum class Kind {
    Message, // a request or notification
    NotJson, // a body that is not JSON: answered with a parse error
    End,     // the end of the input; `error` says why when it was not a clean end
  };
  Kind kind = Kind::Message;
  Json message;
  std::string error;
};

// A queue from the reader thread to the main loop.
class Inbox {
public:
  void push(Incoming incoming);
  // Waits for the next item.
  Incoming pop();

private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Incoming> items_;
};

} // namespace quorvel::lsp
