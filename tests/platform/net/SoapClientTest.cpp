// The SOAP client against a real local server on 127.0.0.1: the envelope it posts, the
// answers it reads and refuses (Faults, HTTP errors, malformed XML, DTDs), redirects, time
// limits and TLS verification.
#include "platform/net/SoapClient.h"
#include "support/EventWait.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <QTcpServer>
#include <QXmlStreamReader>
#include <fstream>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace fendrel;
using platform::TSoapClient;
using platform::TSoapElement;
using test::Answer;
using test::LocalHttpServer;
using test::ReadFixture;
using test::TCannedAnswer;

namespace {

// All fixtures live under this folder: the SOAP answers in checkversion, and the server
// certificate and CA in tls.
const std::string kData = std::string(FENDREL_TEST_DATA_DIR) + "/webservices";
const std::string kNs = "urn:test-service/";

QByteArray Fixture(const std::string &name) { return ReadFixture(kData + "/checkversion/" + name); }

// Wraps inner in a SOAP 1.1 Envelope and Body, with no whitespace between the elements.
QByteArray Envelope(const QByteArray &inner) {
  return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" +
         inner + "</s:Body></s:Envelope>";
}

// bytes compressed by zlib: windowBits 16 + 15 a gzip member, 15 a zlib stream, -15 bare.
QByteArray Compressed(const QByteArray &bytes, int windowBits) {
  // A zero-initialized stream leaves zalloc and zfree null, so zlib uses its default allocators.
  // Level 9 and memLevel 8 are passed explicitly.
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives an upper bound on the output, so a single deflate call with Z_FINISH can
  // finish the stream.
  QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), '\0');
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef *>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  // A stream that did not reach Z_STREAM_END yields an empty array.
  return result == Z_STREAM_END ? out : QByteArray();
}

// A chunked body: the bytes in chunks of the sizes given (the rest in one more), then the
// final chunk unless it is left out.
QByteArray Chunked(const QByteArray &bytes, std::initializer_list<int> sizes, bool finalChunk = true) {
  QByteArray out;
  qsizetype at = 0;
  // Each chunk line carries its size in hex, with ";ext=1" added for odd sizes so that chunk
  // extensions are exercised. For {1, 100, 7} the sizes read "1;ext=1", "64" and "7;ext=1", and
  // the remaining bytes follow in one more chunk.
  const auto chunk = [&](qsizetype n) {
    out += QByteArray::number(n, 16) + (n % 2 ? ";ext=1" : "") + "\r\n" + bytes.mid(at, n) + "\r\n";
    at += n;
  };
  for (int size : sizes)
    chunk(std::min<qsizetype>(size, bytes.size() - at));
  if (at < bytes.size()) chunk(bytes.size() - at);
  // The final chunk carries a trailer header, which the reader must skip.
  if (finalChunk) out += "0\r\nX-Trailer: t\r\n\r\n";
  return out;
}

QByteArray Raw(const QByteArray &headers, const QByteArray &body) {
  // The answer has no Content-Length unless the caller's headers give one, so the body then runs
  // until the server closes the connection.
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n" + headers + "\r\n" + body;
}

QByteArray Length(const QByteArray &body) {
  return "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
}

} // namespace

// BuildEnvelope escapes every text. Reading the result back with a real XML reader must yield the
// original strings, including non-ASCII ones.
TEST(SoapClientEnvelope, EveryTextIsEscapedAndReadsBackAsSent) {
  QByteArray xml = TSoapClient::BuildEnvelope(kNs, "Op", {{"A", "x&<y>\"z'"}, {"B", "è €"}});
  EXPECT_FALSE(xml.contains("x&<")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("x&amp;&lt;y")) << xml.toStdString();
  // The server side's view: the operation in our namespace with its parameters in order.
  QXmlStreamReader reader(xml);
  std::vector<std::pair<std::string, std::string>> seen;
  std::string opNamespace;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    if (reader.name() == u"Op") opNamespace = reader.namespaceUri().toString().toStdString();
    if (reader.name() == u"A" || reader.name() == u"B")
      seen.emplace_back(reader.name().toString().toStdString(), reader.readElementText().toStdString());
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  EXPECT_EQ(opNamespace, kNs);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].second, "x&<y>\"z'");
  EXPECT_EQ(seen[1].second, "è €");
}

TEST(SoapClientEnvelope, AnswersThatAreRefused) {
  std::string deep;
  // One level past kMaxDepth, placed inside the Body, is enough to be refused as too deep.
  for (int i = 0; i < TSoapClient::kMaxDepth + 1; ++i)
    deep += "<d>";
  for (int i = 0; i < TSoapClient::kMaxDepth + 1; ++i)
    deep += "</d>";
  struct Case {
    const char *what;
    QByteArray xml;
    const char *error;
  } cases[] = {
      {"fault", Fixture("fault.xml"), "SOAP Fault: soap:Server - Server was unable to process request."},
      {"malformed", Fixture("malformed.xml"), "malformed XML"},
      {"entity bomb", Fixture("dtd-entity-bomb.xml"), "document type declaration"},
      {"external entity", Fixture("dtd-external-entity.xml"), "document type declaration"},
      {"not an envelope", "<Envelope><Body><R/></Body></Envelope>", "not a SOAP 1.1 envelope"},
      {"empty body", Envelope(""), "no body"},
      {"undeclared entity", Envelope("<R>&secret;</R>"), "malformed XML"},
      {"too deep", Envelope(QByteArray::fromStdString(deep)), "nested too deeply"},
      {"two roots", Envelope("<R/>") + "<x/>", "malformed XML"},
  };
  for (const Case &c : cases) {
    TSoapElement response;
    std::string error;
    EXPECT_FALSE(TSoapClient::ParseEnvelope(c.xml, response, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find("BOMB"), std::string::npos) << c.what;
    // On any refusal the response stays empty, so a caller cannot use part of a refused answer.
    EXPECT_TRUE(response.name.empty()) << c.what;
  }
}

// Child finds a child element by name, and ChildText returns "" for a child that is absent.
TEST(SoapClientEnvelope, ReadsTheBodysFirstElementWithItsFields) {
  TSoapElement response;
  std::string error;
  ASSERT_TRUE(TSoapClient::ParseEnvelope(Fixture("current.xml"), response, error)) << error;
  EXPECT_EQ(response.name, "CheckUserVersionApplicationResponse");
  const TSoapElement *result = response.Child("CheckUserVersionApplicationResult");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->ChildText("MajorVersion"), "12");
  EXPECT_EQ(result->ChildText("DataVersion"), "ver. 12.0.0");
  EXPECT_EQ(result->ChildText("Missing"), "");
}

class SoapClientTest : public ::testing::Test {
protected:
  LocalHttpServer server;
  TSoapClient client;
  // Every test gets its own local server, and the client is pointed at that server's URL.
  void SetUp() override {
    ASSERT_TRUE(server.Listening());
    client.SetAddress(server.Url());
  }
};

TEST_F(SoapClientTest, PostsTheEnvelopeWithItsHeadersAndReadsTheAnswer) {
  server.answers = {Answer(Fixture("current.xml"))};
  platform::TSoapResult r = client.Call(kNs, "CheckUserVersionApplication", {{"Config", "A&<B"}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.httpStatus, 200);
  EXPECT_EQ(r.response.name, "CheckUserVersionApplicationResponse");
  ASSERT_EQ(server.requests.size(), 1u);
  const auto &req = server.requests[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, "/ZelvoroCheckVersionApplication.asmx");
  EXPECT_EQ(req.headers.value("content-type"), "text/xml; charset=utf-8");
  // SOAPAction is the namespace followed by the operation, in double quotes. The posted body is
  // exactly what BuildEnvelope produces for the same arguments.
  EXPECT_EQ(req.headers.value("soapaction"), "\"urn:test-service/CheckUserVersionApplication\"");
  EXPECT_EQ(req.body, TSoapClient::BuildEnvelope(kNs, "CheckUserVersionApplication", {{"Config", "A&<B"}}));
}

TEST_F(SoapClientTest, FaultsHttpErrorsAndRedirectsAreErrors) {
  struct Case {
    const char *what;
    TCannedAnswer answer;
    const char *error;
  } cases[] = {
      {"fault with 500", Answer(Fixture("fault.xml"), 500, "Internal Server Error"),
       "SOAP Fault: soap:Server - Server was unable"},
      {"not found", Answer("<html>gone</html>", 404, "Not Found"), "HTTP status 404 Not Found"},
      {"malformed", Answer(Fixture("malformed.xml")), "malformed XML"},
      {"entity bomb", Answer(Fixture("dtd-entity-bomb.xml")), "document type declaration"},
      {"empty", Answer(""), "empty answer"},
  };
  for (const Case &c : cases) {
    server.answers = {c.answer};
    platform::TSoapResult r = client.Call(kNs, "Op", {});
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }
}

// An answer counts only when its transfer ended as it declared; a connection closed before
// that is a cut answer even when what arrived is a complete envelope. Each answer is tried a
// few times: the verdict depends on the bytes alone, never on when the close is noticed.
TEST_F(SoapClientTest, OnlyAnAnswerWhoseTransferEndedAsDeclaredIsAccepted) {
  const QByteArray envelope = Fixture("current.xml");
  const QByteArray gzip = Compressed(envelope, 16 + MAX_WBITS);
  ASSERT_GT(gzip.size(), 8);
  QByteArray badCheck = gzip;
  // A gzip member ends with the CRC-32 in its last 8 to 5 bytes, followed by the input size.
  // Flipping bits at size-6 damages the checksum only, and dropping the last 8 bytes removes the
  // whole trailer.
  badCheck[badCheck.size() - 6] = static_cast<char>(badCheck[badCheck.size() - 6] ^ 0x55); // the CRC-32
  const QByteArray noTrailer = gzip.left(gzip.size() - 8);
  // One byte over kMaxAnswerBytes of spaces compresses to a small body. Only decoding shows that
  // it exceeds the limit.
  const QByteArray bomb = Compressed(QByteArray(TSoapClient::kMaxAnswerBytes + 1, ' '), 16 + MAX_WBITS);
  struct Case {
    const char *what;
    QByteArray raw;
    const char *error; // null: accepted
  } cases[] = {
      {"chunked", Raw("Transfer-Encoding: chunked\r\n", Chunked(envelope, {1, 100, 7})), nullptr},
      {"chunked without its final chunk",
       Raw("Transfer-Encoding: chunked\r\n", Chunked(envelope, {100}, false)), "cut short"},
      {"chunked, cut inside a chunk",
       Raw("Transfer-Encoding: chunked\r\n", Chunked(envelope, {100}, false).chopped(5)), "cut short"},
      {"gzip", Raw("Content-Encoding: gzip\r\n" + Length(gzip), gzip), nullptr},
      {"gzip in chunks", Raw("Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", Chunked(gzip, {10})),
       nullptr},
      {"gzip without its trailer", Raw("Content-Encoding: gzip\r\n" + Length(noTrailer), noTrailer),
       "cut short"},
      {"gzip without its trailer, to the close", Raw("Content-Encoding: gzip\r\n", noTrailer), "cut short"},
      {"gzip in chunks without its trailer",
       Raw("Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", Chunked(noTrailer, {})), "cut short"},
      {"gzip failing its checksum", Raw("Content-Encoding: gzip\r\n" + Length(badCheck), badCheck),
       "damaged"},
      {"gzip with bytes after its end", Raw("Content-Encoding: gzip\r\n", gzip + "<x/>"), "after its end"},
      {"gzip larger than the limit once decoded", Raw("Content-Encoding: gzip\r\n", bomb), "larger than"},
      {"deflate", Raw("Content-Encoding: deflate\r\n", Compressed(envelope, MAX_WBITS)), nullptr},
      {"bare deflate", Raw("Content-Encoding: deflate\r\n", Compressed(envelope, -MAX_WBITS)), nullptr},
      {"a coding not asked for", Raw("Content-Encoding: br\r\n", envelope), "not supported"},
      {"no length: to the close", Raw("", envelope), nullptr},
      {"shorter than its length", Raw(Length(envelope + "<!-- more -->"), envelope), "cut short"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs three times, so a verdict that depended on timing would show up as a
    // disagreement between runs.
    for (int run = 0; run < 3; ++run) {
      TCannedAnswer answer;
      answer.raw = c.raw;
      server.answers = {answer};
      const platform::TSoapResult r = client.Call(kNs, "CheckUserVersionApplication", {});
      if (!c.error) {
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.response.name, "CheckUserVersionApplicationResponse");
      } else {
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(r.response.name.empty());
      }
    }
  }
  // The request says what it accepts and that the connection ends with the answer.
  ASSERT_FALSE(server.requests.empty());
  // The last request is checked. Every call in the loop is expected to send these same headers.
  EXPECT_EQ(server.requests.back().headers.value("accept-encoding"), "gzip, deflate");
  EXPECT_EQ(server.requests.back().headers.value("connection"), "close");
}

TEST_F(SoapClientTest, ARedirectIsNotFollowed) {
  LocalHttpServer elsewhere;
  elsewhere.answers = {Answer(Fixture("current.xml"))};
  TCannedAnswer moved = Answer("", 301, "Moved Permanently");
  // The Location header points at a second server. The test checks that the second server receives
  // nothing.
  moved.headers.append({"Location", QByteArray::fromStdString(elsewhere.Url())});
  server.answers = {moved};
  platform::TSoapResult r = client.Call(kNs, "Op", {});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.httpStatus, 301);
  EXPECT_NE(r.error.find("HTTP status 301"), std::string::npos) << r.error;
  EXPECT_TRUE(elsewhere.requests.empty());
}

TEST_F(SoapClientTest, ASlowServerIsCutAtTheLimits) {
  // An answer later than the overall limit, yet within the inactivity limit: had the overall
  // limit not cut the call, the answer would have been read. The limit's timer, started before
  // the request, fires before the answer's however slow the machine.
  client.SetTimeouts(5000, 400);
  TCannedAnswer late = Answer(Fixture("current.xml"));
  late.delayMs = 3000;
  server.answers = {late};
  platform::TSoapResult r = client.Call(kNs, "Op", {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no answer within 400 ms"), std::string::npos) << r.error;
  EXPECT_TRUE(r.response.name.empty()) << "the late answer was read";
  EXPECT_EQ(server.requests.size(), 1u);

  // No data at all: the inactivity limit, restarted as the request is written, long before the
  // overall one.
  client.SetTimeouts(300, test::kEventWaitLimitMs);
  TCannedAnswer silent;
  silent.never = true;
  server.answers = {silent};
  r = client.Call(kNs, "Op", {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no data within 300 ms"), std::string::npos) << r.error;
  EXPECT_TRUE(r.response.name.empty());
}

TEST_F(SoapClientTest, AClosedPortOrABadAddressIsAnError) {
  quint16 closedPort;
  {
    // Listening on port 0 gets a free port. Closing the probe at the end of this scope leaves that
    // port with nothing listening on it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  client.SetAddress("http://127.0.0.1:" + std::to_string(closedPort) + "/x.asmx");
  platform::TSoapResult r = client.Call(kNs, "Op", {});
  EXPECT_FALSE(r.ok);
  // A failed connection yields HTTP status 0 because no answer arrived.
  EXPECT_EQ(r.httpStatus, 0);
  EXPECT_FALSE(r.error.empty());

  // An empty string, a non-HTTP scheme, text that is not a URL and a URL without a host are all
  // refused before any connection is made.
  for (const char *address : {"", "ftp://127.0.0.1/x", "not a url", "http:///x"}) {
    client.SetAddress(address);
    r = client.Call(kNs, "Op", {});
    EXPECT_FALSE(r.ok) << address;
    EXPECT_NE(r.error.find("invalid service address"), std::string::npos) << address << ": " << r.error;
  }
}

TEST(SoapClientTls, AnUntrustedCertificateIsRefusedAndTheAddedCaIsAccepted) {
  // Built with the tls folder, the server speaks TLS with a certificate that the system trust does
  // not cover.
  LocalHttpServer server(kData + "/tls");
  ASSERT_TRUE(server.Listening());
  server.answers = {Answer(Fixture("current.xml"))};

  TSoapClient untrusting;
  untrusting.SetAddress(server.Url());
  platform::TSoapResult r = untrusting.Call(kNs, "Op", {});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.httpStatus, 0);
  EXPECT_NE(r.error.find("TLS handshake failed"), std::string::npos) << r.error;
  EXPECT_TRUE(server.requests.empty()); // nothing was sent over the unverified channel

  TSoapClient trusting;
  trusting.SetAddress(server.Url());
  // Adding the test CA to this client alone makes the same server acceptable. The first client
  // keeps refusing it.
  trusting.AddCaCertificates(QSslCertificate::fromPath(QString::fromStdString(kData + "/tls/test-ca.pem")));
  r = trusting.Call(kNs, "Op", {});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(server.requests.size(), 1u);
}
