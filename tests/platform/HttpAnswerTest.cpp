// The HTTP answer reader and the content decoding on their own: every answer fed whole and
// byte by byte (the verdict must not depend on how the bytes arrive), then the close.
#include "platform/HttpAnswer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

using namespace fendrel::platform;

namespace {

// The body limit passed to every reader, which is why the refusals read "larger than 1000".
constexpr std::size_t kMax = 1000;

// Snapshot of one reader after feeding; complete is read before Close and the remaining fields
// after it.
struct TRead {
  bool complete = false; // before the close
  bool accepted = false; // after the close
  int status = 0;
  std::string body, error;
  bool tooLarge = false;
};

// A piece size larger than the input gives a single Feed, and empty input gives no Feed at all.
TRead Read(const std::string &bytes, std::size_t piece) {
  THttpAnswerReader reader(kMax);
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    reader.Feed(std::string_view(bytes).substr(at, piece));
  TRead r;
  r.complete = reader.Complete();
  r.accepted = reader.Close();
  r.status = reader.Status();
  r.body = reader.Body();
  r.error = reader.Error();
  r.tooLarge = reader.TooLarge();
  return r;
}

// Window bits of 16 + MAX_WBITS select the gzip wrapper, with its header and its 8-byte trailer of
// CRC-32 then length, instead of a zlib stream; deflateBound sizes the buffer so one Z_FINISH call
// completes, and the buffer is then trimmed to total_out.
std::string Gzip(const std::string &bytes) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef *>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

} // namespace

TEST(HttpAnswerReader, EndsOnlyAsTheAnswerDeclared) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  // Among the cases, extra bytes after a declared length are dropped, a 204 answer ignores its
  // Content-Length, chunked coding overrides a length, and an interim 100 answer is skipped.
  const struct {
    const char *what;
    std::string bytes;
    bool complete; // before the close
    bool accepted;
    const char *body;  // when accepted
    const char *error; // when refused
  } cases[] = {
      {"length", ok + "Content-Length: 5\r\n\r\nhello", true, true, "hello", nullptr},
      {"length, bytes after", ok + "Content-Length: 2\r\n\r\nhello", true, true, "he", nullptr},
      {"length, short", ok + "Content-Length: 9\r\n\r\nhello", false, false, nullptr,
       "cut short: 5 of 9 bytes"},
      {"zero length", ok + "Content-Length: 0\r\n\r\n", true, true, "", nullptr},
      {"the same length twice", ok + "Content-Length: 5\r\ncontent-length: 5\r\n\r\nhello", true, true,
       "hello", nullptr},
      {"two lengths", ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello", false, false, nullptr,
       "no valid length"},
      {"a length that is no number", ok + "Content-Length: 5x\r\n\r\nhello", false, false, nullptr,
       "no valid length"},
      {"a length over the limit", ok + "Content-Length: 1001\r\n\r\n", false, false, nullptr,
       "larger than 1000"},
      {"to the close", ok + "\r\nhello", false, true, "hello", nullptr},
      {"to the close, over the limit", ok + "\r\n" + std::string(1001, 'x'), false, false, nullptr,
       "larger than 1000"},
      {"chunked", ok + "Transfer-Encoding: chunked\r\n\r\n2;x=y\r\nhe\r\n3\r\nllo\r\n0\r\nT: 1\r\n\r\n", true,
       true, "hello", nullptr},
      {"chunked, bare line ends", ok + "Transfer-Encoding: Chunked\n\n5\nhello\n0\n\n", true, true, "hello",
       nullptr},
      {"chunked wins over a length",
       ok + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", true, true,
       "hello", nullptr},
      {"chunked without the final chunk", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", false,
       false, nullptr, "final chunk"},
      {"chunked without the trailers' end", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n",
       false, false, nullptr, "final chunk"},
      {"a chunk longer than declared", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n",
       false, false, nullptr, "longer than it declared"},
      {"a chunk size that is no number", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n", false,
       false, nullptr, "malformed chunk size"},
      {"a huge chunk size", ok + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n", false, false,
       nullptr, "larger than 1000"},
      {"chunks over the limit",
       ok + "Transfer-Encoding: chunked\r\n\r\n3e8\r\n" + std::string(1000, 'x') + "\r\n1\r\nx\r\n0\r\n\r\n",
       false, false, nullptr, "larger than 1000"},
      {"another transfer coding", ok + "Transfer-Encoding: gzip\r\n\r\nhello", false, false, nullptr,
       "not supported"},
      {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nhi", true,
       true, "hi", nullptr},
      {"no content", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", true, true, "", nullptr},
      {"not HTTP", "SSH-2.0-x\r\n\r\n", false, false, nullptr, "status line"},
      {"a header line without a colon", ok + "Broken\r\n\r\n", false, false, nullptr, "malformed header"},
      {"a folded header line", ok + "A: 1\r\n  2\r\n\r\n", false, false, nullptr, "malformed header"},
      {"too many headers",
       ok +
           [] {
             std::string h;
             // With i running from 0 to 100 inclusive, this builds 101 header lines.
             for (int i = 0; i <= 100; ++i)
               h += "H" + std::to_string(i) + ": x\r\n";
             return h;
           }() +
           "\r\n",
       false, false, nullptr, "too many headers"},
      {"a head without its end", ok + "A: 1\r\n", false, false, nullptr, "before its head ended"},
      {"a head too large", ok + "A: " + std::string(70000, 'a'), false, false, nullptr, "head is larger"},
      {"nothing", "", false, false, nullptr, "before its head ended"},
  };
  for (const auto &c : cases) {
    // The first size feeds everything at once and is never zero, so the loop in Read always
    // advances; pieces of 1 and 7 bytes split line ends and headers at different places.
    for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{1}, std::size_t{7}}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      const TRead r = Read(c.bytes, piece);
      EXPECT_EQ(r.complete, c.complete);
      EXPECT_EQ(r.accepted, c.accepted) << r.error;
      if (c.accepted) {
        EXPECT_EQ(r.body, c.body);
        EXPECT_TRUE(r.error.empty()) << r.error;
      } else {
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      }
      // TooLarge is expected exactly when the refusal is the body-limit one.
      EXPECT_EQ(r.tooLarge, c.error && std::string(c.error).find("larger than 1000") != std::string::npos);
    }
  }
}

TEST(HttpAnswerReader, StatusReasonAndHeaders) {
  THttpAnswerReader reader(kMax);
  // Feed returns true for a partial head, and the head is not complete until the blank line.
  ASSERT_TRUE(reader.Feed("HTTP/1.0 404 Not Found \r\nX-One:  a b \r\nx-one: second\r\n"));
  EXPECT_FALSE(reader.HeadComplete());
  ASSERT_TRUE(reader.Feed("Content-Length: 0\r\n\r\n"));
  EXPECT_TRUE(reader.Complete());
  EXPECT_EQ(reader.Status(), 404);
  // The trailing blank after the reason is trimmed.
  EXPECT_EQ(reader.Reason(), "Not Found");
  ASSERT_NE(reader.Header("X-ONE"), nullptr);
  // Header names match regardless of case; the value comes back trimmed, and for a repeated header
  // it is the first one.
  EXPECT_EQ(*reader.Header("X-ONE"), "a b");
  EXPECT_EQ(reader.Header("Missing"), nullptr);
}

TEST(HttpAnswerDecoding, OnlyAWholeStreamDecodes) {
  // 321 bytes of text: over the limits of 10 and 100 used below, yet small once compressed, so the
  // gzip case is refused only after decoding.
  const std::string text = "<Envelope>" + std::string(300, 'z') + "</Envelope>";
  const std::string gzip = Gzip(text);
  std::string badCheck = gzip;
  // Eight bytes from the end is the first byte of the CRC-32.
  badCheck[badCheck.size() - 8] = static_cast<char>(badCheck[badCheck.size() - 8] ^ 1);
  std::string badLength = gzip;
  // The last byte belongs to the stored length.
  badLength[badLength.size() - 1] = static_cast<char>(badLength[badLength.size() - 1] ^ 1);
  const struct {
    const char *what, *coding;
    std::string body;
    std::size_t max;
    const char *error; // null: decodes to text
    bool tooLarge;
  } cases[] = {
      {"identity", "", text, 1000, nullptr, false},
      {"identity by name", " Identity ", text, 1000, nullptr, false},
      {"identity over the limit", "", text, 10, "larger than 10", true},
      {"gzip", "gzip", gzip, 1000, nullptr, false},
      {"x-gzip", "X-GZIP", gzip, 1000, nullptr, false},
      {"gzip over the limit once decoded", "gzip", gzip, 100, "larger than 100", true},
      {"gzip without its trailer", "gzip", gzip.substr(0, gzip.size() - 8), 1000, "cut short", false},
      {"gzip without its last byte", "gzip", gzip.substr(0, gzip.size() - 1), 1000, "cut short", false},
      {"gzip cut in the middle", "gzip", gzip.substr(0, gzip.size() / 2), 1000, "cut short", false},
      {"gzip failing its checksum", "gzip", badCheck, 1000, "damaged", false},
      {"gzip failing its length", "gzip", badLength, 1000, "damaged", false},
      {"gzip with bytes after", "gzip", gzip + "x", 1000, "after its end", false},
      {"gzip of nothing", "gzip", "", 1000, "cut short", false},
      {"not gzip", "gzip", text, 1000, "damaged", false},
      {"unknown", "br", text, 1000, "not supported", false},
      {"two codings", "gzip, gzip", gzip, 1000, "not supported", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string decoded, error;
    bool tooLarge = false;
    const bool ok = DecodeContent(c.coding, c.body, c.max, decoded, error, tooLarge);
    EXPECT_EQ(ok, c.error == nullptr) << error;
    if (!c.error) {
      EXPECT_EQ(decoded, text);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // TooLarge is set only by the limit cases, never by damaged or truncated input.
    EXPECT_EQ(tooLarge, c.tooLarge);
  }
}
