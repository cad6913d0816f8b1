#include "bib_checks.hpp"

#include "bib/lexer.hpp"
#include "bib/parse.hpp"
#include "tree/green.hpp"

namespace quorvel::corpus {

std::optional<std::string> check_bib_lex(std::string_view text) {
  std::size_t pos = 0;
  const std::vector<bib::Token> tokens = bib::lexer::lex(text);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view t = tokens[i].text.view();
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

ParseCheck check_bib_parse(std::string_view text) {
  ParseCheck r;
  const bib::Parse parse = bib::parse(text);
  if (parse.green->text() != text) {
    r.failure = "the tree's text differs from the input";
    return r;
  }
  const std::vector<bib::Token> lexed = bib::lexer::lex(text);
  const std::vector<const tree::GreenToken*> leaves = tree_tokens(*parse.green);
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

} // namespace quorvel::corpus
