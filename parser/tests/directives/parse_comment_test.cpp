/*
 * Checks how the text of a single comment is read as a directive or rejected, and how rule
 * selectors and directive names are derived. The parsing cases sit in tables of input and expected
 * value, where nullopt stands for no directive or no selector. PrintTo stays outside the unnamed
 * namespace because GoogleTest finds it by argument-dependent lookup in the namespace of
 * Directive.
 */
#include "directives/directive.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace quorvel::directives {

// Readable failure messages for the tables below.
void PrintTo(const Directive& d, std::ostream* os) {
  *os << "{family " << int(d.family) << ", verb " << int(d.verb) << ", rules "
      << (d.rules ? *d.rules : "<none>") << (d.retired ? ", retired}" : "}");
}

namespace {

using F = DirectiveFamily;
using V = DirectiveVerb;

// The braces fill the fields in the order rules, retired, family, verb, which differs from the
// parameter order; rules and retired default to absent and false.
Directive make(F family, V verb, std::optional<std::string> rules = std::nullopt,
               bool retired = false) {
  return Directive{std::move(rules), retired, family, verb};
}

struct Case {
  const char* comment;
  std::optional<Directive> expected;
};

// White space counts differently by position: a no-break space after the family name rejects the
// comment, but after the verb it is a valid separator. The retired prefixes need no separator at
// all, so `quorvel-ignorerule-a` selects `rule-a`. That is why `quorvel-ignore-file` has to be
// recognised before `quorvel-ignore`, or it would come out as a skip of the rule `-file`.
TEST(ParseComment, RecognisesDirectivesAndRejectsLookAlikes) {
  const Case cases[] = {
      // The three families and the four verbs.
      {"% quorvel-format off", make(F::Format, V::Off)},
      {"% quorvel-format on", make(F::Format, V::On)},
      {"% quorvel-lint skip", make(F::Lint, V::Skip)},
      {"% quorvel skip-file", make(F::Bare, V::SkipFile)},
      {"%quorvel\toff", make(F::Bare, V::Off)},
      // Every leading `%` is dropped and white space trimmed (Unicode white space included).
      {"%%%   quorvel-format off", make(F::Format, V::Off)},
      {"%\xE3\x80\x80quorvel-format off\r", make(F::Format, V::Off)},
      // A tab or space must follow the family name.
      {"% quorvel-formatting off", std::nullopt},
      {"% quorvel:off", std::nullopt},
      {"% quorvel\xC2\xA0off", std::nullopt},
      {"% quorvel-lintskip", std::nullopt},
      // A family name with nothing, or no known verb, after it.
      {"% quorvel-lint", std::nullopt},
      {"% quorvel-lint   ", std::nullopt},
      {"% quorvel-format", std::nullopt},
      {"% quorvel", std::nullopt},
      {"% quorvel ON", std::nullopt},
      {"% quorvel offside", std::nullopt},
      {"% quorvel-lint skipping rule-a", std::nullopt},
      {"%", std::nullopt},
      {"", std::nullopt},
      {"% quorv", std::nullopt},
      {"% not quorvel-format off", std::nullopt},
      // Only the lint family reads a selector: one word, ended by white space or `:`.
      {"% quorvel-lint skip rule-a rule-b", make(F::Lint, V::Skip, "rule-a")},
      {"% quorvel-lint skip rule-a: reason", make(F::Lint, V::Skip, "rule-a")},
      {"% quorvel-lint skip: reason", make(F::Lint, V::Skip)},
      {"% quorvel-lint on:x", make(F::Lint, V::On)},
      {"% quorvel-lint off\xC2\xA0rule-a", make(F::Lint, V::Off, "rule-a")},
      {"% quorvel-format off rule-a", make(F::Format, V::Off)},
      {"% quorvel skip rule-a", make(F::Bare, V::Skip)},
      // Retired forms.
      {"% quorvel-ignore", std::nullopt},
      {"% quorvel-ignore   ", std::nullopt},
      {"% quorvel-ignore rule-a", make(F::Lint, V::Skip, "rule-a", true)},
      {"% quorvel-ignorerule-a", make(F::Lint, V::Skip, "rule-a", true)},
      {"% quorvel-ignore: reason", std::nullopt},
      {"% quorvel-ignore-file", make(F::Lint, V::SkipFile, std::nullopt, true)},
      {"% quorvel-ignore-file rule-a: why", make(F::Lint, V::SkipFile, "rule-a", true)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_comment(c.comment), c.expected) << c.comment;
  }
}

// A colon ends the word just as white space does. With ` :reason` nothing is left before the colon
// after trimming, so the result is nullopt and not an empty string.
TEST(RuleToken, FirstWordAfterTrimming) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"  rule-a rule-b", "rule-a"},
      {"rule-a:reason", "rule-a"},
      {"\xE3\x80\x80rule\xE2\x80\x83more", "rule"},
      {" :reason", std::nullopt},
      {"", std::nullopt},
      {" \t ", std::nullopt},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(rule_token(text), expected) << text;
}

// For retired directives the verb, not the family, decides the name: Skip gives the plain form and
// SkipFile the one ending in `-file`. The selector never shows up in it.
TEST(DirectiveName, FamilyOrRetiredPrefix) {
  EXPECT_EQ(directive_name(make(F::Format, V::Off)), "quorvel-format");
  EXPECT_EQ(directive_name(make(F::Lint, V::Off)), "quorvel-lint");
  EXPECT_EQ(directive_name(make(F::Bare, V::Off)), "quorvel");
  EXPECT_EQ(directive_name(make(F::Lint, V::Skip, "r", true)), "quorvel-ignore");
  EXPECT_EQ(directive_name(make(F::Lint, V::SkipFile, std::nullopt, true)), "quorvel-ignore-file");
}

} // namespace
} // namespace quorvel::directives
