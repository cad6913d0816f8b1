/*
 * Maps outline kinds to protocol numbers; a value outside the listed cases falls past the switch
 * to 14, the number labels get.
 */
#include "lsp/outline_symbol_kind.hpp"

namespace quorvel::lsp {

int symbol_kind(semantic::OutlineItemKind kind) {
  using K = semantic::OutlineItemKind;
  switch (kind) {
  case K::Section:
    return 2;
  case K::Float:
    return 19;
  case K::Theorem:
    return 5;
  case K::Frame:
    return 5;
  case K::Label:
    return 14;
  case K::DocumentedMacro:
    return 12;
  case K::DocumentedEnvironment:
    return 11;
  }
  return 14;
}

} // namespace quorvel::lsp
