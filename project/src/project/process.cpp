/*
 * Finds a helper program on a search path and runs it, collecting what it writes to standard
 * output. run makes a pipe, lists the child's redirections in a SpawnActions, spawns the child,
 * reads until the pipe closes and only then waits for the exit status. The calling thread is
 * blocked for all of that, with no time limit. Failures come back as an empty optional.
 */
#include "project/process.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvel::project::process {

namespace {

constexpr std::size_t kMaxOutput = 1u << 20;

// Owns a set of spawn file actions. They are destroyed only when their initialisation succeeded,
// and copying is ruled out because two owners would destroy the same set twice.
class SpawnActions {
public:
  SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() {
    if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

// Resetting the descriptor to -1 makes a second call harmless, where closing the same number twice
// could hit a file opened in between.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

} // namespace

std::optional<std::string> find_program(std::string_view name, std::string_view path_list) {
  // A name with a separator could lead out of the directory it is appended to.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::size_t at = 0;
  while (at <= path_list.size()) {
    std::size_t colon = path_list.find(':', at);
    if (colon == std::string_view::npos) colon = path_list.size();
    const std::string_view entry = path_list.substr(at, colon - at);
    at = colon + 1;
    if (entry.empty() || entry.front() != '/') continue;
    std::string candidate(entry);
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    struct stat info {};
    // The check for a regular file is needed because a directory that may be searched also passes
    // the X_OK test.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::string> find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  return find_program(name, path ? std::string_view(path) : std::string_view{});
}

std::optional<std::string> run(const std::string& program, const std::vector<std::string>& args,
                               std::optional<std::string> directory) {
  int pipe_fds[2] = {-1, -1};
  // Close-on-exec keeps both pipe ends out of the program started; the copy that adddup2 puts on
  // descriptor 1 does not carry the flag and stays open.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  int read_end = pipe_fds[0];
  int write_end = pipe_fds[1];
  SpawnActions actions;
  bool ready =
      actions.ok() &&
      ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0) == 0 &&
      ::posix_spawn_file_actions_adddup2(actions.get(), write_end, 1) == 0 &&
      ::posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0) == 0;
  if (ready && directory && !directory->empty()) {
    ready = ::posix_spawn_file_actions_addchdir_np(actions.get(), directory->c_str()) == 0;
  }
  if (!ready) {
    close_fd(read_end);
    close_fd(write_end);
    return std::nullopt;
  }
  std::vector<std::string> argv_text;
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into `argv_text`, which must not change or go away before the spawn. The
  // list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& arg : argv_text)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  // While the parent holds a write end, the read loop would never see the end of the output.
  close_fd(write_end);
  if (spawned != 0) {
    close_fd(read_end);
    return std::nullopt;
  }
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(read_end, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Keep reading past the cap so that the program never blocks on a full pipe.
    if (output.size() < kMaxOutput) {
      // With 1048000 bytes kept and 4096 read, only the 576 that reach the cap are added.
      output.append(buffer, std::min(static_cast<std::size_t>(got), kMaxOutput - output.size()));
    }
  }
  close_fd(read_end);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  // A program ended by a signal counts as failed, and its output is dropped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

} // namespace quorvel::project::process
