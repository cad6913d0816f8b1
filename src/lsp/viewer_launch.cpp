#include "lsp/viewer_launch.hpp"

#include "log/log.hpp"
#include "lsp/forward_search_pdf.hpp"
#include "text/lossy_utf8.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace quorvel::lsp::forward_search {

namespace {

constexpr std::string_view kTarget = "quorvel::lsp::forward_search";

// Linux keeps at most 15 bytes of a thread's name, so the name is cut there.
constexpr const char* kReaperName = "quorvel-viewer-reap";

std::string path_argument_text(const std::filesystem::path& path) {
  std::string shown = text::lossy_utf8(path.native());
  if (shown.starts_with('-')) shown.insert(0, "./");
  return shown;
}

class SpawnSetup {
public:
  SpawnSetup() {
    actions_ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    attributes_ok_ = ::posix_spawnattr_init(&attributes_) == 0;
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    if (actions_ok_) ::posix_spawn_file_actions_destroy(&actions_);
    if (attributes_ok_) ::posix_spawnattr_destroy(&attributes_);
  }

  // Standard streams on the null device, no other descriptor of the server inherited, and the
  // signals as a fresh program expects them (the server ignores SIGPIPE and its threads may
  // block signals; both would otherwise pass to the viewer). The error number, else 0.
  int prepare() {
    if (!actions_ok_ || !attributes_ok_) return ENOMEM;
    if (int e = ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0))
      return e;
    if (int e = ::posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0))
      return e;
    if (int e = ::posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0))
      return e;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (int e = ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3)) return e;
#endif
    sigset_t empty;
    sigset_t defaults;
    sigemptyset(&empty);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if (int e = ::posix_spawnattr_setsigmask(&attributes_, &empty)) return e;
    if (int e = ::posix_spawnattr_setsigdefault(&attributes_, &defaults)) return e;
    return ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  const posix_spawn_file_actions_t* actions() const {
    return &actions_;
  }
  const posix_spawnattr_t* attributes() const {
    return &attributes_;
  }

private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
  bool actions_ok_ = false;
  bool attributes_ok_ = false;
};

std::string system_text(int error) {
  return std::system_category().message(error);
}

// Starts the program; its process id, or the error number.
std::pair<pid_t, int> spawn(const std::string& executable, std::vector<std::string> argv_text) {
  SpawnSetup setup;
  if (const int error = setup.prepare(); error != 0) return {0, error};
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  for (std::string& arg : argv_text)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // An executable without "/" is looked up on `PATH`, one with "/" is taken as it stands.
  const int error = ::posix_spawnp(&pid, executable.c_str(), setup.actions(), setup.attributes(),
                                   argv.data(), environ);
  return {pid, error};
}

} // namespace

LaunchContext launch_context(const std::filesystem::path& document,
                             const std::filesystem::path& pdf, std::uint32_t line) {
  return LaunchContext{path_argument_text(document), path_argument_text(pdf), line};
}

void reaper_main(pid_t pid) {
  ::pthread_setname_np(::pthread_self(), std::string(kReaperName).substr(0, 15).c_str());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

LaunchStatus launch_viewer(const std::string& executable, const std::vector<std::string>& args,
                           const LaunchContext& context) {
  std::vector<std::string> argv;
  argv.reserve(args.size() + 1);
  argv.push_back(executable);
  for (const std::string& arg : args) {
    argv.push_back(expand_arg(arg, context.document, context.pdf, context.line));
  }
  // An executable name with a zero byte would be cut short by the system: refuse it instead of
  // starting another program.
  const auto [pid, error] = executable.find('\0') == std::string::npos
                                ? spawn(executable, std::move(argv))
                                : std::pair<pid_t, int>{0, EINVAL};
  if (error != 0) {
    log::error(kTarget, fmt::format("forward search: failed to launch `{}`: {}", executable,
                                    system_text(error)));
    return LaunchStatus::Failed;
  }
  try {
    std::thread(reaper_main, pid).detach();
  } catch (const std::system_error&) {
    log::warn(kTarget,
              fmt::format("forward search: could not spawn a reaper for `{}`", executable));
  }
  return LaunchStatus::Started;
}

} // namespace quorvel::lsp::forward_search
