/*
 * Checks which names can stand between the braces of an environment without ending the argument or
 * being read as TeX syntax.
 */
#include "lsp/environment_name.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

TEST(EnvironmentName, AcceptsNamesThatStayInsideTheirBraces) {
  const struct {
    std::string_view name;
    bool valid;
  } cases[] = {
      {"enumerate", true}, {"fig:a-b_c.d", true}, {" x", true},   {"two words", true},
      {"align*", true},    {"caf\xC3\xA9", true}, {"", false},    {"   ", false},
      {"\t", false},       {"a,b", false},        {"a}", false},  {"{a", false},
      {"a#1", false},      {"50%", false},        {"a$", false},  {"a&b", false},
      {"\\x", false},      {"a^b", false},        {"a~b", false}, {"a\nb", false},
      {"a\rb", false},
  };
  // Blanks are allowed inside or before a name, as in ` x`, but a name of nothing else fails. Line
  // breaks and commas are refused too.
  for (const auto& c : cases)
    EXPECT_EQ(is_valid_environment_name(c.name), c.valid) << '"' << c.name << '"';
}

} // namespace
} // namespace quorvel::lsp
