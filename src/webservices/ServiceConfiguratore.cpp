/*
 * Declares the configurator service's interface as tables and implements its client,
 * TServiceConfiguratoreSoap. Each public method wraps its arguments as nameless elements in the
 * order its kOperations entry lists; Invoke names them through NamedParameters, sends them through
 * the client and reads the answer's Result element into a ResponseMessage. ToSoapElement turns the
 * structures into element trees, writing only the fields that are specified, and
 * ReadResponseMessage does the reverse. Every error this code detects (an unknown operation, a
 * wrong argument count, a failed call, an answer of the wrong shape, a bad HasError) throws
 * EServiceConfiguratoreError.
 */
#include "webservices/ServiceConfiguratore.h"

#include "core/TextHelpers.h"

#include <string>

namespace fendrel::webservices {

namespace {

using platform::TSoapElement;

// The interface in declaration order.
const std::vector<TSoapOperation> kOperations = {
    {"RequestCheckTools", {{"culture", "string"}, {"productId", "string"}}, "ResponseMessage"},
    {"RequestConfiguration", {{"culture", "string"}, {"productId", "string"}}, "ResponseMessage"},
    {"RequestConfigurationData", {{"culture", "string"}, {"configurationid", "string"}}, "ResponseMessage"},
    {"RequestDocuments",
     {{"culture", "string"}, {"configurationid", "string"}, {"productId", "string"}},
     "ResponseMessage"},
    {"RequestPhotometricImageFiles", {{"culture", "string"}, {"requestcode", "string"}}, "ResponseMessage"},
    {"RequestPhotometricImageApplicationFiles",
     {{"culture", "string"}, {"requestcode", "string"}},
     "ResponseMessage"},
    {"RequestParametricDiagram", {{"culture", "string"}, {"requestcode", "string"}}, "ResponseMessage"},
    {"FastCalc",
     {{"culture", "string"}, {"requestcode", "string"}, {"calculatorparameters", "ArrayOfParameter"}},
     "ResponseMessage"},
    {"CalculateParametricDiagram",
     {{"culture", "string"},
      {"requestcode", "string"},
      {"diagram", "string"},
      {"parameters", "ArrayOfParameter"}},
     "ResponseMessage"},
    {"RequestCreateTree",
     {{"culture", "string"}, {"productId", "string"}, {"family", "string"}, {"configurationid", "string"}},
     "ResponseMessage"},
    {"RequestCreateXml",
     {{"culture", "string"}, {"productId", "string"}, {"family", "string"}, {"configurationid", "string"}},
     "ResponseMessage"},
    {"RequestAttachment",
     {{"culture", "string"}, {"productId", "string"}, {"family", "string"}, {"configurationid", "string"}},
     "ResponseMessage"},
    {"RequestDataDetails",
     {{"commandid", "int"},
      {"subcommand", "int"},
      {"culture", "string"},
      {"productId", "string"},
      {"family", "string"},
      {"modattribs", "ArrayOfParameter"},
      {"specifiers", "ArrayOfParameter"},
      {"cache", "boolean"},
      {"requestCodes", "ArrayOfRequestCode"},
      {"configurationId", "string"},
      {"parameters", "ArrayOfParameter"}},
     "ResponseMessage"},
    {"RemoveAllCacheData", {}, nullptr},
    {"RequestData", {{"xml", "string"}}, "ResponseMessage"},
};

// The last value of a field is false only for HasError, which ResponseMessage holds as a plain
// bool and ToSoapElement always writes; every other field is held as a TSpecified and is true.
const std::vector<TSoapMessageType> kTypes = {
    {"ResponseMessage",
     {{"HasError", "boolean", false},
      {"ConfigId", "string", true},
      {"ErrorMessage", "string", true},
      {"XmlResponse", "string", true},
      {"XmlRequest", "string", true},
      {"LightBHV", "string", true},
      {"AttachFiles", "string", true},
      {"ParamDiagram", "string", true},
      {"CalcoloK", "string", true}}},
    {"Parameter", {{"Name", "string", true}, {"Value", "string", true}}},
    {"RequestCode", {{"Title", "string", true}, {"Code", "string", true}}},
};

// Each array type with the type of its items; ToSoapElement names each item element after that
// item type.
const std::vector<TSoapArrayType> kArrays = {
    {"ArrayOfParameter", "Parameter"},
    {"ArrayOfRequestCode", "RequestCode"},
};

void AddOptional(TSoapElement &element, const char *name, const TSpecified<std::string> &field) {
  // An unspecified field is left out entirely; a specified empty string is still written, as an
  // empty element.
  if (field.Specified()) element.children.push_back(TSoapElement{name, field.Value(), {}});
}

// The element has no name yet: NamedParameters gives it the parameter name by its position.
TSoapElement Text(std::string text) { return TSoapElement{{}, std::move(text), {}}; }

// Accepts the XSD boolean forms after trimming, and only in lower case: "TRUE" and a blank text
// both throw.
bool ReadBoolean(const std::string &text) {
  const std::string t = core::TrimText(text);
  if (t == "true" || t == "1") return true;
  if (t == "false" || t == "0") return false;
  throw EServiceConfiguratoreError("HasError '" + text + "' is not a boolean");
}

} // namespace

std::span<const TSoapOperation> ServiceConfiguratoreSoap() { return kOperations; }
std::span<const TSoapMessageType> ServiceConfiguratoreTypes() { return kTypes; }
std::span<const TSoapArrayType> ServiceConfiguratoreArrays() { return kArrays; }

const TSoapOperation *FindConfiguratoreOperation(std::string_view name) {
  return FindSoapOperation(kOperations, name);
}

// The Name_ field of Parameter goes on the wire as "Name".
TSoapElement ToSoapElement(const std::string &elementName, const Parameter &value) {
  TSoapElement e{elementName, {}, {}};
  AddOptional(e, "Name", value.Name_);
  AddOptional(e, "Value", value.Value);
  return e;
}

TSoapElement ToSoapElement(const std::string &elementName, const RequestCode &value) {
  TSoapElement e{elementName, {}, {}};
  AddOptional(e, "Title", value.Title);
  AddOptional(e, "Code", value.Code);
  return e;
}

TSoapElement ToSoapElement(const std::string &elementName, const ArrayOfParameter &value) {
  TSoapElement e{elementName, {}, {}};
  // Each item becomes a "Parameter" child in order; an empty array gives an element with no
  // children.
  for (const Parameter &p : value)
    e.children.push_back(ToSoapElement("Parameter", p));
  return e;
}

TSoapElement ToSoapElement(const std::string &elementName, const ArrayOfRequestCode &value) {
  TSoapElement e{elementName, {}, {}};
  // Each item becomes a "RequestCode" child in order, as for ArrayOfParameter.
  for (const RequestCode &r : value)
    e.children.push_back(ToSoapElement("RequestCode", r));
  return e;
}

TSoapElement ToSoapElement(const std::string &elementName, const ResponseMessage &value) {
  TSoapElement e{elementName, {}, {}};
  // HasError is written whatever its value, as "true" or "false"; the other fields only when they
  // are specified.
  e.children.push_back(TSoapElement{"HasError", value.HasError ? "true" : "false", {}});
  AddOptional(e, "ConfigId", value.ConfigId);
  AddOptional(e, "ErrorMessage", value.ErrorMessage);
  AddOptional(e, "XmlResponse", value.XmlResponse);
  AddOptional(e, "XmlRequest", value.XmlRequest);
  AddOptional(e, "LightBHV", value.LightBHV);
  AddOptional(e, "AttachFiles", value.AttachFiles);
  AddOptional(e, "ParamDiagram", value.ParamDiagram);
  AddOptional(e, "CalcoloK", value.CalcoloK);
  return e;
}

// Each field is looked up by name among the element's children, so their order in the answer does
// not matter and children with other names are ignored.
ResponseMessage ReadResponseMessage(const TSoapElement &element) {
  ResponseMessage r;
  // An element present in the answer sets its flag, even when it is empty.
  const auto read = [&element](const char *name, TSpecified<std::string> &field) {
    // A missing element leaves the field unspecified; the lambda never clears a field.
    if (const TSoapElement *child = element.Child(name)) field = child->text;
  };
  // A HasError that is not a boolean throws, and the whole answer is lost with it.
  if (const TSoapElement *hasError = element.Child("HasError")) r.HasError = ReadBoolean(hasError->text);
  read("ConfigId", r.ConfigId);
  read("ErrorMessage", r.ErrorMessage);
  read("XmlResponse", r.XmlResponse);
  read("XmlRequest", r.XmlRequest);
  read("LightBHV", r.LightBHV);
  read("AttachFiles", r.AttachFiles);
  read("ParamDiagram", r.ParamDiagram);
  read("CalcoloK", r.CalcoloK);
  return r;
}

// Names the values by position from the operation's entry: the three values of RequestDocuments
// become culture, configurationid and productId. A count that differs from the table throws before
// anything is sent.
std::vector<TSoapElement> TServiceConfiguratoreSoap::NamedParameters(std::string_view operation,
                                                                     std::vector<TSoapElement> values) {
  const TSoapOperation *op = FindConfiguratoreOperation(operation);
  if (!op) throw EServiceConfiguratoreError("unknown operation " + std::string(operation));
  if (op->parameters.size() != values.size())
    throw EServiceConfiguratoreError(std::string(operation) + " takes " +
                                     std::to_string(op->parameters.size()) + " parameters, not " +
                                     std::to_string(values.size()));
  // Any name a value already had is overwritten.
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i].name = op->parameters[i].name;
  return values;
}

// Names the parameters the way Invoke does and returns the envelope BuildElementEnvelope makes
// from them, without sending anything.
QByteArray TServiceConfiguratoreSoap::Envelope(const std::string &nameSpace, std::string_view operation,
                                               std::vector<TSoapElement> values) {
  return platform::TSoapClient::BuildElementEnvelope(nameSpace, std::string(operation),
                                                     NamedParameters(operation, std::move(values)));
}

ResponseMessage TServiceConfiguratoreSoap::Invoke(std::string_view operation,
                                                  std::vector<TSoapElement> values) {
  const std::string name(operation);
  // Looked up before NamedParameters runs; that function throws on an unknown name, so op is never
  // null where it is used below.
  const TSoapOperation *op = FindConfiguratoreOperation(operation);
  platform::TSoapResult answer =
      client_.CallElements(nameSpace_, name, NamedParameters(operation, std::move(values)));
  if (!answer.ok) throw EServiceConfiguratoreError(answer.error);
  // The wrapper element must be the operation's name plus "Response"; a Fault or any other element
  // reaches the caller only as the client's error or this exception.
  if (answer.response.name != name + "Response")
    throw EServiceConfiguratoreError("unexpected answer element " + answer.response.name);
  // An operation with no result type returns an empty ResponseMessage once the wrapper element
  // checks out, without requiring a Result element.
  if (!op->responseType) return {};
  const TSoapElement *result = answer.response.Child(name + "Result");
  if (!result) throw EServiceConfiguratoreError("the answer has no " + name + "Result");
  return ReadResponseMessage(*result);
}

ResponseMessage TServiceConfiguratoreSoap::RequestCheckTools(const std::string &culture,
                                                             const std::string &productId) {
  return Invoke("RequestCheckTools", {Text(culture), Text(productId)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestConfiguration(const std::string &culture,
                                                                const std::string &productId) {
  return Invoke("RequestConfiguration", {Text(culture), Text(productId)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestConfigurationData(const std::string &culture,
                                                                    const std::string &configurationid) {
  return Invoke("RequestConfigurationData", {Text(culture), Text(configurationid)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestDocuments(const std::string &culture,
                                                            const std::string &configurationid,
                                                            const std::string &productId) {
  return Invoke("RequestDocuments", {Text(culture), Text(configurationid), Text(productId)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestPhotometricImageFiles(const std::string &culture,
                                                                        const std::string &requestcode) {
  return Invoke("RequestPhotometricImageFiles", {Text(culture), Text(requestcode)});
}

ResponseMessage
TServiceConfiguratoreSoap::RequestPhotometricImageApplicationFiles(const std::string &culture,
                                                                   const std::string &requestcode) {
  return Invoke("RequestPhotometricImageApplicationFiles", {Text(culture), Text(requestcode)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestParametricDiagram(const std::string &culture,
                                                                    const std::string &requestcode) {
  return Invoke("RequestParametricDiagram", {Text(culture), Text(requestcode)});
}

ResponseMessage TServiceConfiguratoreSoap::FastCalc(const std::string &culture,
                                                    const std::string &requestcode,
                                                    const ArrayOfParameter &calculatorparameters) {
  // The array element gets an empty name here; NamedParameters renames it calculatorparameters.
  return Invoke("FastCalc", {Text(culture), Text(requestcode), ToSoapElement({}, calculatorparameters)});
}

ResponseMessage TServiceConfiguratoreSoap::CalculateParametricDiagram(const std::string &culture,
                                                                      const std::string &requestcode,
                                                                      const std::string &diagram,
                                                                      const ArrayOfParameter &parameters) {
  return Invoke("CalculateParametricDiagram",
                {Text(culture), Text(requestcode), Text(diagram), ToSoapElement({}, parameters)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestCreateTree(const std::string &culture,
                                                             const std::string &productId,
                                                             const std::string &family,
                                                             const std::string &configurationid) {
  return Invoke("RequestCreateTree", {Text(culture), Text(productId), Text(family), Text(configurationid)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestCreateXml(const std::string &culture,
                                                            const std::string &productId,
                                                            const std::string &family,
                                                            const std::string &configurationid) {
  return Invoke("RequestCreateXml", {Text(culture), Text(productId), Text(family), Text(configurationid)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestAttachment(const std::string &culture,
                                                             const std::string &productId,
                                                             const std::string &family,
                                                             const std::string &configurationid) {
  return Invoke("RequestAttachment", {Text(culture), Text(productId), Text(family), Text(configurationid)});
}

ResponseMessage TServiceConfiguratoreSoap::RequestDataDetails(
    int commandid, int subcommand, const std::string &culture, const std::string &productId,
    const std::string &family, const ArrayOfParameter &modattribs, const ArrayOfParameter &specifiers,
    bool cache, const ArrayOfRequestCode &requestCodes, const std::string &configurationId,
    const ArrayOfParameter &parameters) {
  // The integers go as decimal text and cache as "true" or "false"; the eleven values follow the
  // order of the RequestDataDetails entry in kOperations.
  return Invoke("RequestDataDetails",
                {Text(std::to_string(commandid)), Text(std::to_string(subcommand)), Text(culture),
                 Text(productId), Text(family), ToSoapElement({}, modattribs), ToSoapElement({}, specifiers),
                 Text(cache ? "true" : "false"), ToSoapElement({}, requestCodes), Text(configurationId),
                 ToSoapElement({}, parameters)});
}

// The empty result is discarded; a failed call still throws.
void TServiceConfiguratoreSoap::RemoveAllCacheData() { Invoke("RemoveAllCacheData", {}); }

ResponseMessage TServiceConfiguratoreSoap::RequestData(const std::string &xml) {
  // The xml text is sent as the one string parameter, with no check of its content here.
  return Invoke("RequestData", {Text(xml)});
}

} // namespace fendrel::webservices
