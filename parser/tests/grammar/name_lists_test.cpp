/*
 * Pins which command names belong to the big-delimiter, definition and code-body lists, and how
 * the lists overlap: the definition commands tested are code-body commands too, but not the other
 * way round. Names are matched whole and with their backslash.
 */
#include "parser/grammar/grammar.hpp"

#include <gtest/gtest.h>

// The three lists of command names the argument parser consults.
namespace quorvel::parser::grammar {
namespace {

TEST(NameLists, Membership) {
  // Four sizes, each plain and with the suffix l, m or r, make sixteen names.
  for (const char* word :
       {"\\big", "\\Big", "\\bigg", "\\Bigg", "\\bigl", "\\bigm", "\\bigr", "\\Bigl", "\\Bigm",
        "\\Bigr", "\\biggl", "\\biggm", "\\biggr", "\\Biggl", "\\Biggm", "\\Biggr"}) {
    EXPECT_TRUE(is_big_delimiter(word)) << word;
  }
  const char* definitions[] = {"\\newcommand",
                               "\\renewcommand",
                               "\\providecommand",
                               "\\NewDocumentCommand",
                               "\\RenewDocumentCommand",
                               "\\DeclareRobustCommand",
                               "\\ProvideDocumentCommand",
                               "\\DeclareDocumentCommand"};
  for (const char* word : definitions) {
    EXPECT_TRUE(is_definition_command(word)) << word;
    EXPECT_TRUE(is_code_body_command(word)) << word;
  }
  // Hooks and environment definers carry code bodies without defining a command, so they must stay
  // out of the definition list.
  for (const char* word :
       {"\\AddToHook", "\\AtBeginDocument", "\\AtEndDocument", "\\AtEndOfClass", "\\AtEndOfPackage",
        "\\newenvironment", "\\renewenvironment", "\\provideenvironment",
        "\\NewDocumentEnvironment", "\\RenewDocumentEnvironment", "\\ProvideDocumentEnvironment",
        "\\DeclareDocumentEnvironment"}) {
    EXPECT_TRUE(is_code_body_command(word)) << word;
    EXPECT_FALSE(is_definition_command(word)) << word;
  }
  // Near misses: `\bigcup` and `\newcommandx` merely extend a listed name, `big` lacks the
  // backslash, and the empty string must match nothing.
  for (const char* word : {"\\bigcup", "\\b", "big", "\\def", "\\newcommandx", "\\newcounter",
                           "\\DeclareExpandableDocumentCommand", "\\AtBeginDvi", ""}) {
    EXPECT_FALSE(is_big_delimiter(word)) << word;
    EXPECT_FALSE(is_definition_command(word)) << word;
    EXPECT_FALSE(is_code_body_command(word)) << word;
  }
}

} // namespace
} // namespace quorvel::parser::grammar
