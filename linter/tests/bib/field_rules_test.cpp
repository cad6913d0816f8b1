// empty-field, duplicate-field and the field deletion behind their fixes.
#include "bib_lint_support.hpp"
#include "linter/fix.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::linter {
namespace {

using testing::findings_of;
using testing::lint_described;
using Strings = std::vector<std::string>;

// The text after applying the fix of the one finding of the rule; "no fix" when it has none.
std::string fixed(std::string_view text, std::string_view rule) {
  const std::vector<Finding> findings = findings_of(text, rule);
  if (findings.size() != 1) return "findings: " + std::to_string(findings.size());
  if (!findings.front().fix) return "no fix";
  const ::quorvel::linter::fix::FixResult result =
      ::quorvel::linter::fix::apply_fixes(text, {*findings.front().fix}, false);
  return result.text;
}

TEST(BibEmptyField, WhatIsEmpty) {
  const struct {
    std::string value;
    bool empty;
  } cases[] = {
      {"{}", true},    {"\"\"", true}, {"{ }", true}, {"{} # \"\"", true}, {"{\n}", true},
      {"{{}}", false}, {"x", false},   {"0", false},  {"{} # x", false},   {"{a}", false},
  };
  for (const auto& c : cases) {
    const std::string text = "@foo{k, title = " + c.value + ", b = 1}";
    EXPECT_EQ(findings_of(text, "empty-field").size(), c.empty ? 1u : 0u) << c.value;
  }
  // A value that failed to parse is empty as well; a field without `=` is not reported.
  EXPECT_EQ(findings_of("@foo{k, title = , b = 1}", "empty-field").size(), 1u);
  EXPECT_EQ(findings_of("@foo{k, title}", "empty-field").size(), 0u);
}

TEST(BibEmptyField, FixDeletesTheFieldWithItsSeparator) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"@misc{k, note = {}}", "@misc{k}"},
      {"@misc{k,\n  note = {}, % why\n}", "@misc{k}"},
      {"@misc{k,\n  a = {x},\n  note = {},\n  b = {y}\n}", "@misc{k,\n  a = {x},\n  b = {y}\n}"},
      {"@misc{k,\n  a = {x},\n  note = {}\n}", "@misc{k,\n  a = {x}\n}"},
      {"@misc{k,\n  a = {x},\n  note = {},\n}", "@misc{k,\n  a = {x},\n}"},
      {"@misc(k, note = \"\", a = 1)", "@misc(k, a = 1)"},
      // Nothing to anchor the deletion: no key, or a field of an @string.
      {"@misc{note = {}}", "no fix"},
      {"@string{x = {}}", "no fix"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed(c.text, "empty-field"), c.expected) << c.text;
  }
}

TEST(BibEmptyField, MessageAndRange) {
  EXPECT_EQ(lint_described("@foo{k, Note = {  }}", "empty-field"),
            Strings{"empty-field `Note = {  }`: field `Note` is empty"});
  const std::vector<Finding> findings = findings_of("@foo{k, Note = {}}", "empty-field");
  ASSERT_EQ(findings.size(), 1u);
  ASSERT_TRUE(findings[0].fix);
  EXPECT_EQ(findings[0].fix->description, "remove empty field `Note`");
  EXPECT_EQ(findings[0].fix->applicability, ::quorvel::linter::Applicability::Safe);
}

TEST(BibDuplicateField, Cases) {
  const struct {
    std::string text;
    Strings expected;
    std::string after_fix;
  } cases[] = {
      {"@misc{k,\n  note = {Draft},\n  note = {Draft}\n}",
       {"duplicate-field `note`: duplicate field `note` on `misc` entry"},
       "@misc{k,\n  note = {Draft}\n}"},
      {"@misc{k, note = {Draft}, Note = {Draft} , title = {T}}",
       {"duplicate-field `Note`: duplicate field `Note` on `misc` entry"},
       "@misc{k, note = {Draft}, title = {T}}"},
      // Different texts: report only.
      {"@misc{k, note = {Draft}, note = \"Draft\"}",
       {"duplicate-field `note`: duplicate field `note` on `misc` entry"},
       "no fix"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lint_described(c.text, "duplicate-field"), c.expected) << c.text;
    EXPECT_EQ(fixed(c.text, "duplicate-field"), c.after_fix) << c.text;
  }
  // A third copy is compared with the first.
  const std::string three = "@misc{k, note = {A}, note = {B}, note = {A}}";
  const std::vector<Finding> findings = findings_of(three, "duplicate-field");
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_FALSE(findings[0].fix);
  EXPECT_TRUE(findings[1].fix);
}

} // namespace
} // namespace quorvel::bib::linter
