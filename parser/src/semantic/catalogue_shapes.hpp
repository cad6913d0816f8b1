#pragma once

#include "semantic/signature.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

// The three argument specs that the compile-time tables of known names are made of. The
// generated tables spell every argument shape with these constants and store each distinct
// shape once.
namespace quorvel::semantic::catalogue {

inline constexpr ArgSpec kReq = ArgSpec::req();
inline constexpr ArgSpec kOptKeyval = ArgSpec::opt(ContentKind::Keyval);
inline constexpr ArgSpec kOptOpaque = ArgSpec::opt();

// The plain signature of a known name: its arguments and every flag clear.
constexpr CommandSignature plain_signature(std::span<const ArgSpec> args, const CommandSignature*) {
  return CommandSignature{.args = ArgList::of_static(args),
                          .sectioning = std::nullopt,
                          .verbatim = false,
                          .verbatim_delimited = false,
                          .rule = false,
                          .is_inline = false,
                          .block = false,
                          .citation = std::nullopt};
}

constexpr EnvironmentSignature plain_signature(std::span<const ArgSpec> args,
                                               const EnvironmentSignature*) {
  return EnvironmentSignature{.args = ArgList::of_static(args),
                              .verbatim_body = false,
                              .verbatim_arg = false,
                              .math = false,
                              .code = false,
                              .statement_body = false,
                              .label_key = false,
                              .caption_container = false,
                              .align = false,
                              .no_indent = false,
                              .list = false,
                              .block = false,
                              .outline = std::nullopt};
}

// One plain signature per shape, each viewing the shape's static list.
template <class Signature, std::size_t N, std::size_t... I>
constexpr std::array<Signature, N> plain_signatures(const std::span<const ArgSpec> (&shapes)[N],
                                                    std::index_sequence<I...>) {
  return {{plain_signature(shapes[I], static_cast<const Signature*>(nullptr))...}};
}

template <class Signature, std::size_t N>
constexpr std::array<Signature, N> plain_signatures(const std::span<const ArgSpec> (&shapes)[N]) {
  return plain_signatures<Signature>(shapes, std::make_index_sequence<N>());
}

} // namespace quorvel::semantic::catalogue
