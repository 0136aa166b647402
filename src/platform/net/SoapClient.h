// A small SOAP 1.1 client, document/literal style, over an HTTP exchange of our own
// (HttpExchange.h): the stand-in for the platform's SOAP component. The web-service clients
// call it: the version check at log-in (webservices/CheckVersionApplication) and the
// configurator service (webservices/ServiceConfiguratore). Qt Core and Network only. One call
// posts one envelope and reads one answer; the call waits on a local event loop, so windows
// keep painting meanwhile.
//
// Safety: the answer is read without DTDs (a DTD ends the read as an error, so no entity is
// ever expanded and no external file is ever read); redirects are not followed; TLS
// certificates are verified against the system's CAs plus the ones the owner adds, and no
// certificate error is ever ignored; the answer's size and nesting are limited; an answer
// whose transfer did not end as it declared (cut short, a chunked body without its final
// chunk, a compressed body without its end and checksum) is refused.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QNetworkProxy;
class QNetworkReply;
class QObject;
class QSslConfiguration;
class QSslError;
class QUrl;

namespace fendrel::platform {

// One element of an answer: its local name, its text and its child elements.
struct TSoapElement {
  std::string name;
  std::string text;
  std::vector<TSoapElement> children;

  // The first child of that local name, or null.
  const TSoapElement *Child(std::string_view childName) const;
  // The text of the first child of that name; empty when there is none.
  std::string ChildText(std::string_view childName) const;
};

// The parameters of an operation, in their order: element name and text.
using TSoapParameters = std::vector<std::pair<std::string, std::string>>;

struct TSoapResult {
  bool ok = false;
  std::string error;     // why the call failed (network, HTTP status, SOAP Fault, XML)
  int httpStatus = 0;    // 0 when no answer came
  TSoapElement response; // the Body's first element (the operation's response wrapper)
};

// The system's proxy for an address; never one for the local host. The SOAP calls use it, and
// so do other requests that go out as the service's do (the instruction-sheet downloads).
QNetworkProxy SystemProxyFor(const QUrl &url);

// TLS as the program's requests make it: the peer verified against the system's certificate
// authorities and the extra ones given (tests add theirs).
QSslConfiguration VerifiedSslConfiguration(const QList<QSslCertificate> &extraCaCertificates);
// The TLS errors of a handshake as one text ("; "-separated), each with its certificate's issuer.
std::string DescribeSslErrors(const QList<QSslError> &list);
// Collects the reply's TLS errors into errors ("; "-separated) while context lives. They are
// never ignored: the handshake fails with them, and the caller reports the collected text.
void CollectSslErrors(QNetworkReply *reply, QObject *context, std::string &errors);

class TSoapClient {
public:
  // Time limits of one call: no data for transferTimeoutMs, or the whole call longer than
  // overallTimeoutMs, ends it as an error.
  static constexpr int kDefaultTransferTimeoutMs = 5000;
  static constexpr int kDefaultOverallTimeoutMs = 10000;
  // Answers longer than this, or nested deeper, are refused.
  static constexpr qint64 kMaxAnswerBytes = qint64{8} * 1024 * 1024;
  static constexpr int kMaxDepth = 64;

  TSoapClient();
  ~TSoapClient();
  TSoapClient(const TSoapClient &) = delete;
  TSoapClient &operator=(const TSoapClient &) = delete;

  // The service address (http or https).
  void SetAddress(const std::string &url) { address_ = url; }
  const std::string &Address() const { return address_; }
  void SetTimeouts(int transferTimeoutMs, int overallTimeoutMs);
  // Certificates trusted besides the system's CAs (a private CA, the tests' CA).
  void AddCaCertificates(const QList<QSslCertificate> &certificates);
  const QList<QSslCertificate> &ExtraCaCertificates() const { return extraCaCertificates_; }

  // Posts the operation in the namespace: SOAPAction "namespace + operation", the body
  // element <operation xmlns="namespace"> holding one element per parameter.
  TSoapResult Call(const std::string &nameSpace, const std::string &operation,
                   const TSoapParameters &parameters);
  // The same with parameters that are trees: an element with children (a message type, an
  // array) is written with its children in order, one without children as its text.
  TSoapResult CallElements(const std::string &nameSpace, const std::string &operation,
                           const std::vector<TSoapElement> &parameters);

  // The envelope that Call posts (UTF-8, every text escaped).
  static QByteArray BuildEnvelope(const std::string &nameSpace, const std::string &operation,
                                  const TSoapParameters &parameters);
  static QByteArray BuildElementEnvelope(const std::string &nameSpace, const std::string &operation,
                                         const std::vector<TSoapElement> &parameters);
  // Reads an answer envelope: false with the error when it is not a well-formed SOAP 1.1
  // envelope without a DTD, or when its body is a Fault (the error then carries its text).
  static bool ParseEnvelope(const QByteArray &xml, TSoapElement &response, std::string &error);

private:
  std::string address_;
  int transferTimeoutMs_ = kDefaultTransferTimeoutMs;
  int overallTimeoutMs_ = kDefaultOverallTimeoutMs;
  QList<QSslCertificate> extraCaCertificates_;
};

} // namespace fendrel::platform
