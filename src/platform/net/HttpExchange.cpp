/*
 * Sends one HTTP/1.1 POST over a raw QTcpSocket or QSslSocket and waits for the answer in a local
 * event loop. The request bytes are built by hand, with the target in absolute form for a plain
 * HTTP proxy and with Connection: close. The exchange ends on the server's close or when
 * THttpAnswerReader reports a complete or rejected answer. Socket signals, an overall timer and an
 * idle timer all end the loop through one finish callback, where the first reason wins; the body
 * is then decoded by its Content-Encoding within the size limit.
 */
#include "platform/net/HttpExchange.h"

#include "platform/HttpAnswer.h"
#include "platform/net/SoapClient.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace fendrel::platform {

namespace {

// "host" or "host:port" as the Host header gives it (an IPv6 address in brackets).
QByteArray HostHeader(const QUrl &url) {
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  // A host containing a colon is an IPv6 address and needs brackets, so ::1 on port 8080 gives
  // [::1]:8080.
  if (host.contains(':')) host = "[" + host + "]";
  // A port of -1 means the URL named none, so the header leaves it out.
  if (url.port() != -1) host += ":" + QByteArray::number(url.port());
  return host;
}

QByteArray RequestBytes(const THttpPost &post, bool throughHttpProxy, const QNetworkProxy &proxy) {
  QByteArray target;
  if (throughHttpProxy) {
    target = post.url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
  } else {
    target = post.url.path(QUrl::FullyEncoded).toLatin1();
    // An empty path becomes /, since the origin form needs one.
    if (target.isEmpty()) target = "/";
    if (post.url.hasQuery()) target += "?" + post.url.query(QUrl::FullyEncoded).toLatin1();
  }
  QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + HostHeader(post.url) + "\r\n";
  for (const auto &[name, value] : post.headers)
    request += name + ": " + value + "\r\n";
  // Proxy credentials are sent only on plain proxied requests, since a TLS request reaches the
  // proxy through the socket's own proxy handling.
  if (throughHttpProxy && !proxy.user().isEmpty())
    request +=
        "Proxy-Authorization: Basic " + (proxy.user() + ":" + proxy.password()).toUtf8().toBase64() + "\r\n";
  // Connection: close lets the server's close mark the end of an answer sent without a length.
  request += "Content-Length: " + QByteArray::number(post.body.size()) +
             "\r\nAccept-Encoding: gzip, deflate\r\nConnection: close\r\n\r\n";
  return request + post.body;
}

} // namespace

THttpAnswer PostHttp(const THttpPost &post) {
  THttpAnswer answer;
  // The scheme is compared case-insensitively, so HTTPS also selects TLS.
  const bool tls = post.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  const QNetworkProxy proxy = SystemProxyFor(post.url);
  // A plain request goes to an HTTP proxy in absolute form, as browsers send it; a TLS one
  // through the proxy's tunnel, which the socket makes itself (as it does for SOCKS).
  const bool throughHttpProxy = !tls && proxy.type() == QNetworkProxy::HttpProxy;

  std::unique_ptr<QTcpSocket> socket;
  // ssl is a non-owning view of the same socket, kept for the TLS-only signals and for the
  // encrypted connect call.
  QSslSocket *ssl = nullptr;
  if (tls) {
    auto s = std::make_unique<QSslSocket>();
    s->setSslConfiguration(VerifiedSslConfiguration(post.extraCaCertificates));
    ssl = s.get();
    socket = std::move(s);
  } else {
    socket = std::make_unique<QTcpSocket>();
  }
  // When the request goes to the proxy in absolute form, the socket connects to the proxy
  // directly, so Qt's own proxying is turned off for it.
  socket->setProxy(throughHttpProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
  const QByteArray request = RequestBytes(post, throughHttpProxy, proxy);
  THttpAnswerReader reader(static_cast<std::size_t>(post.maxAnswerBytes));

  enum class TEnd { Open, Answered, Closed, Overall, Idle, SocketError };
  TEnd end = TEnd::Open;
  QEventLoop loop;
  QTimer overall, idle;
  overall.setSingleShot(true);
  idle.setSingleShot(true);
  std::string sslErrors;
  // Only the first reason counts: a disconnect that follows an error, or a timeout after the
  // answer, leaves end unchanged.
  const auto finish = [&](TEnd why) {
    if (end != TEnd::Open) return;
    end = why;
    loop.quit();
  };
  const auto active = [&] {
    // The idle timer restarts on each sign of progress; a timeout of 0 or less disables it.
    if (post.transferTimeoutMs > 0) idle.start(post.transferTimeoutMs);
  };
  const auto read = [&] {
    active();
    const QByteArray bytes = socket->readAll();
    // The wait ends both when the answer is complete and when Feed rejects the bytes; the reader's
    // state tells which case it was afterwards.
    if (!reader.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
        reader.Complete())
      finish(TEnd::Answered);
  };
  const auto send = [&] {
    active();
    socket->write(request);
  };
  QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, read);
  // Progress in sending also counts as activity, so a slow upload of a large body does not trip
  // the idle timer.
  QObject::connect(socket.get(), &QTcpSocket::bytesWritten, &loop, active);
  if (ssl) {
    QObject::connect(ssl, &QSslSocket::encrypted, &loop, send);
    // Never ignored: the handshake fails with them, and the call reports the collected text.
    QObject::connect(ssl, &QSslSocket::sslErrors, &loop, [&sslErrors](const QList<QSslError> &list) {
      // Each sslErrors signal appends its descriptions, separated by semicolons.
      sslErrors += (sslErrors.empty() ? "" : "; ") + DescribeSslErrors(list);
    });
  } else {
    QObject::connect(socket.get(), &QTcpSocket::connected, &loop, send);
  }
  QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] { finish(TEnd::Closed); });
  QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
    // RemoteHostClosedError counts as a normal close, since with Connection: close the answer may
    // end that way.
    finish(error == QAbstractSocket::RemoteHostClosedError ? TEnd::Closed : TEnd::SocketError);
  });
  QObject::connect(&overall, &QTimer::timeout, &loop, [&] { finish(TEnd::Overall); });
  QObject::connect(&idle, &QTimer::timeout, &loop, [&] { finish(TEnd::Idle); });
  if (post.overallTimeoutMs > 0) overall.start(post.overallTimeoutMs);
  // The idle timer also covers connection setup, because it runs from the start, before any byte
  // moves.
  active();

  const QString host = throughHttpProxy ? proxy.hostName() : post.url.host();
  // url.port falls back to 443 or 80 when the URL names no port.
  const quint16 port = throughHttpProxy ? proxy.port() : static_cast<quint16>(post.url.port(tls ? 443 : 80));
  if (ssl)
    ssl->connectToHostEncrypted(host, port);
  else
    socket->connectToHost(host, port);
  // The loop is entered only if no signal has already ended the exchange during the connect call.
  if (end == TEnd::Open) loop.exec(QEventLoop::ExcludeUserInputEvents);
  overall.stop();
  idle.stop();

  switch (end) {
  case TEnd::Overall:
    answer.error = "no answer within " + std::to_string(post.overallTimeoutMs) + " ms";
    break;
  case TEnd::Idle:
    answer.error = "no data within " + std::to_string(post.transferTimeoutMs) + " ms";
    break;
  case TEnd::SocketError:
    answer.error =
        !sslErrors.empty() ? "TLS handshake failed: " + sslErrors : socket->errorString().toStdString();
    break;
  case TEnd::Closed: {
    // What arrived with the close is read before the close ends the answer.
    const QByteArray bytes = socket->readAll();
    if (reader.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
      reader.Close();
    break;
  }
  case TEnd::Answered:
  case TEnd::Open:
    break;
  }
  // abort drops the connection at once without flushing, whatever the outcome.
  socket->abort();
  if (!answer.error.empty()) return answer;
  // Status and reason are filled whenever the head arrived, even if the body failed later.
  if (reader.HeadComplete()) {
    answer.status = reader.Status();
    answer.reason = reader.Reason();
  }
  if (reader.Failed()) {
    answer.error = reader.Error();
    return answer;
  }
  // A missing Content-Encoding header is passed on as an empty coding.
  const std::string *coding = reader.Header("Content-Encoding");
  std::string decoded;
  bool tooLarge = false;
  // The decoded body is bounded by the same limit as the raw answer, and on failure the reason is
  // left in answer.error.
  if (!DecodeContent(coding ? *coding : std::string(), reader.Body(),
                     static_cast<std::size_t>(post.maxAnswerBytes), decoded, answer.error, tooLarge))
    return answer;
  answer.body = QByteArray::fromStdString(decoded);
  return answer;
}

} // namespace fendrel::platform
