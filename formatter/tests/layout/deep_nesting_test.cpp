// Layout documents nested 100,000 levels deep are built, queried, normalised, printed and
// freed on a thread with a 2 MB stack: nothing may recurse on the depth of the tree.

#include "layout/ir.hpp"
#include "layout/printer.hpp"
#include "prefixed_block.hpp"
#include "small_stack.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace quorvel::formatter {
namespace {

constexpr int kDepth = 100000;

// Runs `body` on a thread with a 2 MB stack and waits for it.
void on_small_stack(const std::function<void()>& body) {
  test_support::run_on_small_stack(2 * 1024 * 1024, body);
}

struct Shape {
  const char* name;
  std::function<Ir(Ir)> wrap; // one level around the inner layout
  std::size_t expected_lines; // lines of the output at width 80 (0: not checked)
};

std::size_t count_lines(const std::string& s) {
  return s.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

TEST(DeepNesting, HundredThousandLevels) {
  const std::vector<Shape> shapes = {
      {"groups", [](Ir inner) { return Ir::group(std::move(inner)); }, 2},
      {"indents", [](Ir inner) { return Ir::indent(std::move(inner)); }, 2},
      {"aligns", [](Ir inner) { return Ir::align(std::move(inner)); }, 2},
      {"concatenations",
       [](Ir inner) {
         return Ir::list(Ir::Concat, {Ir::text("x"), std::move(inner)});
       },
       2},
      {"groups with breaks",
       [](Ir inner) { return Ir::group(Ir::concat(Ir::text("x"), Ir::line(), std::move(inner))); },
       0},
      {"custom-fit groups",
       [](Ir inner) {
         return Ir::group(Ir::concat(Ir::text("x"), Ir::line(), std::move(inner)),
                          {.custom_fit = true, .fit_mode = FitMode::FirstLine});
       },
       0},
      {"if breaks", [](Ir inner) { return Ir::if_break(inner, Ir::concat(Ir::text("y"), inner)); },
       0},
      {"fills",
       [](Ir inner) {
         return Ir::fill({Ir::text("w"), std::move(inner)});
       },
       0},
      {"line prefixes", [](Ir inner) { return percent_block(std::move(inner)); }, 2},
      {"optimal fills",
       [](Ir inner) {
         return Ir::optimal_fill({{Ir::text("o"), 0}, {std::move(inner), 0}}, 40);
       },
       0},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    on_small_stack([&shape] {
      Ir node = Ir::concat(Ir::text("a"), Ir::hard_line(), Ir::text("b"));
      for (int i = 0; i < kDepth; ++i)
        node = shape.wrap(std::move(node));
      EXPECT_TRUE(node.will_break() || shape.name == std::string("if breaks"));
      const NormalizeResult normalised = Ir::normalize(node);
      const Ir& root = normalised.replacement ? *normalised.replacement : node;
      (void)printer::fits(80, 0, root, FitMode::FirstLineLenient);
      const std::string out = printer::print(printer::PrintOptions{80, 2}, root);
      EXPECT_FALSE(out.empty());
      if (shape.expected_lines) {
        EXPECT_EQ(count_lines(out), shape.expected_lines);
      }
      const std::string flat = printer::print(printer::PrintOptions{printer::kUnlimitedWidth, 2},
                                              root, 0, 0, PrintMode::Flat);
      EXPECT_FALSE(flat.empty());
    });
  }
}

TEST(DeepNesting, NestedTrialsStayBounded) {
  // Alternatives that nest trial layouts inside each other fall back to their safe choice
  // beyond the nesting bound instead of deepening the call stack.
  on_small_stack([] {
    Ir fits = Ir::text("leaf");
    Ir cg = Ir::text("leaf");
    Ir all = Ir::text("leaf");
    for (int i = 0; i < 3000; ++i) {
      fits = Ir::if_fits(Ir::concat(Ir::text("f"), Ir::hard_line(), fits), Ir::text("s"));
      cg = Ir::list(Ir::ConditionalGroup,
                    {Ir::concat(Ir::text("c"), Ir::line(), cg), Ir::concat(Ir::text("d"), cg)});
      all = Ir::conditional_group_all_lines(
          Ir::concat(Ir::group(Ir::text("p"), {.should_break = true}), all),
          Ir::concat(Ir::text("q"), Ir::hard_line(), all));
    }
    const printer::PrintOptions options{80, 2};
    EXPECT_FALSE(printer::print(options, fits).empty());
    EXPECT_FALSE(printer::print(options, cg).empty());
    EXPECT_FALSE(printer::print(options, all).empty());
  });
}

} // namespace
} // namespace quorvel::formatter
