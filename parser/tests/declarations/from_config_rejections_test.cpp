/*
 * Feeds faulty command and environment tables to from_config and pins down the error that comes
 * back. The cases are plain data rows, which make_commands and make_environments turn into tables
 * just before the call. One test ties inputs to the kind, key path and full message, one compares
 * the stored payloads, and one combines several faults so that the result shows which check comes
 * first. A change of wording therefore breaks the first test, and a change in the order of checks
 * breaks the last.
 */
#include "declarations/from_config.hpp"
#include "declarations_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::declarations {
namespace {

using testing::Cmd;
using testing::Env;
using testing::make_commands;
using testing::make_environments;
using K = DeclarationError::Kind;

// One input with the error it must give. The rows are filled by position, so the order of the
// members here is the order of the values in each row.
struct Rejection {
  // Shown by SCOPED_TRACE when a check fails, since one loop runs through the rows and the line
  // number alone would not tell them apart.
  const char* what;
  // In a row such as {"myref", {}} the empty braces make an absent like, not an empty string.
  std::vector<Cmd> commands;
  // The values are name, like, begin and end. In {"verbatim", {}, {}, {"ev"}} the first empty
  // braces are the absent like and the second an empty begin list, so ev is an end delimiter.
  std::vector<Env> environments;
  // Checked apart from the path because different kinds share one: environments.myeq.begin occurs
  // with DelimiterRepeated, DelimiterNotControlWord and DelimiterIsKnownCommand, among others.
  K kind;
  // Names the table, the entry and, if a single key is at fault, that key: commands.myref is the
  // whole entry, commands.myref.like the value in it. Names such as my-ref and ref2 stay bare. The
  // empty name, a name with a backslash and one with a non-ASCII letter go into double quotes with
  // the backslash doubled, so \myref gives commands."\\myref".
  std::string path;
  std::string message; // the whole located message
};

// Every kind of rejection with its key path and exact text.
const std::vector<Rejection>& rejections() {
  // A written-out delimiter must match its list: begin{equation} is environment syntax in a begin
  // list but a bad control word in an end list. The name runs from the first opening brace to the
  // last closing one, so begin{a}{b} gives a}{b, and it is trimmed, Unicode space included. If
  // nothing is left, as in begin{ }, the control-word error applies. The literal for the name with
  // é is split before f because a hex escape takes in the hex digits that follow, and f is one.
  static const std::vector<Rejection> cases = {
      {"command without like",
       {{"myref", {}}},
       {},
       K::CommandDeclaresNothing,
       "commands.myref",
       "`commands.myref`: declares nothing; add `like` naming a reference or citation command"},
      {"name with a hyphen",
       {{"my-ref", "ref"}},
       {},
       K::InvalidCommandName,
       "commands.my-ref",
       "`commands.my-ref`: `my-ref` is not a control-word name; command names may contain "
       "letters, `@`, `_`, or `:`"},
      {"name with a digit",
       {{"ref2", "ref"}},
       {},
       K::InvalidCommandName,
       "commands.ref2",
       "`commands.ref2`: `ref2` is not a control-word name; command names may contain letters, "
       "`@`, `_`, or `:`"},
      {"empty name",
       {{"", "ref"}},
       {},
       K::InvalidCommandName,
       "commands.\"\"",
       "`commands.\"\"`: `` is not a control-word name; command names may contain letters, `@`, "
       "`_`, or `:`"},
      {"name with a backslash",
       {{"\\myref", "ref"}},
       {},
       K::InvalidCommandName,
       "commands.\"\\\\myref\"",
       "`commands.\"\\\\myref\"`: `\\myref` is not a control-word name; command names may contain "
       "letters, `@`, `_`, or `:`"},
      {"non-ASCII name",
       {{"r\xC3\xA9"
         "f",
         "ref"}},
       {},
       K::InvalidCommandName,
       "commands.\"r\xC3\xA9"
       "f\"",
       "`commands.\"r\xC3\xA9"
       "f\"`: `r\xC3\xA9"
       "f` is not a control-word name; command names may "
       "contain letters, `@`, `_`, or `:`"},
      {"reference command",
       {{"ref", "cite"}},
       {},
       K::CuratedCommand,
       "commands.ref",
       "`commands.ref`: `\\ref` is already a curated LaTeX command; command declarations may only "
       "name project commands"},
      {"nocite",
       {{"nocite", "cite"}},
       {},
       K::CuratedCommand,
       "commands.nocite",
       "`commands.nocite`: `\\nocite` is already a curated LaTeX command; command declarations "
       "may only name project commands"},
      {"built-in signature",
       {{"textbf", {}}},
       {},
       K::CuratedCommand,
       "commands.textbf",
       "`commands.textbf`: `\\textbf` is already a curated LaTeX command; command declarations "
       "may only name project commands"},
      {"citation only in the kind table",
       {{"Citet", "cite"}},
       {},
       K::CuratedCommand,
       "commands.Citet",
       "`commands.Citet`: `\\Citet` is already a curated LaTeX command; command declarations may "
       "only name project commands"},
      {"reference only in the kind table",
       {{"cpageref", "ref"}},
       {},
       K::CuratedCommand,
       "commands.cpageref",
       "`commands.cpageref`: `\\cpageref` is already a curated LaTeX command; command "
       "declarations may only name project commands"},
      {"like a formatting command",
       {{"myref", "textbf"}},
       {},
       K::LikeNotReferenceOrCitation,
       "commands.myref.like",
       "`commands.myref.like`: unknown reference or citation command `textbf`; `like` must name "
       "a curated ref/cite command"},
      {"like written with a backslash",
       {{"myref", "\\ref"}},
       {},
       K::LikeNotReferenceOrCitation,
       "commands.myref.like",
       "`commands.myref.like`: unknown reference or citation command `\\ref`; `like` must name a "
       "curated ref/cite command"},
      {"like in other case",
       {{"myref", "CREF"}},
       {},
       K::LikeNotReferenceOrCitation,
       "commands.myref.like",
       "`commands.myref.like`: unknown reference or citation command `CREF`; `like` must name a "
       "curated ref/cite command"},
      {"environment without anything",
       {},
       {{"foo", {}, {}, {}}},
       K::EnvironmentDeclaresNothing,
       "environments.foo",
       "`environments.foo`: declares nothing; add `like` to say what the environment behaves "
       "like, or `begin`/`end` to give it delimiter spellings"},
      {"like an unknown environment",
       {},
       {{"myeq", "nosuch", {}, {}}},
       K::LikeNotBuiltinEnvironment,
       "environments.myeq.like",
       "`environments.myeq.like`: unknown environment `nosuch`; `like` must name an environment "
       "quorvel knows about"},
      {"like a name only the known-name table has",
       {},
       {{"myfig", "wrapfigure", {}, {}}},
       K::LikeNotBuiltinEnvironment,
       "environments.myfig.like",
       "`environments.myfig.like`: unknown environment `wrapfigure`; `like` must name an "
       "environment quorvel knows about"},
      {"delimiters of a verbatim target",
       {},
       {{"myverb", "verbatim", {"bv"}, {}}},
       K::VerbatimDelimiters,
       "environments.myverb",
       "`environments.myverb`: a command cannot stand in for a verbatim environment's "
       "delimiters, because TeX never expands the closer \u2014 the verbatim scanner has already "
       "swallowed it. Declare the environment name on its own, without `begin`/`end`"},
      {"delimiters of a built-in verbatim environment",
       {},
       {{"verbatim", {}, {}, {"ev"}}},
       K::VerbatimDelimiters,
       "environments.verbatim",
       "`environments.verbatim`: a command cannot stand in for a verbatim environment's "
       "delimiters, because TeX never expands the closer \u2014 the verbatim scanner has already "
       "swallowed it. Declare the environment name on its own, without `begin`/`end`"},
      {"verbatim with arguments is reported as verbatim",
       {},
       {{"l", "lstlisting", {"bl"}, {}}},
       K::VerbatimDelimiters,
       "environments.l",
       "`environments.l`: a command cannot stand in for a verbatim environment's delimiters, "
       "because TeX never expands the closer \u2014 the verbatim scanner has already swallowed "
       "it. Declare the environment name on its own, without `begin`/`end`"},
      {"delimiters of a target with arguments",
       {},
       {{"mymini", "minipage", {"bm"}, {}}},
       K::DelimitersWithArguments,
       "environments.mymini",
       "`environments.mymini`: the environment takes arguments, which a delimiter command "
       "cannot carry; declare the environment name on its own, without `begin`/`end`"},
      {"end delimiter of tabular",
       {},
       {{"tabular", {}, {}, {"etab"}}},
       K::DelimitersWithArguments,
       "environments.tabular",
       "`environments.tabular`: the environment takes arguments, which a delimiter command "
       "cannot carry; declare the environment name on its own, without `begin`/`end`"},
      {"delimiters without like",
       {},
       {{"foo", {}, {"bfoo"}, {}}},
       K::DelimitersNeedLike,
       "environments.foo",
       "`environments.foo`: declares delimiters for an environment quorvel does not know; add "
       "`like` to say what it behaves like"},
      {"delimiters for a name only the known-name table has",
       {},
       {{"wrapfigure", {}, {"bwf"}, {}}},
       K::DelimitersNeedLike,
       "environments.wrapfigure",
       "`environments.wrapfigure`: declares delimiters for an environment quorvel does not know; "
       "add `like` to say what it behaves like"},
      {"delimiter of another environment",
       {},
       {{"aaa", "equation", {}, {"beq"}}, {"bbb", "align", {"beq"}, {}}},
       K::DelimiterTaken,
       "environments.bbb.begin",
       "`environments.bbb.begin`: `\\beq` is already declared as a delimiter of `aaa`"},
      {"delimiter in begin and end",
       {},
       {{"myeq", "equation", {"beq"}, {"beq"}}},
       K::DelimiterRepeated,
       "environments.myeq.end",
       "`environments.myeq.end`: `\\beq` is listed twice as a delimiter of this environment"},
      {"delimiter twice in one list",
       {},
       {{"myeq", "equation", {"beq", "beq"}, {}}},
       K::DelimiterRepeated,
       "environments.myeq.begin",
       "`environments.myeq.begin`: `\\beq` is listed twice as a delimiter of this environment"},
      {"written-out begin",
       {},
       {{"equation", {}, {"begin{equation}"}, {}}},
       K::DelimiterIsEnvironmentSyntax,
       "environments.equation.begin",
       "`environments.equation.begin`: `\\begin{equation}` is the delimiter itself, not a "
       "command standing in for one \u2014 and quorvel already pairs a declared spelling with the "
       "written-out `\\begin{equation}`/`\\end{equation}`, so this key can be removed"},
      {"written-out end, trimmed",
       {},
       {{"myeq", "equation", {}, {"end{ \talign\xE2\x80\x83}"}}},
       K::DelimiterIsEnvironmentSyntax,
       "environments.myeq.end",
       "`environments.myeq.end`: `\\end{ \\talign\xE2\x80\x83}` is the delimiter itself, not a "
       "command standing in for one \u2014 and quorvel already pairs a declared spelling with the "
       "written-out `\\begin{align}`/`\\end{align}`, so this key can be removed"},
      {"braces inside the written-out name",
       {},
       {{"myeq", "equation", {"begin{a}{b}"}, {}}},
       K::DelimiterIsEnvironmentSyntax,
       "environments.myeq.begin",
       "`environments.myeq.begin`: `\\begin{a}{b}` is the delimiter itself, not a command "
       "standing in for one \u2014 and quorvel already pairs a declared spelling with the "
       "written-out `\\begin{a}{b}`/`\\end{a}{b}`, so this key can be removed"},
      {"written-out begin in the end list",
       {},
       {{"myeq", "equation", {}, {"begin{equation}"}}},
       K::DelimiterNotControlWord,
       "environments.myeq.end",
       "`environments.myeq.end`: `\\begin{equation}` is not a control word; a delimiter must be "
       "a name of letters"},
      {"delimiter with a digit",
       {},
       {{"myeq", "equation", {"b1"}, {}}},
       K::DelimiterNotControlWord,
       "environments.myeq.begin",
       "`environments.myeq.begin`: `\\b1` is not a control word; a delimiter must be a name of "
       "letters"},
      {"empty delimiter",
       {},
       {{"myeq", "equation", {""}, {}}},
       K::DelimiterNotControlWord,
       "environments.myeq.begin",
       "`environments.myeq.begin`: `\\` is not a control word; a delimiter must be a name of "
       "letters"},
      {"empty braces",
       {},
       {{"myeq", "equation", {"begin{}"}, {}}},
       K::DelimiterNotControlWord,
       "environments.myeq.begin",
       "`environments.myeq.begin`: `\\begin{}` is not a control word; a delimiter must be a name "
       "of letters"},
      {"blank braces",
       {},
       {{"myeq", "equation", {"begin{ }"}, {}}},
       K::DelimiterNotControlWord,
       "environments.myeq.begin",
       "`environments.myeq.begin`: `\\begin{ }` is not a control word; a delimiter must be a "
       "name of letters"},
      {"second backslash left by the reader",
       {},
       {{"myeq", "equation", {"\\beq"}, {}}},
       K::DelimiterNotControlWord,
       "environments.myeq.begin",
       "`environments.myeq.begin`: `\\\\beq` is not a control word; a delimiter must be a name of "
       "letters"},
      {"delimiter that is a built-in command",
       {},
       {{"myeq", "equation", {"textbf"}, {}}},
       K::DelimiterIsKnownCommand,
       "environments.myeq.begin",
       "`environments.myeq.begin`: `\\textbf` is already a LaTeX command quorvel knows; a "
       "delimiter spelling must be a command of your own, or the declaration would change what "
       "`\\textbf` means everywhere in the project"},
  };
  // The table is a function-local static, built on the first call, so the returned reference
  // outlives the call.
  return cases;
}

// A command name counts as curated if it has a built-in signature, like textbf, or appears only in
// the kind table, like Citet. For like the test is narrower: textbf is known but is neither a
// reference nor a citation, so it is refused, and the spelling must match exactly, which rules out
// CREF and \ref. Environments differ again: wrapfigure is in the known-name table, yet it can
// neither be a like target nor take delimiters without like.
TEST(FromConfigRejections, EveryKindWithItsPathAndText) {
  for (const Rejection& c : rejections()) {
    SCOPED_TRACE(c.what);
    const auto result = from_config(make_commands(c.commands), make_environments(c.environments));
    // A row that is accepted by mistake ends the whole test here, because error() may be read only
    // when the result holds no value.
    ASSERT_FALSE(result.has_value());
    // The kind sits in the inner error, which knows nothing of its place. The outer object adds
    // the path, and its message() joins the two.
    EXPECT_EQ(result.error().error.kind, c.kind);
    EXPECT_EQ(result.error().path, c.path);
    EXPECT_EQ(result.error().message(), c.message);
  }
}

// Compares the whole inner error, so a payload that is trimmed, given a backslash or put in the
// wrong slot fails even if the message still reads well.
TEST(FromConfigRejections, PayloadsAreStoredAsWritten) {
  struct Case {
    std::vector<Env> environments;
    // Holds the kind, the offending text and a second text that depends on the kind: the
    // environment that already owns a delimiter, or the name found inside a written-out one. Slots
    // a kind has no use for stay empty.
    DeclarationError expected;
  };
  // The first row stores beq without the backslash that the message adds, and aaa as its owner.
  // The second keeps the blanks of begin{ equation } in the first slot and has the trimmed
  // equation in the second. For nosuch there is no second text, and DelimitersNeedLike stores none
  // at all, since the path already names the environment.
  const Case cases[] = {
      {{{"aaa", "equation", {"beq"}, {}}, {"bbb", "align", {}, {"beq"}}},
       {K::DelimiterTaken, "beq", "aaa"}},
      {{{"equation", {}, {"begin{ equation }"}, {}}},
       {K::DelimiterIsEnvironmentSyntax, "begin{ equation }", "equation"}},
      {{{"myeq", "nosuch", {}, {}}}, {K::LikeNotBuiltinEnvironment, "nosuch", {}}},
      {{{"foo", {}, {"bfoo"}, {}}}, {K::DelimitersNeedLike, {}, {}}},
  };
  for (const Case& c : cases) {
    // The command table is empty, so the error can only come from the environment row.
    const auto result = from_config({}, make_environments(c.environments));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().error, c.expected) << result.error().message();
  }
}

// The first rejected entry is reported: commands before environments, names in byte-wise
// order, and within an entry the checks in their fixed order.
TEST(FromConfigRejections, FirstFailureWins) {
  // A row with more than one possible fault, or with entries listed out of name order, together
  // with the one error that must win. The message is not compared here, as the table above covers
  // it.
  struct Case {
    const char* what;
    // The name is checked before like: my-ref without like fails on its hyphen, and cite without
    // like fails as a curated command. The order of names ignores the order in the row, so aa1 is
    // reported although bbb is listed first and is faulty too.
    std::vector<Cmd> commands;
    // like is resolved first, so nosuch is reported before the bad delimiter b1. Then come the
    // delimiters, the begin list before the end list. Each delimiter is tested for the written-out
    // form before the control-word form, so begin{x y} counts as environment syntax although it is
    // no control word.
    std::vector<Env> environments;
    std::string path;
    K kind;
  };
  // Z has a smaller byte value than a, so Zref comes before aref. An environment called verbatim
  // with like equation follows the rules of equation: it may have delimiters, and the error is
  // about textbf, not about verbatim. With textbf in both lists, the one in begin already fails as
  // a known command, so the repetition is not reached. With shared in two environments, aaa is
  // handled first and claims it, so the error falls on bbb although bbb is listed first.
  const Case cases[] = {
      {"a faulty command before a faulty environment",
       {{"zzz", {}}},
       {{"aaa", {}, {}, {}}},
       "commands.zzz",
       K::CommandDeclaresNothing},
      {"commands in name order",
       {{"bbb", {}}, {"aa1", "ref"}},
       {},
       "commands.aa1",
       K::InvalidCommandName},
      {"upper case sorts first",
       {{"aref", {}}, {"Zref", "textbf"}},
       {},
       "commands.Zref.like",
       K::LikeNotReferenceOrCitation},
      {"accepted entries before the faulty one",
       {{"aref", "ref"}, {"bref", {}}},
       {},
       "commands.bref",
       K::CommandDeclaresNothing},
      {"invalid name before missing like",
       {{"my-ref", {}}},
       {},
       "commands.my-ref",
       K::InvalidCommandName},
      {"curated name before missing like", {{"cite", {}}}, {}, "commands.cite", K::CuratedCommand},
      {"environments in name order",
       {},
       {{"zeta", {}, {}, {}}, {"alpha", "nosuch", {}, {}}},
       "environments.alpha.like",
       K::LikeNotBuiltinEnvironment},
      {"unknown like before the delimiters",
       {},
       {{"myeq", "nosuch", {"b1"}, {}}},
       "environments.myeq.like",
       K::LikeNotBuiltinEnvironment},
      {"the like target decides, not the name",
       {},
       {{"verbatim", "equation", {"textbf"}, {}}},
       "environments.verbatim.begin",
       K::DelimiterIsKnownCommand},
      {"the begin list before the end list",
       {},
       {{"myeq", "equation", {"beq", "textbf"}, {"b1"}}},
       "environments.myeq.begin",
       K::DelimiterIsKnownCommand},
      {"the end list after an accepted begin list",
       {},
       {{"myeq", "equation", {"beq"}, {"b1"}}},
       "environments.myeq.end",
       K::DelimiterNotControlWord},
      {"written-out form before the control-word check",
       {},
       {{"myeq", "equation", {"begin{x y}"}, {}}},
       "environments.myeq.begin",
       K::DelimiterIsEnvironmentSyntax},
      {"known command before repetition",
       {},
       {{"myeq", "equation", {"textbf"}, {"textbf"}}},
       "environments.myeq.begin",
       K::DelimiterIsKnownCommand},
      {"a shared delimiter is reported at the later environment",
       {},
       {{"bbb", "align", {}, {"shared"}}, {"aaa", "equation", {"shared"}, {}}},
       "environments.bbb.end",
       K::DelimiterTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both tables are passed in one call, which lets the first row show that zzz in commands beats
    // aaa in environments despite the names.
    const auto result = from_config(make_commands(c.commands), make_environments(c.environments));
    ASSERT_FALSE(result.has_value());
    // The path tells which entry and key stopped the run, the kind which of its checks did. Both
    // are needed to prove the order.
    EXPECT_EQ(result.error().path, c.path);
    EXPECT_EQ(result.error().error.kind, c.kind) << result.error().message();
  }
}

} // namespace
} // namespace quorvel::declarations
