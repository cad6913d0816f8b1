/*
 * Checks the JSON text of the three IPC messages, answers, requests and advertisements, without
 * any socket. Writers are compared byte for byte, which fixes key order, escaping and the closing
 * line feed, while readers are given reordered, extended and malformed input to show what they
 * tolerate and what they reject.
 */
#include "ipc/messages.hpp"

#include <gtest/gtest.h>

namespace quorvel::ipc {
namespace {

// An empty optional means the line is rejected. Key order, outer spaces, unknown keys and a
// missing reason are tolerated. A missing or non-boolean "accepted", a reason that is neither text
// nor null, a repeated key, a second value or an empty line is not.
TEST(IpcMessages, Answers) {
  const struct {
    const char* line;
    std::optional<InverseSearchResponse> read;
  } cases[] = {
      {"{\"accepted\":true,\"reason\":null}\n", InverseSearchResponse{true, std::nullopt}},
      {"{\"accepted\":false,\"reason\":\"busy\"}\n", InverseSearchResponse{false, "busy"}},
      {" {\"reason\":\"x\",\"accepted\":false,\"extra\":1} \n", InverseSearchResponse{false, "x"}},
      {"{\"accepted\":true}", InverseSearchResponse{true, std::nullopt}},
      {"{\"reason\":null}\n", std::nullopt},
      {"{\"accepted\":1}\n", std::nullopt},
      {"{\"accepted\":true,\"reason\":3}\n", std::nullopt},
      {"{\"accepted\":true,\"accepted\":false}\n", std::nullopt},
      {"{\"accepted\":true} {}\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InverseSearchResponse::from_json(c.line), c.read) << c.line;
  }
  // The reason is written as null even when there is none, although the reader would accept its
  // absence.
  EXPECT_EQ(write_response({true, std::nullopt}), "{\"accepted\":true,\"reason\":null}\n");
  EXPECT_EQ(write_response({false, "outside this server's workspace"}),
            "{\"accepted\":false,\"reason\":\"outside this server's workspace\"}\n");
}

TEST(IpcMessages, Requests) {
  EXPECT_EQ(write_request({"/p/a \"b\".tex", 12, 0, "ab"}).value(),
            "{\"path\":\"/p/a \\\"b\\\".tex\",\"line\":12,\"character\":0,\"token\":\"ab\"}\n");
  // A path that is not UTF-8 is an error of the writer, so no partial line is produced.
  EXPECT_EQ(write_request({"/p/caf\xE9.tex", 1, 0, "ab"}).error(),
            "path contains invalid UTF-8 characters");
  // Written and read back, so both directions have to agree on the field names.
  const auto read = InverseSearchRequest::from_json(*write_request({"/p/a.tex", 4, 5, "t"}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->path, "/p/a.tex");
  EXPECT_EQ(read->line, 4u);
  EXPECT_EQ(read->character, 5u);
  EXPECT_EQ(read->token, "t");
}

TEST(IpcMessages, Advertisements) {
  Advertisement advertisement;
  advertisement.pid = 42;
  advertisement.address = "/run/q/42.sock";
  advertisement.token = "00ff";
  advertisement.roots = {"/p", "/q r"};
  const auto text = write_advertisement(advertisement);
  ASSERT_TRUE(text);
  // Unlike requests and answers, an advertisement has no closing line feed: it is a whole file,
  // not a line in a stream.
  EXPECT_EQ(*text, "{\"pid\":42,\"transport\":\"unix\",\"address\":\"/run/q/42.sock\","
                   "\"token\":\"00ff\",\"roots\":[\"/p\",\"/q r\"]}");
  const auto read = Advertisement::from_json(*text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->pid, 42u);
  EXPECT_EQ(read->transport, Transport::Unix);
  EXPECT_EQ(read->address, "/run/q/42.sock");
  EXPECT_EQ(read->token, "00ff");
  EXPECT_EQ(read->roots, (std::vector<std::string>{"/p", "/q r"}));

  // One bad root is enough to fail the advertisement that was written without trouble above.
  advertisement.roots.push_back("/caf\xE9");
  EXPECT_EQ(write_advertisement(advertisement).error(), "path contains invalid UTF-8 characters");

  // Keys in reverse order, an unknown key and an empty list of roots are all accepted.
  const auto tcp = Advertisement::from_json(
      R"({"roots":[],"token":"t","address":"127.0.0.1:9","transport":"tcp","pid":1,"x":0})");
  ASSERT_TRUE(tcp);
  EXPECT_EQ(tcp->transport, Transport::Tcp);
  // In turn: no roots, an unknown transport, a negative process id, one past 32 bits (4294967296),
  // a root that is not text, a repeated key, and the array form, which requests allow but
  // advertisements do not.
  for (const char* bad : {
           R"({"pid":1,"transport":"unix","address":"a","token":"t"})",
           R"({"pid":1,"transport":"pipe","address":"a","token":"t","roots":[]})",
           R"({"pid":-1,"transport":"unix","address":"a","token":"t","roots":[]})",
           R"({"pid":4294967296,"transport":"unix","address":"a","token":"t","roots":[]})",
           R"({"pid":1,"transport":"unix","address":"a","token":"t","roots":[1]})",
           R"({"pid":1,"pid":2,"transport":"unix","address":"a","token":"t","roots":[]})",
           R"([1,"unix","a","t",[]])",
       }) {
    EXPECT_FALSE(Advertisement::from_json(bad)) << bad;
  }
}

} // namespace
} // namespace quorvel::ipc
