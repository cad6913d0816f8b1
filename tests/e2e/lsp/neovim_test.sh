#!/bin/sh
# The language server with a real client: Neovim, headless, opens a LaTeX file, waits for the
# server's diagnostics, formats the buffer through the server and checks the result against
# `quorvel format`, asks for the outline, a hover and a definition; then an inverse search run
# beside it makes the editor show another file of the workspace at the position it names. Skipped (status 77) where Neovim is not installed.
# Usage: neovim_test.sh QUORVEL
set -eu
quorvel=$1
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v nvim >/dev/null 2>&1; then
  echo "nvim is not installed: skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The upward search for a configuration ends here; the user's own files are not read.
mkdir "$work/.git" "$work/home"
printf '[format]\nline-width = 40\n' >"$work/quorvel.toml"
printf '%s\n' '% quorvel-ignore-file' '\section{Intro}\label{sec:intro}' \
  'This    sentence is long enough that a width of forty columns wraps it.' \
  'See \ref{sec:intro}.' >"$work/doc.tex"
printf '%s\n' 'one' 'two' 'three' 'four' >"$work/other.tex"
(cd "$work" && "$quorvel" format --stdin-filepath doc.tex - <doc.tex >expected.tex)
if cmp -s "$work/doc.tex" "$work/expected.tex"; then
  echo "the document is already formatted: the test would show nothing"
  exit 1
fi

cd "$work"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_STATE_HOME="$work/home/.state" XDG_DATA_HOME="$work/home/.data" \
  QUORVEL_IPC_DIR="$work/ipc" QUORVEL="$quorvel" QUORVEL_ROOT="$work" \
  timeout 60 nvim --headless --clean -c "luafile $here/neovim_client.lua"
