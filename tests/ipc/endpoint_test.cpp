/*
 * Runs ipc::Endpoint and ipc::inverse_search against each other over Unix sockets in a scratch
 * directory. An open endpoint keeps a socket and a JSON advertisement there; the client reads the
 * advertisements, chooses servers by their roots, sends one JSON request and reads one JSON
 * answer. Recorder takes the place of the editor behind an endpoint, RawConnection that of an odd
 * client, and hand-written advertisements that of odd servers. The tests then compare the client's
 * result, the positions recorded and the files still in the directory. The recorder has to outlive
 * its endpoint, whose thread calls into it.
 */
#include "discovery/temp_tree.hpp"
#include "ipc/inverse_search.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

// Compared in full with the client's error, so a change to the client's wording has to be made
// here too.
const std::string kNoServer =
    "no quorvel language server is listening for inverse search (is your editor running one, and "
    "does it support window/showDocument?)";

// The path appears in the message just as the caller gave it, with any ".." still in it.
std::string not_in_workspace(const fs::path& file) {
  return "no listening quorvel language server has " + file.string() + " in its workspace";
}

// The positions that reached a handler, in order; the handler runs on the endpoint's thread.
class Recorder {
public:
  // Without a refusal the handler accepts each position; with one it turns each down for that
  // reason. An empty string is still a refusal, unlike std::nullopt.
  explicit Recorder(std::optional<std::string> refusal = std::nullopt)
      : refusal_(std::move(refusal)) {}

  // The returned handler holds a plain pointer to this object. Tests declare the recorder before
  // the endpoint, so that the endpoint is destroyed first.
  ipc::RevealHandler handler() {
    return [this](const ipc::Position& position) -> tl::expected<void, std::string> {
      const std::lock_guard lock(mutex_);
      // Recorded before the refusal is considered, so seen() also counts the positions that were
      // turned down.
      seen_.push_back(position);
      if (refusal_) return tl::unexpected(*refusal_);
      return {};
    };
  }

  // Returns a copy made under the lock, because the endpoint's thread may append while the test is
  // reading.
  std::vector<ipc::Position> seen() const {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<ipc::Position> seen_;
  std::optional<std::string> refusal_;
};

std::vector<std::string> endpoint_entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Iteration order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> with_extension(const fs::path& dir, std::string_view extension) {
  std::vector<std::string> names;
  for (const auto& name : endpoint_entries(dir)) {
    // The extension is compared with its dot, as in ".json".
    if (fs::path(name).extension() == extension) names.push_back(name);
  }
  return names;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  // Does not follow links, so the mode is that of the entry itself. A missing entry gives 0, which
  // matches none of the modes the tests expect.
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// A raw connection to an endpoint's socket, for requests that the client would never send.
class RawConnection {
public:
  // A failed connection does not throw; it leaves the object unconnected, so tests ask connected()
  // before they rely on it.
  explicit RawConnection(const fs::path& socket_path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and its last byte is never written, so the path stays terminated; a
    // longer path would be cut short.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      // Marks the descriptor as gone, so that the destructor does not close it a second time.
      fd_ = -1;
    }
    // Bounds each wait in receive_all(), so an endpoint that never closes the connection makes the
    // test fail rather than hang.
    timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  // A copy would close the same descriptor twice.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool connected() const { return fd_ >= 0; }

  // Sends the text; false when the endpoint closed the connection meanwhile.
  bool send(std::string_view text) const {
    while (!text.empty()) {
      // The flag turns a write to a closed connection into an error return; without it the signal
      // SIGPIPE would end the whole test program. A call may also take only part of the text,
      // hence the loop.
      const ssize_t sent = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Closes only the sending half: the endpoint sees the end of the input, and its answer can still
  // be read.
  void finish_sending() const { ::shutdown(fd_, SHUT_WR); }

  // Everything the endpoint writes until it closes the connection (or the 10-second guard
  // against a hanging test passes: then "<no end>" follows).
  std::string receive_all() const {
    std::string out;
    char buffer[4096];
    while (true) {
      // Zero is an orderly close. A time-out comes back as a negative result with an errno other
      // than ECONNRESET, and so gets the "<no end>" mark.
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got == 0) return out;
      if (got < 0 && errno == EINTR) continue;
      // Closing with unread input resets the connection: that ends it too.
      if (got < 0) return errno == ECONNRESET ? out : out + "<no end>";
      out.append(buffer, static_cast<std::size_t>(got));
    }
  }

private:
  int fd_ = -1;
};

class InverseSearch : public ::testing::Test {
protected:
  InverseSearch() {
    // The "ipc" directory is deliberately not made here: opening an endpoint creates it, and some
    // tests need it to be missing or to have a mode of their own.
    tree.mkdir("ws/sub");
    tree.write("ws/sub/a.tex", "x");
  }

  fs::path dir() const { return tree.path("ipc"); }
  fs::path ws() const { return tree.path("ws"); }

  ipc::Endpoint open(Recorder& recorder, std::vector<fs::path> roots) const {
    auto endpoint = ipc::Endpoint::open(dir(), std::move(roots), recorder.handler());
    // An endpoint that cannot open ends the test with its own reason, so callers need no check.
    // Tests that expect a failure call ipc::Endpoint::open directly.
    if (!endpoint) throw std::runtime_error(endpoint.error());
    return std::move(*endpoint);
  }

  // Gives an empty path unless there is exactly one socket, so it is of use only while a single
  // endpoint is open and no other socket has been added.
  fs::path only_socket() const {
    const auto sockets = with_extension(dir(), ".sock");
    return sockets.size() == 1 ? dir() / sockets.front() : fs::path();
  }

  // As a fixture member it outlives the locals of a test body, so endpoints can still remove their
  // files from the directory when they are destroyed.
  TempTree tree;
};

TEST_F(InverseSearch, HandsThePositionToTheServerAndItsAnswerBack) {
  Recorder recorder;
  const ipc::Endpoint endpoint = open(recorder, {ws()});
  const fs::path file = ws() / "sub/a.tex";
  EXPECT_TRUE(ipc::inverse_search(dir(), {file, 7, 3}));
  const auto seen = recorder.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].file, file);
  EXPECT_EQ(seen[0].line, 7u);
  EXPECT_EQ(seen[0].character, 3u);

  Recorder refusing("the editor is busy");
  const ipc::Endpoint other = open(refusing, {ws() / "sub"});
  const auto refused = ipc::inverse_search(dir(), {file, 1, 0});
  // The most specific workspace is asked first; its refusal does not stop the search, and the
  // other server takes the position.
  EXPECT_TRUE(refused) << refused.error();
  EXPECT_EQ(refusing.seen().size(), 1u);
  // Two positions: the one from the first search, and the one passed on after the refusal.
  EXPECT_EQ(recorder.seen().size(), 2u);
}

TEST_F(InverseSearch, ARefusalIsTheError) {
  // The refusal given to the handler, and the text the caller should see. The literal with "2J" is
  // split in two because a hexadecimal escape takes in every hex digit that follows, so the 2
  // would otherwise join \x9B.
  const struct {
    std::string refusal;
    std::string shown;
  } cases[] = {
      {"the editor is busy", "the editor is busy"},
      // Control characters from the server never reach the user's terminal.
      {"cannot show \x1b[31mthat\x1b[0m\nnow", "cannot show  [31mthat [0m now"},
      {"caf\xC3\xA9 \xC2\x9B"
       "2J",
       "caf\xC3\xA9  2J"},
      {"", "the language server refused the position"},
      // A long refusal is cut for the terminal, never inside a character.
      {std::string(1023, 'x') + "\xC3\xA9" + std::string(9000, 'y'), std::string(1023, 'x')},
  };
  for (const auto& c : cases) {
    Recorder refusing(c.refusal);
    // Opened anew for each case and destroyed at the end of it, so that just one advertisement
    // exists at a time.
    const ipc::Endpoint endpoint = open(refusing, {ws()});
    const auto result = ipc::inverse_search(dir(), {ws() / "sub/a.tex", 2, 0});
    ASSERT_FALSE(result);
    // Each control character becomes one space: the escape after "show " leaves two spaces in a
    // row, and the two-byte U+009B also gives a single space. In the long case the two-byte
    // character would fill bytes 1024 and 1025; it is dropped whole and 1023 bytes remain.
    EXPECT_EQ(result.error(), c.shown);
    // A server that refuses is alive: its advertisement stays.
    EXPECT_EQ(with_extension(dir(), ".json").size(), 1u);
  }
}

TEST_F(InverseSearch, AdvertisesPrivatelyAndCleansUp) {
  {
    Recorder recorder;
    // The relative root is accepted without an error but does not show up among the advertised
    // roots checked below.
    const ipc::Endpoint endpoint = open(recorder, {ws(), "relative/root"});
    EXPECT_EQ(mode_of(dir()), 0700u);
    const auto advertisements = with_extension(dir(), ".json");
    ASSERT_EQ(advertisements.size(), 1u);
    const fs::path advertisement = dir() / advertisements.front();
    EXPECT_EQ(mode_of(advertisement), 0600u);
    EXPECT_EQ(mode_of(only_socket()), 0600u);
    const auto json = nlohmann::json::parse(slurp(advertisement));
    EXPECT_EQ(json.at("pid"), ::getpid());
    // The advertisement names the socket by its bare file name, to be looked up in the same
    // directory.
    EXPECT_EQ(json.at("socket"), only_socket().filename().string());
    EXPECT_EQ(json.at("roots"), nlohmann::json::array({ws().string()}));
    // Nothing else: no temporary file is left beside them.
    EXPECT_EQ(endpoint_entries(dir()).size(), 2u);
  }
  // Leaving the block destroyed the endpoint, which takes both of its files with it; the directory
  // itself stays, or listing it would throw.
  EXPECT_EQ(endpoint_entries(dir()), std::vector<std::string>{});
  EXPECT_EQ(ipc::inverse_search(dir(), {ws() / "sub/a.tex", 1, 0}).error(), kNoServer);
}

TEST_F(InverseSearch, MovedEndpointKeepsAnswering) {
  Recorder recorder;
  std::optional<ipc::Endpoint> holder = open(recorder, {ws()});
  ipc::Endpoint moved = std::move(*holder);
  // Destroys the moved-from endpoint before the search. If it still owned the socket or the
  // advertisement, this would remove them and the search would find no server.
  holder.reset();
  EXPECT_TRUE(ipc::inverse_search(dir(), {ws() / "sub/a.tex", 1, 0}));
  EXPECT_EQ(recorder.seen().size(), 1u);
}

TEST_F(InverseSearch, FilesOutsideTheWorkspace) {
  Recorder recorder;
  // The root is "sub", and "subway" next to it begins with the same letters, so a comparison of
  // plain strings would wrongly match.
  const ipc::Endpoint endpoint = open(recorder, {ws() / "sub"});
  tree.write("ws/subway/b.tex");
  // A folder holds a file only at a component boundary; "." and ".." count by their names.
  for (const fs::path& file : {ws() / "subway/b.tex", ws() / "sub/../subway/b.tex",
                               fs::path("ws/sub/a.tex"), ws() / "sub"}) {
    const auto result = ipc::inverse_search(dir(), {file, 1, 0});
    // The root folder counts as inside itself, so this one path is accepted; it is also the single
    // position recorded when the loop is done.
    if (file == ws() / "sub") {
      EXPECT_TRUE(result) << "the folder itself";
      continue;
    }
    ASSERT_FALSE(result) << file;
    EXPECT_EQ(result.error(), not_in_workspace(file));
  }
  EXPECT_EQ(recorder.seen().size(), 1u);

  // The endpoint checks for itself, whatever a client sends.
  RawConnection raw(only_socket());
  ASSERT_TRUE(raw.connected());
  // This path starts with the root's own components, so it is outside only once ".." has been
  // applied. It goes over a raw connection because the client would turn it down before sending.
  const std::string outside = (ws() / "sub/../subway/b.tex").string();
  raw.send(nlohmann::json{{"file", outside}, {"line", 1}, {"character", 0}}.dump() + "\n");
  // The JSON library keeps members sorted by name, so dump() puts "accepted" before "reason" and
  // the answer can be compared byte for byte.
  const nlohmann::json refusal = {
      {"accepted", false}, {"reason", outside + " is outside this language server's workspace"}};
  EXPECT_EQ(raw.receive_all(), refusal.dump() + "\n");
  EXPECT_EQ(recorder.seen().size(), 1u);
}

TEST_F(InverseSearch, DirectoriesWithoutServers) {
  const fs::path file = ws() / "sub/a.tex";
  // Missing or empty: nobody listens.
  EXPECT_EQ(ipc::inverse_search(dir(), {file, 1, 0}).error(), kNoServer);
  tree.mkdir("ipc");
  EXPECT_EQ(ipc::inverse_search(dir(), {file, 1, 0}).error(), kNoServer);
  // Not a directory: the system's reason.
  tree.write("plain");
  EXPECT_EQ(ipc::inverse_search(tree.path("plain"), {file, 1, 0}).error(),
            "could not read the IPC directory: Not a directory");
}

TEST_F(InverseSearch, StaleAndForeignAdvertisements) {
  tree.mkdir("ipc");
  // Opening an endpoint here later requires a directory that is private to the user, whatever the
  // umask gave it.
  fs::permissions(dir(), fs::perms::owner_all, fs::perm_options::replace);
  const fs::path file = ws() / "sub/a.tex";
  // The mode is set explicitly because it decides whether the client will use an advertisement at
  // all.
  const auto advertise = [&](const std::string& name, const nlohmann::json& json, fs::perms mode) {
    tree.write("ipc/" + name, json.dump());
    fs::permissions(dir() / name, mode, fs::perm_options::replace);
  };
  const auto owner_rw = fs::perms::owner_read | fs::perms::owner_write;
  const nlohmann::json roots = nlohmann::json::array({ws().string()});
  // A server that is gone: its socket file is left, but nobody listens on it.
  {
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (dir() / "1-gone.sock").c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket file and closing the descriptor does not remove it, so what is
    // left is a file that refuses connections.
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(left);
  }
  advertise("1-gone.json",
            {{"pid", 1}, {"transport", "unix"}, {"socket", "1-gone.sock"}, {"roots", roots}},
            owner_rw);
  // Here not even the socket file exists, which is a different connection failure from the one
  // above.
  advertise("2-nosocket.json",
            {{"pid", 2}, {"transport", "unix"}, {"socket", "2-none.sock"}, {"roots", roots}},
            owner_rw);
  // Not trusted, so neither used nor removed: readable by others, or naming a path.
  advertise("3-open.json",
            {{"pid", 3}, {"transport", "unix"}, {"socket", "3.sock"}, {"roots", roots}},
            owner_rw | fs::perms::group_read | fs::perms::others_read);
  advertise("4-path.json",
            {{"pid", 4}, {"transport", "unix"}, {"socket", "../4.sock"}, {"roots", roots}},
            owner_rw);
  // Lacks the socket and the roots, so it cannot be used as an advertisement.
  advertise("5-broken.json", {{"pid", 5}}, owner_rw);
  tree.write("ipc/6-notes.txt", "x");

  // The search itself removes the two stale advertisements and the dead socket. None of these
  // entries counts as a listening server, so the error is this one and not the one about the
  // workspace.
  EXPECT_EQ(ipc::inverse_search(dir(), {file, 1, 0}).error(), kNoServer);
  const std::vector<std::string> kept{"3-open.json", "4-path.json", "5-broken.json", "6-notes.txt"};
  EXPECT_EQ(endpoint_entries(dir()), kept);

  // Stale advertisements do not hide a live server.
  advertise("2-nosocket.json",
            {{"pid", 2}, {"transport", "unix"}, {"socket", "2-none.sock"}, {"roots", roots}},
            owner_rw);
  // The stale advertisement had to be written again because the first search deleted it. It has
  // the same root as the live server, and its absence at the end shows that this search dealt with
  // it too.
  Recorder recorder;
  const ipc::Endpoint endpoint = open(recorder, {ws()});
  EXPECT_TRUE(ipc::inverse_search(dir(), {file, 4, 0}));
  EXPECT_EQ(recorder.seen().size(), 1u);
  EXPECT_FALSE(fs::exists(dir() / "2-nosocket.json"));
}

TEST_F(InverseSearch, ServersOfOtherWorkspacesOnly) {
  Recorder recorder;
  // A server is listening but holds another folder, so the error names the file instead of saying
  // that nobody listens.
  const ipc::Endpoint endpoint = open(recorder, {tree.path("elsewhere")});
  const fs::path file = ws() / "sub/a.tex";
  EXPECT_EQ(ipc::inverse_search(dir(), {file, 1, 0}).error(), not_in_workspace(file));
  // A file name that is not UTF-8 cannot travel, so no server holds it.
  const fs::path odd = ws() / "caf\xE9.tex";
  // The byte E9 followed by a dot is not valid UTF-8, and JSON text has to be. This second
  // endpoint does have the file's folder as its root, so the encoding alone is the reason for the
  // error.
  Recorder holder;
  const ipc::Endpoint holding = open(holder, {ws()});
  EXPECT_EQ(ipc::inverse_search(dir(), {odd, 1, 0}).error(), not_in_workspace(odd));
  EXPECT_EQ(recorder.seen().size() + holder.seen().size(), 0u);
}

TEST_F(InverseSearch, RefusesUnsafeDirectories) {
  // Gives "opened" on success, otherwise the error. The endpoint is destroyed on return, so it
  // leaves no files behind for the checks that follow.
  const auto refusal = [&](const fs::path& at) {
    Recorder recorder;
    const auto endpoint = ipc::Endpoint::open(at, {ws()}, recorder.handler());
    return endpoint ? std::string("opened") : endpoint.error();
  };
  tree.mkdir("open");
  // Owner 0700 plus group read and execute 0050 makes the 0750 quoted in the message.
  fs::permissions(tree.path("open"),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                  fs::perm_options::replace);
  EXPECT_EQ(refusal(tree.path("open")),
            "the IPC directory " + tree.path("open").string() +
                " is open to other users (mode 0750); make it private (mode 0700)");
  tree.mkdir("private");
  fs::permissions(tree.path("private"), fs::perms::owner_all, fs::perm_options::replace);
  // The link leads to a directory that would be accepted by itself, so only the link can be the
  // cause of the refusal.
  tree.symlink("private", "link");
  EXPECT_EQ(refusal(tree.path("link")),
            "the IPC directory " + tree.path("link").string() + " is a symbolic link");
  // With a trailing slash the system resolves the link even in calls that normally do not follow
  // one, so this spelling needs a case of its own. The message keeps the slash.
  EXPECT_EQ(refusal(tree.path("link").string() + "/"),
            "the IPC directory " + tree.path("link").string() + "/ is a symbolic link");
  // Nothing was created through the link either.
  EXPECT_TRUE(endpoint_entries(tree.path("private")).empty());
  tree.write("file");
  EXPECT_EQ(refusal(tree.path("file")),
            "the IPC directory " + tree.path("file").string() + " is not a directory");
  // Missing directories on the way are made, private to the user.
  EXPECT_EQ(refusal(tree.path("new/nested")), "opened");
  EXPECT_EQ(mode_of(tree.path("new")), 0700u);
  EXPECT_EQ(mode_of(tree.path("new/nested")), 0700u);

  // A socket path must fit a socket address: 107 bytes.
  const std::string stem = std::to_string(::getpid()) + "-00000000.sock";
  const std::size_t base = tree.root().string().size() + 1;
  const auto named = [&](std::size_t length) { return tree.path(std::string(length, 'd')); };
  // Root with its slash, directory name, slash and socket name must add up to 107. With a base of
  // 21 and a socket name of 18, the directory name may have 67 characters: 21 + 67 + 1 + 18 = 107.
  const std::size_t fits = 107 - base - 1 - stem.size();
  EXPECT_EQ(refusal(named(fits)), "opened");
  const fs::path too_long = named(fits + 1);
  // Only the start is compared, since the end of the socket's name is not known here.
  EXPECT_EQ(refusal(too_long).find("the socket path " + too_long.string() + "/"), 0u);
  EXPECT_NE(refusal(too_long).find(" is 108 bytes, over the 107-byte limit of a Unix socket; "
                                   "choose a shorter IPC directory"),
            std::string::npos)
      << refusal(too_long);
  // The refusal leaves no files, but the directory has been made by then, or listing it would
  // throw.
  EXPECT_TRUE(endpoint_entries(too_long).empty());
}

// Runs `body` in a child process as the unprivileged user "nobody" and returns its exit
// status; -1 when the child could not be made.
template <class Body>
int as_other_user(Body body) {
  // The child leaves through _exit, so it never runs the test framework's code or the destructor
  // that belongs to the parent's directory tree. The body's result has to fit an exit status, 0 to
  // 255.
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::alarm(10);
    // The group goes first, because after giving up root the process may no longer change it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  // A child ended by its alarm did not exit normally, so a hang is reported as -1 too.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Cuts a path that does not fit and keeps it terminated, as RawConnection does.
sockaddr_un socket_address(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// Another user never hands a position to an endpoint, nor answers this user's client, even
// where the directory lets it reach the socket. Needs the power to act as another user.
TEST_F(InverseSearch, SameUserOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Recorder recorder;
  const ipc::Endpoint endpoint = open(recorder, {ws()});
  const fs::path file = ws() / "sub/a.tex";
  // Opened to everyone only after the endpoint is running, because opening one refuses such a
  // directory. With the file modes out of the way, only the endpoint's own check of the user can
  // stop the child.
  fs::permissions(tree.root(), fs::perms::all, fs::perm_options::replace);
  fs::permissions(dir(), fs::perms::all, fs::perm_options::replace);
  fs::permissions(only_socket(), fs::perms::all, fs::perm_options::replace);
  const sockaddr_un server = socket_address(only_socket());
  const std::string request =
      nlohmann::json{{"file", file.string()}, {"line", 1}, {"character", 0}}.dump() + "\n";
  // 0: cut off without an answer; 1: answered; 2: could not connect.
  const int cut_off = as_other_user([&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) return 2;
    // The result is ignored because the endpoint may already have closed the connection; what can
    // be read afterwards decides.
    [[maybe_unused]] const ssize_t sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char byte = 0;
    return ::recv(fd, &byte, 1, 0) > 0 ? 1 : 0;
  });
  EXPECT_EQ(cut_off, 0);
  EXPECT_TRUE(recorder.seen().empty());

  // A socket of another user's behind an advertisement of this user's.
  const fs::path foreign = dir() / "foreign.sock";
  const sockaddr_un impostor = socket_address(foreign);
  int ready[2];
  // The child writes a byte once it is listening, and the parent waits for it, so the search
  // cannot run before the socket exists.
  ASSERT_EQ(::pipe(ready), 0);
  // Forked directly rather than through as_other_user(), which waits for the child to finish: here
  // the parent has to run the search while the child is listening.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates a file as the other user, which works because the directory is still open to
    // everyone at this point.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&impostor), sizeof impostor) != 0 ||
        ::listen(fd, 4) != 0) {
      ::_exit(101);
    }
    [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
    const int connection = ::accept(fd, nullptr, nullptr);
    const char answer[] = "{\"accepted\":true,\"reason\":null}\n";
    // Answers before reading anything, so a client that skipped the check of the user would take
    // this acceptance as real and the real server would record nothing.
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
  // Made private again, but only after the child has created its socket there.
  fs::permissions(dir(), fs::perms::owner_all, fs::perm_options::replace);
  tree.write("ipc/0-foreign.json", nlohmann::json{{"pid", 1},
                                                  {"transport", "unix"},
                                                  {"socket", "foreign.sock"},
                                                  {"roots", {(ws() / "sub").string()}}}
                                       .dump());
  // Without the private mode the advertisement would be ignored, and the test would pass without
  // the client ever trying this socket.
  fs::permissions(dir() / "0-foreign.json", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  // The impostor's workspace is the more specific one, but only the real server is asked.
  EXPECT_TRUE(ipc::inverse_search(dir(), {file, 3, 0}));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Status 0 also proves that the client did connect: without a connection the child would stay in
  // accept until its alarm killed it, and that is not a normal exit.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(recorder.seen().size(), 1u);
}

// A server that takes the connection but never answers is passed over after the client's
// time-out; it is alive, so its advertisement stays.
TEST_F(InverseSearch, AServerThatDoesNotAnswer) {
  Recorder recorder;
  const ipc::Endpoint endpoint = open(recorder, {ws()});
  const int mute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = socket_address(dir() / "mute.sock");
  ASSERT_EQ(::bind(mute, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Nobody calls accept, but the system completes connections into the backlog, so the client
  // connects and then waits for an answer that never comes.
  ASSERT_EQ(::listen(mute, 4), 0);
  // The root is deeper than the real server's, so this socket is asked first and the search has to
  // go through the time-out.
  tree.write("ipc/0-mute.json", nlohmann::json{{"pid", 1},
                                               {"transport", "unix"},
                                               {"socket", "mute.sock"},
                                               {"roots", {(ws() / "sub").string()}}}
                                    .dump());
  fs::permissions(dir() / "0-mute.json", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  EXPECT_TRUE(ipc::inverse_search(dir(), {ws() / "sub/a.tex", 8, 0}));
  EXPECT_EQ(recorder.seen().size(), 1u);
  EXPECT_TRUE(fs::exists(dir() / "0-mute.json"));
  ::close(mute);
}

TEST_F(InverseSearch, BadRequestsDoNotHoldUpOthers) {
  Recorder recorder;
  const ipc::Endpoint endpoint = open(recorder, {ws()});
  const fs::path file = ws() / "sub/a.tex";

  // All three connections are open at once, and the silent one stays so during the search below.
  RawConnection silent(only_socket());
  RawConnection oversized(only_socket());
  RawConnection malformed(only_socket());
  ASSERT_TRUE(silent.connected() && oversized.connected() && malformed.connected());
  // Past the bound the endpoint stops reading and closes the connection unanswered.
  oversized.send(std::string(70'000, 'x'));
  // Well-formed JSON with a negative line number, so it gets an answer, unlike the oversized
  // request.
  malformed.send("{\"file\": \"" + file.string() + "\", \"line\": -1, \"character\": 0}\n");
  EXPECT_TRUE(ipc::inverse_search(dir(), {file, 5, 0}));
  EXPECT_EQ(oversized.receive_all(), "");
  EXPECT_EQ(malformed.receive_all(),
            "{\"accepted\":false,\"reason\":\"malformed inverse-search request\"}\n");
  // The silent client is cut off after its time; meanwhile the others were served.
  EXPECT_EQ(silent.receive_all(), "");
  EXPECT_TRUE(ipc::inverse_search(dir(), {file, 6, 0}));
  ASSERT_EQ(recorder.seen().size(), 2u);
  EXPECT_EQ(recorder.seen()[1].line, 6u);
}

TEST_F(InverseSearch, RequestsAreReadWhole) {
  Recorder recorder;
  const ipc::Endpoint endpoint = open(recorder, {ws()});
  const std::string file = (ws() / "sub/a.tex").string();
  const std::string refused =
      "{\"accepted\":false,\"reason\":\"malformed inverse-search request\"}\n";
  // Only the first case is accepted: unknown members are ignored, and 4294967295 is the largest
  // 32-bit unsigned number. One more is refused, and so are a repeated member, a fraction, a
  // missing member, an array, a byte that is not UTF-8 and plain text.
  const struct {
    std::string request;
    std::string answer;
  } cases[] = {
      // Another member, another order, a long line and no line feed before the end.
      {"{\"viewer\": \"" + std::string(20'000, 'v') +
           "\", \"character\": 9, \"line\": 4294967295, \"file\": \"" + file + "\"}",
       "{\"accepted\":true,\"reason\":null}\n"},
      {"{\"file\": \"" + file + "\", \"line\": 1, \"line\": 2, \"character\": 0}\n", refused},
      {"{\"file\": \"" + file + "\", \"line\": 4294967296, \"character\": 0}\n", refused},
      {"{\"file\": \"" + file + "\", \"line\": 1.5, \"character\": 0}\n", refused},
      {"{\"file\": \"" + file + "\", \"line\": 1}\n", refused},
      {"[\"" + file + "\", 1, 0]\n", refused},
      {"{\"file\": \"caf\xE9\", \"line\": 1, \"character\": 0}\n", refused},
      {"not json\n", refused},
  };
  for (const auto& c : cases) {
    RawConnection raw(only_socket());
    ASSERT_TRUE(raw.connected());
    raw.send(c.request);
    // The first request has no line feed, so the end of the input is what completes it.
    raw.finish_sending();
    // The first request is over 20,000 bytes long, so a failure message shows only its beginning.
    EXPECT_EQ(raw.receive_all(), c.answer) << c.request.substr(0, 80);
  }
  ASSERT_EQ(recorder.seen().size(), 1u);
  EXPECT_EQ(recorder.seen()[0].line, 4294967295u);
  EXPECT_EQ(recorder.seen()[0].character, 9u);
}

} // namespace
} // namespace quorvel::testing
