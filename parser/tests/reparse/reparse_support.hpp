#pragma once

#include "grammar/parse_support.hpp"
#include "parser/edit.hpp"
#include "parser/reparse/reparse.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reparsing texts in tests: every answer of the reparse is checked against a full parse.
namespace quorvel::parser::testing {

using reparse::ReparseStrategy;

// Inserts `insert` right after the first occurrence of `anchor`.
inline Edit insert_after(std::string_view text, std::string_view anchor, std::string insert) {
  const std::size_t at = text.find(anchor);
  EXPECT_NE(at, std::string_view::npos) << anchor;
  return Edit{std::move(insert), at + anchor.size(), at + anchor.size()};
}

// Inserts `insert` right before the first occurrence of `anchor`.
inline Edit insert_before(std::string_view text, std::string_view anchor, std::string insert) {
  const std::size_t at = text.find(anchor);
  EXPECT_NE(at, std::string_view::npos) << anchor;
  return Edit{std::move(insert), at, at};
}

// Replaces the first occurrence of `what` by `with`.
inline Edit replace(std::string_view text, std::string_view what, std::string with) {
  const std::size_t at = text.find(what);
  EXPECT_NE(at, std::string_view::npos) << what;
  return Edit{std::move(with), at, at + what.size()};
}

inline Edit insert_at_end(std::string_view text, std::string insert) {
  return Edit{std::move(insert), text.size(), text.size()};
}

// The strategy with which the reparse answers, or nothing when it declines. An answer must be
// the tree and the errors of a full parse of the edited text.
inline std::optional<ReparseStrategy> reparse_strategy(std::string_view text,
                                                       const std::vector<Edit>& edits,
                                                       const ParseOptions& options = {}) {
  const ParseOutput before = parse_text(text, options);
  std::string after(text);
  for (const Edit& e : edits)
    after = e.apply(after);
  const reparse::ReparseInput input(text, before.errors, before.green, options.declarations,
                                    options.at_letter, options.dtx);
  std::optional<reparse::ReparseOutput> out = reparse::apply_edits(input, edits, after);
  if (!out) return std::nullopt;
  const ParseOutput full = parse_text(after, options);
  EXPECT_TRUE(tree::green_equal(*full.green, *out->green))
      << "text: " << text << "\nfull:    " << render(*full.green)
      << "\nreparse: " << render(*out->green);
  EXPECT_EQ(full.errors, out->errors) << text;
  return out->strategy;
}

inline std::optional<ReparseStrategy> reparse_strategy(std::string_view text, const Edit& edit,
                                                       const ParseOptions& options = {}) {
  return reparse_strategy(text, std::vector<Edit>{edit}, options);
}

} // namespace quorvel::parser::testing
