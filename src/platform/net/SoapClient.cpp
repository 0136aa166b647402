/*
 * Builds SOAP 1.1 envelopes with QXmlStreamWriter, posts them through PostHttp and reads the
 * answer into a TSoapElement tree of local names. CallElements checks the address, adds a
 * Content-Type header and a quoted SOAPAction header, and passes the client's timeouts, size limit
 * and extra CAs along. It then parses the body and reports a Fault before it judges the HTTP
 * status. The same file holds the proxy choice, TLS configuration and TLS error text that the
 * program's other requests share.
 */
#include "platform/net/SoapClient.h"

#include "platform/net/HttpExchange.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace fendrel::platform {

namespace {

// The parser compares namespaces with this to recognise Envelope, Body and Fault.
constexpr const char *kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

// An element still open on the parse stack. Its namespace is kept beside it only until it closes,
// because TSoapElement holds local names alone.
struct TParsedElement {
  TSoapElement element;
  QString nameSpace;
};

// A childless element becomes one text element whose text the writer escapes. An element with
// children is written recursively, and its own text is not written.
void WriteElement(QXmlStreamWriter &writer, const TSoapElement &element) {
  if (element.children.empty()) {
    writer.writeTextElement(QString::fromStdString(element.name), QString::fromStdString(element.text));
    return;
  }
  writer.writeStartElement(QString::fromStdString(element.name));
  for (const TSoapElement &child : element.children)
    WriteElement(writer, child);
  writer.writeEndElement();
}

// Each pair becomes a childless element, in the same order, so flat parameters take the same path
// as trees.
std::vector<TSoapElement> AsElements(const TSoapParameters &parameters) {
  std::vector<TSoapElement> elements;
  elements.reserve(parameters.size());
  for (const auto &[name, value] : parameters)
    elements.push_back(TSoapElement{name, value, {}});
  return elements;
}

} // namespace

QNetworkProxy SystemProxyFor(const QUrl &url) {
  QHostAddress host(url.host());
  if (url.host().compare("localhost", Qt::CaseInsensitive) == 0 || (!host.isNull() && host.isLoopback()))
    return QNetworkProxy(QNetworkProxy::NoProxy);
  QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
  if (proxies.isEmpty()) return QNetworkProxy(QNetworkProxy::NoProxy);
  return proxies.first();
}

QSslConfiguration VerifiedSslConfiguration(const QList<QSslCertificate> &extraCaCertificates) {
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  // Verification is required whatever the default configuration says.
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // Setting CAs stops the on-demand loading of the system's: name both.
  if (!extraCaCertificates.isEmpty())
    ssl.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraCaCertificates);
  return ssl;
}

namespace {

// "CN=..., O=..." of a certificate's issuer, so a refusal says whom it did not trust.
std::string IssuerText(const QSslCertificate &certificate) {
  // Each attribute gives one "name=value" pair per value, joined by ", ".
  std::string text;
  for (const QByteArray &attribute : certificate.issuerInfoAttributes())
    for (const QString &value : certificate.issuerInfo(attribute))
      text += (text.empty() ? "" : ", ") + attribute.toStdString() + "=" + value.toStdString();
  return text;
}

} // namespace

std::string DescribeSslErrors(const QList<QSslError> &list) {
  std::string text;
  for (const QSslError &e : list) {
    text += (text.empty() ? "" : "; ") + e.errorString().toStdString();
    if (!e.certificate().isNull()) text += " (issuer " + IssuerText(e.certificate()) + ")";
  }
  return text;
}

void CollectSslErrors(QNetworkReply *reply, QObject *context, std::string &errors) {
  // errors is captured by reference, so the string must outlive context. Each sslErrors signal
  // appends its batch after "; ".
  QObject::connect(reply, &QNetworkReply::sslErrors, context, [&errors](const QList<QSslError> &list) {
    errors += (errors.empty() ? "" : "; ") + DescribeSslErrors(list);
  });
}

// A linear search that returns the first match. The pointer stays valid only while children is
// unchanged.
const TSoapElement *TSoapElement::Child(std::string_view childName) const {
  for (const TSoapElement &c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

// The result is empty both for a missing child and for one with empty text.
std::string TSoapElement::ChildText(std::string_view childName) const {
  const TSoapElement *c = Child(childName);
  return c ? c->text : std::string();
}

// A moved service is configured anew: a redirect is an answer like any other, never followed.
TSoapClient::TSoapClient() = default;

TSoapClient::~TSoapClient() = default;

void TSoapClient::SetTimeouts(int transferTimeoutMs, int overallTimeoutMs) {
  transferTimeoutMs_ = transferTimeoutMs;
  overallTimeoutMs_ = overallTimeoutMs;
}

// Repeated calls accumulate, and duplicates are kept.
void TSoapClient::AddCaCertificates(const QList<QSslCertificate> &certificates) {
  extraCaCertificates_ += certificates;
}

QByteArray TSoapClient::BuildEnvelope(const std::string &nameSpace, const std::string &operation,
                                      const TSoapParameters &parameters) {
  return BuildElementEnvelope(nameSpace, operation, AsElements(parameters));
}

QByteArray TSoapClient::BuildElementEnvelope(const std::string &nameSpace, const std::string &operation,
                                             const std::vector<TSoapElement> &parameters) {
  QByteArray xml;
  QXmlStreamWriter writer(&xml);
  writer.setAutoFormatting(false);
  writer.writeStartDocument("1.0");
  // The namespace is declared before the envelope opens, so the soap prefix lands on the Envelope
  // element.
  writer.writeNamespace(kEnvelopeNamespace, "soap");
  writer.writeStartElement(kEnvelopeNamespace, "Envelope");
  writer.writeStartElement(kEnvelopeNamespace, "Body");
  writer.writeStartElement(QString::fromStdString(operation));
  // The default namespace is declared on the operation element, so the unprefixed parameter
  // elements inside it inherit it. For example, "urn:x" and "Get" give <Get xmlns="urn:x">.
  writer.writeDefaultNamespace(QString::fromStdString(nameSpace));
  for (const TSoapElement &parameter : parameters)
    WriteElement(writer, parameter);
  // These close the operation, Body and Envelope, in that order.
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndDocument();
  return xml;
}

// Parsing uses a stack: a start pushes an element, and an end pops it onto its parent. Text is
// appended to the innermost open element, so the whitespace between children and text split by
// children end up in one string.
bool TSoapClient::ParseEnvelope(const QByteArray &xml, TSoapElement &response, std::string &error) {
  QXmlStreamReader reader(xml);
  std::vector<TParsedElement> stack;
  TParsedElement root;
  bool haveRoot = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::DTD:
      // Nothing declared in a DTD is ever expanded or fetched.
      error = "the answer holds a document type declaration";
      return false;
    case QXmlStreamReader::EntityReference:
      error = "the answer holds an entity reference";
      return false;
    case QXmlStreamReader::StartElement: {
      // haveRoot becomes true only when the first top-level element closes, so any later start
      // element is a second root.
      if (haveRoot) {
        error = "the answer has more than one root element";
        return false;
      }
      // The stack holds the open ancestors. With kMaxDepth at 64, a 65th nested level is refused.
      if (static_cast<int>(stack.size()) >= kMaxDepth) {
        error = "the answer is nested too deeply";
        return false;
      }
      TParsedElement e;
      e.element.name = reader.name().toString().toStdString();
      e.nameSpace = reader.namespaceUri().toString();
      stack.push_back(std::move(e));
      break;
    }
    case QXmlStreamReader::Characters:
      if (!stack.empty()) stack.back().element.text += reader.text().toString().toStdString();
      break;
    case QXmlStreamReader::EndElement: {
      TParsedElement done = std::move(stack.back());
      stack.pop_back();
      // The element that empties the stack is the root. Its namespace is kept for the envelope
      // check below.
      if (stack.empty()) {
        root = std::move(done);
        haveRoot = true;
      } else {
        // Namespaces below the body do not matter to the callers; the envelope's own
        // elements are checked through their position.
        if (stack.size() == 1 && done.nameSpace != kEnvelopeNamespace) done.element.name = "#foreign";
        // A Fault directly inside Body and in the envelope namespace becomes "#Fault". An
        // operation's own element named Fault stays an ordinary response.
        if (stack.size() == 2 && stack[1].element.name == "Body" && done.nameSpace == kEnvelopeNamespace &&
            done.element.name == "Fault")
          done.element.name = "#Fault";
        stack.back().element.children.push_back(std::move(done.element));
      }
      break;
    }
    default:
      break;
    }
  }
  // A truncated or malformed document ends the loop with an error, and the line is where the
  // reader stopped.
  if (reader.hasError()) {
    error = "malformed XML: " + reader.errorString().toStdString() + " (line " +
            std::to_string(reader.lineNumber()) + ")";
    return false;
  }
  // Only the SOAP 1.1 envelope namespace is accepted.
  if (!haveRoot || root.element.name != "Envelope" || root.nameSpace != kEnvelopeNamespace) {
    error = "the answer is not a SOAP 1.1 envelope";
    return false;
  }
  const TSoapElement *body = root.element.Child("Body");
  if (!body || body->children.empty()) {
    error = "the SOAP envelope has no body";
    return false;
  }
  // Only Body's first element counts; any later siblings are ignored.
  const TSoapElement &first = body->children.front();
  if (first.name == "#Fault") {
    std::string code = first.ChildText("faultcode");
    std::string text = first.ChildText("faultstring");
    // For example, faultcode "soap:Server" and faultstring "boom" give "SOAP Fault: soap:Server -
    // boom". Without a faultcode, only the faultstring is used.
    error = "SOAP Fault: " + (code.empty() ? text : code + " - " + text);
    return false;
  }
  response = first;
  return true;
}

TSoapResult TSoapClient::Call(const std::string &nameSpace, const std::string &operation,
                              const TSoapParameters &parameters) {
  return CallElements(nameSpace, operation, AsElements(parameters));
}

TSoapResult TSoapClient::CallElements(const std::string &nameSpace, const std::string &operation,
                                      const std::vector<TSoapElement> &parameters) {
  TSoapResult result;
  // StrictMode parsing is used. An empty address, an invalid URL, a URL without a host, and any
  // scheme other than http or https are refused before anything is sent.
  QUrl url(QString::fromStdString(address_), QUrl::StrictMode);
  QString scheme = url.scheme().toLower();
  if (address_.empty() || !url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
    result.error = "invalid service address \"" + address_ + "\"";
    return result;
  }

  THttpPost post;
  post.url = url;
  post.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                  {"SOAPAction", "\"" + QByteArray::fromStdString(nameSpace + operation) + "\""}};
  post.body = BuildElementEnvelope(nameSpace, operation, parameters);
  post.transferTimeoutMs = transferTimeoutMs_;
  post.overallTimeoutMs = overallTimeoutMs_;
  // That is 8,388,608 bytes.
  post.maxAnswerBytes = kMaxAnswerBytes;
  post.extraCaCertificates = extraCaCertificates_;
  // Only an answer whose transfer ended as it declared counts: a server that closes the
  // connection early leaves a beginning that may itself be a complete envelope.
  THttpAnswer answer = PostHttp(post);
  // The status is kept even when the transfer fails afterwards, and it is 0 when no head arrived.
  result.httpStatus = answer.status;
  if (!answer.error.empty()) {
    result.error = answer.error;
    return result;
  }
  const QByteArray &body = answer.body;
  std::string parseError;
  // An empty body is not parsed, and parseError then stays empty.
  bool parsed = !body.isEmpty() && ParseEnvelope(body, result.response, parseError);
  // A Fault wins over the status: SOAP 1.1 servers send Faults with status 500, and the Fault's
  // text says more than "HTTP status 500". rfind at position 0 tests for the prefix.
  if (!parsed && parseError.rfind("SOAP Fault", 0) == 0) {
    result.error = parseError;
    return result;
  }
  // Any status but 200 is an error, including other 2xx codes, for example "HTTP status 404 Not
  // Found". result.response may already hold a parsed element here, but ok stays false.
  if (result.httpStatus != 200) {
    result.error = "HTTP status " + std::to_string(result.httpStatus) +
                   (answer.reason.empty() ? "" : " " + answer.reason);
    return result;
  }
  if (!parsed) {
    // A 200 with an empty body is reported as "empty answer".
    result.error = body.isEmpty() ? "empty answer" : parseError;
    return result;
  }
  result.ok = true;
  return result;
}

} // namespace fendrel::platform
