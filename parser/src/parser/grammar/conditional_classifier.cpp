#include "parser/grammar/prescan.hpp"

#include <array>
#include <string_view>

namespace quorvel::parser::grammar {
namespace {

// Package macros whose names begin with `if` but that take their branches as arguments: they
// never pair with `\else` or `\fi`.
constexpr std::array<std::string_view, 33> kArgumentIfs = {
    "iff",        "ifthenelse",   "iflanguage",   "iftoggle",   "ifdef",      "ifcsdef",
    "ifundef",    "ifcsundef",    "ifdefmacro",   "ifcsmacro",  "ifdefempty", "ifcsempty",
    "ifdefvoid",  "ifcsvoid",     "ifdefstring",  "ifcsstring", "ifdefequal", "ifcsequal",
    "ifbool",     "ifboolexpr",   "ifboolexpe",   "ifstrequal", "ifstrempty", "ifblank",
    "ifnumcomp",  "ifnumequal",   "ifnumgreater", "ifnumless",  "ifnumodd",   "ifdimcomp",
    "ifdimequal", "ifdimgreater", "ifdimless"};

bool is_argument_if(std::string_view name) {
  for (std::string_view excluded : kArgumentIfs) {
    if (excluded == name) return true;
  }
  return false;
}

std::optional<ConditionalRole> branch_role(std::string_view name) {
  if (name == "fi") return ConditionalRole::Fi;
  if (name == "else") return ConditionalRole::Else;
  if (name == "or") return ConditionalRole::Or;
  return std::nullopt;
}

} // namespace

std::optional<std::uint8_t> conditional_arity(std::string_view name) {
  if (name == "if" || name == "ifx" || name == "let") return 2;
  if (name == "ifcat") return 2;
  if (name == "ifdefined" || name == "newif") return 1;
  return std::nullopt;
}

namespace {

// Whether a name may be a branch word, an `if...` opener, `\endcsname` or a word with an arity:
// all of those begin with one of these letters. (Every control word of a text is classified.)
bool may_be_conditional(std::string_view name) {
  if (name.empty()) return false;
  switch (name[0]) {
  case 'e':
  case 'f':
  case 'i':
  case 'l':
  case 'n':
  case 'o':
    return true;
  default:
    return false;
  }
}

} // namespace

ConditionalRole classify_conditional(ConditionalTracker& tracker, std::string_view name) {
  if (!tracker.in_csname && tracker.skip == 0 && !may_be_conditional(name)) {
    return ConditionalRole::Other;
  }
  const auto role = branch_role(name);
  if (tracker.in_csname) {
    if (name == "endcsname") {
      tracker.in_csname = false;
      return ConditionalRole::Other;
    }
    if (role) {
      tracker.in_csname = false;
      tracker.skip = 0;
      return *role;
    }
    return ConditionalRole::Other;
  }
  if (tracker.skip != 0) {
    if (role) {
      tracker.skip = 0;
      return *role;
    }
    --tracker.skip;
    return ConditionalRole::Other;
  }
  if (role) return *role;
  if (name.size() >= 2 && name.substr(0, 2) == "if" && !is_argument_if(name)) {
    if (name == "ifcsname") {
      tracker.in_csname = true;
    } else if (auto arity = conditional_arity(name)) {
      tracker.skip = *arity;
    }
    return ConditionalRole::Opener;
  }
  if (auto arity = conditional_arity(name)) tracker.skip = *arity;
  return ConditionalRole::Other;
}

} // namespace quorvel::parser::grammar
