// The facts the command production reads about a control word are the same whether worked out
// afresh or found again in the cache, for short and long words alike and across the growth of
// the cache.
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/word_info.hpp"
#include "semantic/expl3.hpp"
#include "semantic/signature.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::parser::grammar {
namespace {

Token control_word(std::string_view text) {
  return {text, syntax::SyntaxKind::CONTROL_WORD};
}

void expect_facts(const WordInfo& info, const std::string& word) {
  const auto* signature = semantic::SignatureDb::builtin().command(word.substr(1));
  EXPECT_EQ(info.signature.size(), signature ? signature->args.items().size() : 0u) << word;
  const bool expl3_name = word.size() >= 2 && word[1] != ':';
  EXPECT_EQ(info.expl3_args,
            expl3_name ? semantic::expl3::signature_args(word.substr(1)) : std::nullopt)
      << word;
  EXPECT_EQ(info.big_delimiter, is_big_delimiter(word)) << word;
  EXPECT_EQ(info.definition_command, is_definition_command(word)) << word;
  EXPECT_EQ(info.code_body_command, is_code_body_command(word)) << word;
  EXPECT_EQ(info.primitive_definition,
            word == "\\def" || word == "\\gdef" || word == "\\edef" || word == "\\xdef")
      << word;
}

TEST(WordInfoCache, AnswersAsWorkedOutAfresh) {
  std::vector<std::string> words = {"\\section",
                                    "\\frac",
                                    "\\bigl",
                                    "\\def",
                                    "\\xdef",
                                    "\\newcommand",
                                    "\\DeclareRobustCommand", // longer than an inline text
                                    "\\AtBeginDocument",
                                    "\\cs_new:Npn",
                                    "\\cs_new_protected:Npn",
                                    "\\tl_if_empty:nTF",
                                    "\\:Npn",
                                    "\\",
                                    "\\exp_not:N"};
  for (int i = 0; i < 3000; ++i)
    words.push_back("\\w" + std::to_string(i) + (i % 3 == 0 ? ":nn" : ""));
  WordInfoCache cache;
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& word : words)
      expect_facts(cache.get(control_word(word)), word);
  }
  // The same word from another token is the same entry.
  EXPECT_EQ(&cache.get(control_word("\\frac")), &cache.get(control_word("\\frac")));
}

} // namespace
} // namespace quorvel::parser::grammar
