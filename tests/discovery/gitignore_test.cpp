#include "discovery/gitignore.hpp"

#include <gtest/gtest.h>

namespace quorvel::discovery {
namespace {

constexpr IgnoreMatch kNone = IgnoreMatch::None;
constexpr IgnoreMatch kIgnore = IgnoreMatch::Ignore;
constexpr IgnoreMatch kKeep = IgnoreMatch::Whitelist;

struct Case {
  std::string_view rules; // the text of an ignore file
  std::string_view path;  // relative to the file's directory
  bool is_dir;
  IgnoreMatch expected;
};

IgnoreMatch match(std::string_view rules_text, std::string_view path, bool is_dir) {
  IgnoreRules rules;
  rules.add_file_text(rules_text);
  return rules.match(path, is_dir);
}

TEST(IgnoreRules, MatchesLikeGit) {
  const Case cases[] = {
      // A pattern without "/" matches a name at any depth.
      {"*.log", "a.log", false, kIgnore},
      {"*.log", "dir/sub/a.log", false, kIgnore},
      {"*.log", "a.log.txt", false, kNone},
      {"build", "x/build", true, kIgnore},
      {"build", "x/build", false, kIgnore},
      // A leading or middle "/" anchors it to the file's directory.
      {"/build", "build", false, kIgnore},
      {"/build", "x/build", false, kNone},
      {"doc/frotz", "doc/frotz", true, kIgnore},
      {"doc/frotz", "a/doc/frotz", true, kNone},
      {"doc/*.tex", "doc/a.tex", false, kIgnore},
      {"doc/*.tex", "doc/x/a.tex", false, kNone},
      {"/a*b", "axyb", false, kIgnore},
      {"/a*b", "a/b", false, kNone},
      // `**` as a whole part.
      {"**/foo", "foo", false, kIgnore},
      {"**/foo", "a/b/foo", false, kIgnore},
      {"**/foo/bar", "foo/bar", false, kIgnore},
      {"**/foo/bar", "x/foo/bar", false, kIgnore},
      {"**/foo/bar", "x/foo/baz", false, kNone},
      {"abc/**", "abc/x", false, kIgnore},
      {"abc/**", "abc/x/y", false, kIgnore},
      {"abc/**", "abc", true, kNone},
      {"a/**/b", "a/b", false, kIgnore},
      {"a/**/b", "a/x/b", false, kIgnore},
      {"a/**/b", "a/x/y/b", false, kIgnore},
      {"a/**/b", "a/xb", false, kNone},
      {"a/**/b", "b", false, kNone},
      {"**", "a/b", false, kIgnore},
      {"a**b", "axxb", false, kIgnore}, // not a whole part: a plain `*`
      {"a**b", "a/b", false, kNone},
      {"foo/**/", "foo/a", true, kIgnore},
      {"foo/**/", "foo/a", false, kNone},
      // A trailing "/" matches directories only.
      {"build/", "build", true, kIgnore},
      {"build/", "build", false, kNone},
      {"build/", "x/build", true, kIgnore},
      // "!" re-includes; the last matching line decides.
      {"*.tex\n!keep.tex", "keep.tex", false, kKeep},
      {"*.tex\n!keep.tex", "x.tex", false, kIgnore},
      {"!a.tex\n*.tex", "a.tex", false, kIgnore},
      {"!build/", "build", true, kKeep},
      // Comments, escapes and blanks.
      {"#x.tex", "#x.tex", false, kNone},
      {"\\#x.tex", "#x.tex", false, kIgnore},
      {"\\!x.tex", "!x.tex", false, kIgnore},
      {"\\!x.tex", "x.tex", false, kNone},
      {"a\\*b", "a*b", false, kIgnore},
      {"a\\*b", "axb", false, kNone},
      {"\n\n   \n", "a", false, kNone},
      // Unescaped trailing spaces are dropped; an escaped one stays.
      {"foo.tex   ", "foo.tex", false, kIgnore},
      {"foo\\ ", "foo ", false, kIgnore},
      {"foo\\ ", "foo", false, kNone},
      // `?` and classes take one character and never "/".
      {"?.tex", "a.tex", false, kIgnore},
      {"?.tex", "ab.tex", false, kNone},
      {"?.tex", "\xC3\xA9.tex", false, kIgnore},
      {"a?b", "a/b", false, kNone},
      {"[abc].tex", "b.tex", false, kIgnore},
      {"[abc].tex", "d.tex", false, kNone},
      {"[!abc].tex", "d.tex", false, kIgnore},
      {"[!abc].tex", "a.tex", false, kNone},
      {"[^a].tex", "a.tex", false, kNone},
      {"[a-c]x", "bx", false, kIgnore},
      {"[a-c]x", "dx", false, kNone},
      {"[]]x", "]x", false, kIgnore},
      {"[!]]x", "]x", false, kNone},
      {"[a-]x", "-x", false, kIgnore},
      {"[\\]]x", "]x", false, kIgnore},
      {"[z-a]x", "mx", false, kNone},
      {"[[:digit:]]*.tex", "1a.tex", false, kIgnore},
      {"[[:digit:]]*.tex", "a1.tex", false, kNone},
      {"[[:upper:][:digit:]]", "Q", false, kIgnore},
      {"[\xC3\xA9]", "\xC3\xA9", false, kIgnore},
      // `*` matches a leading "." as well.
      {"*", ".hidden", false, kIgnore},
      // Bytes that are not UTF-8 are characters of their own.
      {"\xFF*.tex",
       "\xFF"
       "1.tex",
       false, kIgnore},
      {"?.tex", "\xFF.tex", false, kIgnore},
      {"[\xFF]", "\xFF", false, kIgnore},
      {"[\xFF]", "\xFE", false, kNone},
      // Files with CR LF line ends and a byte-order mark.
      {"a.tex\r\nb.tex\r\n", "a.tex", false, kIgnore},
      {"\xEF\xBB\xBF"
       "a.tex",
       "a.tex", false, kIgnore},
      // A line that can never match is skipped; the others still count.
      {"[oops\n*.tex", "a.tex", false, kIgnore},
      {"*.tex\n!a.tex\n[oops", "a.tex", false, kKeep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(match(c.rules, c.path, c.is_dir), c.expected)
        << "rules `" << c.rules << "` path `" << c.path << "` dir " << c.is_dir;
  }
}

TEST(IgnoreRules, RefusesPatternsThatCanNeverMatch) {
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"[abc", "unclosed character class; missing `]`"},
      {"a[]", "unclosed character class; missing `]`"},
      {"foo\\", "a trailing `\\` escapes nothing"},
      {"[[:nope:]]", "unknown character class `[:nope:]`"},
  };
  for (const auto& [pattern, message] : refused) {
    IgnoreRules rules;
    const auto added = rules.add_line(pattern);
    ASSERT_FALSE(added) << pattern;
    EXPECT_EQ(added.error(), message);
    EXPECT_TRUE(rules.empty());
  }
  IgnoreRules rules;
  for (std::string_view fine : {"#comment", "", "   ", "!", "/", "[:x:]", "[[:x]"}) {
    EXPECT_TRUE(rules.add_line(fine)) << fine;
  }
}

} // namespace
} // namespace quorvel::discovery
