#include "bib_checks.hpp"

#include "bib/lexer.hpp"
#include "bib/parse.hpp"
#include "bibtex/format.hpp"
#include "bibtex/words.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "tree/green.hpp"
#include "unicode/lowercase.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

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

namespace {

using bib::SyntaxKind;
using bib::syntax::kind_of;

// Runs of ASCII white space made one space, none at the ends.
std::string collapse(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// A value with its parts in order: quotes that may become braces count as braces.
std::string value_signature(const tree::SyntaxNode& value) {
  std::string out;
  for (const tree::SyntaxNode& part : value.children()) {
    const SyntaxKind kind = kind_of(part);
    if (kind != SyntaxKind::BRACE_GROUP && kind != SyntaxKind::QUOTED &&
        kind != SyntaxKind::LITERAL) {
      continue;
    }
    if (!out.empty()) out += " # ";
    const std::string text = part.text();
    if (kind == SyntaxKind::LITERAL) {
      out += text;
    } else if (kind == SyntaxKind::BRACE_GROUP || bib::formatter::is_convertible_quoted(text)) {
      out += "{" + collapse(std::string_view(text).substr(1, text.size() - 2)) + "}";
    } else {
      out += collapse(text);
    }
  }
  return out;
}

// The `%` comments below a node, sorted.
std::string comments_of(const tree::SyntaxNode& node) {
  std::vector<std::string> comments;
  for (const tree::SyntaxNode& inner : node.descendants()) {
    if (kind_of(inner) == SyntaxKind::COMMENT) comments.push_back(collapse(inner.text()));
  }
  std::sort(comments.begin(), comments.end());
  std::string out;
  for (const std::string& comment : comments)
    out += comment + "\n";
  return out;
}

// What a top-level node must keep through formatting, as one text; empty for a node that may
// disappear (junk that is only white space).
std::string node_signature(const tree::SyntaxNode& node) {
  const SyntaxKind kind = kind_of(node);
  if (kind == SyntaxKind::JUNK) {
    const std::string text = node.text();
    return std::string(unicode::trim_white_space(text));
  }
  if (kind == SyntaxKind::COMMENT_ENTRY) return node.text();
  std::string out = std::string(bib::kind_name(kind)) + "|" +
                    unicode::lowercase_full(bib::syntax::Entry::type_name(node).value_or("")) + "|";
  if (const auto key = bib::syntax::Entry::key(node)) out += key->text;
  std::vector<std::string> fields;
  for (const tree::SyntaxNode& child : node.children()) {
    if (kind_of(child) == SyntaxKind::FIELD) {
      const auto value = bib::syntax::Field::value(child);
      fields.push_back(unicode::lowercase_full(bib::syntax::Field::name_text(child).value_or("")) +
                       " = " + (value ? value_signature(*value) : std::string()));
    } else if (kind_of(child) == SyntaxKind::VALUE) {
      fields.push_back(value_signature(child));
    }
  }
  // An entry's fields may be reordered; an @string's or @preamble's one value may not move.
  if (kind == SyntaxKind::ENTRY) std::sort(fields.begin(), fields.end());
  for (const std::string& field : fields)
    out += "|" + field;
  return out + "|" + comments_of(node);
}

std::vector<std::string> signatures(const tree::SyntaxNode& root) {
  std::vector<std::string> out;
  for (const tree::SyntaxNode& node : root.children()) {
    std::string signature = node_signature(node);
    if (!signature.empty()) out.push_back(std::move(signature));
  }
  std::sort(out.begin(), out.end());
  return out;
}

} // namespace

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
  if (!twice || *twice != *once) {
    return {FormatCheck::Outcome::Failed, "not idempotent: formatting the output changes it"};
  }
  const std::vector<std::string> before = signatures(input.syntax());
  const std::vector<std::string> after = signatures(output.syntax());
  if (before != after) {
    const auto [in, out] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    std::string what = in != before.end() ? *in : *out;
    if (what.size() > 200) what = what.substr(0, 200) + "...";
    return {FormatCheck::Outcome::Failed, "a top-level node changed or went missing: " + what};
  }
  return {};
}

} // namespace quorvel::corpus
