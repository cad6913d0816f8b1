#pragma once

// Helpers of the hover, signature-help and completion-resolve tests: a document with a cursor
// mark, an open request for it, and a temporary directory for files read from disk.
#include "database/database.hpp"
#include "lsp/request.hpp"
#include "lsp/text_buffer.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace quorvel::lsp::testing {

// A text with the place of the one `|` in it, the mark removed.
struct Marked {
  std::string text;
  std::size_t offset = 0;
};
inline Marked marked(std::string_view with_mark) {
  Marked out{std::string(with_mark), 0};
  out.offset = out.text.find('|');
  if (out.offset != std::string::npos) out.text.erase(out.offset, 1);
  return out;
}

inline DocumentRequest
open_request(std::string path, std::string text,
             text::PositionEncoding encoding = text::PositionEncoding::Utf16) {
  DocumentRequest request;
  request.path = path;
  request.uri = "file://" + path;
  request.buffer = std::make_shared<const TextBuffer>(
      std::make_shared<const std::string>(std::move(text)), encoding);
  request.kind = discovery::file_kind_from_path(request.path).value_or(discovery::FileKind::Tex);
  return request;
}

// A fresh directory under the system's temporary directory, removed with its contents at the end.
class TempDir {
public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quorvel-hover-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }
  void write(std::string_view name, std::string_view text) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

private:
  std::filesystem::path path_;
};

} // namespace quorvel::lsp::testing
