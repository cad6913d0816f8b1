// Random layout documents of every variant, printed at several widths: the printer must not
// crash, must be deterministic, must never end a line in white space, and the cached measures
// and break answers must agree with a plain walk of the tree.

#include "layout/ir.hpp"
#include "layout/piecewise_printer.hpp"
#include "layout/printer.hpp"
#include "layout/printer_internal.hpp"
#include "prefixed_block.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace quorvel::formatter {
namespace {

// Builds a random tree from a seed. All choices come from the one engine, so adding, removing or
// reordering a draw changes every tree that follows, and with it what a seed number in a failure
// message refers to.
class Generator {
public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  Ir node(int depth) {
    // Depth falls by one at each level, which bounds the recursion. One node in four becomes a
    // leaf early, so that trees are uneven.
    if (depth <= 0 || pick(4) == 0) return leaf();
    // The numbers 15 and 16 both reach the default branch, so joins are twice as likely as most
    // other kinds. A new case must take its number from there or raise the bound.
    switch (pick(17)) {
    case 0:
      return Ir::concat(list(depth));
    case 1:
      // Ir::list keeps empty and single items as they are, where Ir::concat above would drop or
      // unwrap them. Both shapes have to print.
      return Ir::list(Ir::Concat, list(depth));
    case 2:
      return Ir::indent(node(depth - 1));
    case 3:
      return Ir::indent_by(pick(6), node(depth - 1));
    case 4:
      return Ir::align(node(depth - 1));
    case 5:
      return Ir::if_fits(node(depth - 1), node(depth - 1));
    case 6:
      return Ir::group(node(depth - 1));
    case 7:
      // The cast draws the values 0 to 3, so a fit mode with a higher value would never be tried.
      return Ir::group(node(depth - 1), {.should_break = pick(3) == 0,
                                         .custom_fit = pick(2) == 0,
                                         .fit_mode = static_cast<FitMode>(pick(4))});
    case 8:
      return Ir::if_break(node(depth - 1), node(depth - 1));
    case 9: {
      std::vector<Ir> candidates = list(depth);
      // A conditional group over all lines needs at least one candidate, and the random list may
      // be empty.
      if (candidates.empty()) candidates.push_back(leaf());
      return Ir::list(pick(2) ? Ir::ConditionalGroup : Ir::ConditionalGroupAllLines,
                      std::move(candidates));
    }
    case 10:
      return Ir::fill(list(depth));
    case 11:
    case 12: {
      // Fill shapes built directly; sometimes an even count, which the printer must survive.
      std::vector<Ir> items;
      const std::size_t n = 1 + pick(5);
      for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) items.push_back(separator());
        items.push_back(node(depth - 1));
      }
      // n items with n - 1 separators between them make an odd count, and one more separator at
      // the end makes it even.
      if (pick(8) == 0) items.push_back(separator());
      const Ir::Tag kinds[] = {Ir::Fill, Ir::FillThenBreakAll, Ir::FillFirstLine};
      return Ir::list(kinds[pick(3)], std::move(items));
    }
    case 13: {
      std::vector<Ir> items = list(depth);
      std::vector<std::uint8_t> flags;
      // A well-formed fill has one flag per gap. One time in six a flag too many is made, and one
      // time in six the last is taken away, so that the printer also meets lists that are too long
      // or too short.
      const std::size_t gaps = items.empty() ? 0 : items.size() - 1;
      for (std::size_t i = 0; i < gaps + (pick(6) == 0 ? 1 : 0); ++i)
        flags.push_back(pick(3) == 0);
      if (pick(6) == 0 && !flags.empty()) flags.pop_back();
      return Ir::optimal_fill_items(pick(30), std::move(items), std::move(flags));
    }
    case 14:
      return percent_block(node(depth - 1));
    case 15: {
      // Three of the four prefixes end in a space, which must not remain at the end of an
      // otherwise empty line. The last one has more bytes than characters.
      static const char* prefixes[] = {"> ", "#", "% ", "\xE2\x94\x82 "};
      std::optional<std::string> blank;
      if (pick(2)) blank = "%";
      return Ir::line_prefixed(blank, prefixes[pick(4)], node(depth - 1));
    }
    default:
      // The separator is any leaf, so it may be a forced break or nothing at all.
      return Ir::join(leaf(), list(depth));
    }
  }

private:
  // Returns a number from 0 to n - 1, so pick(n) == 0 holds one time in n. n must not be 0,
  // because n - 1 would wrap around. The standard leaves the algorithm of the distribution to the
  // library, so a seed gives the same tree only with the same library.
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

  std::vector<Ir> list(int depth) {
    std::vector<Ir> items;
    const std::size_t n = pick(5);
    for (std::size_t i = 0; i < n; ++i)
      items.push_back(node(depth - 1));
    return items;
  }

  Ir separator() {
    switch (pick(4)) {
    case 0:
      return Ir::soft_line();
    case 1:
      return Ir::concat(Ir::text(","), Ir::line());
    default:
      return Ir::line();
    }
  }

  // Words of one to four characters, some of them several bytes long.
  std::string word() {
    // The bound in pick(8) below must match the number of pieces: a larger one would read past the
    // array, a smaller one would leave pieces out.
    static const char* pieces[] = {
        "a",    "bc",   "\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "x", "\xF0\x9F\x98\x80",
        "long", "\\cmd"};
    std::string w;
    const std::size_t n = 1 + pick(3);
    for (std::size_t i = 0; i < n; ++i)
      w += pieces[pick(8)];
    return w;
  }

  // Gives one to four words with one or two blanks between them. Only callers whose text the
  // printer may trim ask for a blank or tab at the end.
  std::string words(bool trailing_blanks_allowed) {
    std::string s = word();
    const std::size_t n = pick(4);
    for (std::size_t i = 0; i < n; ++i)
      s += (pick(3) ? " " : "  ") + word();
    if (trailing_blanks_allowed && pick(5) == 0) s += pick(2) ? " " : "\t";
    return s;
  }

  // Copied text keeps its own blanks before its line feeds, so the generated text has none.
  std::string verbatim_text() {
    std::string s;
    const std::size_t lines = 1 + pick(3);
    for (std::size_t i = 0; i < lines; ++i) {
      if (i > 0) s += '\n';
      // One line in three stays empty, which gives line feeds in a row and sometimes an empty
      // text.
      if (pick(3)) s += words(false);
    }
    if (pick(4) == 0) s += '\n';
    return s;
  }

  Ir leaf() {
    switch (pick(13)) {
    case 0:
    case 1:
    case 2:
      // Plain text is the one leaf that may end in blanks, so it is what puts the trimming at line
      // ends to the test.
      return Ir::text(words(true));
    case 3:
      return Ir::text("");
    case 4:
      return Ir::line();
    case 5:
      return Ir::soft_line();
    case 6:
      return Ir::zero_width_line();
    case 7:
      return Ir::hard_line();
    case 8:
      return Ir::blank_line();
    case 9:
      return Ir::verbatim_owned(verbatim_text());
    case 10:
      return Ir::zero_width_verbatim(verbatim_text());
    case 11:
      return Ir::raw_text(words(false));
    default:
      return Ir::empty();
    }
  }

  std::mt19937 rng_;
};

// Plain recursive definitions, for the small random trees only.
bool reference_will_break(const Ir& ir) {
  // Ir::IfBreak and zero-width verbatim text fall through to false, even with a line feed inside.
  // A group is asked for its cached answer and not walked, since normalisation may set its
  // should_break flag without changing that answer.
  switch (ir.tag()) {
  case Ir::HardLine:
  case Ir::BlankLine:
    return true;
  case Ir::Verbatim:
    return ir.has_newline();
  case Ir::Group:
    return ir.cached_will_break();
  case Ir::Concat:
  case Ir::Fill:
  case Ir::FillThenBreakAll:
  case Ir::FillFirstLine:
  case Ir::OptimalFill:
    for (const Ir& item : ir.items())
      if (reference_will_break(item)) return true;
    return false;
  case Ir::Indent:
  case Ir::IndentBy:
  case Ir::Align:
  case Ir::LinePrefixed:
    return reference_will_break(ir.child());
  case Ir::IfFits:
    return reference_will_break(ir.first());
  case Ir::ConditionalGroup:
  case Ir::ConditionalGroupAllLines:
    return !ir.items().empty() && reference_will_break(ir.items().front());
  default:
    return false;
  }
}

// Differs from the walk above only at groups: here a set should_break flag counts, and otherwise
// the child is searched. It is the plain definition of the forced result of Ir::normalize.
bool reference_forced(const Ir& ir) {
  switch (ir.tag()) {
  case Ir::HardLine:
  case Ir::BlankLine:
    return true;
  case Ir::Verbatim:
    return ir.has_newline();
  case Ir::Group:
    return ir.should_break() || reference_forced(ir.child());
  case Ir::Concat:
  case Ir::Fill:
  case Ir::FillThenBreakAll:
  case Ir::FillFirstLine:
  case Ir::OptimalFill:
    for (const Ir& item : ir.items())
      if (reference_forced(item)) return true;
    return false;
  case Ir::ConditionalGroup:
  case Ir::ConditionalGroupAllLines:
    return !ir.items().empty() && reference_forced(ir.items().front());
  case Ir::Indent:
  case Ir::IndentBy:
  case Ir::Align:
  case Ir::LinePrefixed:
    return reference_forced(ir.child());
  case Ir::IfFits:
    return reference_forced(ir.first());
  default:
    return false;
  }
}

// Every plain group of a normalised tree that holds a forced break is marked.
void expect_normalised(const Ir& ir) {
  // Groups with a custom fit are exempt, as normalisation leaves their flag alone. The walk below
  // still enters them, and also the second alternatives and both branches of an Ir::IfBreak, whose
  // breaks do not count further up but whose own groups must be marked.
  if (ir.tag() == Ir::Group && !ir.custom_fit() && reference_forced(ir.child())) {
    EXPECT_TRUE(ir.should_break());
  }
  switch (ir.tag()) {
  case Ir::Concat:
  case Ir::Fill:
  case Ir::FillThenBreakAll:
  case Ir::FillFirstLine:
  case Ir::OptimalFill:
  case Ir::ConditionalGroup:
  case Ir::ConditionalGroupAllLines:
    for (const Ir& item : ir.items())
      expect_normalised(item);
    break;
  case Ir::Indent:
  case Ir::IndentBy:
  case Ir::Align:
  case Ir::LinePrefixed:
  case Ir::Group:
    expect_normalised(ir.child());
    break;
  case Ir::IfFits:
    expect_normalised(ir.first());
    expect_normalised(ir.second());
    break;
  case Ir::IfBreak:
    expect_normalised(ir.flat());
    expect_normalised(ir.broken());
    break;
  default:
    break;
  }
}

// Calls f on a node before its children and reaches every child, including alternatives that do
// not count for breaking. A shared subtree is visited once per path to it, which is affordable
// only for small trees.
void visit_all(const Ir& ir, const std::function<void(const Ir&)>& f) {
  f(ir);
  switch (ir.tag()) {
  case Ir::Concat:
  case Ir::Fill:
  case Ir::FillThenBreakAll:
  case Ir::FillFirstLine:
  case Ir::OptimalFill:
  case Ir::ConditionalGroup:
  case Ir::ConditionalGroupAllLines:
    for (const Ir& item : ir.items())
      visit_all(item, f);
    break;
  case Ir::Indent:
  case Ir::IndentBy:
  case Ir::Align:
  case Ir::LinePrefixed:
  case Ir::Group:
    visit_all(ir.child(), f);
    break;
  case Ir::IfFits:
  case Ir::IfBreak:
    visit_all(ir.tag() == Ir::IfFits ? ir.first() : ir.flat(), f);
    visit_all(ir.tag() == Ir::IfFits ? ir.second() : ir.broken(), f);
    break;
  default:
    break;
  }
}

// Looks only at lines closed by a line feed, so text after the last one may end in blanks. The
// assertion leaves just this function, which is why callers test HasFatalFailure to stop.
void expect_no_trailing_blanks(const std::string& out, const std::string& context) {
  std::size_t begin = 0;
  while (true) {
    const std::size_t lf = out.find('\n', begin);
    if (lf == std::string::npos) return;
    // An empty line has no last character, and lf - 1 would then belong to the line before or wrap
    // around.
    if (lf > begin) {
      const char last = out[lf - 1];
      ASSERT_TRUE(last != ' ' && last != '\t')
          << context << ": line ends in white space: \"" << out.substr(begin, lf - begin) << "\"";
    }
    begin = lf + 1;
  }
}

TEST(PrinterRandom, NeverCrashesIsDeterministicAndLeavesNoTrailingBlanks) {
  const std::size_t widths[] = {1, 4, 12, 30, 80, printer::kUnlimitedWidth};
  const PrintMode modes[] = {PrintMode::Break, PrintMode::Flat, PrintMode::FlatShallow};
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    Generator gen(seed);
    const Ir raw = gen.node(7);
    const NormalizeResult normalised = Ir::normalize(raw);
    // Without a replacement the raw tree is already normal. Both operands are existing objects of
    // the same type, so the reference binds to one of them and no copy is made.
    const Ir& root = normalised.replacement ? *normalised.replacement : raw;
    for (const std::size_t width : widths) {
      // Adding the seed to the width takes each width through all three modes in three successive
      // seeds, without printing every combination for every seed.
      const PrintMode mode = modes[(seed + width) % 3];
      const std::size_t indent = seed % 3;
      const std::size_t column = seed % 5;
      const printer::PrintOptions options{width, 1 + seed % 4};
      const std::string out = printer::print(options, root, indent, column, mode);
      const std::string again = printer::print(options, root, indent, column, mode);
      ASSERT_EQ(out, again) << "seed " << seed << " width " << width;
      expect_no_trailing_blanks(out,
                                "seed " + std::to_string(seed) + " width " + std::to_string(width));
      if (testing::Test::HasFatalFailure()) return;
      // Here the raw tree is printed, not the normalised one, so the printer must also cope with
      // groups whose forced breaks are not marked. The prefix "% " brings its own blank, which has
      // to go on empty lines.
      const std::string prefixed =
          printer::print(options, raw, indent, column, PrintMode::Break, "% ", "%");
      expect_no_trailing_blanks(prefixed, "prefixed seed " + std::to_string(seed));
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(PrinterRandom, NormalisationMarksEveryPlainGroupAndIsIdempotent) {
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    Generator gen(seed);
    const Ir raw = gen.node(7);
    const NormalizeResult r = Ir::normalize(raw);
    EXPECT_EQ(r.forced, reference_forced(raw)) << "seed " << seed;
    const Ir& root = r.replacement ? *r.replacement : raw;
    expect_normalised(root);
    EXPECT_FALSE(Ir::normalize(root).replacement) << "seed " << seed;
    // Every node is checked and not just the root, because a group answers from its cache and
    // would hide a wrong answer below it.
    visit_all(raw, [&](const Ir& node) {
      ASSERT_EQ(node.will_break(), reference_will_break(node)) << "seed " << seed;
    });
  }
}

TEST(PrinterRandom, CachedMeasuresAgreeWithTheWalk) {
  const FitMode modes[] = {FitMode::FirstLine, FitMode::Measure, FitMode::AllFlat,
                           FitMode::FirstLineLenient};
  for (std::uint32_t seed = 1; seed <= 800; ++seed) {
    Generator gen(seed);
    const Ir raw = gen.node(6);
    visit_all(raw, [&](const Ir& node) {
      for (const FitMode mode : modes) {
        // A column of 11 lies beyond the widths 0, 3 and 10, so measuring also starts from places
        // that are already too far right.
        for (const std::size_t width : {0u, 3u, 10u, 40u}) {
          for (const std::size_t column : {0u, 2u, 11u}) {
            const printer::FitResult fast = printer::fits(width, column, node, mode);
            const printer::FitResult walk = printer::detail::fits_walk(width, column, node, mode);
            ASSERT_EQ(fast.fits, walk.fits) << "seed " << seed << " mode " << int(mode);
            // When a node does not fit, the quick way and the walk may stop at different columns,
            // so the column is compared only for a fit. Measuring is the exception: there the
            // column must agree in either case.
            if (fast.fits || mode == FitMode::Measure) {
              ASSERT_EQ(fast.column, walk.column) << "seed " << seed << " mode " << int(mode);
            }
          }
        }
      }
    });
  }
}

// A document's top-level items printed as they come, a piece at a time, print as their
// concatenation printed whole: the cuts after top-level breaks change nothing, whatever groups,
// fills, alternatives and trailing blanks stand next to them.
TEST(PrinterRandom, PiecewisePrintingEqualsPrintingTheWhole) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    Generator gen(seed);
    std::vector<Ir> items;
    for (std::size_t i = 0; i < 400; ++i) {
      // Every seventh item is a candidate for a top-level break: a hard line, a blank line or, one
      // time in three, an ordinary node after all. The value 3 sends all other items to the
      // default branch.
      switch (i % 7 == 0 ? (seed + i) % 3 : 3) {
      case 0:
        items.push_back(Ir::hard_line());
        break;
      case 1:
        items.push_back(Ir::blank_line());
        break;
      default:
        items.push_back(gen.node(4));
      }
    }
    for (const std::size_t width : {4u, 30u, 80u}) {
      // Odd seeds pass a backslash as the third option and even seeds none, so both settings are
      // compared.
      const printer::PrintOptions options{width, 2,
                                          seed % 2 ? std::optional<char>('\\') : std::nullopt};
      // The whole is normalised before printing, while the pieces below get the items as
      // generated. The outputs can match only if printing in pieces treats forced breaks just as
      // normalisation does.
      const Ir whole = Ir::concat(items);
      const NormalizeResult normalised = Ir::normalize(whole);
      const std::string expected =
          printer::print(options, normalised.replacement ? *normalised.replacement : whole, 0, 0,
                         PrintMode::Break);
      // A new printer is made for each width. Items go in by order of the document, and finish()
      // comes after the last one to give the complete text.
      printer::PiecewisePrinter pieces(options);
      for (const Ir& item : items)
        pieces.push_back(item);
      ASSERT_EQ(pieces.finish(), expected) << "seed " << seed << " width " << width;
    }
  }
}

} // namespace
} // namespace quorvel::formatter
