// encoding-hints: raw non-ASCII text in a field value.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kEncodingHintsDescription =
    "Surface non-ASCII text in a field value as a hint (accented text is perfectly valid in a "
    "UTF-8 setup, hence not a warning). Raw non-ASCII renders correctly only when the file is "
    "UTF-8 and the document loads a matching input encoding (`inputenc` with pdfLaTeX, "
    "`fontspec` with Xe/LuaLaTeX); legacy toolchains may mangle it. Either confirm the encoding "
    "or use a LaTeX escape (`\\'e` for `é`). Report-only -- the right fix depends on the "
    "project's toolchain.";

constexpr std::array kEncodingHintsExamples{
    RuleExample{"An accented name entered as raw UTF-8:",
                "@article{key, author = {Müller, Hans}}\n"},
};

constexpr std::array kEncodingHintsKinds{SyntaxKind::FIELD};

// Plain `char` may be signed, and then a byte such as 0xC3 is negative and would pass as less than
// 0x80; the cast makes it 195.
bool is_ascii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

// Reports a run of neighbouring non-ASCII characters once, and attaches no fix.
class EncodingHints final : public BibLintRule {
public:
  std::string_view id() const override { return "encoding-hints"; }
  Severity severity() const override { return Severity::Hint; }
  std::string_view description() const override { return kEncodingHintsDescription; }
  std::span<const RuleExample> examples() const override { return kEncodingHintsExamples; }
  std::span<const SyntaxKind> kinds() const override { return kEncodingHintsKinds; }

  void check_node(const SyntaxElement& element, const BibLintContext& /*context*/,
                  std::vector<Finding>& out) const override {
    const std::optional<NamedField> field = named_field(element);
    if (!field || !field->value) return;
    // The value is scanned as one text, delimiters included, whatever its parts are. The string
    // has to stay alive through the loop, as the message is formatted from a view into it.
    const std::string text = field->value->text();
    // Run offsets count bytes from the start of the value; adding this start turns them into file
    // positions.
    const std::size_t base = field->value->text_range().start();
    // Every byte of a character from U+0080 up is a non-ASCII byte, so runs of such bytes are
    // runs of such characters.
    std::size_t pos = 0;
    while (pos < text.size()) {
      if (is_ascii(text[pos])) {
        ++pos;
        continue;
      }
      // The byte at `pos` is known to be non-ASCII, so the run holds at least one byte. In
      // `Müller` the `ü` takes bytes 1 and 2, which gives [1, 3); `éà` is one run, while the blank
      // in `é à` makes two.
      std::size_t end = pos + 1;
      while (end < text.size() && !is_ascii(text[end]))
        ++end;
      out.push_back(make_finding(*this, base + pos, base + end,
                                 fmt::format("non-ASCII text `{}`; ensure the file is UTF-8 and "
                                             "the document loads an input encoding "
                                             "(inputenc/fontspec), or use a LaTeX escape",
                                             std::string_view(text).substr(pos, end - pos))));
      // `end` is past `pos`, so the loop moves on; it resumes at an ASCII byte or at the end of
      // the text.
      pos = end;
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_encoding_hints() {
  return std::make_unique<EncodingHints>();
}

} // namespace quorvel::bib::linter::rules
