#include "layout/piecewise_printer.hpp"

namespace quorvel::formatter::printer {

namespace {

// Fewer items than this wait for a later break: a session per handful of items would cost
// more than the memory it saves.
constexpr std::size_t kMinPiece = 64;

} // namespace

void PiecewisePrinter::push_back(Ir item) {
  const Ir::Tag tag = item.tag();
  pending_.push_back(std::move(item));
  if ((tag == Ir::HardLine || tag == Ir::BlankLine) && pending_.size() >= kMinPiece) {
    print_pending();
  }
}

std::string PiecewisePrinter::finish() {
  print_pending();
  return std::move(out_);
}

void PiecewisePrinter::print_pending() {
  if (pending_.empty()) return;
  // The list keeps its storage for the next piece.
  const Ir piece = Ir::concat_moving(pending_);
  pending_.clear();
  const NormalizeResult normalized = Ir::normalize(piece);
  const Ir& printed = normalized.replacement ? *normalized.replacement : piece;
  print_to(out_, options_, printed, 0, 0, PrintMode::Break);
}

} // namespace quorvel::formatter::printer
