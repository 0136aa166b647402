// One HTTP/1.1 POST and its answer over a connection of our own (TLS for https), for the
// SOAP client. The answer is read with THttpAnswerReader (platform/HttpAnswer.h), so it counts
// only when its transfer ended as it declared: Qt's own HTTP layer takes a connection that
// closes in the middle of a chunked or compressed body for the body's end, which would let a
// cut answer pass as a shorter one.
//
// The request asks for "Connection: close" and accepts gzip and deflate. Redirects are never
// followed (the answer is the caller's to judge); TLS is verified as every request of the
// program is (VerifiedSslConfiguration) and no certificate error is ever ignored; the
// system's proxy is used as the program's other requests use it (SystemProxyFor). The call
// waits on a local event loop, so windows keep painting meanwhile.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <string>
#include <utility>

namespace fendrel::platform {

struct THttpPost {
  QUrl url; // http or https
  // Headers besides Host, Content-Length, Accept-Encoding and Connection, which the request
  // always has.
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
  int transferTimeoutMs = 0; // no byte sent or received for this long ends the call; 0: none
  int overallTimeoutMs = 0;  // the whole call longer than this ends it; 0: none
  qint64 maxAnswerBytes = 0; // the largest body taken, before and after decompression
  QList<QSslCertificate> extraCaCertificates;
};

struct THttpAnswer {
  int status = 0; // 0 when no answer's head arrived
  std::string reason;
  QByteArray body;   // decoded from its content coding
  std::string error; // empty when the whole answer arrived as it declared
};

THttpAnswer PostHttp(const THttpPost &post);

} // namespace fendrel::platform
