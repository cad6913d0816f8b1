/*
 * Runs the BibTeX lexer, parser and formatter over one text and compares what they give with the
 * input or with a second way to the same result. Each check stops at its first failure and returns
 * it as a message, so later steps can rely on what earlier ones established. Parse errors are
 * handled differently: the parse check only reports them, while the format check skips such an
 * input but fails such an output.
 */
#include "bib_checks.hpp"

#include "bib/lexer.hpp"
#include "bib/parse.hpp"
#include "bibtex/format.hpp"
#include "bibtex/kept_content.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "tree/green.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace quorvel::corpus {

std::optional<std::string> check_bib_lex(std::string_view text) {
  std::size_t pos = 0;
  const std::vector<bib::Token> tokens = bib::lexer::lex(text);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view t = tokens[i].text.view();
    if (t.empty()) return "empty token " + std::to_string(i) + " at byte " + std::to_string(pos);
    // pos never passes the end, since it only grows by tokens that matched; a token longer than
    // the rest of the text compares unequal.
    if (text.compare(pos, t.size(), t) != 0) {
      return "token " + std::to_string(i) + " does not match the input at byte " +
             std::to_string(pos);
    }
    pos += t.size();
  }
  // Catches a lexer that stops early: a lone token of 1 byte for a 2-byte text ends at byte 1 of
  // 2.
  if (pos != text.size()) {
    return "tokens end at byte " + std::to_string(pos) + " of " + std::to_string(text.size());
  }
  return std::nullopt;
}

ParseCheck check_bib_parse(std::string_view text) {
  ParseCheck r;
  const bib::Parse parse = bib::parse(text);
  if (parse.green->text() != text) {
    r.failure = "the tree's text differs from the input";
    return r;
  }
  const std::vector<bib::Token> lexed = bib::lexer::lex(text);
  const std::vector<const tree::GreenToken*> leaves = tree_tokens(*parse.green);
  // Equal counts let the loop below index both lists with one i.
  if (leaves.size() != lexed.size()) {
    r.failure = "the tree holds " + std::to_string(leaves.size()) + " tokens, the lexer made " +
                std::to_string(lexed.size());
    return r;
  }
  for (std::size_t i = 0; i < lexed.size(); ++i) {
    if (leaves[i]->kind() != bib::to_raw(lexed[i].kind) || leaves[i]->text() != lexed[i].text) {
      r.failure = "lexer token " + std::to_string(i) + " differs in the tree";
      return r;
    }
  }
  const bib::grammar::GrammarOutput events = bib::grammar::parse(lexed);
  if (!tree::green_equal(*bib::tree_builder::build(lexed, events.events), *parse.green) ||
      events.errors != parse.errors) {
    r.failure = "the event interface builds another tree than the direct parse";
    return r;
  }
  r.parse_errors = parse.errors.size();
  if (!parse.errors.empty()) {
    const auto& e = parse.errors.front();
    r.first_error = e.message + " @" + std::to_string(e.start) + ".." + std::to_string(e.end);
  }
  return r;
}

FormatCheck check_bib_format(std::string_view text) {
  const bib::Parse input = bib::parse(text);
  if (!input.errors.empty()) {
    return {FormatCheck::Outcome::Skipped,
            bib::formatter::BibFormatError::parse_errors(input.errors.size()).message()};
  }
  const ::quorvel::formatter::LayoutOptions defaults;
  const auto once = bib::formatter::format(text, defaults);
  if (!once) return {FormatCheck::Outcome::Failed, "cannot format: " + once.error().message()};
  if (!unicode::is_valid_utf8(*once)) {
    return {FormatCheck::Outcome::Failed, "the output is not valid UTF-8"};
  }
  const bib::Parse output = bib::parse(*once);
  if (!output.errors.empty()) {
    const auto& first = output.errors.front();
    return {FormatCheck::Outcome::Failed,
            "the output does not parse: " + first.message + " @" + std::to_string(first.start)};
  }
  const auto twice = bib::formatter::format(*once, defaults);
  // Testing twice first keeps a failed second run from being dereferenced.
  if (!twice || *twice != *once) {
    return {FormatCheck::Outcome::Failed, "not idempotent: formatting the output changes it"};
  }
  const std::vector<std::string> before = bib::formatter::kept_content(input.syntax());
  const std::vector<std::string> after = bib::formatter::kept_content(output.syntax());
  if (before != after) {
    // Both ends are passed because the lists may differ in length. If before is A and after is A,
    // C, in reaches its end and out points to C; since the lists differ, at least one of the two
    // can be read.
    const auto [in, out] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    std::string what = in != before.end() ? *in : *out;
    if (what.size() > 200) what = what.substr(0, 200) + "...";
    return {FormatCheck::Outcome::Failed, "a top-level node changed or went missing: " + what};
  }
  return {};
}

} // namespace quorvel::corpus
