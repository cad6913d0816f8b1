/*
 * Tests the listener against real sockets and directories: what it puts on disk, which requests it
 * passes on, and how it ends. Each test works in its own temporary tree, with the IPC directory
 * beside a workspace. The disk tests look at directory entries, modes and error texts, while the
 * request tests connect as raw clients and compare both the bytes that come back and the requests
 * that reached the callback.
 */
#include "ipc/ipc_fixture.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace quorvel::testing {
namespace {

class InverseSearchListener : public ::testing::Test {
protected:
  InverseSearchListener() { tree.mkdir("ws/sub"); }

  // Not created by the fixture, so most tests also rely on the listener making it.
  fs::path dir() const { return tree.path("ipc"); }
  fs::path ws() const { return tree.path("ws"); }

  // A well-formed request line with fixed position 3:4, so that tests vary only the token and the
  // path.
  std::string request(std::string_view token, std::string_view path = "/ws/a.tex") const {
    return nlohmann::json{{"path", path}, {"line", 3}, {"character", 4}, {"token", token}}.dump() +
           "\n";
  }

  TempTree tree;
};

TEST_F(InverseSearchListener, AdvertisesPrivatelyAndCleansUp) {
  // A directory that exists already is made private.
  tree.mkdir("ipc");
  fs::permissions(dir(), fs::perms::all, fs::perm_options::replace);
  {
    // Lives in an inner scope so that the check after it sees the directory once both listeners
    // are destroyed.
    const auto listener = ipc::listen(dir(), {ws(), ws() / "sub"});
    ASSERT_TRUE(listener);
    EXPECT_EQ(mode_of(dir()), 0700u);
    const auto advertisements = with_extension(dir(), ".json");
    const auto sockets = with_extension(dir(), ".sock");
    ASSERT_EQ(advertisements.size(), 1u);
    ASSERT_EQ(sockets.size(), 1u);
    // One advertisement and one socket are all there is: no temporary file stays behind.
    EXPECT_EQ(entries(dir()).size(), 2u);
    EXPECT_EQ(listener->advertisement_path(), dir() / advertisements[0]);
    EXPECT_EQ(listener->address(), (dir() / sockets[0]).string());
    EXPECT_EQ(mode_of(listener->advertisement_path()), 0600u);
    // Both names begin with the process id.
    EXPECT_EQ(advertisements[0].rfind(std::to_string(::getpid()) + "-", 0), 0u);
    EXPECT_TRUE(std::regex_match(listener->token(), std::regex("[0-9a-f]{32}")));

    // The ordered type keeps the keys as listed, where plain json would sort them, so the file can
    // be compared byte for byte.
    const nlohmann::ordered_json expected = {{"pid", ::getpid()},
                                             {"transport", "unix"},
                                             {"address", listener->address()},
                                             {"token", listener->token()},
                                             {"roots", {ws().string(), (ws() / "sub").string()}}};
    EXPECT_EQ(slurp(listener->advertisement_path()), expected.dump());

    // Every server start makes a new token.
    const auto second = ipc::listen(dir(), {ws()});
    ASSERT_TRUE(second);
    EXPECT_NE(second->token(), listener->token());
    // Two files per listener: the second shares the directory without removing or replacing the
    // first one's pair.
    EXPECT_EQ(entries(dir()).size(), 4u);
  }
  EXPECT_EQ(entries(dir()), std::vector<std::string>{});
}

TEST_F(InverseSearchListener, DirectoriesItCannotUse) {
  tree.mkdir("private");
  tree.symlink("private", "link");
  tree.write("file");
  // A link to a directory, the same link with a trailing slash (which path lookup would follow to
  // its target), a regular file, and a path below a regular file.
  for (const fs::path& at : {tree.path("link"), fs::path(tree.path("link").string() + "/"),
                             tree.path("file"), tree.path("file/below")}) {
    const auto opened = ipc::open_listener(at, {ws()});
    ASSERT_FALSE(opened) << at;
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(opened.error().rfind(
                  "inverse search: cannot use the IPC directory " + at.string() + ": ", 0),
              0u)
        << opened.error();
    EXPECT_FALSE(ipc::listen(at, {ws()}));
  }
  // Nothing was created through the link in the directory it points to.
  EXPECT_TRUE(entries(tree.path("private")).empty());
  // Missing directories on the way are made, private to the user.
  EXPECT_TRUE(ipc::listen(tree.path("new/nested"), {ws()}));
  EXPECT_EQ(mode_of(tree.path("new")), 0700u);
  EXPECT_EQ(mode_of(tree.path("new/nested")), 0700u);
}

TEST_F(InverseSearchListener, TheSocketPathMustFit104Bytes) {
  // Only the length matters here: the zeros hold the place of the eight characters that follow the
  // process id.
  const std::string name = std::to_string(::getpid()) + "-00000000.sock";
  const std::size_t base = tree.root().string().size() + 1;
  const auto named = [&](std::size_t length) { return tree.path(std::string(length, 'd')); };
  // Solves for the directory name that makes the whole path exactly 104 bytes. With a 20-byte root
  // and a 4-digit process id, base is 21 and the socket name 18, so fits is 104 - 21 - 1 - 18 =
  // 64. One more character gives the 105 bytes named in the error below.
  const std::size_t fits = 104 - base - 1 - name.size();
  EXPECT_TRUE(ipc::listen(named(fits), {ws()}));
  const fs::path too_long = named(fits + 1);
  const auto opened = ipc::open_listener(too_long, {ws()});
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().rfind("inverse search: cannot bind a socket: the socket path " +
                                     too_long.string() + "/",
                                 0),
            0u)
      << opened.error();
  EXPECT_NE(opened.error().find(" is 105 bytes, over the 104-byte limit for a Unix socket; set "
                                "`forwardSearch.ipcDir` to a shorter directory"),
            std::string::npos)
      << opened.error();
  // The length is refused after the directory is made, since entries() would throw if it were
  // missing, but no file is left in it.
  EXPECT_TRUE(entries(too_long).empty());
}

TEST_F(InverseSearchListener, ARootThatIsNotUtf8LeavesNothingBehind) {
  // The byte E9 opens a multi-byte sequence that never continues, so this root cannot be written
  // as JSON text. The valid root before it does not save the advertisement.
  const auto opened = ipc::open_listener(dir(), {ws(), ws() / "caf\xE9"});
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "");
  EXPECT_TRUE(entries(dir()).empty());
}

TEST_F(InverseSearchListener, HandsRequestsWithItsTokenToTheMainLoop) {
  std::vector<ipc::InverseSearchRequest> received;
  const TestServer server(dir(), {ws()}, [&](const ipc::InverseSearchRequest& r) {
    return r.line == 7 ? std::optional<std::string>("outside this server's workspace")
                       : std::nullopt;
  });
  const std::string token = server.listener().token();
  const std::string path = (ws() / "a.tex").string();
  const std::string accepted = "{\"accepted\":true,\"reason\":null}\n";
  // The line number must fit 32 unsigned bits: 4294967295 is accepted and 4294967296 is dropped. A
  // request may also be an array in the order path, line, character, token, with exactly four
  // elements. Repeated keys, a fraction, a wrong type, invalid UTF-8 or text after the JSON value
  // close the connection without an answer.
  const struct {
    std::string request;
    std::string answer; // empty: closed without an answer
  } cases[] = {
      {request(token, path), accepted},
      // Another member, another order, a line longer than the read buffer, no line feed.
      {"{\"viewer\": \"" + std::string(20'000, 'v') +
           "\", \"character\": 9, \"line\": 4294967295, \"token\": \"" + token +
           "\", \"path\": \"" + path + "\"}",
       accepted},
      {"[\"" + path + "\", 2, 0, \"" + token + "\"]\n", accepted},
      {" {\"path\":\"" + path + "\",\"line\":7,\"character\":0,\"token\":\"" + token + "\"} \n",
       "{\"accepted\":false,\"reason\":\"outside this server's workspace\"}\n"},
      // Bad tokens.
      {request(""), ""},
      {request(token.substr(1)), ""},
      {request(token + "0"), ""},
      {"{\"path\":\"" + path + "\",\"line\":1,\"character\":0}\n", ""},
      // Bad requests.
      {"{\"path\":\"" + path + "\",\"line\":1,\"line\":2,\"character\":0,\"token\":\"" + token +
           "\"}\n",
       ""},
      {"{\"path\":\"" + path + "\",\"line\":4294967296,\"character\":0,\"token\":\"" + token +
           "\"}\n",
       ""},
      {"{\"path\":\"" + path + "\",\"line\":-1,\"character\":0,\"token\":\"" + token + "\"}\n", ""},
      {"{\"path\":\"" + path + "\",\"line\":1.5,\"character\":0,\"token\":\"" + token + "\"}\n",
       ""},
      {"{\"path\":7,\"line\":1,\"character\":0,\"token\":\"" + token + "\"}\n", ""},
      {"[\"" + path + "\", 1, 0]\n", ""},
      {"[\"" + path + "\", 1, 0, \"" + token + "\", 5]\n", ""},
      {"{\"path\":\"caf\xE9\",\"line\":1,\"character\":0,\"token\":\"" + token + "\"}\n", ""},
      {"{\"path\":\"" + path + "\",\"line\":1,\"character\":0,\"token\":\"" + token + "\"} x\n",
       ""},
      {"not json\n", ""},
      {"\n", ""},
  };
  // One connection at a time, each read to its end, so seen() keeps the order of the table.
  for (const auto& c : cases) {
    RawConnection raw(server.listener().address());
    ASSERT_TRUE(raw.connected());
    raw.send(c.request);
    // The second case has no line feed, so the end of the input is what completes its request.
    raw.finish_sending();
    EXPECT_EQ(raw.receive_all(), c.answer) << c.request.substr(0, 100);
  }
  const auto seen = server.seen();
  // The three accepted requests and the one refused for its line. Those with a bad token or a bad
  // form never reached the callback.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].path, path);
  EXPECT_EQ(seen[0].line, 3u);
  EXPECT_EQ(seen[0].character, 4u);
  EXPECT_EQ(seen[1].line, 4294967295u);
  EXPECT_EQ(seen[1].character, 9u);
  // Taken from the array form, whose second element is the line.
  EXPECT_EQ(seen[2].line, 2u);
}

TEST_F(InverseSearchListener, SlowAndOversizedClientsDoNotHoldUpOthers) {
  const TestServer server(dir(), {ws()});
  const std::string address = server.listener().address();
  // Both idle clients connect before the one that sends a proper request, so a listener that
  // served connections strictly in turn would keep that one waiting.
  RawConnection silent(address);
  RawConnection oversized(address);
  ASSERT_TRUE(silent.connected() && oversized.connected());
  // Past the bound the listener stops reading and closes the connection unanswered.
  oversized.send(std::string(70'000, 'x'));
  {
    RawConnection raw(address);
    raw.send(request(server.listener().token()));
    EXPECT_EQ(raw.receive_all(), "{\"accepted\":true,\"reason\":null}\n");
  }
  // Neither result may end in "<no end>": the listener itself has to close both connections within
  // the ten-second limit of the raw client.
  EXPECT_EQ(oversized.receive_all(), "");
  // The silent client is cut off after its time.
  EXPECT_EQ(silent.receive_all(), "");
  EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(InverseSearchListener, EndsWhenStoppedOrWhenTheQueueCloses) {
  // The same listener serves two threads in turn, showing that it outlives a thread whose callback
  // returned false.
  auto listener = ipc::listen(dir(), {ws()});
  ASSERT_TRUE(listener);
  // The queue is closed: the request is dropped unanswered and the thread ends.
  std::thread closed(ipc::listener_main, listener,
                     [](ipc::InverseSearchRequest, ipc::Connection) { return false; });
  {
    RawConnection raw(listener->address());
    raw.send(request(listener->token()));
    EXPECT_EQ(raw.receive_all(), "");
  }
  closed.join();

  // Stopped while it waits for a connection.
  std::thread waiting(ipc::listener_main, listener,
                      [](ipc::InverseSearchRequest, ipc::Connection) { return true; });
  // Nothing waits for the thread to reach its wait, so the stop may come first; the join has to
  // return either way.
  ipc::stop_listener(*listener);
  waiting.join();
  // A stopped listener hands out nothing more.
  EXPECT_FALSE(ipc::next_request(*listener));
  // Stopping leaves the socket and the advertisement in place. They go when the last shared
  // pointer does, which is the reset below, as both threads have been joined and hold no copy.
  EXPECT_EQ(entries(dir()).size(), 2u);
  listener.reset();
  EXPECT_TRUE(entries(dir()).empty());

  // Answering without a connection writes nothing and does not fail.
  ipc::respond(ipc::Connection(), ipc::InverseSearchResponse{true, std::nullopt});
}

} // namespace
} // namespace quorvel::testing
