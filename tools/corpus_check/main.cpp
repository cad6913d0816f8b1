// Corpus checker: runs the lexer (and, as they land, the parser and formatter) over every
// LaTeX source below the given directories and checks the invariants that must hold for any
// input. Prints one line per failing file and a summary line; exits 1 on any failure.
//
//   corpus_check [--lex] DIR...
#include <tbb/parallel_for_each.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "declarations/parse_declarations.hpp"
#include "discovery/file_kind.hpp"
#include "parser/lexer.hpp"
#include "unicode/utf8.hpp"

namespace fs = std::filesystem;
using quorvel::discovery::FileKind;

namespace {

struct Input {
  fs::path path;
  FileKind kind;
};

enum class Outcome { Ok, Failed, Skipped };

struct Result {
  Outcome outcome = Outcome::Ok;
  std::string message;
  std::size_t bytes = 0;
  double seconds = 0;
};

std::optional<std::string> read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

void collect(const fs::path& root, std::vector<Input>& out) {
  std::error_code ec;
  if (fs::is_regular_file(root, ec)) {
    if (auto kind = quorvel::discovery::file_kind_from_path(root); kind && *kind != FileKind::Bib)
      out.push_back({root, *kind});
    return;
  }
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
       end;
       it != end; it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    auto kind = quorvel::discovery::file_kind_from_path(it->path());
    if (kind && *kind != FileKind::Bib) out.push_back({it->path(), *kind});
  }
}

// The lexer's tokens must be non-empty and concatenate to the input exactly.
std::optional<std::string> check_lex(const std::string& text, FileKind kind) {
  static const quorvel::declarations::ParseDeclarations kNone;
  auto tokens = quorvel::parser::lexer::lex(text, kNone, quorvel::discovery::at_letter(kind),
                                            quorvel::discovery::is_dtx(kind));
  std::size_t pos = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string_view t = tokens[i].text;
    if (t.empty()) return "empty token " + std::to_string(i) + " at byte " + std::to_string(pos);
    if (text.compare(pos, t.size(), t) != 0) {
      return "token " + std::to_string(i) + " does not match the input at byte " +
             std::to_string(pos);
    }
    pos += t.size();
  }
  if (pos != text.size()) {
    return "tokens end at byte " + std::to_string(pos) + " of " + std::to_string(text.size());
  }
  return std::nullopt;
}

Result check_file(const Input& input) {
  Result r;
  auto text = read_whole(input.path);
  if (!text) {
    r.outcome = Outcome::Failed;
    r.message = "cannot read";
    return r;
  }
  if (!quorvel::unicode::is_valid_utf8(*text)) {
    r.outcome = Outcome::Skipped;
    return r;
  }
  r.bytes = text->size();
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::string> failure = check_lex(*text, input.kind);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failure) {
    r.outcome = Outcome::Failed;
    r.message = "lex: " + *failure;
  }
  return r;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> roots;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--lex") continue;
    if (arg.starts_with("--")) {
      std::fprintf(stderr, "corpus_check: unknown option %s\n", argv[i]);
      return 2;
    }
    roots.emplace_back(argv[i]);
  }
  if (roots.empty()) {
    std::fprintf(stderr, "usage: corpus_check [--lex] DIR...\n");
    return 2;
  }
  std::vector<Input> inputs;
  for (const auto& root : roots) collect(root, inputs);
  std::sort(inputs.begin(), inputs.end(),
            [](const Input& a, const Input& b) { return a.path < b.path; });

  std::vector<Result> results(inputs.size());
  const auto started = std::chrono::steady_clock::now();
  tbb::parallel_for_each(inputs.begin(), inputs.end(), [&](const Input& in) {
    results[&in - inputs.data()] = check_file(in);
  });

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::size_t failures = 0, skipped = 0, bytes = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Result& r = results[i];
    bytes += r.bytes;
    if (r.outcome == Outcome::Skipped) ++skipped;
    if (r.outcome == Outcome::Failed) {
      ++failures;
      std::printf("FAIL %s: %s\n", inputs[i].path.c_str(), r.message.c_str());
    }
  }
  const double mbps = seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0;
  std::printf("%zu files, %zu failures, %zu skipped (not UTF-8), %.1f MB/s\n", inputs.size(),
              failures, skipped, mbps);
  return failures == 0 ? 0 : 1;
}
