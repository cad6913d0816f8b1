#pragma once

#include <string>
#include <string_view>

// The records of what the language server's background parts did (a viewer that could not be
// started, a request that was turned away). A record has a level, a target (the module that
// wrote it, such as "quorvel::ipc") and a text. The program installs no sink, so records are
// dropped; the facade keeps the call sites in one form for when one is installed.
namespace quorvel::log {

enum class Level { Error, Warn, Info, Debug, Trace };

struct Record {
  Level level = Level::Info;
  std::string_view target;
  std::string text;
};

// Hands the record to the installed sink; with none installed it is dropped.
inline void write([[maybe_unused]] const Record& record) {}

inline void error(std::string_view target, std::string text) {
  write(Record{Level::Error, target, std::move(text)});
}
inline void warn(std::string_view target, std::string text) {
  write(Record{Level::Warn, target, std::move(text)});
}
inline void info(std::string_view target, std::string text) {
  write(Record{Level::Info, target, std::move(text)});
}

} // namespace quorvel::log
