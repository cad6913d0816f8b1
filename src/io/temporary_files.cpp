#include "io/temporary_files.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <unistd.h>

namespace quorvel::io {

namespace {

// The temporary files that exist right now, for the signal handler. This table is the one piece
// of process-wide mutable state of the writers: a signal handler can reach nothing else. A slot
// holds a directory descriptor and a name inline, so the handler reads no memory that a
// writer may free; it only calls `unlinkat`, which is safe in a handler.
constexpr std::size_t kSlots = 256;
constexpr std::size_t kNameSize = 24;

struct Slot {
  std::atomic<bool> busy{false};
  std::atomic<int> dir_fd{-1};
  char name[kNameSize] = {};
};

std::array<Slot, kSlots> g_slots;

void remove_temporaries_and_die(int signal_number) {
  for (Slot& slot : g_slots) {
    if (slot.busy.load(std::memory_order_acquire)) {
      unlinkat(slot.dir_fd.load(std::memory_order_relaxed), slot.name, 0);
    }
  }
  // End as the signal would have ended the process, so the caller sees 128 + n.
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void install_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_die;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction previous {};
      // A signal that the caller ignores (nohup) stays ignored.
      if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        continue;
      sigaction(signal_number, &action, nullptr);
    }
  });
}

int claim_slot(int dir_fd, const std::string& name) {
  while (true) {
    for (std::size_t i = 0; i < kSlots; ++i) {
      bool expected = false;
      Slot& slot = g_slots[i];
      if (!slot.busy.load(std::memory_order_relaxed) &&
          slot.busy.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        // Filled before the file exists: a signal before then finds nothing to remove.
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.dir_fd.store(dir_fd, std::memory_order_release);
        return static_cast<int>(i);
      }
    }
    // More writers at once than slots: wait for one to finish.
    sched_yield();
  }
}

void free_slot(int index) {
  if (index < 0) return;
  g_slots[static_cast<std::size_t>(index)].busy.store(false, std::memory_order_release);
}

// ".qv" and 12 random letters and digits: short, and not guessable by another user.
std::string random_name() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[12];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy source: the exclusive create still never replaces a file.
    const auto seed =
        static_cast<unsigned long>(getpid()) ^ reinterpret_cast<std::uintptr_t>(&bytes);
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] =
          static_cast<unsigned char>(seed >> (i % 8 * 8)) ^ static_cast<unsigned char>(i * 37);
  }
  std::string name = ".qv";
  for (const unsigned char b : bytes)
    name += kAlphabet[b % (sizeof kAlphabet - 1)];
  return name + ".tmp";
}

} // namespace

TemporaryFile::TemporaryFile(int dir_fd, unsigned mode) : dir_fd_(dir_fd) {
  install_handlers();
  for (int attempt = 0; attempt < 16; ++attempt) {
    name_ = random_name();
    slot_ = claim_slot(dir_fd, name_);
    fd_ = openat(dir_fd, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                 static_cast<mode_t>(mode));
    if (fd_ >= 0) return;
    error_ = errno;
    free_slot(slot_);
    slot_ = -1;
    if (error_ != EEXIST) return;
  }
}

TemporaryFile::~TemporaryFile() {
  close_file();
  if (slot_ >= 0) {
    unlinkat(dir_fd_, name_.c_str(), 0);
    free_slot(slot_);
  }
}

int TemporaryFile::close_file() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

void TemporaryFile::release() {
  free_slot(slot_);
  slot_ = -1;
}

} // namespace quorvel::io
