/*
 * Picks which texts of a checked file go to disk, names them after the file's stem and writes them
 * one after another. `write_dump_files` creates the directory, takes the list from `dump_contents`
 * and stops at the first failed write, leaving the files written before it. The stem comes from
 * the caller. One `StemAllocator` has to serve the whole run, because its set of used stems is
 * what keeps two inputs from sharing file names.
 */
#include "commands/debug/dump_files.hpp"

#include "commands/write_all.hpp"
#include "unicode/utf8.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorvel::commands::debug {

namespace {

bool kept_in_stem(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

// Creates or replaces one file with exactly the text.
std::optional<std::string> write_file(const std::filesystem::path& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::system_category().message(errno);
  std::string error = write_all(fd, text);
  // An error may surface only at `close`, so it counts as a failed write, but an earlier error
  // from `write_all` is kept because it came first.
  if (close(fd) != 0 && error.empty()) error = std::system_category().message(errno);
  if (!error.empty()) return error;
  return std::nullopt;
}

// The dump files of one file, by name, in the order in which they are written.
std::vector<std::pair<std::string, std::string_view>>
dump_contents(std::string_view stem, const FileChecks& checks, bool dump_passes) {
  // The names are owned, but the texts are views into `checks`, which must outlive the list.
  std::vector<std::pair<std::string, std::string_view>> files;
  const auto add = [&](std::string_view suffix, std::string_view text) {
    files.emplace_back(fmt::format("{}.{}", stem, suffix), text);
  };
  if (checks.losslessness && (dump_passes || checks.has_failure(FailureKind::Losslessness))) {
    add("losslessness.input.txt", checks.losslessness->input);
    add("losslessness.parsed.txt", checks.losslessness->rebuilt);
  }
  if (checks.idempotency && (dump_passes || checks.has_failure(FailureKind::Idempotency))) {
    add("idempotency.input.txt", checks.idempotency->input);
    add("idempotency.once.txt", checks.idempotency->once);
    add("idempotency.twice.txt", checks.idempotency->twice);
  }
  // `dump_passes` has no say here: the perturbed input is written only next to a trivia failure.
  if (checks.perturbed_input &&
      (checks.has_failure(FailureKind::Trivia) || checks.has_failure(FailureKind::TriviaStrict))) {
    add("trivia.perturbed-input.txt", *checks.perturbed_input);
  }
  // Both sides are written even when one is empty, so a format error gives a
  // "format-error.left.txt" with the message and a "format-error.right.txt" as well.
  for (const CheckFailure& failure : checks.failures) {
    const std::string_view kind = failure_kind_name(failure.kind);
    add(fmt::format("{}.left.txt", kind), failure.left);
    add(fmt::format("{}.right.txt", kind), failure.right);
  }
  return files;
}

} // namespace

std::string artifact_stem(std::string_view path) {
  std::string stem;
  stem.reserve(path.size());
  for (std::size_t pos = 0; pos < path.size();) {
    const auto c = static_cast<unsigned char>(path[pos]);
    if (kept_in_stem(c)) {
      stem += static_cast<char>(c);
      ++pos;
      continue;
    }
    stem += '_';
    // Steps over the whole character, not one byte, so a two-byte "é" in "é.tex" gives "_.tex".
    pos += unicode::decode_at(path, pos).length;
  }
  return stem;
}

std::string StemAllocator::stem_for(std::string_view path) {
  const std::string base = artifact_stem(path);
  std::string stem = base;
  // Each candidate is looked up, not just the base: "a/b.tex" after "a_b.tex" becomes "a_b.tex-2",
  // or "a_b.tex-3" if an input's own name already took that stem.
  for (std::size_t n = 2; used_.contains(stem); ++n)
    stem = fmt::format("{}-{}", base, n);
  used_.insert(stem);
  return stem;
}

std::optional<std::string> write_dump_files(const std::filesystem::path& directory,
                                            std::string_view stem, const FileChecks& checks,
                                            bool dump_passes) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return error.message();
  for (const auto& [name, text] : dump_contents(stem, checks, dump_passes)) {
    if (auto failed = write_file(directory / name, text)) return failed;
  }
  return std::nullopt;
}

} // namespace quorvel::commands::debug
