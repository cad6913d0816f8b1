#pragma once

// The kinds of BibTeX tokens and nodes, in their fixed order: the one list from which the
// enumeration, the display names and the trivia test are made. Each entry is
// X(NAME, role, trivia): `role` is Token or Node, `trivia` whether the kind is trivia inside
// an entry (white space, line breaks and `%` comments).
#define QUORVEL_BIBTEX_KINDS(X)                                                                    \
  X(AT, Token, false)                                                                              \
  X(L_BRACE, Token, false)                                                                         \
  X(R_BRACE, Token, false)                                                                         \
  X(L_PAREN, Token, false)                                                                         \
  X(R_PAREN, Token, false)                                                                         \
  X(COMMA, Token, false)                                                                           \
  X(EQ, Token, false)                                                                              \
  X(HASH, Token, false)                                                                            \
  X(QUOTE, Token, false)                                                                           \
  X(PERCENT, Token, false)                                                                         \
  X(WORD, Token, false)                                                                            \
  X(NUMBER, Token, false)                                                                          \
  X(WHITESPACE, Token, true)                                                                       \
  X(NEWLINE, Token, true)                                                                          \
  X(ERROR, Reserved, false)                                                                        \
  X(COMMENT, Node, true)                                                                           \
  X(JUNK, Node, false)                                                                             \
  X(ENTRY, Node, false)                                                                            \
  X(STRING_ENTRY, Node, false)                                                                     \
  X(PREAMBLE_ENTRY, Node, false)                                                                   \
  X(COMMENT_ENTRY, Node, false)                                                                    \
  X(ENTRY_TYPE, Node, false)                                                                       \
  X(KEY, Node, false)                                                                              \
  X(FIELD, Node, false)                                                                            \
  X(FIELD_NAME, Node, false)                                                                       \
  X(VALUE, Node, false)                                                                            \
  X(BRACE_GROUP, Node, false)                                                                      \
  X(QUOTED, Node, false)                                                                           \
  X(LITERAL, Node, false)                                                                          \
  X(ROOT, Node, false)
