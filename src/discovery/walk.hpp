#pragma once

#include "dirs/environment.hpp"
#include "discovery/exclude_matcher.hpp"
#include "discovery/inputs.hpp"

#include <filesystem>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::discovery {

struct WalkOptions {
  // The user's global git excludes file (honoured inside git repositories), none for none.
  std::optional<std::filesystem::path> global_excludes_file;
};

// The options that the environment gives: the global git excludes file it names.
WalkOptions walk_options_from(const dirs::Environment& env);

// Turns the command line's paths, in order, into the sorted list of input files without
// duplicates. A named file is taken as written (unless `--force-exclude` and the patterns
// exclude it) and must have a supported kind; a named directory is walked without following
// symbolic links, honouring `.ignore` files everywhere, git's ignore files inside
// repositories (those of the directories above it too) and the exclude patterns, and its
// files of supported kinds are taken. The first failing input ends discovery.
tl::expected<std::vector<InputFile>, DiscoveryError>
walk_inputs(const std::vector<std::filesystem::path>& paths, const ExcludeMatcher& matcher,
            const WalkOptions& options);

// The same, with the options of the process's environment.
tl::expected<std::vector<InputFile>, DiscoveryError>
walk_inputs(const std::vector<std::filesystem::path>& paths, const ExcludeMatcher& matcher);

} // namespace quorvel::discovery
