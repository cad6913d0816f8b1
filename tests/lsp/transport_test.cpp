// Framing of the server's messages: split from a byte stream however the bytes arrive.
#include "lsp/transport.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::lsp {
namespace {

// Gives its bytes in pieces of a fixed size, then the end; or fails once they are given.
class PiecewiseSource : public ByteSource {
public:
  // `piece` must be above zero: with 0 a read gives no bytes, which looks like the end of the
  // stream.
  PiecewiseSource(std::string bytes, std::size_t piece, bool fail_at_end = false)
      : bytes_(std::move(bytes)), piece_(piece), fail_at_end_(fail_at_end) {}
  tl::expected<std::size_t, std::string> read(char* buffer, std::size_t size) override {
    // The least of the room offered, the piece and what is left, so a read never runs past
    // `bytes_`; once all is given it is 0.
    const std::size_t n = std::min({size, piece_, bytes_.size() - at_});
    if (n == 0 && fail_at_end_) return tl::unexpected(std::string("Input/output error"));
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return n;
  }

private:
  std::string bytes_;
  std::size_t piece_;
  bool fail_at_end_;
  std::size_t at_ = 0;
};

TEST(FrameReader, SplitsMessagesWhateverThePieces) {
  const std::string big(200'000, 'b');
  // The second and third messages are written by hand: bare LF line ends with a lower-case name,
  // then a second header and spaces around the number. Lengths count bytes: the quotes, the two
  // bytes of é and the final CR make 5, so that CR belongs to the body and not to the next header.
  const std::string stream = frame("{}") + "content-length:3\n\n[1]" +
                             "Content-Type: x\r\nContent-Length:  5 \r\n\r\n\"\xC3\xA9\"\r" +
                             frame(big) + frame("");
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    PiecewiseSource source(stream, piece);
    FrameReader reader(source);
    std::vector<std::string> bodies;
    while (true) {
      auto body = reader.next();
      ASSERT_TRUE(body) << body.error();
      // An empty optional is the end of the stream; the last message has an empty body, which is a
      // value and must still be collected.
      if (!*body) break;
      bodies.push_back(**body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"{}", "[1]", "\"\xC3\xA9\"\r", big, ""})) << piece;
  }
}

TEST(FrameReader, ErrorsEndTheStream) {
  const struct {
    std::string stream;
    std::string error;
  } cases[] = {
      {"Content-Length: 1x\r\n\r\n", "malformed header: invalid Content-Length \"1x\""},
      {"Content-Length: \r\n\r\n", "malformed header: invalid Content-Length \"\""},
      {"Content-Length: 1073741825\r\n\r\n",
       "malformed header: invalid Content-Length \"1073741825\""},
      {"\x01\x02\r\n\r\n", "malformed header: no colon in \"\\x01\\x02\""},
      {"\r\n", "malformed header: no Content-Length"},
      {"Content-Length: 4\r\n\r\n{}", "the input ended inside a message body"},
      {"Content", "the input ended inside a message header"},
  };
  for (const auto& c : cases) {
    // Pieces of 3 bytes cut through header names and numbers, so "Content" arrives as "Con",
    // "ten", "t" before the end.
    PiecewiseSource source(c.stream, 3);
    FrameReader reader(source);
    const auto body = reader.next();
    ASSERT_FALSE(body) << c.stream;
    EXPECT_EQ(body.error(), c.error) << c.stream;
  }
  // One read can give the whole message, and the failure comes only on a read after it. The
  // complete message must therefore be returned first, and the error by the following call.
  PiecewiseSource failing(frame("{}"), 100, true);
  FrameReader reader(failing);
  EXPECT_EQ(reader.next().value(), std::optional<std::string>("{}"));
  EXPECT_EQ(reader.next().error(), "cannot read the input: Input/output error");
}

} // namespace
} // namespace quorvel::lsp
