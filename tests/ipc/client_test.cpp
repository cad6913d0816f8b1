#include "ipc/ipc_fixture.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace quorvel::testing {
namespace {

using Kind = ipc::InverseSearchError::Kind;

const std::string kNoServer =
    "no quorvel language server is listening for inverse search (is your editor running one, and "
    "does it support window/showDocument?)";

class InverseSearchClient : public ::testing::Test {
protected:
  InverseSearchClient() {
    tree.mkdir("ws/sub");
    tree.write("ws/sub/a.tex", "x");
  }

  fs::path dir() const { return tree.path("ipc"); }
  fs::path ws() const { return tree.path("ws"); }
  fs::path file() const { return ws() / "sub/a.tex"; }

  static TestServer::Decide declining() {
    return [](const ipc::InverseSearchRequest&) { return std::optional<std::string>("busy"); };
  }

  // An advertisement of the user's own for a socket at `address`.
  void advertise_at(const std::string& name, const fs::path& address,
                    std::string transport = "unix", std::string token = "0") const {
    advertise(dir() / name, {{"pid", 1},
                             {"transport", transport},
                             {"address", address.string()},
                             {"token", token},
                             {"roots", {(ws() / "sub").string()}}});
  }

  TempTree tree;
};

TEST_F(InverseSearchClient, TheMostSpecificServerIsAskedFirst) {
  const TestServer outer(dir(), {ws()});
  const TestServer inner(dir(), {tree.path("elsewhere"), ws() / "sub"}, declining());
  const TestServer unrelated(dir(), {tree.path("elsewhere")});
  EXPECT_TRUE(ipc::inverse_search(dir(), {file(), 7, 3}));
  // The inner server declined; the outer one took it; the unrelated one was not needed.
  ASSERT_EQ(inner.seen().size(), 1u);
  ASSERT_EQ(outer.seen().size(), 1u);
  EXPECT_TRUE(unrelated.seen().empty());
  const auto request = outer.seen()[0];
  EXPECT_EQ(request.path, file().string());
  EXPECT_EQ(request.line, 7u);
  EXPECT_EQ(request.character, 3u);
  EXPECT_EQ(request.token, outer.listener().token());
  // A server that declines is alive: its advertisement stays.
  EXPECT_EQ(with_extension(dir(), ".json").size(), 3u);
}

TEST_F(InverseSearchClient, ServersWithoutTheFileInTheirWorkspaceAreAskedLast) {
  // A server can take a file that is open in its editor though outside its roots.
  const TestServer open_elsewhere(dir(), {tree.path("elsewhere")});
  const TestServer declining_holder(dir(), {ws()}, declining());
  EXPECT_TRUE(ipc::inverse_search(dir(), {file(), 1, 0}));
  EXPECT_EQ(declining_holder.seen().size(), 1u);
  EXPECT_EQ(open_elsewhere.seen().size(), 1u);
}

TEST_F(InverseSearchClient, NoServerTakesIt) {
  const TestServer first(dir(), {ws()}, declining());
  const TestServer second(dir(), {tree.path("elsewhere")}, declining());
  const auto result = ipc::inverse_search(dir(), {file(), 1, 0});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Kind::NotInWorkspace);
  EXPECT_EQ(result.error().message(),
            "no listening quorvel language server has " + file().string() + " in its workspace");
  EXPECT_EQ(first.seen().size() + second.seen().size(), 2u);
  EXPECT_EQ(with_extension(dir(), ".json").size(), 2u);

  // A path that is not UTF-8 cannot travel: no server is asked, no advertisement removed.
  const fs::path odd = ws() / "caf\xE9.tex";
  const auto refused = ipc::inverse_search(dir(), {odd, 1, 0});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, Kind::NotInWorkspace);
  EXPECT_EQ(first.seen().size() + second.seen().size(), 2u);
  EXPECT_EQ(with_extension(dir(), ".json").size(), 2u);
}

TEST_F(InverseSearchClient, DirectoriesWithoutServers) {
  // Missing or empty: nobody listens.
  EXPECT_EQ(ipc::inverse_search(dir(), {file(), 1, 0}).error().message(), kNoServer);
  tree.mkdir("ipc");
  EXPECT_EQ(ipc::inverse_search(dir(), {file(), 1, 0}).error().kind, Kind::NoServer);
  // Not a directory: the system's reason.
  tree.write("plain");
  EXPECT_EQ(ipc::inverse_search(tree.path("plain"), {file(), 1, 0}).error().message(),
            "could not read the IPC directory: Not a directory");
}

TEST_F(InverseSearchClient, StaleAndUntrustedAdvertisements) {
  tree.mkdir("ipc");
  fs::permissions(dir(), fs::perms::owner_all, fs::perm_options::replace);
  // A server that is gone: its socket file is left, but nobody listens on it.
  {
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = socket_address(dir() / "1-gone.sock");
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(left);
  }
  advertise_at("1-gone.json", dir() / "1-gone.sock");
  advertise_at("2-nosocket.json", dir() / "2-none.sock");
  advertise_at("3-tcp.json", "127.0.0.1:9", "tcp");
  // Not trusted or not one, so neither used nor removed.
  advertise_at("4-open.json", dir() / "4.sock");
  fs::permissions(dir() / "4-open.json", fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::add);
  advertise(dir() / "5-broken.json", {{"pid", 5}});
  advertise(dir() / "6-other-transport.json", {{"pid", 6},
                                               {"transport", "pipe"},
                                               {"address", "x"},
                                               {"token", "0"},
                                               {"roots", nlohmann::json::array()}});
  tree.write("ipc/7-notes.txt", "x");
  const std::vector<std::string> kept{"4-open.json", "5-broken.json", "6-other-transport.json",
                                      "7-notes.txt"};

  const auto result = ipc::inverse_search(dir(), {file(), 1, 0});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Kind::NotInWorkspace);
  EXPECT_EQ(entries(dir()), kept);

  // Stale advertisements do not hide a live server.
  advertise_at("2-nosocket.json", dir() / "2-none.sock");
  const TestServer server(dir(), {ws()});
  EXPECT_TRUE(ipc::inverse_search(dir(), {file(), 4, 0}));
  EXPECT_EQ(server.seen().size(), 1u);
  EXPECT_FALSE(fs::exists(dir() / "2-nosocket.json"));
}

TEST_F(InverseSearchClient, AServerThatRejectsTheTokenLosesItsAdvertisement) {
  const TestServer server(dir(), {ws()});
  advertise_at("0-wrong-token.json", server.listener().address(), "unix", "not-the-token");
  EXPECT_TRUE(ipc::inverse_search(dir(), {file(), 1, 0}));
  EXPECT_EQ(server.seen().size(), 1u);
  EXPECT_FALSE(fs::exists(dir() / "0-wrong-token.json"));
}

// A server that takes the connection but never answers is passed over after the client's
// time-out; it is alive, so its advertisement stays.
TEST_F(InverseSearchClient, AServerThatDoesNotAnswer) {
  const TestServer server(dir(), {ws()});
  const int mute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = socket_address(dir() / "mute.sock");
  ASSERT_EQ(::bind(mute, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(mute, 4), 0);
  advertise_at("0-mute.json", dir() / "mute.sock");
  EXPECT_TRUE(ipc::inverse_search(dir(), {file(), 8, 0}));
  EXPECT_EQ(server.seen().size(), 1u);
  EXPECT_TRUE(fs::exists(dir() / "0-mute.json"));
  ::close(mute);
}

// Runs in a child process as the unprivileged user "nobody"; a socket of that user's behind an
// advertisement of this user's is never handed the token or the position.
TEST_F(InverseSearchClient, OnlyServersOfTheSameUserAreAsked) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const TestServer server(dir(), {ws()});
  fs::permissions(tree.root(), fs::perms::all, fs::perm_options::replace);
  fs::permissions(dir(), fs::perms::all, fs::perm_options::replace);
  const fs::path foreign = dir() / "foreign.sock";
  const sockaddr_un impostor = socket_address(foreign);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&impostor), sizeof impostor) != 0 ||
        ::listen(fd, 4) != 0) {
      ::_exit(101);
    }
    [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
    const int connection = ::accept(fd, nullptr, nullptr);
    const char answer[] = "{\"accepted\":true,\"reason\":null}\n";
    [[maybe_unused]] const ssize_t sent =
        ::send(connection, answer, sizeof answer - 1, MSG_NOSIGNAL);
    char byte = 0;
    // 0: the client sent nothing; 1: it sent its request.
    ::_exit(::recv(connection, &byte, 1, 0) > 0 ? 1 : 0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  fs::permissions(dir(), fs::perms::owner_all, fs::perm_options::replace);
  advertise_at("0-foreign.json", foreign);
  // The impostor's workspace is the more specific one, but only the real server is asked.
  EXPECT_TRUE(ipc::inverse_search(dir(), {file(), 3, 0}));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(server.seen().size(), 1u);
}

} // namespace
} // namespace quorvel::testing
