/*
 * Reads an HTTP/1.x answer that arrives in pieces, and undoes its content coding afterwards. Feed
 * appends each piece to buffer_ and runs Step until Step needs more bytes. Step is a state
 * machine: it takes the status line and headers, lets StartBody choose how the body ends (no body,
 * chunks, a declared length or the connection's close), then copies body bytes into body_. Close
 * reports the connection's end, which completes an answer read until close and fails any other
 * unfinished answer. Fail keeps the first reason given. DecodeContent works on the finished body,
 * apart from the reader.
 */
#include "platform/HttpAnswer.h"

#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace fendrel::platform {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr const char *kHeadTooLarge = "the answer's head is larger than 65536 bytes";

} // namespace

THttpAnswerReader::THttpAnswerReader(std::size_t maxBodyBytes) : maxBody_(maxBodyBytes) {}

// Keys are stored in lower case, so the match ignores case. The first header of that name wins,
// and the pointer lasts only until headers_ changes.
const std::string *THttpAnswerReader::Header(std::string_view name) const {
  const std::string wanted = AsciiLower(name);
  for (const auto &[key, value] : headers_)
    if (key == wanted) return &value;
  return nullptr;
}

// Returns false, so a step can end with return Fail(...). The tooLarge flag stays set once it is
// set.
bool THttpAnswerReader::Fail(std::string why, bool tooLarge) {
  if (error_.empty()) error_ = std::move(why);
  tooLarge_ = tooLarge_ || tooLarge;
  state_ = TState::Failed;
  return false;
}

bool THttpAnswerReader::TakeLine(std::string &line, std::size_t limit, const char *tooLong) {
  // Only the bytes not searched before are searched: a line that arrives byte by byte costs
  // its length, not its square.
  const std::size_t end = buffer_.find('\n', pos_ + scanned_);
  if (end == std::string::npos) {
    scanned_ = buffer_.size() - pos_;
    // A line whose end has not arrived fails only once its unread part passes limit + 1, which
    // leaves room for a '\r' before the '\n' still to come.
    if (scanned_ > limit + 1) Fail(tooLong);
    return false;
  }
  std::size_t stop = end;
  // A '\r' before the '\n' is dropped. For buffer "OK\r\n" at pos_ 0, end is 3 and stop is 2,
  // giving the line "OK" and pos_ 4.
  if (stop > pos_ && buffer_[stop - 1] == '\r') --stop;
  if (stop - pos_ > limit) {
    Fail(tooLong);
    return false;
  }
  line.assign(buffer_, pos_, stop - pos_);
  pos_ = end + 1;
  scanned_ = 0;
  return true;
}

bool THttpAnswerReader::ParseHead(std::string_view statusLine) {
  // "HTTP/1.x SSS reason"
  if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." || statusLine[8] != ' ' ||
      !AllDigits(statusLine.substr(9, 3)) || (statusLine.size() > 12 && statusLine[12] != ' '))
    return Fail("the answer does not begin with an HTTP/1.x status line");
  // The three digits are checked above, so stoi cannot throw. "HTTP/1.1 200 OK" gives 200 and the
  // reason "OK"; a bare "HTTP/1.1 204" leaves the reason empty.
  status_ = std::stoi(std::string(statusLine.substr(9, 3)));
  reason_ = std::string(TrimLineView(statusLine.size() > 12 ? statusLine.substr(13) : std::string_view()));
  return true;
}

bool THttpAnswerReader::StartBody() {
  // These statuses carry no body, whatever the headers declare.
  if (status_ == 204 || status_ == 304) {
    state_ = TState::Done;
    return true;
  }
  // Transfer-Encoding overrides any Content-Length, and only plain chunked is read; a list such as
  // "gzip, chunked" is refused.
  if (const std::string *coding = Header("Transfer-Encoding")) {
    if (AsciiLower(*coding) != "chunked")
      return Fail("the answer's transfer coding \"" + *coding + "\" is not supported");
    state_ = TState::ChunkSize;
    return true;
  }
  const std::string *length = nullptr;
  for (const auto &[key, value] : headers_) {
    if (key != "content-length") continue;
    // Every Content-Length must be digits and must agree with the others. At most 18 digits keeps
    // stoull below 10^18, within 64 bits.
    if (!AllDigits(value) || value.size() > 18 || (length && *length != value))
      return Fail("the answer declares no valid length");
    length = &value;
  }
  // With no length, the body runs until Close.
  if (!length) {
    state_ = TState::UntilClose;
    return true;
  }
  remaining_ = std::stoull(*length);
  declared_ = remaining_;
  if (remaining_ > maxBody_)
    return Fail("the answer is larger than " + std::to_string(maxBody_) + " bytes", true);
  state_ = remaining_ == 0 ? TState::Done : TState::Body;
  return true;
}

// Takes what the buffer holds for the current state; false when more bytes are needed or the
// answer is complete or refused.
bool THttpAnswerReader::Step() {
  std::string line;
  switch (state_) {
  case TState::Head: {
    if (!TakeLine(line, kMaxHeadBytes, kHeadTooLarge)) return false;
    // Each line counts two bytes for its end, a bare '\n' included. The count runs on across
    // interim heads and trailers.
    headBytes_ += line.size() + 2;
    if (headBytes_ > kMaxHeadBytes) return Fail(kHeadTooLarge);
    // A status_ of 0 means the status line is still to come, so the first line of each head is
    // taken as the status line.
    if (status_ == 0) {
      if (!ParseHead(line)) return false;
      if (status_ < 100) return Fail("the answer's status " + std::to_string(status_) + " is not valid");
      return true;
    }
    if (!line.empty()) {
      const std::size_t colon = line.find(':');
      // A line starting with a blank would continue the line before it; such folded headers are
      // refused.
      if (colon == 0 || colon == std::string::npos || line.front() == ' ' || line.front() == '\t')
        return Fail("the answer holds a malformed header line");
      if (headers_.size() >= kMaxHeaders) return Fail("the answer holds too many headers");
      headers_.emplace_back(AsciiLower(TrimLineView(std::string_view(line).substr(0, colon))),
                            std::string(TrimLineView(std::string_view(line).substr(colon + 1))));
      return true;
    }
    // An interim answer ("100 Continue") comes before the real one.
    if (status_ >= 100 && status_ < 200) {
      if (status_ == 101) return Fail("the server switched protocols");
      // The interim head is dropped, so the next line is read as a new status line. headBytes_ is
      // not reset.
      status_ = 0;
      reason_.clear();
      headers_.clear();
      return true;
    }
    return StartBody();
  }
  case TState::Body:
  case TState::ChunkData: {
    const std::size_t available = buffer_.size() - pos_;
    if (available == 0) return false;
    // Takes what is here, up to what remains. With 10 bytes remaining and 4 available, 4 are
    // appended and 6 remain; the next call returns false until more bytes arrive.
    const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(remaining_, available));
    body_.append(buffer_, pos_, n);
    pos_ += n;
    remaining_ -= n;
    if (remaining_ == 0) state_ = state_ == TState::Body ? TState::Done : TState::ChunkEnd;
    return true;
  }
  case TState::ChunkSize: {
    if (!TakeLine(line, 1024, "the answer holds a malformed chunk size")) return false;
    // A chunk extension after ';' is ignored, so "1a;name=x" gives 26. At most sixteen hex digits
    // keeps the value within 64 bits.
    const std::string_view size = TrimLineView(std::string_view(line).substr(0, line.find(';')));
    if (size.empty() || size.size() > 16) return Fail("the answer holds a malformed chunk size");
    unsigned long long value = 0;
    for (char c : size) {
      const int digit = HexDigitValue(c);
      if (digit < 0) return Fail("the answer holds a malformed chunk size");
      value = value * 16 + static_cast<unsigned>(digit);
    }
    // The zero-size chunk ends the data; trailers follow until a blank line.
    if (value == 0) {
      state_ = TState::Trailers;
      return true;
    }
    // The chunk is refused before any of its bytes are taken when it passes the limit alone or
    // together with the body so far.
    if (value > maxBody_ || body_.size() + value > maxBody_)
      return Fail("the answer is larger than " + std::to_string(maxBody_) + " bytes", true);
    remaining_ = value;
    state_ = TState::ChunkData;
    return true;
  }
  case TState::ChunkEnd: {
    // The chunk's data ends with a line end: CRLF, or a bare LF.
    const std::size_t available = buffer_.size() - pos_;
    if (available == 0) return false;
    if (buffer_[pos_] == '\r') {
      // A '\r' alone may have its '\n' in the next piece, so the step waits for it.
      if (available < 2) return false;
      if (buffer_[pos_ + 1] != '\n') return Fail("the answer holds a chunk longer than it declared");
      pos_ += 2;
    } else if (buffer_[pos_] == '\n') {
      pos_ += 1;
    } else {
      return Fail("the answer holds a chunk longer than it declared");
    }
    state_ = TState::ChunkSize;
    return true;
  }
  // Trailer lines are read only to find the blank line that ends them, and they share the head's
  // byte budget.
  case TState::Trailers:
    if (!TakeLine(line, kMaxHeadBytes, kHeadTooLarge)) return false;
    headBytes_ += line.size() + 2;
    if (headBytes_ > kMaxHeadBytes) return Fail(kHeadTooLarge);
    if (line.empty()) state_ = TState::Done;
    return true;
  case TState::UntilClose: {
    const std::size_t available = buffer_.size() - pos_;
    if (available == 0) return false;
    // Everything available is taken at once, after checking that it keeps body_ within the limit.
    if (body_.size() + available > maxBody_)
      return Fail("the answer is larger than " + std::to_string(maxBody_) + " bytes", true);
    body_.append(buffer_, pos_, available);
    pos_ += available;
    return true;
  }
  case TState::Done:
  case TState::Failed:
    return false;
  }
  return false;
}

bool THttpAnswerReader::Feed(std::string_view bytes) {
  if (state_ == TState::Failed) return false;
  if (state_ == TState::Done) return true;
  // What was taken goes before the buffer grows again: it never holds more than one step's
  // worth of unread bytes and what just arrived.
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  buffer_.append(bytes);
  while (Step()) {
  }
  return state_ != TState::Failed;
}

bool THttpAnswerReader::Close() {
  switch (state_) {
  case TState::Done:
    return true;
  case TState::Failed:
    return false;
  // Only an answer without a length or chunks is ended by the connection's close.
  case TState::UntilClose:
    state_ = TState::Done;
    return true;
  case TState::Head:
    return Fail("the answer was cut short: the connection closed before its head ended");
  case TState::Body:
    return Fail("the answer was cut short: " + std::to_string(body_.size()) + " of " +
                std::to_string(declared_) + " bytes");
  default:
    return Fail("the answer was cut short: the connection closed before its final chunk");
  }
}

bool DecodeContent(std::string_view coding, std::string_view body, std::size_t maxBytes, std::string &decoded,
                   std::string &error, bool &tooLarge) {
  tooLarge = false;
  const std::string name = AsciiLower(TrimLineView(coding));
  // An uncoded body is bounded here by maxBytes. A coded body is bounded only by UINT32_MAX, the
  // most that avail_in is given at once; its decoded size is checked while it inflates.
  if (body.size() > maxBytes && (name.empty() || name == "identity" || body.size() > UINT32_MAX)) {
    tooLarge = true;
    error = "the answer is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  if (name.empty() || name == "identity") {
    decoded.assign(body);
    return true;
  }
  // zlib's window bits: 16 + 15 a gzip member, 15 a zlib stream, -15 a bare deflate stream.
  std::vector<int> formats;
  if (name == "gzip" || name == "x-gzip")
    formats = {16 + MAX_WBITS};
  else if (name == "deflate")
    formats = {MAX_WBITS, -MAX_WBITS};
  else {
    error = "the answer's content coding \"" + std::string(coding) + "\" is not supported";
    return false;
  }

  for (std::size_t attempt = 0; attempt < formats.size(); ++attempt) {
    decoded.clear();
    z_stream stream{};
    if (inflateInit2(&stream, formats[attempt]) != Z_OK) {
      error = "the compressed answer cannot be read";
      return false;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    char chunk[16384];
    int result = Z_OK;
    // Each round inflates into the 16384-byte chunk. inflate returns Z_OK while it makes progress,
    // Z_STREAM_END at the end of the stream and an error code otherwise.
    while (result == Z_OK) {
      stream.next_out = reinterpret_cast<Bytef *>(chunk);
      stream.avail_out = sizeof chunk;
      result = inflate(&stream, Z_NO_FLUSH);
      const std::size_t produced = sizeof chunk - stream.avail_out;
      // The size is checked before appending, so decoded never passes maxBytes.
      if (decoded.size() + produced > maxBytes) {
        inflateEnd(&stream);
        tooLarge = true;
        error = "the answer is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
      }
      decoded.append(chunk, produced);
      // No progress without more input: the stream stops before its end.
      if (result == Z_OK && produced == 0 && stream.avail_in == 0) result = Z_BUF_ERROR;
    }
    const std::size_t left = stream.avail_in;
    const std::string message = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    if (result == Z_STREAM_END) {
      // Any bytes after the end are refused, a second gzip member among them.
      if (left == 0) return true;
      error = "the compressed answer has bytes after its end";
      return false;
    }
    if (result == Z_BUF_ERROR) {
      error = "the answer was cut short: the compressed stream has no end";
      return false;
    }
    // A "deflate" answer without the zlib wrapper is tried bare.
    if (result == Z_DATA_ERROR && attempt + 1 < formats.size() && decoded.empty()) continue;
    error = "the compressed answer is damaged" + (message.empty() ? std::string() : ": " + message);
    return false;
  }
  // Not reached: every attempt returns, and the last attempt cannot continue.
  return false;
}

} // namespace fendrel::platform
