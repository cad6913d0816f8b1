/*
 * Keeps the whole starter text as one compile-time constant and hands out a view of it, so a call
 * copies nothing and cannot fail. The view points into static storage and stays valid for the life
 * of the program.
 */
#include "commands/starter_config.hpp"

namespace quorvel::commands {

namespace {

// Only the `[format]` and `[lint]` headers are live lines, so the text decodes to two empty
// tables. `[build]` is commented out together with its keys: a user who enables one of them must
// enable the header too, or the key lands in the `[lint]` table above it.
constexpr std::string_view kStarterConfig =
    "# quorvel configuration. All keys are optional; values shown are the defaults.\n"
    "\n"
    "# Gitignore-style patterns to skip during directory discovery. `exclude` replaces\n"
    "# the built-in default set (`.git/`); `extend-exclude` adds on top of it. Both\n"
    "# apply to `format` and `lint`.\n"
    "# exclude = [\".git/\"]\n"
    "# extend-exclude = []\n"
    "\n"
    "[format]\n"
    "# line-width = 80\n"
    "# indent-width = 2\n"
    "# item-indent = \"hang\"  # hang | indent | none\n"
    "# wrap = \"reflow\"  # reflow | stable | sentence | semantic | preserve\n"
    "                     # omit to use each file kind's default\n"
    "                     # (.tex -> reflow, .sty/.cls/.dtx/.ins -> preserve)\n"
    "# math-wrap = \"auto\"  # auto | preserve | single-line | break\n"
    "                        # display-math line breaking; auto derives from wrap\n"
    "                        # (preserve -> preserve, else break)\n"
    "# line-ending = \"auto\"  # auto | lf | crlf | native\n"
    "                          # auto keeps the endings each file was written with\n"
    "\n"
    "[lint]\n"
    "# select = [\"...\"]  # if set, only these rules run\n"
    "# ignore = []        # rules to disable\n"
    "# default-off rules remain available through select\n"
    "\n"
    "# Where the compiler leaves its artifacts, and which file it ran on. Read by the\n"
    "# language server only: `.aux` for label/section numbers, the PDF for forward\n"
    "# search. Paths are relative to the root document's directory (`root` itself is\n"
    "# relative to this file).\n"
    "# [build]\n"
    "# aux-dir = \"out\"\n"
    "# pdf-dir = \"out\"\n"
    "# pdf-filename = \"main.pdf\"  # bare file name; defaults to the root's stem\n"
    "# root = \"main.tex\"          # only needed when the root is not auto-detected\n";

// Counts bytes without the terminating null. An edit that changes the length stops the build until
// this number is updated.
static_assert(kStarterConfig.size() == 1560);

} // namespace

std::string_view starter_config() {
  return kStarterConfig;
}

} // namespace quorvel::commands
