// Corpus checker: runs the lexer or the parser (and, as it lands, the formatter) over every
// LaTeX source below the given directories and checks the invariants that must hold for any
// input. Prints one line per failing file and a summary line; exits 1 on any failure.
//
//   corpus_check [--lex | --parse] DIR...
//
// --lex (the default): the tokens are non-empty and give back the text.
// --parse: parsing (the two-pass parse that honours each document's own definitions) does not
// crash, the tree's text is the input, and the tree holds every lexer token once and in order
// (a WORD may stand as several slices). Files that parse with errors are listed apart from
// failures (all inputs are valid LaTeX, so errors point at grammar faults), and the summary
// gives their number per file kind and how many files needed a second parse. Where the two-pass
// parse kept the first tree as the second parse's result, a real second parse must equal it.
#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "declarations/two_pass.hpp"
#include "discovery/file_kind.hpp"
#include "parser/lexer.hpp"
#include "parser/parse.hpp"
#include "tree/green.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tbb/parallel_for_each.h>
#include <vector>

namespace fs = std::filesystem;
using quorvel::discovery::FileKind;

namespace {

struct Input {
  fs::path path;
  FileKind kind;
};

enum class Outcome { Ok, Failed, Skipped };
enum class Mode { Lex, Parse };

struct Result {
  Outcome outcome = Outcome::Ok;
  std::string message;
  std::size_t bytes = 0;
  double seconds = 0;
  std::size_t parse_errors = 0;
  std::string first_error; // "<message> @start..end"
  bool second_parse = false;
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

// Every token of the tree in document order, walked without recursion.
std::vector<const quorvel::tree::GreenToken*> tree_tokens(const quorvel::tree::GreenNode& root) {
  std::vector<const quorvel::tree::GreenToken*> out;
  std::vector<std::pair<const quorvel::tree::GreenNode*, std::uint32_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      stack.pop_back();
      continue;
    }
    const quorvel::tree::GreenElement* child = node->child(next++);
    if (const auto* token = child->as_token()) {
      out.push_back(token);
    } else {
      stack.emplace_back(child->as_node(), 0);
    }
  }
  return out;
}

// The tree holds the lexer's tokens once each and in order; a WORD may be split into slices.
std::optional<std::string>
compare_tokens(const std::vector<quorvel::parser::Token>& lexed,
               const std::vector<const quorvel::tree::GreenToken*>& tree) {
  using quorvel::syntax::SyntaxKind;
  const auto word = quorvel::syntax::to_raw(SyntaxKind::WORD);
  std::size_t t = 0;
  for (std::size_t i = 0; i < lexed.size(); ++i) {
    const std::string_view want = lexed[i].text.view();
    if (t < tree.size() && tree[t]->kind() == quorvel::syntax::to_raw(lexed[i].kind) &&
        tree[t]->text() == want) {
      ++t;
      continue;
    }
    if (lexed[i].kind != SyntaxKind::WORD) {
      return "lexer token " + std::to_string(i) + " is missing from the tree";
    }
    std::size_t covered = 0;
    while (covered < want.size() && t < tree.size() && tree[t]->kind() == word &&
           !tree[t]->text().empty() &&
           want.substr(covered, tree[t]->text().size()) == tree[t]->text()) {
      covered += tree[t]->text().size();
      ++t;
    }
    if (covered != want.size()) {
      return "word token " + std::to_string(i) + " is not covered by its slices";
    }
  }
  if (t != tree.size()) return "the tree holds tokens the lexer did not make";
  return std::nullopt;
}

std::optional<std::string> check_parse(const std::string& text, FileKind kind, Result& r) {
  static const quorvel::declarations::ResolvedDeclarations kNoConfiguration;
  const bool at_letter = quorvel::discovery::at_letter(kind);
  const bool dtx = quorvel::discovery::is_dtx(kind);
  const auto parsed = quorvel::declarations::two_pass_parse(text, kNoConfiguration, at_letter, dtx);
  r.second_parse = parsed.second_parse;
  const auto& output = parsed.output;
  if (output.green->text() != text) return "the tree's text differs from the input";
  if (parsed.first_tree_reused) {
    const auto again = quorvel::parser::parse(text, parsed.declarations, at_letter, dtx);
    if (!quorvel::tree::green_equal(*again.green, *output.green) ||
        again.errors.size() != output.errors.size()) {
      return std::string("the first tree, kept for the second parse, differs from it");
    }
  }
  const auto lexed = quorvel::parser::lexer::lex(text, parsed.declarations, at_letter, dtx);
  if (auto mismatch = compare_tokens(lexed, tree_tokens(*output.green))) return mismatch;
  r.parse_errors = output.errors.size();
  if (!output.errors.empty()) {
    const auto& e = output.errors.front();
    r.first_error = e.message + " @" + std::to_string(e.start) + ".." + std::to_string(e.end);
  }
  return std::nullopt;
}

Result check_file(const Input& input, Mode mode) {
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
  std::optional<std::string> failure =
      mode == Mode::Lex ? check_lex(*text, input.kind) : check_parse(*text, input.kind, r);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failure) {
    r.outcome = Outcome::Failed;
    r.message = (mode == Mode::Lex ? "lex: " : "parse: ") + *failure;
  }
  return r;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> roots;
  Mode mode = Mode::Lex;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--lex" || arg == "--parse") {
      mode = arg == "--lex" ? Mode::Lex : Mode::Parse;
      continue;
    }
    if (arg.starts_with("--")) {
      std::fprintf(stderr, "corpus_check: unknown option %s\n", argv[i]);
      return 2;
    }
    roots.emplace_back(argv[i]);
  }
  if (roots.empty()) {
    std::fprintf(stderr, "usage: corpus_check [--lex | --parse] DIR...\n");
    return 2;
  }
  std::vector<Input> inputs;
  for (const auto& root : roots)
    collect(root, inputs);
  std::sort(inputs.begin(), inputs.end(),
            [](const Input& a, const Input& b) { return a.path < b.path; });

  std::vector<Result> results(inputs.size());
  const auto started = std::chrono::steady_clock::now();
  tbb::parallel_for_each(inputs.begin(), inputs.end(), [&](const Input& in) {
    results[&in - inputs.data()] = check_file(in, mode);
  });

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::size_t failures = 0, skipped = 0, bytes = 0, with_errors = 0, second_parses = 0;
  // Per file kind: files checked and files that parsed with errors.
  std::vector<std::pair<std::size_t, std::size_t>> per_kind(8);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Result& r = results[i];
    bytes += r.bytes;
    if (r.outcome == Outcome::Skipped) {
      ++skipped;
      continue;
    }
    auto& kind = per_kind[static_cast<std::size_t>(inputs[i].kind)];
    ++kind.first;
    if (r.second_parse) ++second_parses;
    if (r.outcome == Outcome::Failed) {
      ++failures;
      std::printf("FAIL %s: %s\n", inputs[i].path.c_str(), r.message.c_str());
    } else if (r.parse_errors > 0) {
      ++with_errors;
      ++kind.second;
      std::printf("ERRORS %s: %zu errors, first: %s\n", inputs[i].path.c_str(), r.parse_errors,
                  r.first_error.c_str());
    }
  }
  const double mbps = seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0;
  if (mode == Mode::Parse) {
    for (std::size_t k = 0; k < per_kind.size(); ++k) {
      const auto [files, errors] = per_kind[k];
      if (files == 0) continue;
      const std::string name(quorvel::discovery::file_kind_name(static_cast<FileKind>(k)));
      std::printf("  %s: %zu files, %zu with parse errors (%.2f%%)\n", name.c_str(), files, errors,
                  100.0 * static_cast<double>(errors) / static_cast<double>(files));
    }
    std::printf("%zu files, %zu failures, %zu with parse errors, %zu needed a second parse, "
                "%zu skipped (not UTF-8), %.1f MB/s\n",
                inputs.size(), failures, with_errors, second_parses, skipped, mbps);
  } else {
    std::printf("%zu files, %zu failures, %zu skipped (not UTF-8), %.1f MB/s\n", inputs.size(),
                failures, skipped, mbps);
  }
  return failures == 0 ? 0 : 1;
}
