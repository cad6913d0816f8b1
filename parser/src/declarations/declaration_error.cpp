/*
 * Turns a rejected declaration into the text shown to the user. The inner message picks a wording
 * by kind and fills in the two stored names, and the located one puts the key path in front. What
 * the two names hold depends on the kind, so a wording and the place in from_config that raises
 * its kind must change together.
 */
#include "declarations/display_text.hpp"
#include "declarations/from_config.hpp"

#include <fmt/format.h>

namespace quorvel::declarations {

std::string DeclarationError::message() const {
  using K = Kind;
  // Names, targets and delimiters are the user's text: their control characters are written
  // out so that they cannot break or forge the terminal line the message is printed on.
  const std::string a = display_text(first);
  const std::string b = display_text(second);
  // Both forms are prepared for every kind, though a kind uses at most one of them for its first
  // name: delimiters are stored without their backslash and get it back here.
  const std::string delimiter = display_delimiter(first);
  switch (kind) {
  case K::CommandDeclaresNothing:
    return "declares nothing; add `like` naming a reference or citation command";
  case K::InvalidCommandName:
    return fmt::format(
        "`{}` is not a control-word name; command names may contain letters, `@`, `_`, or `:`", a);
  case K::CuratedCommand:
    return fmt::format("`\\{}` is already a curated LaTeX command; command declarations may only "
                       "name project commands",
                       a);
  case K::LikeNotReferenceOrCitation:
    return fmt::format(
        "unknown reference or citation command `{}`; `like` must name a curated ref/cite command",
        a);
  case K::EnvironmentDeclaresNothing:
    return "declares nothing; add `like` to say what the environment behaves like, or "
           "`begin`/`end` to give it delimiter spellings";
  case K::LikeNotBuiltinEnvironment:
    return fmt::format(
        "unknown environment `{}`; `like` must name an environment quorvel knows about", a);
  case K::VerbatimDelimiters:
    return "a command cannot stand in for a verbatim environment's delimiters, because TeX never "
           "expands the closer \u2014 the verbatim scanner has already swallowed it. Declare the "
           "environment name on its own, without `begin`/`end`";
  case K::DelimitersWithArguments:
    return "the environment takes arguments, which a delimiter command cannot carry; declare the "
           "environment name on its own, without `begin`/`end`";
  case K::DelimitersNeedLike:
    return "declares delimiters for an environment quorvel does not know; add `like` to say what "
           "it behaves like";
  case K::DelimiterTaken:
    // The second name is the environment that claimed the delimiter first; the one being rejected
    // appears only in the key path.
    return fmt::format("`{}` is already declared as a delimiter of `{}`", delimiter, b);
  case K::DelimiterRepeated:
    return fmt::format("`{}` is listed twice as a delimiter of this environment", delimiter);
  case K::DelimiterIsEnvironmentSyntax:
    // Doubled braces are literal ones to fmt, so the triple braces print a name inside braces: a
    // delimiter stored as begin{foo} with second name foo mentions both \begin{foo} and \end{foo}.
    return fmt::format("`{}` is the delimiter itself, not a command standing in for one \u2014 and "
                       "quorvel already pairs a declared spelling with the written-out "
                       "`\\begin{{{}}}`/`\\end{{{}}}`, so this key can be removed",
                       delimiter, b, b);
  case K::DelimiterNotControlWord:
    return fmt::format("`{}` is not a control word; a delimiter must be a name of letters",
                       delimiter);
  case K::DelimiterIsKnownCommand:
    return fmt::format(
        "`{}` is already a LaTeX command quorvel knows; a delimiter spelling must be "
        "a command of your own, or the declaration would change what `{}` means "
        "everywhere in the project",
        delimiter, delimiter);
  }
  // Each enumerator returns above, so only a value outside the enum gets here.
  return {};
}

std::string LocatedDeclarationError::message() const {
  // The path goes in as it is, because entry_path and field_path have already written out its
  // control characters; escaping belongs to whoever builds the path.
  return fmt::format("`{}`: {}", path, error.message());
}

} // namespace quorvel::declarations
