#include "latex/layout_memo.hpp"

#include "latex/context.hpp"

namespace quorvel::formatter::core {

namespace {

std::uint64_t pack(const std::optional<tree::TextRange>& range) {
  if (!range) return 0;
  // A range of 32-bit offsets, tagged so that an empty range at 0 differs from none.
  return (std::uint64_t{1} << 63) | (std::uint64_t{range->start()} << 32) | range->end();
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
  return h;
}

std::size_t layout_key_hash(const LayoutKey& key) {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.green);
  h = mix(h, key.offset);
  h = mix(h, key.flags);
  h = mix(h, key.absorbed_break);
  h = mix(h, key.skip_doc_comment);
  h = mix(h, key.skip_options);
  h = mix(h, static_cast<std::uint64_t>(key.purpose));
  return static_cast<std::size_t>(h);
}

} // namespace

LayoutKey LayoutMemo::key(const tree::SyntaxNode& node, const FormatContext& context,
                          LayoutKey::Purpose purpose) {
  std::uint64_t flags = 0;
  flags |= std::uint64_t{context.verbatim_constructs} << 0;
  flags |= std::uint64_t{context.margins_absorbed} << 1;
  flags |= std::uint64_t{context.dtx} << 2;
  flags |= std::uint64_t{context.soft_breaks} << 3;
  flags |= std::uint64_t{static_cast<std::uint8_t>(context.wrap)} << 8;
  flags |= std::uint64_t{static_cast<std::uint8_t>(context.math_wrap)} << 16;
  flags |= std::uint64_t{static_cast<std::uint8_t>(context.item_indent)} << 24;
  LayoutKey key{&node.green(),
                node.offset(),
                flags,
                pack(context.absorbed_break),
                pack(context.skip_doc_comment),
                pack(context.skip_options),
                purpose};
  key.hash = layout_key_hash(key);
  return key;
}

const Ir* LayoutMemo::find(const LayoutKey& key) const {
  const auto it = layouts_.find(key);
  return it == layouts_.end() ? nullptr : &it->second;
}

void LayoutMemo::store(const LayoutKey& key, Ir layout) {
  layouts_.insert_or_assign(key, std::move(layout));
}

const std::optional<std::vector<Ir>>* LayoutMemo::find_pieces(const LayoutKey& key) const {
  const auto it = pieces_.find(key);
  return it == pieces_.end() ? nullptr : &it->second;
}

void LayoutMemo::store_pieces(const LayoutKey& key, std::optional<std::vector<Ir>> pieces) {
  pieces_.insert_or_assign(key, std::move(pieces));
}

} // namespace quorvel::formatter::core
