#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Running a helper program of the TeX installation (`kpsewhich`): found on `PATH` as an absolute
// path (relative `PATH` entries are passed over, so the working directory a document sets cannot
// choose the program), started with an argument vector, never through a shell.
namespace quorvel::project::process {

// The absolute path of an executable named `name` on the `PATH` given (absolute entries only);
// none when there is no such file.
std::optional<std::string> find_program(std::string_view name, std::string_view path_list);

// The same with the process's `PATH`.
std::optional<std::string> find_program(std::string_view name);

// Runs the program with the arguments (the program's path is the first element of its argument
// vector), standard input and error closed to /dev/null, in `directory` when given, and waits
// for it. Its standard output when it exits with status 0 (at most 1 MiB is kept); none when it
// cannot be started or fails.
std::optional<std::string> run(const std::string& program, const std::vector<std::string>& args,
                               std::optional<std::string> directory = std::nullopt);

} // namespace quorvel::project::process
