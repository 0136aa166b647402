// A small HTTP/1.1 server on 127.0.0.1 (plain or TLS) for the web-service tests: it records
// each request and answers from a queue of canned answers, optionally late or never, or by the
// request's path from a table of routes (a document server). It runs
// on the test's thread: the client under test waits on a local event loop, which serves it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fendrel::test {

struct TRecordedRequest {
  QByteArray method;
  QByteArray path;
  QMap<QByteArray, QByteArray> headers; // names lower-cased
  QByteArray body;
};

struct TCannedAnswer {
  int status = 200;
  QByteArray reason = "OK";
  QList<std::pair<QByteArray, QByteArray>> headers = {{"Content-Type", "text/xml; charset=utf-8"}};
  QByteArray body;
  int delayMs = 0;    // answer this late
  bool never = false; // keep the connection open without answering
  int missing = 0;    // bytes declared in Content-Length but never sent (an answer cut short)
  // When not empty: the whole answer as sent, status line and headers included, in place of
  // the fields above (a framing of the test's own: chunks, a compressed body, a cut); the
  // connection closes after it.
  QByteArray raw;
};

// An answer with this body, status line and the default headers.
inline TCannedAnswer Answer(const QByteArray &body, int status = 200, const QByteArray &reason = "OK") {
  TCannedAnswer a;
  a.body = body;
  a.status = status;
  a.reason = reason;
  return a;
}

inline QByteArray ReadFixture(const std::string &path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

class LocalHttpServer {
public:
  // tlsFolder: a folder with server.pem and server.key; empty: plain HTTP.
  explicit LocalHttpServer(const std::string &tlsFolder = {}) {
    if (tlsFolder.empty()) {
      server_ = std::make_unique<QTcpServer>();
    } else {
      auto ssl = std::make_unique<QSslServer>();
      QSslConfiguration config = QSslConfiguration::defaultConfiguration();
      config.setLocalCertificateChain(
          QSslCertificate::fromPath(QString::fromStdString(tlsFolder + "/server.pem")));
      config.setPrivateKey(QSslKey(ReadFixture(tlsFolder + "/server.key"), QSsl::Rsa));
      config.setPeerVerifyMode(QSslSocket::VerifyNone);
      ssl->setSslConfiguration(config);
      tls_ = true;
      server_ = std::move(ssl);
    }
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(),
                     [this] { Accept(); });
    listening_ = server_->listen(QHostAddress::LocalHost, 0);
  }

  bool Listening() const { return listening_; }
  quint16 Port() const { return server_->serverPort(); }
  std::string Url(const std::string &path = "/ZelvoroCheckVersionApplication.asmx") const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port()) + path;
  }

  std::deque<TCannedAnswer> answers;      // taken one per request; the last one stays
  QMap<QByteArray, TCannedAnswer> routes; // by path, before the queue
  std::vector<TRecordedRequest> requests;

private:
  struct TConnection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool answered = false;
  };

  void Accept() {
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
      auto connection = std::make_shared<TConnection>();
      connection->socket = socket;
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] { Read(*connection); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      if (socket->bytesAvailable() > 0) Read(*connection);
    }
  }

  void Read(TConnection &c) {
    if (!c.socket || c.answered) return;
    c.buffer += c.socket->readAll();
    int end = c.buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    TRecordedRequest request;
    QList<QByteArray> lines = c.buffer.left(end).split('\n');
    QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
      int colon = lines[i].indexOf(':');
      if (colon > 0)
        request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    int length = request.headers.value("content-length", "0").toInt();
    if (c.buffer.size() < end + 4 + length) return;
    request.body = c.buffer.mid(end + 4, length);
    c.answered = true;
    requests.push_back(request);

    TCannedAnswer answer;
    if (routes.contains(request.path)) {
      answer = routes.value(request.path);
    } else {
      answer = answers.empty() ? TCannedAnswer{} : answers.front();
      if (answers.size() > 1) answers.pop_front();
    }
    if (answer.never) return;
    QPointer<QTcpSocket> socket = c.socket;
    auto send = [socket, answer] {
      if (!socket) return;
      if (!answer.raw.isEmpty()) {
        socket->write(answer.raw);
        socket->disconnectFromHost();
        return;
      }
      QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + answer.reason + "\r\n";
      for (const auto &[name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
      out += "Content-Length: " + QByteArray::number(answer.body.size() + answer.missing) +
             "\r\nConnection: close\r\n\r\n";
      out += answer.body;
      socket->write(out);
      socket->disconnectFromHost();
    };
    if (answer.delayMs > 0)
      QTimer::singleShot(answer.delayMs, socket.data(), send);
    else
      send();
  }

  std::unique_ptr<QTcpServer> server_;
  bool tls_ = false;
  bool listening_ = false;
};

} // namespace fendrel::test
