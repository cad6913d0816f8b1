#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

RunResult parse_stdin(const Sandbox& sandbox, std::string text) {
  RunOptions options = sandbox.in();
  options.stdin_is_null = false;
  options.stdin_text = std::move(text);
  return run_quorvel({"parse", "-"}, options);
}

// `quorvel parse` honours what the document defines itself: the text is parsed again with the
// document's verbatim environments and commands, so their bodies are not read as LaTeX.
TEST(ParseDefinitions, DocumentDefinedVerbatimIsHonoured) {
  const Sandbox sandbox;
  const struct {
    const char* text;
    const char* expected; // a line of the listing
  } cases[] = {
      {"\\lstnewenvironment{code}{}{}\n\\begin{code}\n$x {\n\\end{code}\n", "VERBATIM_BODY@41..47"},
      {"\\newcommand{\\myverb}[1]{\\@sanitize}\n\\myverb{a%b}\n", "VERB@"},
  };
  for (const auto& c : cases) {
    const RunResult r = parse_stdin(sandbox, c.text);
    EXPECT_EQ(r.status, 0) << c.text << r.err;
    EXPECT_EQ(r.err, "") << c.text;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.text << r.out;
    EXPECT_EQ(r.out.find("COMMENT"), std::string::npos) << c.text << r.out;
  }
}

} // namespace
} // namespace quorvel::testing
