/*
 * Reads names, fields and texts straight from green nodes and copies texts into an arena.
 * `fields_of` adds the entry's offset to that of each field to get absolute positions. The three
 * store methods work out the exact size first, take that much from `allocate` and fill it
 * completely; an empty result takes no memory.
 */
#include "bibtex/green_access.hpp"

#include <cstring>

namespace quorvel::bib::formatter {

const tree::GreenNode* green_child(const tree::GreenNode& node, SyntaxKind kind) {
  for (const tree::GreenElement* child : node.children()) {
    if (child->is_node() && green_kind(*child) == kind) return child->as_node();
  }
  return nullptr;
}

std::string green_word_text(const tree::GreenNode& node) {
  std::string text;
  for (const tree::GreenElement* child : node.children()) {
    const tree::GreenToken* token = child->as_token();
    if (!token) continue;
    const SyntaxKind kind = green_kind(*token);
    if (kind == SyntaxKind::WORD || kind == SyntaxKind::NUMBER) text.append(token->text());
  }
  return text;
}

std::string FieldRef::name() const {
  const tree::GreenNode* name = green_child(*node, SyntaxKind::FIELD_NAME);
  return name ? green_word_text(*name) : std::string();
}

std::vector<FieldRef> fields_of(const tree::SyntaxNode& entry) {
  std::vector<FieldRef> fields;
  const tree::GreenNode& green = entry.green();
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenNode* child = green.child(i)->as_node();
    if (child && green_kind(*child) == SyntaxKind::FIELD) {
      fields.push_back({child, entry.offset() + green.child_offset(i), i});
    }
  }
  return fields;
}

namespace {
constexpr std::size_t kBlockSize = 64 * 1024;
}

char* TextArena::allocate(std::size_t size) {
  // Not zeroed: every byte handed out is written at once.
  if (size > kBlockSize / 4) {
    // A text over 16 KiB gets its own allocation and leaves the current block open. As only
    // smaller texts start a new block, less than 16 KiB is left unused at the end of the one
    // before.
    large_.emplace_back(new char[size]);
    return large_.back().get();
  }
  if (blocks_.empty() || used_ + size > kBlockSize) {
    blocks_.emplace_back(new char[kBlockSize]);
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  used_ += size;
  return at;
}

std::string_view TextArena::store(std::string_view text) {
  if (text.empty()) return {};
  char* at = allocate(text.size());
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

std::string_view TextArena::store_joined(std::span<const std::string_view> texts,
                                         std::string_view separator, std::string_view end) {
  std::size_t size = end.size();
  for (const std::string_view text : texts)
    size += text.size();
  // One separator fewer than texts; the guard keeps zero texts from wrapping the unsigned count.
  // Two texts of 3 and 4 bytes, a 2-byte separator and a 1-byte end need 10.
  if (texts.size() > 1) size += separator.size() * (texts.size() - 1);
  if (size == 0) return {};
  char* const start = allocate(size);
  char* out = start;
  const auto put = [&out](std::string_view piece) {
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (piece.empty()) return;
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) put(separator);
    put(texts[i]);
  }
  put(end);
  return {start, size};
}

std::string_view TextArena::store_text(const tree::GreenNode& node) {
  const std::size_t size = node.text_len();
  if (size == 0) return {};
  char* const start = allocate(size);
  char* out = start;
  std::vector<std::pair<const tree::GreenNode*, std::uint32_t>> stack{{&node, 0}};
  while (!stack.empty()) {
    auto& [current, next] = stack.back();
    if (next == current->child_count()) {
      stack.pop_back();
      continue;
    }
    // `next` moves on before the push below, which may reallocate the stack and leave both
    // references dangling.
    const tree::GreenElement* child = current->child(next++);
    if (const tree::GreenToken* token = child->as_token()) {
      std::memcpy(out, token->text().data(), token->text().size());
      out += token->text().size();
    } else {
      stack.emplace_back(child->as_node(), 0);
    }
  }
  return {start, size};
}

} // namespace quorvel::bib::formatter
