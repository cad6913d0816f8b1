// Rule documentation with live examples.
#include "lint_support.hpp"
#include "linter/explain.hpp"
#include "linter/registry.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace quorvel::linter::rules {
namespace {

using testing::finding_at;

// A line feed is added only where the content lacks one, so `a` and `a\n` give the same block.
// Empty content gives a block with one blank line.
TEST(Explain, CodeBlockEndsItsContentWithALineFeed) {
  const struct {
    std::string_view content;
    std::string expected;
  } cases[] = {
      {"", "```tex\n\n```\n"},
      {"a", "```tex\na\n```\n"},
      {"a\n", "```tex\na\n```\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    // The block is appended to `out`, which is why each case starts with a new string.
    code_block(out, "tex", c.content);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(Explain, RetiredRuleHasItsFixedText) {
  const auto text = explain("mismatched-delimiter");
  ASSERT_TRUE(text);
  // The size guards the middle of the text, which the checks of its beginning and end would not
  // notice changing.
  EXPECT_EQ(text->size(), 409u);
  EXPECT_EQ(text->rfind("## `mismatched-delimiter`\n\nRetired. TeX permits", 0), 0u);
  EXPECT_TRUE(text->ends_with("but it emits no diagnostics.\n"));
}

TEST(Explain, UnknownAndBibtexIds) {
  EXPECT_FALSE(explain("no-such-rule"));
  // An id that belongs to BibTeX rules alone gets no answer, just like an unknown one.
  EXPECT_FALSE(explain("duplicate-key"));
  // A shared id is answered by the LaTeX rule.
  const auto shared = explain("inert-suppression");
  ASSERT_TRUE(shared);
  // The fence language and the `%` comment show that the example is the LaTeX one.
  EXPECT_NE(shared->find("```tex\n% quorvel-lint on deprecated-command\n"), std::string::npos);
}

// Covers the parts of an explanation that depend on its data: the trimmed description, the note
// for a disabled rule, the auxiliary file, and examples with a safe fix, no finding and an unsafe
// fix. An empty caption leaves only the code block, and an example without findings still gets an
// empty report block.
TEST(Explain, RendersExamplesWithWhatTheLinterReports) {
  static constexpr RuleExample kExamples[] = {
      {"Fixable:", "abc\n"},
      {"", "clean\n"},
      {"Unsafe only:", "xyz\n"},
  };
  static constexpr ExampleFile kFiles[] = {{"mypkg.sty", "\\ProvidesPackage{mypkg}"}};
  RuleDocumentation doc;
  doc.id = "demo";
  doc.description = "\n  Says *what*.\n\n";
  doc.default_enabled = false;
  doc.examples = kExamples;
  doc.auxiliary_files = kFiles;
  doc.example_file = "example.tex";
  doc.fence_language = "tex";
  // Takes the place of the linter and answers by the exact text of an example, so the expected
  // output does not depend on real rules.
  doc.runner = [](std::string_view code) {
    std::vector<Finding> findings;
    if (code == "abc\n") {
      Finding own = finding_at("demo", 0, 1, "first letter", "example.tex");
      // Replacing 0..1 by `A` turns `abc` into `Abc`, the text shown after the fix.
      own.fix = Fix::replace(0, 1, "A", "Capitalise");
      findings.push_back(own);
      // Findings of other rules are left out of the report, so this message must not appear below.
      findings.push_back(finding_at("other-rule", 1, 2, "not shown", "example.tex"));
    } else if (code == "xyz\n") {
      Finding own = finding_at("demo", 0, 1, "unsafe", "example.tex");
      // An unsafe fix is not applied for the explanation: the last example ends with its report.
      own.fix = Fix::replace_unsafe(0, 1, "X", "Capitalise");
      findings.push_back(own);
    }
    return findings;
  };
  EXPECT_EQ(render_explanation(doc), R"(## `demo`

Says *what*.

This rule is **disabled by default**; enable it with `select`.

With a sibling `mypkg.sty`:

```tex
\ProvidesPackage{mypkg}
```

Fixable:

```tex
abc
```

```text
warning: demo
 --> example.tex:1:1
  |
1 | abc
  | ^ first letter
  |

```

After applying the fix:

```tex
Abc
```

```tex
clean
```

```text

```

Unsafe only:

```tex
xyz
```

```text
warning: demo
 --> example.tex:1:1
  |
1 | xyz
  | ^ unsafe
  |

```
)");
}

TEST(Explain, EveryLatexRuleIsDocumented) {
  for (const std::string_view id : latex_rule_ids()) {
    SCOPED_TRACE(id);
    const auto text = explain(id);
    // The ASSERT ends the test at the first rule without a text, and the trace names that rule.
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind(fmt::format("## `{}`\n", id), 0), 0u);
  }
}

} // namespace
} // namespace quorvel::linter::rules
