/*
 * Matches text against one fixed table of names, either as a whole or as a prefix that must stop
 * at a letter boundary. Both lookups scan the table from the start and respect case, so `Pr`
 * matches and `pr` does not.
 */
#include "linter/rules/log_like_operators.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::array<std::string_view, 32> kOperators = {
    "arccos", "arcsin", "arctan", "arg", "cos", "cosh", "cot",  "coth", "csc",    "deg",    "det",
    "dim",    "exp",    "gcd",    "hom", "inf", "ker",  "lg",   "lim",  "liminf", "limsup", "ln",
    "log",    "max",    "min",    "Pr",  "sec", "sin",  "sinh", "sup",  "tan",    "tanh"};

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool is_log_like_operator(std::string_view name) {
  return std::find(kOperators.begin(), kOperators.end(), name) != kOperators.end();
}

std::optional<std::string_view> longest_operator_prefix(std::string_view text) {
  std::optional<std::string_view> best;
  for (const std::string_view name : kOperators) {
    if (text.substr(0, name.size()) != name) continue;
    if (text.size() > name.size() && is_letter(text[name.size()])) continue;
    // The result is a view of the table entry, not of `text`, so it stays valid after the text is
    // gone.
    if (!best || name.size() > best->size()) best = name;
  }
  return best;
}

} // namespace quorvel::linter::rules
