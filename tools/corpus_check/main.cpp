// Corpus checker: runs the lexer, the parser or the formatter over every LaTeX and BibTeX source
// below the given directories and checks the invariants that must hold for any input. Prints one
// line per failing file and a summary line; exits 1 on any failure.
//
//   corpus_check [--lex | --parse | --format[=WRAP] | --semantic | --lint]
//                [--math-wrap=MODE] DIR...
//
// --lex (the default): the tokens are non-empty and give back the text.
// --parse: parsing (the two-pass parse that honours each document's own definitions) does not
// crash, the tree's text is the input, and the tree holds every lexer token once and in order
// (a WORD may stand as several slices). Files that parse with errors are listed apart from
// failures (all inputs are valid LaTeX, so errors point at grammar faults), and the summary
// gives their number per file kind and how many files needed a second parse. Where the two-pass
// parse kept the first tree as the second parse's result, a real second parse must equal it.
// --format: formatting as `quorvel format` does with no configuration is idempotent, keeps
// every character that is not white space, keeps verbatim bodies and format-off regions as
// written, gives output that parses cleanly, and under the wrap mode `reflow` breaks every line
// of prose that is wider than the line width (format_check.hpp). Files that do not parse
// cleanly are skipped, as `quorvel format` refuses them, and listed as SKIP lines. WRAP is a
// wrap mode (reflow, stable, sentence, semantic, preserve) or `all` for the five in turn;
// without it each file gets its kind's wrap mode. Failures name the wrap mode. `--math-wrap`
// (preserve, single-line or break) sets the math-wrap mode that a configuration could set.
// --semantic: the semantic model, the outline, the documentation associations and the label
// contexts build, and what they report lies in the text (semantic_check.hpp); for `.sty` and
// `.cls` files the summary gives how many have a \Provides... command that names their stem,
// and MISS lines list the files whose \Provides... commands name something else.
//
// `.bib` files get the BibTeX lexer, parser and formatter: the same token and tree checks (and
// the tree built through the grammar's event list must equal the one of the direct parse); the
// format check keeps every entry with its key, fields and comments, every other top-level node,
// and is idempotent (bib_checks.hpp).
//
// --lint: linting as `quorvel lint` does with no configuration gives findings, related locations
// and fix edits inside the text on character boundaries, and `--fix --unsafe-fixes` reaches a
// fixed point within its ten rounds without new parse errors (lint_check.hpp); `.bib` files go
// through the BibTeX linter and parser.
//
// Files that are not UTF-8 are skipped in every mode. The files are checked in parallel; the
// report lists them in path order.
#include "bib_checks.hpp"
#include "corpus_files.hpp"
#include "format_check.hpp"
#include "lex_parse_checks.hpp"
#include "lint_check.hpp"
#include "semantic_check.hpp"
#include "tree/text_size.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tbb/parallel_for_each.h>
#include <vector>

namespace fs = std::filesystem;
using quorvel::corpus::Input;
using quorvel::discovery::FileKind;

namespace {

enum class Outcome { Ok, Failed, Skipped };
enum class Mode { Lex, Parse, Format, Semantic, Lint };
enum class SkipReason { NotUtf8, TooLarge, ParseErrors };

struct Result {
  Outcome outcome = Outcome::Ok;
  SkipReason skip = SkipReason::NotUtf8;
  std::string message;
  std::size_t bytes = 0;
  std::size_t parse_errors = 0;
  std::string first_error;
  bool second_parse = false;
  std::size_t findings = 0;
  std::size_t fixes = 0;
  std::map<std::string, std::size_t, std::less<>> by_rule; // --lint
  std::optional<bool> provides_stem;                       // --semantic, for .sty and .cls files
  bool has_provides = false;
  bool rollback_copy = false;
};

Result failed(std::string message) {
  Result r;
  r.outcome = Outcome::Failed;
  r.message = std::move(message);
  return r;
}

Result skipped(SkipReason reason, std::string message) {
  Result r;
  r.outcome = Outcome::Skipped;
  r.skip = reason;
  r.message = std::move(message);
  return r;
}

// The wrap mode of a --format job; none for the file kind's own.
using Wrap = std::optional<quorvel::formatter::WrapMode>;
using quorvel::formatter::MathWrap;

Result run_check(const std::string& text, const Input& input, Mode mode, Wrap wrap,
                 MathWrap math_wrap) {
  Result r;
  const bool bib = input.kind == FileKind::Bib;
  switch (mode) {
  case Mode::Lex:
    if (auto failure = bib ? quorvel::corpus::check_bib_lex(text)
                           : quorvel::corpus::check_lex(text, input.kind))
      return failed("lex: " + *failure);
    break;
  case Mode::Parse: {
    auto check = bib ? quorvel::corpus::check_bib_parse(text)
                     : quorvel::corpus::check_parse(text, input.kind);
    if (check.failure) return failed("parse: " + *check.failure);
    r.parse_errors = check.parse_errors;
    r.first_error = std::move(check.first_error);
    r.second_parse = check.second_parse;
    break;
  }
  case Mode::Lint: {
    auto check = quorvel::corpus::check_lint(text, input.kind);
    if (!check.failure.empty()) return failed("lint: " + check.failure);
    r.findings = check.findings;
    r.fixes = check.fixes_applied;
    r.by_rule = std::move(check.by_rule);
    break;
  }
  case Mode::Format: {
    auto check = bib ? quorvel::corpus::check_bib_format(text)
                     : quorvel::corpus::check_format(text, input.path, input.kind, wrap, math_wrap);
    using FormatOutcome = quorvel::corpus::FormatCheck::Outcome;
    if (check.outcome == FormatOutcome::Failed) return failed("format: " + check.message);
    if (check.outcome == FormatOutcome::Skipped) {
      return skipped(SkipReason::ParseErrors, std::move(check.message));
    }
    break;
  }
  case Mode::Semantic: {
    if (bib) break; // the semantic model and the outline are LaTeX's
    auto check = quorvel::corpus::check_semantic(text, input.path, input.kind);
    if (check.failure) return failed("semantic: " + *check.failure);
    if (check.provides_checked) {
      r.provides_stem = check.provides_stem;
      r.has_provides = check.has_provides;
      r.rollback_copy = check.rollback_copy;
      r.message = "provides " + check.provides_seen;
    }
    break;
  }
  }
  r.bytes = text.size();
  return r;
}

Result check_file(const Input& input, Mode mode, Wrap wrap, MathWrap math_wrap) {
  const auto text = quorvel::corpus::read_whole(input.path);
  if (!text) return failed("cannot read");
  if (!quorvel::unicode::is_valid_utf8(*text)) return skipped(SkipReason::NotUtf8, "not UTF-8");
  if (text->size() > quorvel::tree::kMaxTextSize) {
    return skipped(SkipReason::TooLarge, "4 GiB or more");
  }
  // A fault must not end the run: the other files are still checked and reported.
  try {
    return run_check(*text, input, mode, wrap, math_wrap);
  } catch (const std::exception& e) {
    return failed(std::string("exception: ") + e.what());
  }
}

double percent(std::size_t part, std::size_t whole) {
  return whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The summary of --parse: files and files with parse errors per file kind.
void print_parse_summary(const std::vector<Input>& inputs, const std::vector<Result>& results) {
  std::vector<std::pair<std::size_t, std::size_t>> per_kind(8);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (results[i].outcome == Outcome::Skipped) continue;
    auto& kind = per_kind[static_cast<std::size_t>(inputs[i].kind)];
    ++kind.first;
    if (results[i].outcome == Outcome::Ok && results[i].parse_errors > 0) ++kind.second;
  }
  for (std::size_t k = 0; k < per_kind.size(); ++k) {
    const auto [files, errors] = per_kind[k];
    if (files == 0) continue;
    const std::string name(quorvel::discovery::file_kind_name(static_cast<FileKind>(k)));
    std::printf("  %s: %zu files, %zu with parse errors (%.2f%%)\n", name.c_str(), files, errors,
                100.0 * static_cast<double>(errors) / static_cast<double>(files));
  }
}

constexpr std::array<std::string_view, 5> kWrapNames = {"reflow", "stable", "sentence", "semantic",
                                                        "preserve"};

// The wrap modes of `--format=WRAP`: one, all five, or none for an unknown name.
std::optional<std::vector<Wrap>> parse_wraps(std::string_view name) {
  if (name == "all") {
    std::vector<Wrap> all;
    for (std::size_t w = 0; w < kWrapNames.size(); ++w)
      all.emplace_back(static_cast<quorvel::formatter::WrapMode>(w));
    return all;
  }
  for (std::size_t w = 0; w < kWrapNames.size(); ++w) {
    if (name == kWrapNames[w])
      return std::vector<Wrap>{static_cast<quorvel::formatter::WrapMode>(w)};
  }
  return std::nullopt;
}

std::string wrap_label(const Wrap& wrap) {
  return wrap ? " [" + std::string(kWrapNames[static_cast<std::size_t>(*wrap)]) + "]" : "";
}

} // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> roots;
  Mode mode = Mode::Lex;
  std::vector<Wrap> wraps{std::nullopt};
  MathWrap math_wrap = MathWrap::Auto;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--lex" || arg == "--parse" || arg == "--format" || arg == "--semantic" ||
        arg == "--lint") {
      mode = arg == "--lex"        ? Mode::Lex
             : arg == "--parse"    ? Mode::Parse
             : arg == "--format"   ? Mode::Format
             : arg == "--semantic" ? Mode::Semantic
                                   : Mode::Lint;
      continue;
    }
    if (arg.starts_with("--format=")) {
      mode = Mode::Format;
      const std::optional<std::vector<Wrap>> parsed = parse_wraps(arg.substr(9));
      if (!parsed) {
        std::fprintf(stderr,
                     "corpus_check: unknown wrap mode in %s (reflow, stable, sentence, "
                     "semantic, preserve or all)\n",
                     argv[i]);
        return 2;
      }
      wraps = *parsed;
      continue;
    }
    if (arg.starts_with("--math-wrap=")) {
      const std::string_view name = arg.substr(12);
      if (name == "preserve") {
        math_wrap = MathWrap::Preserve;
      } else if (name == "single-line") {
        math_wrap = MathWrap::SingleLine;
      } else if (name == "break") {
        math_wrap = MathWrap::Break;
      } else {
        std::fprintf(stderr,
                     "corpus_check: unknown math-wrap mode in %s (preserve, single-line or "
                     "break)\n",
                     argv[i]);
        return 2;
      }
      continue;
    }
    if (arg.starts_with("--")) {
      std::fprintf(stderr, "corpus_check: unknown option %s\n", argv[i]);
      return 2;
    }
    roots.emplace_back(argv[i]);
  }
  if (roots.empty()) {
    std::fprintf(stderr,
                 "usage: corpus_check [--lex | --parse | --format[=WRAP] | --semantic | --lint] "
                 "[--math-wrap=MODE] DIR...\n");
    return 2;
  }
  for (const fs::path& root : roots) {
    std::error_code ec;
    if (!fs::exists(root, ec)) {
      std::fprintf(stderr, "corpus_check: %s does not exist\n", root.c_str());
      return 2;
    }
  }
  const std::vector<Input> inputs = quorvel::corpus::collect_inputs(roots);

  if (mode != Mode::Format) wraps = {std::nullopt};
  // One job per file and wrap mode; results[i * wraps.size() + w].
  const std::size_t per_file = wraps.size();
  std::vector<Result> results(inputs.size() * per_file);
  std::vector<std::size_t> jobs(results.size());
  for (std::size_t j = 0; j < jobs.size(); ++j)
    jobs[j] = j;
  const auto started = std::chrono::steady_clock::now();
  tbb::parallel_for_each(jobs.begin(), jobs.end(), [&](std::size_t j) {
    results[j] = check_file(inputs[j / per_file], mode, wraps[j % per_file], math_wrap);
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::size_t failures = 0, bytes = 0, with_errors = 0, second_parses = 0;
  std::size_t findings = 0, fixes = 0, fixed_files = 0;
  std::map<std::string, std::size_t, std::less<>> by_rule;
  std::size_t not_utf8 = 0, too_large = 0, unparsed = 0;
  std::size_t provides_checked = 0, provides_stem = 0, with_provides = 0, rollback = 0;
  for (std::size_t j = 0; j < results.size(); ++j) {
    const Result& r = results[j];
    const std::size_t i = j / per_file;
    const bool first_wrap = j % per_file == 0;
    const char* path = inputs[i].path.c_str();
    bytes += r.bytes;
    if (r.outcome == Outcome::Skipped) {
      // A file is skipped for every wrap mode alike: counted and listed once.
      if (!first_wrap) continue;
      (r.skip == SkipReason::NotUtf8    ? not_utf8
       : r.skip == SkipReason::TooLarge ? too_large
                                        : unparsed)++;
      if (mode == Mode::Format) std::printf("SKIP %s: %s\n", path, r.message.c_str());
      continue;
    }
    if (r.second_parse) ++second_parses;
    findings += r.findings;
    for (const auto& [rule, count] : r.by_rule)
      by_rule[rule] += count;
    fixes += r.fixes;
    if (r.fixes > 0) ++fixed_files;
    if (r.outcome == Outcome::Failed) {
      ++failures;
      std::printf("FAIL %s%s: %s\n", path, wrap_label(wraps[j % per_file]).c_str(),
                  r.message.c_str());
    } else if (r.provides_stem) {
      ++provides_checked;
      if (r.has_provides) ++with_provides;
      if (*r.provides_stem) {
        ++provides_stem;
      } else if (r.rollback_copy) {
        ++rollback;
      } else if (r.has_provides) {
        std::printf("MISS %s: %s\n", path, r.message.c_str());
      }
    } else if (r.parse_errors > 0) {
      ++with_errors;
      std::printf("ERRORS %s: %zu errors, first: %s\n", path, r.parse_errors,
                  r.first_error.c_str());
    }
  }
  const double mbps = seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0;
  const std::size_t skipped = not_utf8 + too_large + unparsed;
  const std::string large = too_large > 0 ? ", " + std::to_string(too_large) + " too large" : "";
  switch (mode) {
  case Mode::Parse:
    print_parse_summary(inputs, results);
    std::printf("%zu files, %zu failures, %zu with parse errors, %zu needed a second parse, "
                "%zu skipped (not UTF-8%s), %.1f MB/s\n",
                inputs.size(), failures, with_errors, second_parses, skipped, large.c_str(), mbps);
    break;
  case Mode::Format:
    std::printf("%zu files, %zu wrap mode(s), %zu failures, %zu skipped (%zu not UTF-8, %zu with "
                "parse errors%s), %.1f MB/s\n",
                inputs.size(), per_file, failures, skipped, not_utf8, unparsed, large.c_str(),
                mbps);
    break;
  case Mode::Lint:
    for (const auto& [rule, count] : by_rule)
      std::printf("  %s: %zu\n", rule.c_str(), count);
    std::printf("%zu files, %zu failures, %zu findings, %zu fixes in %zu files, %zu skipped (not "
                "UTF-8%s), %.1f MB/s\n",
                inputs.size(), failures, findings, fixes, fixed_files, skipped, large.c_str(),
                mbps);
    break;
  case Mode::Lex:
    std::printf("%zu files, %zu failures, %zu skipped (not UTF-8%s), %.1f MB/s\n", inputs.size(),
                failures, skipped, large.c_str(), mbps);
    break;
  case Mode::Semantic:
    std::printf("%zu files, %zu failures, %zu skipped (not UTF-8%s), %.1f MB/s\n", inputs.size(),
                failures, skipped, large.c_str(), mbps);
    std::printf("%zu of %zu .sty and .cls files provide their stem (%.1f%%); %zu have a "
                "\\Provides... command, %zu of them dated rollback copies that provide the "
                "undated name; of the others %.1f%% provide their stem\n",
                provides_stem, provides_checked, percent(provides_stem, provides_checked),
                with_provides, rollback, percent(provides_stem, with_provides - rollback));
    break;
  }
  return failures == 0 ? 0 : 1;
}
