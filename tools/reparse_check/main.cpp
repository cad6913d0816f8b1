// Differential check of the incremental reparse over real documents. Prints one FAIL line per
// edit whose reparse differs from a full parse, and a summary; exits 1 on any mismatch.
//
//   reparse_check [--edits N] [--seed S] [--max-edits K] [--threads T] DIR-OR-FILE...
//   reparse_check --typing [--no-verify] [--min-accepted PERCENT] DIR-OR-FILE...
//   reparse_check [--dump DIR] ...       (writes the text and edits of each failing step)
//   reparse_check --replay TEXT EDITS    (replays one dumped step)
//
// Edits mode (the default): per file, N random edit steps (each of 1 to K edits, default 1 to
// 3) on the evolving document (back to the original text every 64 steps), each applied through
// the reparse and compared with a full parse under the declarations the document's own
// two-pass parse found. The summary gives the steps per strategy and the decline rate.
//
// Typing mode: types each file from empty to full, one character at a time at the end of the
// text, reparsing after every keystroke (a full parse when the reparse declines), and reports
// how many keystrokes were accepted, per strategy, among those that fall in ordinary prose
// (words, spaces and line breaks of a paragraph, outside math) and among all; with
// --min-accepted, fails when the share of accepted prose keystrokes is lower.
#include "corpus_files.hpp"
#include "differential.hpp"
#include "document/two_pass.hpp"
#include "edits.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <tbb/global_control.h>
#include <tbb/parallel_for_each.h>
#include <vector>

namespace fs = std::filesystem;
using quorvel::corpus::Input;
using quorvel::discovery::FileKind;
using quorvel::parser::reparse::ReparseStrategy;
using namespace quorvel::reparse_check;

namespace {

struct Tally {
  std::array<std::size_t, 4> accepted{};
  std::size_t declined = 0;
  std::size_t mismatches = 0;
  std::size_t steps() const {
    std::size_t n = declined + mismatches;
    for (std::size_t a : accepted)
      n += a;
    return n;
  }
  void add(const Tally& o) {
    for (std::size_t i = 0; i < accepted.size(); ++i)
      accepted[i] += o.accepted[i];
    declined += o.declined;
    mismatches += o.mismatches;
  }
  void count(const Step& s) {
    if (s.verdict == Verdict::Declined) ++declined;
    if (s.verdict == Verdict::Mismatch) ++mismatches;
    if (s.verdict == Verdict::Accepted) ++accepted[static_cast<std::size_t>(s.strategy)];
  }
};

struct Options {
  std::string dump; // folder for the texts and edits of failing steps
  std::size_t edits = 100;
  std::uint64_t seed = 1;
  int max_edits = 3;
  bool typing = false;
  bool verify = true;
  std::size_t threads = 0;  // 0: as many as the machine has
  double min_accepted = -1; // typing: the least share of prose keystrokes to accept, in %
};

struct FileResult {
  Tally all;
  Tally prose;
  std::vector<std::string> failures;
  bool skipped = false;
};

bool at_letter_for(FileKind kind) {
  return quorvel::discovery::at_letter(kind);
}

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

std::string describe_edits(std::span<const quorvel::parser::Edit> edits) {
  std::string out;
  for (const auto& e : edits)
    out += " [" + std::to_string(e.start) + "," + std::to_string(e.end) + ")->" + quote(e.insert);
  return out;
}

// Writes the text before a failing step and its edits (one per line: start, end and the inserted
// bytes in hexadecimal) for `--replay`.
void dump_failure(const std::string& folder, const Input& input, std::size_t step,
                  const std::string& before, std::span<const quorvel::parser::Edit> edits) {
  const std::string stem = folder + "/" + input.path.stem().string() + "-" + std::to_string(step);
  if (FILE* f = std::fopen((stem + input.path.extension().string()).c_str(), "wb")) {
    std::fwrite(before.data(), 1, before.size(), f);
    std::fclose(f);
  }
  if (FILE* f = std::fopen((stem + ".edits").c_str(), "w")) {
    for (const auto& e : edits) {
      std::fprintf(f, "%zu %zu ", e.start, e.end);
      for (unsigned char c : e.insert)
        std::fprintf(f, "%02x", c);
      std::fprintf(f, "\n");
    }
    std::fclose(f);
  }
}

// Replays dumped edits on a dumped text and prints the outcome.
int replay(const fs::path& text_path, const fs::path& edits_path) {
  const auto text = quorvel::corpus::read_whole(text_path);
  const auto edits_text = quorvel::corpus::read_whole(edits_path);
  if (!text || !edits_text) {
    std::fprintf(stderr, "reparse_check: cannot read the replay files\n");
    return 2;
  }
  std::vector<quorvel::parser::Edit> edits;
  std::size_t line_start = 0;
  while (line_start < edits_text->size()) {
    const std::size_t nl = edits_text->find('\n', line_start);
    const std::string line = edits_text->substr(line_start, nl - line_start);
    line_start = nl == std::string::npos ? edits_text->size() : nl + 1;
    quorvel::parser::Edit e;
    char hex[1 << 16] = {};
    if (std::sscanf(line.c_str(), "%zu %zu %65535s", &e.start, &e.end, hex) < 2) continue;
    for (std::size_t k = 0; hex[k] && hex[k + 1]; k += 2)
      e.insert += static_cast<char>(std::stoi(std::string(hex + k, 2), nullptr, 16));
    edits.push_back(std::move(e));
  }
  const FileKind kind = quorvel::discovery::file_kind_from_path(text_path).value_or(FileKind::Tex);
  const bool dtx = kind == FileKind::Dtx;
  const bool at_letter = at_letter_for(kind);
  const auto two_pass = quorvel::document::two_pass_parse(
      *text, quorvel::declarations::ResolvedDeclarations{},
      quorvel::parser::ParseFlags{.at_letter = at_letter, .dtx = dtx});
  const Differential differential(two_pass.declarations, at_letter, dtx);
  DocumentState document = differential.open(*text);
  const Step step = differential.apply(document, edits);
  std::printf("%s%s (%s) %s\n",
              step.verdict == Verdict::Accepted   ? "accepted"
              : step.verdict == Verdict::Declined ? "declined"
                                                  : "MISMATCH",
              describe_edits(edits).c_str(), strategy_name(step.strategy), step.detail.c_str());
  return step.verdict == Verdict::Mismatch ? 1 : 0;
}

FileResult run_edits(const std::string& text, const Input& input, const Options& options) {
  FileResult result;
  const bool dtx = input.kind == FileKind::Dtx;
  const bool at_letter = at_letter_for(input.kind);
  const auto two_pass = quorvel::document::two_pass_parse(
      text, quorvel::declarations::ResolvedDeclarations{},
      quorvel::parser::ParseFlags{.at_letter = at_letter, .dtx = dtx});
  const Differential differential(two_pass.declarations, at_letter, dtx);
  Random random(options.seed ^ std::hash<std::string>{}(input.path.string()));
  DocumentState document = differential.open(text);
  for (std::size_t i = 0; i < options.edits; ++i) {
    if (i % 64 == 63) document = differential.open(text);
    const std::string before = document.text;
    const std::vector<quorvel::parser::Edit> edits =
        random_edits(document.text, random, options.max_edits);
    const Step step = differential.apply(document, edits, options.verify);
    result.all.count(step);
    if (step.verdict == Verdict::Mismatch) {
      if (!options.dump.empty()) dump_failure(options.dump, input, i, before, edits);
      result.failures.push_back("step " + std::to_string(i) + " (" + strategy_name(step.strategy) +
                                "):" + describe_edits(edits) + ": " + step.detail);
    }
  }
  return result;
}

// Which bytes of a text lie in ordinary prose: words, spaces and line breaks that are children
// of a paragraph outside math.
std::vector<bool> prose_bytes(const quorvel::parser::ParseOutput& parse, std::size_t size) {
  using quorvel::syntax::SyntaxKind;
  std::vector<bool> prose(size + 1, false);
  for (const auto& e : parse.syntax().descendants_with_tokens()) {
    if (!e.is_token()) continue;
    const auto kind = quorvel::syntax::from_raw(e.raw_kind());
    if (kind != SyntaxKind::WORD && kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE)
      continue;
    if (quorvel::syntax::from_raw(e.token().parent().raw_kind()) != SyntaxKind::PARAGRAPH) continue;
    bool math = false;
    for (const auto& a : e.token().ancestors())
      math = math || quorvel::syntax::from_raw(a.raw_kind()) == SyntaxKind::MATH;
    if (math) continue;
    const auto r = e.text_range();
    for (std::size_t b = r.start(); b < r.end(); ++b)
      prose[b] = true;
  }
  return prose;
}

FileResult run_typing(const std::string& text, const Input& input, const Options& options) {
  FileResult result;
  const bool dtx = input.kind == FileKind::Dtx;
  const bool at_letter = at_letter_for(input.kind);
  const auto two_pass = quorvel::document::two_pass_parse(
      text, quorvel::declarations::ResolvedDeclarations{},
      quorvel::parser::ParseFlags{.at_letter = at_letter, .dtx = dtx});
  const Differential differential(two_pass.declarations, at_letter, dtx);
  const std::vector<bool> prose = prose_bytes(
      quorvel::parser::parse(text, two_pass.declarations,
                             quorvel::parser::ParseFlags{.at_letter = at_letter, .dtx = dtx}),
      text.size());
  DocumentState document = differential.open("");
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos + 1;
    while (next < text.size() && !quorvel::unicode::is_char_boundary(text, next))
      ++next;
    const quorvel::parser::Edit edit{text.substr(pos, next - pos), pos, pos};
    const Step step = differential.apply(document, {&edit, 1}, options.verify);
    result.all.count(step);
    if (prose[pos]) result.prose.count(step);
    if (step.verdict == Verdict::Mismatch) {
      result.failures.push_back("keystroke at " + std::to_string(pos) + " " + quote(edit.insert) +
                                ": " + step.detail);
    }
    pos = next;
  }
  return result;
}

void print_tally(const char* label, const Tally& t) {
  const std::size_t steps = t.steps();
  const auto share = [&](std::size_t n) {
    return steps == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(steps);
  };
  std::size_t accepted = 0;
  for (std::size_t a : t.accepted)
    accepted += a;
  std::printf("%s: %zu steps, accepted %zu (%.1f%%: token %.1f%%, relex %.1f%%, math %.1f%%, "
              "region %.1f%%), declined %zu (%.1f%%), mismatches %zu\n",
              label, steps, accepted, share(accepted), share(t.accepted[0]), share(t.accepted[1]),
              share(t.accepted[2]), share(t.accepted[3]), t.declined, share(t.declined),
              t.mismatches);
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  std::vector<fs::path> roots;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "reparse_check: %s needs a value\n", argv[i]);
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--replay") {
      const std::string text_path = value();
      return replay(text_path, value());
    }
    if (arg == "--dump") {
      options.dump = value();
    } else if (arg == "--edits") {
      options.edits = std::stoull(value());
    } else if (arg == "--seed") {
      options.seed = std::stoull(value());
    } else if (arg == "--max-edits") {
      options.max_edits = std::max(1, std::stoi(value()));
    } else if (arg == "--typing") {
      options.typing = true;
    } else if (arg == "--min-accepted") {
      options.min_accepted = std::stod(value());
    } else if (arg == "--threads") {
      options.threads = std::stoull(value());
    } else if (arg == "--no-verify") {
      options.verify = false;
    } else if (arg.starts_with("--")) {
      std::fprintf(stderr, "reparse_check: unknown option %s\n", argv[i]);
      return 2;
    } else {
      roots.emplace_back(arg);
    }
  }
  if (roots.empty()) {
    std::fprintf(stderr, "usage: reparse_check [--edits N] [--seed S] [--max-edits K] "
                         "[--typing] [--no-verify] DIR-OR-FILE...\n");
    return 2;
  }
  std::optional<tbb::global_control> threads;
  if (options.threads > 0)
    threads.emplace(tbb::global_control::max_allowed_parallelism, options.threads);
  const std::vector<Input> inputs = quorvel::corpus::collect_inputs(roots);
  std::vector<FileResult> results(inputs.size());
  const auto started = std::chrono::steady_clock::now();
  tbb::parallel_for_each(inputs.begin(), inputs.end(), [&](const Input& in) {
    FileResult& r = results[static_cast<std::size_t>(&in - inputs.data())];
    const auto text = quorvel::corpus::read_whole(in.path);
    if (!text || !quorvel::unicode::is_valid_utf8(*text) || in.kind == FileKind::Bib) {
      r.skipped = true;
      return;
    }
    r = options.typing ? run_typing(*text, in, options) : run_edits(*text, in, options);
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  Tally all;
  Tally prose;
  std::size_t files = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (results[i].skipped) continue;
    ++files;
    all.add(results[i].all);
    prose.add(results[i].prose);
    for (const std::string& f : results[i].failures)
      std::printf("FAIL %s: %s\n", inputs[i].path.c_str(), f.c_str());
  }
  std::printf("%zu files, %.1f s\n", files, seconds);
  if (options.typing) print_tally("prose keystrokes", prose);
  print_tally(options.typing ? "all keystrokes" : "edit steps", all);
  if (all.mismatches != 0) return 1;
  if (options.typing && options.min_accepted >= 0) {
    std::size_t accepted = 0;
    for (std::size_t a : prose.accepted)
      accepted += a;
    const double share = prose.steps() == 0 ? 100.0
                                            : 100.0 * static_cast<double>(accepted) /
                                                  static_cast<double>(prose.steps());
    if (share < options.min_accepted) {
      std::printf("FAIL: %.1f%% of the prose keystrokes accepted, below %.1f%%\n", share,
                  options.min_accepted);
      return 1;
    }
  }
  return 0;
}
