// A comma in a key-value list that a token follows (`a, &c`, `a,&c`): the list may break after it
// whether white space was written there or not (preserve keeps that white space). The list prints
// no space where it does not break, so the first run takes the space out; laid out alike both
// ways, the second run measures the list as the first did and keeps the lines it kept.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace quorvel::testing {
namespace {

TEST(KeyValueCommaBreak, ASpaceAfterTheCommaLaysOutAsNoneInEveryWrapMode) {
  const std::string q(34, 'q');
  // Each text with a space after a comma; the same text without it lays out alike.
  const std::string texts[] = {
      // The text the fuzzer found.
      std::string("\\def \\useppackagackageEx?le\\usepackage[a=b\0\\o, &c]{ize}\n\0\\E\\e\\beg\n",
                  66),
      "\\def \\X\\usepackage[a, &c]{ize}\n" + q + "\n",
      "\\def \\X\\usepackage[a, ~c]{ize}\n" + q + "\n",
      "\\def \\X\\usepackage[a, &c, d, ~e]{ize}\n" + q + "\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    std::string unspaced = text;
    for (std::size_t at = unspaced.find(", "); at != std::string::npos; at = unspaced.find(", "))
      unspaced.erase(at + 1, 1);
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.tex", wrap, "80", text);
      // Preserve keeps the space as written.
      if (std::string_view(wrap) == "preserve") continue;
      EXPECT_EQ(once, format_twice(tree, "a.tex", wrap, "80", unspaced)) << wrap << ": " << text;
    }
  }
}

} // namespace
} // namespace quorvel::testing
