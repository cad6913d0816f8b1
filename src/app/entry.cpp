#include "app/entry.hpp"

#include <cstdio>
#include <string_view>

namespace quorvel::app {

namespace {

constexpr std::string_view kDescription = "A formatter, linter, and language server for LaTeX";

void print_help(std::FILE* out) {
  std::fprintf(out, "%.*s\n\nUsage: quorvel [OPTIONS] <COMMAND>\n\nOptions:\n"
                    "  -h, --help     Print help\n  -V, --version  Print version\n",
               static_cast<int>(kDescription.size()), kDescription.data());
}

} // namespace

int run(int argc, char** argv) {
  if (argc < 2) {
    print_help(stderr);
    return 2;
  }
  const std::string_view arg = argv[1];
  if (arg == "-V" || arg == "--version") {
    std::printf("quorvel %s\n", QUORVEL_VERSION);
    return 0;
  }
  if (arg == "-h" || arg == "--help") {
    print_help(stdout);
    return 0;
  }
  std::fprintf(stderr, "error: unrecognized subcommand '%s'\n", argv[1]);
  return 2;
}

} // namespace quorvel::app
