#include "parse_support.hpp"
#include "small_stack.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// A million nested constructs parse without exhausting the stack, on the main thread and on a
// thread with a 2 MB stack: past 1000 levels openers stop opening nodes, the error is reported
// once, and the tree stays lossless.
namespace quorvel::parser {
namespace {

// Past the cap the stack no longer grows with the depth, so the slow sanitizer builds cover the
// same code with fewer levels.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kLevels = 100'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kLevels = 100'000;
#else
constexpr std::size_t kLevels = 1'000'000;
#endif
#else
constexpr std::size_t kLevels = 1'000'000;
#endif
constexpr std::string_view kNestingError = "nesting exceeds 1000 levels";

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i)
    out += piece;
  return out;
}

struct DeepCase {
  const char* name;
  std::string text;
  bool shorthands = false;
};

std::vector<DeepCase> deep_cases(std::size_t n) {
  return {
      {"groups", repeat("{", n) + "x" + repeat("}", n)},
      {"unclosed groups", repeat("{", n) + "x"},
      {"environments", repeat("\\begin{x}", n) + "y" + repeat("\\end{x}", n)},
      {"formulas in text", repeat("$\\text{", n) + "y" + repeat("}$", n)},
      {"unclosed formulas in text", repeat("$\\text{", n) + "y"},
      {"left right", "$" + repeat("\\left(", n) + "y" + repeat("\\right)", n) + "$"},
      {"conditionals", repeat("\\iffoo ", n) + "x" + repeat("\\fi ", n)},
      {"optional arguments", repeat("\\foo[", n) + "x" + repeat("]{}", n)},
      {"scripts", "$" + repeat("x^{", n) + "y" + repeat("}", n) + "$"},
      {"shorthand environments", repeat("\\foo ", n) + "x" + repeat("\\endfoo ", n), true},
  };
}

// Every chain of recursive productions, each a little past the cap.
std::vector<DeepCase> chain_cases(std::size_t n) {
  std::vector<DeepCase> cases = deep_cases(n);
  cases.push_back(
      {"math environments", repeat("\\begin{equation}", n) + "y" + repeat("\\end{equation}", n)});
  cases.push_back({"statement bodies",
                   repeat("\\begin{tikzpicture}", n) + "y;" + repeat("\\end{tikzpicture}", n)});
  cases.push_back(
      {"documented environments", repeat("%c\n\\begin{x}", n) + "y" + repeat("\\end{x}", n)});
  cases.push_back({"line breaks", repeat("\\\\[", n) + "y" + repeat("]", n)});
  cases.push_back(
      {"optional arguments in math", "$" + repeat("\\sqrt[", n) + "y" + repeat("]{}", n) + "$"});
  cases.push_back(
      {"left right in groups", "$" + repeat("\\left({", n) + "y" + repeat("}\\right)", n) + "$"});
  cases.push_back(
      {"conditionals with comments", repeat("\\iffoo\n%c\n", n) + "y" + repeat("\\fi ", n)});
  return cases;
}

std::size_t count_nesting_errors(const ParseOutput& output) {
  std::size_t count = 0;
  for (const ParseError& e : output.errors)
    count += e.message == kNestingError ? 1 : 0;
  return count;
}

void parse_all(const std::vector<DeepCase>& cases) {
  for (const DeepCase& c : cases) {
    testing::ParseOptions options;
    if (c.shorthands) {
      options.declarations.begin_delimiters.emplace(tree::CompactString("foo"),
                                                    tree::CompactString("foo"));
      options.declarations.end_delimiters.emplace(tree::CompactString("endfoo"),
                                                  tree::CompactString("foo"));
    }
    const ParseOutput output = testing::parse_text(c.text, options);
    EXPECT_EQ(count_nesting_errors(output), 1u) << c.name;
    EXPECT_TRUE(output.green->text() == c.text) << c.name;
  }
}

TEST(DeepNesting, MainThread) {
  parse_all(deep_cases(kLevels));
}

TEST(DeepNesting, ThreadWithTwoMegabyteStack) {
  test_support::run_on_small_stack(2u << 20, [] { parse_all(deep_cases(kLevels)); });
}

TEST(DeepNesting, EveryRecursiveChainFitsATwoMegabyteStack) {
  test_support::run_on_small_stack(2u << 20, [] { parse_all(chain_cases(5000)); });
}

TEST(DeepNesting, ErrorIsReportedOnceOverTheFirstRefusedOpener) {
  const std::string text = repeat("{", 1001) + repeat("}", 1001);
  const ParseOutput output = testing::parse_text(text);
  EXPECT_EQ(testing::render_errors(output), "nesting exceeds 1000 levels@1000..1001");
  // The refused group takes its content flatly, so its `}` closes it and no `}` is unmatched.
  EXPECT_TRUE(output.green->text() == text);
}

TEST(DeepNesting, EnvironmentPastTheCapIsAnOrdinaryCommandUpToItsEnd) {
  const std::string text = repeat("\\begin{x}", 1001) + repeat("\\end{x}", 1001);
  const ParseOutput output = testing::parse_text(text);
  EXPECT_EQ(testing::render_errors(output), "nesting exceeds 1000 levels@9000..9006");
}

} // namespace
} // namespace quorvel::parser
