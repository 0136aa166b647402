// The interface of a SOAP service as the service publishes it, declared as tables: its
// operations in declaration order with their parameters and response type, its message types
// as field lists and its array types. The configurator service (ServiceConfiguratore) and the
// version service (CheckVersionApplication) declare theirs with these types; the configurator's
// client names the elements of its envelopes from its table, and the tests read both tables.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace fendrel::webservices {

// A parameter or a field: its XML name, its type ("string", "int", "boolean", "base64Binary",
// or the name of a message or array type) and whether it is optional (written only when its
// companion flag is set).
struct TSoapField {
  const char *name;
  const char *type;
  bool optional = false;
};

// An operation; responseType null for one without a result.
struct TSoapOperation {
  const char *name;
  std::vector<TSoapField> parameters;
  const char *responseType;
};

// A message type; withErrorFields: it ends with ErrorCode (int) and ErrorName (string), which
// its field list does not repeat.
struct TSoapMessageType {
  const char *name;
  std::vector<TSoapField> fields;
  bool withErrorFields = false;
};

// An array type: a sequence of elements named after their type.
struct TSoapArrayType {
  const char *name;
  const char *elementType;
};

// The operation of that name in the table, or null.
const TSoapOperation *FindSoapOperation(std::span<const TSoapOperation> operations, std::string_view name);

} // namespace fendrel::webservices
