#include "latex/driver.hpp"

#include "latex/control_space.hpp"
#include "latex/dispatch.hpp"
#include "latex/document_flow.hpp"
#include "latex/session.hpp"
#include "layout/piecewise_printer.hpp"

namespace quorvel::formatter::core {

namespace {

class PrintingSink final : public LayoutSink {
public:
  explicit PrintingSink(const printer::PrintOptions& options) : printer_(options) {}
  void reserve(std::size_t bytes) { printer_.reserve(bytes); }
  void push_back(Ir item) override { printer_.push_back(std::move(item)); }
  std::string finish() { return printer_.finish(); }

private:
  printer::PiecewisePrinter printer_;
};

} // namespace

std::string format_tree(const tree::SyntaxNode& root, const ProseOptions& prose,
                        const LayoutOptions& layout, const semantic::SignatureDb& declarations,
                        FormatMode mode, const semantic::SignatureDb* own,
                        const DocumentFacts* facts) {
  const FormatSession session(root, prose, layout, declarations, mode, own, facts);
  // The top-level layouts are printed as they are made: the layout of the whole document never
  // exists at once.
  PrintingSink sink(latex_print_options(layout));
  // A formatted text is about as long as the text it was made from: room for that and a
  // sixteenth more (a final line break, indentation added) is made once.
  const std::size_t source = root.text_range().len();
  sink.reserve(source + source / 16 + 1);
  format_document(root, session.context(), sink);
  return sink.finish();
}

} // namespace quorvel::formatter::core
