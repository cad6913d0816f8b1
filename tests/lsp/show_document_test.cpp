// The inverse-search handler without an endpoint: it asks the client through a fake outbox,
// whose answers are routed back as the reader thread would route them.
#include "lsp/show_document.hpp"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::lsp {
namespace {

using namespace std::chrono_literals;

// Records what is sent; for each request, `answer` decides the response (none for no answer),
// which is delivered from another thread as the reader thread would.
class FakeClient : public Outbox {
public:
  std::function<std::optional<Json>(const Json& request)> answer;
  ClientRequests requests{*this};

  ~FakeClient() override {
    for (std::thread& thread : replies_)
      thread.join();
  }
  void send(const Json& message) override {
    const std::lock_guard lock(mutex_);
    sent_.push_back(message);
    if (auto response = answer(message)) {
      replies_.emplace_back([this, reply = std::move(*response)] { requests.deliver(reply); });
    }
  }
  std::vector<Json> sent() {
    const std::lock_guard lock(mutex_);
    return sent_;
  }

private:
  std::mutex mutex_;
  std::vector<Json> sent_;
  std::vector<std::thread> replies_;
};

Json result_of(const Json& request, Json result) {
  return Json{{"jsonrpc", "2.0"}, {"id", request["id"]}, {"result", std::move(result)}};
}

TEST(ShowDocument, TheRequestAndItsParameters) {
  FakeClient client;
  client.answer = [](const Json& request) { return result_of(request, Json{{"success", true}}); };
  const ipc::RevealHandler reveal = reveal_in_editor(client.requests, 5s);
  ASSERT_TRUE(reveal(ipc::Position{"/w/a b/ch\xC3\xA9.tex", 7, 3}));
  ASSERT_TRUE(reveal(ipc::Position{"/w/b.tex", 1, 0}));
  const std::vector<Json> sent = client.sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["jsonrpc"], "2.0");
  EXPECT_EQ(sent[0]["method"], "window/showDocument");
  const Json at{{"line", 6}, {"character", 3}};
  EXPECT_EQ(sent[0]["params"], (Json{{"uri", "file:///w/a%20b/ch%C3%A9.tex"},
                                     {"takeFocus", true},
                                     {"selection", {{"start", at}, {"end", at}}}}));
  EXPECT_EQ(sent[1]["params"]["selection"]["start"], (Json{{"line", 0}, {"character", 0}}));
  EXPECT_NE(sent[0]["id"], sent[1]["id"]);
}

// Only `success: true` is an acceptance; anything else is the same refusal.
TEST(ShowDocument, Refusals) {
  const std::function<std::optional<Json>(const Json&)> answers[] = {
      [](const Json& r) {
        return result_of(r, Json{{"success", false}});
      },
      [](const Json& r) {
        return result_of(r, Json{{"success", "yes"}});
      },
      [](const Json& r) { return result_of(r, nullptr); },
      [](const Json& r) {
        return Json{{"jsonrpc", "2.0"},
                    {"id", r["id"]},
                    {"error", {{"code", -32601}, {"message", "unknown method"}}}};
      },
      // An answer to another request, then none.
      [](const Json& r) {
        return result_of(Json{{"id", r["id"].get<int>() + 1}}, Json{{"success", true}});
      },
      [](const Json&) { return std::nullopt; },
  };
  for (const auto& answer : answers) {
    FakeClient client;
    client.answer = answer;
    const auto shown = reveal_in_editor(client.requests, 200ms)(ipc::Position{"/w/a.tex", 2, 0});
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error(), "the editor did not show /w/a.tex");
  }
}

// Closing the connection wakes a waiting handler at once, and later ones fail without asking.
TEST(ShowDocument, ClosingWakesTheWaitingHandler) {
  FakeClient client;
  std::atomic<bool> asked = false;
  client.answer = [&](const Json&) {
    asked = true;
    return std::nullopt;
  };
  std::optional<tl::expected<void, std::string>> shown;
  std::thread endpoint([&] {
    shown =
        reveal_in_editor(client.requests, std::chrono::hours(1))(ipc::Position{"/w/a.tex", 1, 0});
  });
  while (!asked)
    std::this_thread::yield();
  client.requests.close();
  endpoint.join();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(*shown);
  EXPECT_FALSE(reveal_in_editor(client.requests)(ipc::Position{"/w/b.tex", 1, 0}));
  EXPECT_EQ(client.sent().size(), 1u);
}

// Responses find their callers among several waiting at once, in any order.
TEST(ShowDocument, ConcurrentRequestsGetTheirOwnAnswers) {
  FakeClient client;
  client.answer = [](const Json& request) {
    // Files whose name starts with "y" are shown.
    const std::string uri = request["params"]["uri"];
    return result_of(request, Json{{"success", uri.find("/y") != std::string::npos}});
  };
  const ipc::RevealHandler reveal = reveal_in_editor(client.requests, 5s);
  std::vector<std::thread> threads;
  std::vector<int> results(16, -1);
  for (int i = 0; i < 16; ++i) {
    threads.emplace_back([&, i] {
      const std::string name = (i % 2 == 0 ? "/y" : "/n") + std::to_string(i) + ".tex";
      results[i] = reveal(ipc::Position{name, 1, 0}).has_value() ? 1 : 0;
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(results[i], i % 2 == 0 ? 1 : 0) << i;
}

} // namespace
} // namespace quorvel::lsp
