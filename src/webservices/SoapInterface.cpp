/*
 * Finds an operation in a SOAP interface table by exact name, scanning in table order; on
 * duplicate names the first wins.
 */
#include "webservices/SoapInterface.h"

namespace fendrel::webservices {

const TSoapOperation *FindSoapOperation(std::span<const TSoapOperation> operations, std::string_view name) {
  for (const TSoapOperation &op : operations)
    if (name == op.name) return &op;
  // Null for an empty table or when no name matches.
  return nullptr;
}

} // namespace fendrel::webservices
