// One HTTP/1.1 answer read from the bytes of its connection as they arrive, and the decoding
// of its content coding. The web-service calls (the SOAP client) read their answers with it,
// so that an answer counts only when its transfer ended as the answer declared: the declared
// length met, the final chunk of a chunked body seen, a compressed body's own end and checksum
// reached. A connection that closes before that is a cut answer, never a shorter one.
//
// Outside input: every size is capped (the head, the body before and after decoding), and
// reading is linear in the bytes given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fendrel::platform {

class THttpAnswerReader {
public:
  static constexpr std::size_t kMaxHeadBytes = std::size_t{64} * 1024;
  static constexpr std::size_t kMaxHeaders = 100;

  // maxBodyBytes: the largest body (as transferred) taken; a larger one is refused.
  explicit THttpAnswerReader(std::size_t maxBodyBytes);

  // The next bytes of the connection. False once the answer is refused (Error says why);
  // bytes after a complete answer are ignored.
  bool Feed(std::string_view bytes);
  // The connection has closed: a body that runs to the close ends here. False when the
  // answer was cut short (or was refused before).
  bool Close();

  bool Failed() const { return !error_.empty(); }
  bool TooLarge() const { return tooLarge_; }
  const std::string &Error() const { return error_; }
  // The status line and the headers have arrived (interim 1xx answers are skipped).
  bool HeadComplete() const { return state_ != TState::Head && state_ != TState::Failed; }
  // The whole answer has arrived as it declared.
  bool Complete() const { return state_ == TState::Done; }

  int Status() const { return status_; }
  const std::string &Reason() const { return reason_; }
  // The value of the first header of that name (any letter case, trimmed), or null.
  const std::string *Header(std::string_view name) const;
  // The body without its transfer coding (chunks joined), still in its content coding.
  const std::string &Body() const { return body_; }

private:
  enum class TState { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, UntilClose, Done, Failed };

  bool Fail(std::string why, bool tooLarge = false);
  bool ParseHead(std::string_view head);
  bool StartBody();
  // One line (without its CRLF or LF) from the unread bytes; false when it has not arrived yet
  // or is longer than limit (then the answer is refused with tooLong).
  bool TakeLine(std::string &line, std::size_t limit, const char *tooLong);
  bool Step();

  std::size_t maxBody_;
  TState state_ = TState::Head;
  std::string buffer_;      // bytes not yet taken
  std::size_t pos_ = 0;     // first byte of buffer_ not yet taken
  std::size_t scanned_ = 0; // bytes from pos_ on known to hold no line end
  std::size_t headBytes_ = 0;
  int status_ = 0;
  std::string reason_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_;
  unsigned long long declared_ = 0;  // the declared length
  unsigned long long remaining_ = 0; // of the declared length, or of the current chunk
  std::string error_;
  bool tooLarge_ = false;
};

// Decodes a body by its Content-Encoding: none or "identity" as it is, "gzip" (or "x-gzip")
// and "deflate" (a zlib stream, or a bare deflate stream) through zlib. False with the reason
// when the coding is not one of these, when the compressed stream is damaged, fails its
// checksum, has no end (cut short) or has bytes after its end, or when the decoded body would
// exceed maxBytes (tooLarge then).
bool DecodeContent(std::string_view coding, std::string_view body, std::size_t maxBytes, std::string &decoded,
                   std::string &error, bool &tooLarge);

} // namespace fendrel::platform
