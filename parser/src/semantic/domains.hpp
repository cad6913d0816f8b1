#pragma once

#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Which token runs of a document are math, text or neither, from the domains that command and
// environment signatures declare for their arguments.
namespace quorvel::semantic {

enum class DomainCode : std::uint8_t { Math = 0, Text = 1, Unspecified = 2 };

// A half-open byte range [start, end) of one domain.
struct DomainRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  DomainCode domain = DomainCode::Unspecified;

  friend bool operator==(const DomainRange&, const DomainRange&) = default;
};

// Domain ranges in document order: none empty, none overlapping, and two neighbours of the
// same domain never touch (they are one range).
class RangeDomains {
public:
  std::span<const DomainRange> ranges() const { return ranges_; }
  bool empty() const { return ranges_.empty(); }

  // The domain of the range holding the offset; `Unspecified` outside every range.
  DomainCode at(std::uint32_t offset) const;

  // Adds the range [start, end) after the ranges recorded so far, extending the last one when
  // it has the same domain and ends at `start`. Empty ranges and ranges that would reach back
  // into recorded ones are ignored.
  // Inline: the walk records every token of a document, and most extend the last range.
  void record(std::uint32_t start, std::uint32_t end, DomainCode domain) {
    if (start >= end) return;
    if (!ranges_.empty()) {
      DomainRange& last = ranges_.back();
      if (start < last.end) return;
      if (last.end == start && last.domain == domain) {
        last.end = end;
        return;
      }
    }
    ranges_.push_back({start, end, domain});
  }

private:
  std::vector<DomainRange> ranges_;
};

// The domains of every token of a document, with the document's own definitions taking
// precedence over the built-in signatures.
RangeDomains argument_domains(const tree::SyntaxNode& root);
// The same with the document's definitions given.
RangeDomains argument_domains(const tree::SyntaxNode& root, const SignatureDb& document);

// Records the tokens below `node` into `out`; the node's own domain is `inherited` unless its
// kind decides (a NAME_GROUP is unspecified, MATH is math). Walks without recursion.
void domain_walk(const tree::SyntaxNode& node, DomainCode inherited, const SignatureDb& document,
                 RangeDomains& out);

// One domain per GROUP or OPTIONAL child of the node, in order, from the argument specs that
// those children match; every code is `Unspecified` without specs.
std::vector<DomainCode> argument_domain_codes(const tree::SyntaxNode& node,
                                              std::optional<std::span<const ArgSpec>> specs);

// The text between the braces of the node's first NAME_GROUP child, unless that child is no
// braced text.
std::optional<std::string> begin_environment_name(const tree::SyntaxNode& node);

} // namespace quorvel::semantic
