// The maker's configurator web service (ServiceConfiguratoreSoap), as the main window's client
// proxy htt1 sees it: the fifteen operations in declaration order as one table (name,
// parameters, response type; SoapInterface.h), the message types as field lists, the request
// and response types with the companion flags of their optional elements, and
// TServiceConfiguratoreSoap, which calls an operation through platform::TSoapClient. The
// instruction-sheet download (InstructionSheetDownload, for the main window's menu item) calls
// RequestDocuments and RequestConfigurationData; the other operations are declared as the
// service publishes them.
//
// The wire form: SOAP 1.1, document/literal, wrapped, UTF-8; SOAPAction is the namespace
// followed directly by the operation name; the body holds <operation xmlns="namespace"> with
// one element per parameter, and the answer <operationResponse><operationResult> with the
// ResponseMessage fields. An optional element is written only when its flag is set;
// HasError is always written. The member Parameter::Name_ travels as "Name".
//
// Needs only Qt Core and Network (display-free): the fuzz target links it.
#pragma once

#include "platform/net/SoapClient.h"
#include "webservices/SoapInterface.h"

#include <QByteArray>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fendrel::webservices {

// The interface tables; the operation of a name, or null.
std::span<const TSoapOperation> ServiceConfiguratoreSoap();
std::span<const TSoapMessageType> ServiceConfiguratoreTypes();
std::span<const TSoapArrayType> ServiceConfiguratoreArrays();
const TSoapOperation *FindConfiguratoreOperation(std::string_view name);

// An optional element and its companion flag: false when the object is made; set by assigning
// a value and by reading the element from an answer.
template <class T> class TSpecified {
public:
  TSpecified &operator=(T value) {
    value_ = std::move(value);
    specified_ = true;
    return *this;
  }
  const T &Value() const { return value_; }
  bool Specified() const { return specified_; }

private:
  T value_{};
  bool specified_ = false;
};

struct ResponseMessage {
  bool HasError = false;
  TSpecified<std::string> ConfigId;
  TSpecified<std::string> ErrorMessage;
  TSpecified<std::string> XmlResponse;
  TSpecified<std::string> XmlRequest;
  TSpecified<std::string> LightBHV;
  TSpecified<std::string> AttachFiles;
  TSpecified<std::string> ParamDiagram;
  TSpecified<std::string> CalcoloK;
};

struct Parameter {
  TSpecified<std::string> Name_; // the element "Name"
  TSpecified<std::string> Value;
};

struct RequestCode {
  TSpecified<std::string> Title;
  TSpecified<std::string> Code;
};

using ArrayOfParameter = std::vector<Parameter>;
using ArrayOfRequestCode = std::vector<RequestCode>;

// A failed call: no connection, TLS, HTTP status, SOAP Fault, an answer of the wrong shape.
class EServiceConfiguratoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The types as elements of the given name (the element's children are the type's fields in
// order: optional ones only when set), and a ResponseMessage read back from its element
// (throws EServiceConfiguratoreError when HasError is not a boolean).
platform::TSoapElement ToSoapElement(const std::string &elementName, const Parameter &value);
platform::TSoapElement ToSoapElement(const std::string &elementName, const RequestCode &value);
platform::TSoapElement ToSoapElement(const std::string &elementName, const ArrayOfParameter &value);
platform::TSoapElement ToSoapElement(const std::string &elementName, const ArrayOfRequestCode &value);
platform::TSoapElement ToSoapElement(const std::string &elementName, const ResponseMessage &value);
ResponseMessage ReadResponseMessage(const platform::TSoapElement &element);

// The client proxy: each call sets nothing on the client but posts one envelope to its
// address. Every method throws EServiceConfiguratoreError when the call fails.
class TServiceConfiguratoreSoap {
public:
  TServiceConfiguratoreSoap(platform::TSoapClient &client, std::string nameSpace)
      : client_(client), nameSpace_(std::move(nameSpace)) {}

  ResponseMessage RequestCheckTools(const std::string &culture, const std::string &productId);
  ResponseMessage RequestConfiguration(const std::string &culture, const std::string &productId);
  ResponseMessage RequestConfigurationData(const std::string &culture, const std::string &configurationid);
  ResponseMessage RequestDocuments(const std::string &culture, const std::string &configurationid,
                                   const std::string &productId);
  ResponseMessage RequestPhotometricImageFiles(const std::string &culture, const std::string &requestcode);
  ResponseMessage RequestPhotometricImageApplicationFiles(const std::string &culture,
                                                          const std::string &requestcode);
  ResponseMessage RequestParametricDiagram(const std::string &culture, const std::string &requestcode);
  ResponseMessage FastCalc(const std::string &culture, const std::string &requestcode,
                           const ArrayOfParameter &calculatorparameters);
  ResponseMessage CalculateParametricDiagram(const std::string &culture, const std::string &requestcode,
                                             const std::string &diagram, const ArrayOfParameter &parameters);
  ResponseMessage RequestCreateTree(const std::string &culture, const std::string &productId,
                                    const std::string &family, const std::string &configurationid);
  ResponseMessage RequestCreateXml(const std::string &culture, const std::string &productId,
                                   const std::string &family, const std::string &configurationid);
  ResponseMessage RequestAttachment(const std::string &culture, const std::string &productId,
                                    const std::string &family, const std::string &configurationid);
  ResponseMessage RequestDataDetails(int commandid, int subcommand, const std::string &culture,
                                     const std::string &productId, const std::string &family,
                                     const ArrayOfParameter &modattribs, const ArrayOfParameter &specifiers,
                                     bool cache, const ArrayOfRequestCode &requestCodes,
                                     const std::string &configurationId, const ArrayOfParameter &parameters);
  void RemoveAllCacheData();
  ResponseMessage RequestData(const std::string &xml);

  // The envelope of an operation with its parameter values in the table's order (an element
  // per value, named by the table); throws EServiceConfiguratoreError for an unknown operation
  // or a wrong number of values.
  static std::vector<platform::TSoapElement> NamedParameters(std::string_view operation,
                                                             std::vector<platform::TSoapElement> values);
  static QByteArray Envelope(const std::string &nameSpace, std::string_view operation,
                             std::vector<platform::TSoapElement> values);

private:
  // Posts the operation and reads the answer's ResponseMessage (none for an operation
  // without a result).
  ResponseMessage Invoke(std::string_view operation, std::vector<platform::TSoapElement> values);

  platform::TSoapClient &client_;
  std::string nameSpace_;
};

} // namespace fendrel::webservices
