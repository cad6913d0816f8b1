#pragma once

#include "layout/ir.hpp"
#include "layout/printer.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::formatter::printer {

// Prints the items of a document's top-level concatenation as they are made, so that the
// layout of a large document never exists whole: the items are kept until one of them is a
// hard line or a blank line, then the items so far are normalised, printed and freed.
//
// The output is the output of `print` over `Ir::normalize` of the concatenation of every
// item, at indent 0 from column 0 in mode Break without a line prefix. Cutting after such a
// break changes nothing: after it the printer stands at column 0 with no indentation pending
// and no blank held back, and every look-ahead that reaches it stops there. Normalisation
// works within each item (the concatenation is no group).
class PiecewisePrinter {
public:
  explicit PiecewisePrinter(const PrintOptions& options) : options_(options) {}

  // Makes room for an output of `bytes` bytes at once, so that a large output never holds its
  // old and its doubled buffer together while it grows.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }
  // Appends the next item of the concatenation.
  void push_back(Ir item);
  // The output of every item so far.
  std::string finish();

private:
  void print_pending();

  PrintOptions options_;
  std::vector<Ir> pending_;
  std::string out_;
};

} // namespace quorvel::formatter::printer
