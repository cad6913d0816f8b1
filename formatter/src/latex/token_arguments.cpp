#include "latex/token_arguments.hpp"

#include "latex/green_walk.hpp"
#include "latex/tree_access.hpp"
#include "semantic/define/definition_kind.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace quorvel::formatter::core {

namespace {

// Commands that read command tokens after them as tokens, with how many they read. Definition
// commands (`\def`, `\newcommand`, `\NewDocumentCommand` and their kin) read one, the name.
constexpr std::array<std::pair<std::string_view, int>, 67> kTokenReaders{{
    {"let", 2},
    {"futurelet", 3},
    {"expandafter", 2},
    {"noexpand", 1},
    {"unexpanded", 1},
    {"string", 1},
    {"meaning", 1},
    {"show", 1},
    {"showthe", 1},
    {"ifx", 2},
    {"ifdefined", 1},
    {"aftergroup", 1},
    {"afterassignment", 1},
    {"LetLtxMacro", 2},
    {"GlobalLetLtxMacro", 2},
    {"NewCommandCopy", 2},
    {"RenewCommandCopy", 2},
    {"DeclareCommandCopy", 2},
    {"ShowCommand", 1},
    {"patchcmd", 1},
    {"xpatchcmd", 1},
    {"pretocmd", 1},
    {"xpretocmd", 1},
    {"apptocmd", 1},
    {"xapptocmd", 1},
    {"robustify", 1},
    {"preto", 1},
    {"appto", 1},
    {"gpreto", 1},
    {"gappto", 1},
    {"epreto", 1},
    {"eappto", 1},
    {"xpreto", 1},
    {"xappto", 1},
    {"MakeRobust", 1},
    {"newrobustcmd", 1},
    {"renewrobustcmd", 1},
    {"providerobustcmd", 1},
    {"protected@edef", 1},
    {"protected@xdef", 1},
    {"AtBeginDocument", 1},
    {"AtEndDocument", 1},
    {"AtEndOfPackage", 1},
    {"AtEndOfClass", 1},
    {"AtEndPreamble", 1},
    {"AfterEndPreamble", 1},
    {"AfterEndDocument", 1},
    {"undef", 1},
    {"ifdef", 1},
    {"ifndef", 1},
    {"ifundef", 1},
    {"ifdefmacro", 1},
    {"ifdefparam", 1},
    {"ifdefprotected", 1},
    {"ifdefempty", 1},
    {"ifdefvoid", 1},
    {"ifdefstring", 1},
    {"ifdefequal", 2},
    {"ifdefstrequal", 2},
    {"@ifdefinable", 1},
    // titlesec's settings of a sectioning command (`\titlespacing\section{0pt}{12pt}{4pt}`).
    {"titleformat", 1},
    {"titlespacing", 1},
    {"titleclass", 1},
    // Prefixes of an assignment read the command they apply to.
    {"global", 1},
    {"long", 1},
    {"outer", 1},
    {"protected", 1},
}};

// How many command tokens the command of that name reads as tokens; zero for every other.
int tokens_read(std::string_view name) {
  for (const auto& [reader, count] : kTokenReaders) {
    if (reader == name) return count;
  }
  if (semantic::define::is_definition_command(name)) return 1;
  // An expl3 function reads one token for each leading `N` (or `w`, as in `\exp_after:wN`) of
  // its signature.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return 0;
  const std::string_view signature = name.substr(colon + 1);
  const std::size_t count = std::min(signature.find_first_not_of("Nw"), signature.size());
  return static_cast<int>(count);
}

std::optional<std::string_view> name_of(const SyntaxElement& element,
                                        std::optional<tree::CompactString>& storage) {
  if (!is_node_of(element, SyntaxKind::COMMAND)) return std::nullopt;
  storage = syntax::Command::name(element.node());
  if (!storage) return std::nullopt;
  return storage->view();
}

// White space without a blank line, or a lone `=` or `*`: nothing a reader counts.
bool passed_over(const SyntaxElement& element) {
  if (element.is_token()) {
    const SyntaxKind kind = kind_of(element);
    if (kind == SyntaxKind::WHITESPACE) return true;
    if (kind == SyntaxKind::NEWLINE) {
      const std::string_view text = element.token().text();
      return std::count(text.begin(), text.end(), '\n') < 2;
    }
    if (kind == SyntaxKind::WORD) {
      const std::string_view text = element.token().text();
      return text == "=" || text == "*";
    }
    return false;
  }
  if (kind_of(element) == SyntaxKind::TEXT) {
    const auto text = element.node().text();
    return text == "=" || text == "*";
  }
  return false;
}

} // namespace

bool has_argument(const SyntaxNode& command) {
  const tree::GreenNode& green = command.green();
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenElement& child = *green.child(i);
    if (child.is_node() && green_kind(child) != SyntaxKind::DOC_COMMENT) return true;
  }
  return false;
}

namespace {

// How a command stands to a reader of command tokens before it.
struct ReaderMatch {
  bool token_argument = false; // the reader reads it as a token
  bool waits = false;          // and reads more after it (a definition's body, more tokens)
};

ReaderMatch match_reader(const SyntaxNode& command) {
  int before = 0; // tokens between the reader and the command
  // Past a `#`, the command stands in the parameter text of a definition, if it is one.
  bool parameters = false;
  bool body_passed = false;
  std::optional<SyntaxElement> element = command.prev_sibling_or_token();
  std::optional<tree::CompactString> storage;
  while (element && (parameters || before < 3)) {
    // `#1` is a HASH and the digit's WORD.
    if (is_token_of(*element, SyntaxKind::HASH) ||
        (is_token_of(*element, SyntaxKind::WORD) && element->prev_sibling_or_token() &&
         is_token_of(*element->prev_sibling_or_token(), SyntaxKind::HASH))) {
      parameters = true;
    }
    if (passed_over(*element) || is_token_of(*element, SyntaxKind::HASH)) {
      element = element->prev_sibling_or_token();
      continue;
    }
    const std::optional<std::string_view> name = name_of(*element, storage);
    if (!name) {
      // Parameter text holds any tokens but braces and blank lines.
      if (!parameters || !element->is_token() || kind_of(*element) != SyntaxKind::WORD) {
        return {};
      }
    } else if (*name == "endcsname") {
      // A constructed name counts as one token; a group after it is a definition's body.
      body_passed = body_passed || has_argument(element->node());
      while (element) {
        const std::optional<std::string_view> inner = name_of(*element, storage);
        if (inner && *inner == "csname") break;
        element = element->prev_sibling_or_token();
      }
      if (!element) return {};
    } else if (const int count = tokens_read(*name); count > 0) {
      // A reader that holds an argument has read what it reads (`\newcommand{\a}{b}`): a
      // command after it is its own.
      if (has_argument(element->node())) return {};
      // All that stands between `\def` and its body is the name and the parameter text.
      // (A group after a name passed on the way is that definition's body.)
      if (semantic::define::definition_kind(*name) == semantic::define::DefinitionKind::TexMacro) {
        return {!body_passed, !body_passed};
      }
      if (parameters) return {};
      if (before < count) {
        return {true, before + 1 < count || semantic::define::is_definition_command(*name)};
      }
    }
    if (!element->is_token()) body_passed = body_passed || has_argument(element->node());
    ++before;
    element = element->prev_sibling_or_token();
  }
  return {};
}

} // namespace

bool is_token_argument(const SyntaxNode& command) {
  return match_reader(command).token_argument;
}

bool leaves_reader_waiting(const SyntaxNode& command) {
  std::optional<tree::CompactString> storage;
  const std::optional<std::string_view> name = name_of(SyntaxElement(command), storage);
  if (has_argument(command)) return false; // a definition's name with its body, say
  // A command read as a token (`\noexpand` in `\let\a=\noexpand`) reads nothing itself.
  const ReaderMatch match = match_reader(command);
  if (match.token_argument) return match.waits;
  return name && tokens_read(*name) > 0;
}

} // namespace quorvel::formatter::core
