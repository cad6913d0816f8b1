#include "semantic/define/definition_finder.hpp"

#include "semantic/define/command_walk.hpp"
#include "semantic/define/text_scan.hpp"
#include "syntax/kind.hpp"

#include <array>

namespace quorvel::semantic::define {

namespace {

constexpr tree::RawKind kCommand = static_cast<tree::RawKind>(syntax::SyntaxKind::COMMAND);
constexpr tree::RawKind kControlWord = static_cast<tree::RawKind>(syntax::SyntaxKind::CONTROL_WORD);

// Whether the text after a backslash begins a category code change (see
// text_may_change_catcodes).
bool may_change_at(std::string_view text, std::size_t backslash) {
  const std::string_view rest = text.substr(backslash);
  if (rest.size() < 2) return false;
  switch (rest[1]) { // every marker's second character
  case '@':
  case 'd':
    for (std::string_view marker : text_scan::kCatcodeMarkers) {
      if (rest.starts_with(marker)) return true;
    }
    return false;
  case 'c':
    return rest.starts_with(text_scan::kCatcode) &&
           text_scan::catcode12_end(text, backslash + text_scan::kCatcode.size()).has_value();
  default:
    return false;
  }
}

// The first letters of the definition commands' names.
constexpr auto kDefinitionInitial = [] {
  std::array<bool, 256> table{};
  for (char c : std::string_view("nrpDdegxNRPl"))
    table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool may_start_definition(char c) {
  return kDefinitionInitial[static_cast<unsigned char>(c)];
}

} // namespace

DefinitionSites find_definition_sites(std::string_view text, std::uint32_t base) {
  DefinitionSites sites;
  for (std::size_t at = text_scan::next_backslash(text, 0); at + 1 < text.size();
       at = text_scan::next_backslash(text, at + 1)) {
    const char first = text[at + 1];
    if (!sites.may_change_catcodes && may_change_at(text, at)) sites.may_change_catcodes = true;
    if (!may_start_definition(first)) continue;
    // A control word's name is the whole run of letters; a definition command's name is one.
    const std::string_view rest = text.substr(at + 1);
    if (definition_kind(rest.substr(0, text_scan::letter_run(rest)))) {
      sites.offsets.push_back(base + static_cast<std::uint32_t>(at));
    }
  }
  return sites;
}

DefinitionFinder::DefinitionFinder(tree::SyntaxNode root, std::string_view text)
    : sites_(find_definition_sites(text, root.offset())) {
  frames_.push_back(Frame{&root.green(), root.offset(), 0});
  cursors_.push_back(std::move(root));
}

bool DefinitionFinder::next() {
  while (next_site_ < sites_.offsets.size()) {
    if (descend_to(sites_.offsets[next_site_++])) return true;
  }
  return false;
}

bool DefinitionFinder::descend_to(std::uint32_t offset) {
  auto contains = [offset](std::uint32_t start, const tree::GreenElement& e) {
    return start <= offset && offset - start < e.text_len();
  };
  while (frames_.size() > 1 && !contains(frames_.back().start, *frames_.back().green)) {
    frames_.pop_back();
    if (cursors_.size() > frames_.size()) cursors_.pop_back();
  }
  if (!contains(frames_.back().start, *frames_.back().green)) return false;
  while (true) {
    const Frame& frame = frames_.back();
    if (frame.green->child_count() == 0) return false;
    const std::uint32_t index = frame.green->child_index_at(offset - frame.start);
    const tree::GreenElement* child = frame.green->child(index);
    const std::uint32_t start = frame.start + frame.green->child_offset(index);
    if (!contains(start, *child)) return false;
    if (child->is_node()) {
      frames_.push_back(Frame{child->as_node(), start, index});
      continue;
    }
    if (start != offset || child->kind() != kControlWord || frame.green->kind() != kCommand) {
      return false;
    }
    // The COMMAND is named after its first control word.
    for (std::uint32_t i = 0; i < index; ++i) {
      const tree::GreenElement* before = frame.green->child(i);
      if (before->is_token() && before->kind() == kControlWord) return false;
    }
    const auto name = green_command_name(*frame.green);
    const auto kind = name ? definition_kind(*name) : std::nullopt;
    if (!kind) return false;
    kind_ = *kind;
    return true;
  }
}

const tree::SyntaxNode& DefinitionFinder::node() {
  while (cursors_.size() < frames_.size()) {
    const Frame& frame = frames_[cursors_.size()];
    tree::SyntaxNode child = cursors_.back().child_at(frame.index_in_parent).node();
    cursors_.push_back(std::move(child));
  }
  return cursors_.back();
}

} // namespace quorvel::semantic::define
