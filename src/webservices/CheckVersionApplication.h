// The maker's version service (ZelvoroCheckVersionApplication): its interface, declared as a
// table of operations and message types (SoapInterface.h), the one call the program makes
// (CheckUserVersionApplication), and CheckApplicationVersion, which the log-in splash
// (app/PresentForm) runs with the running program (app/RunningProgram) to learn whether a
// newer program or newer data exist and where to download them.
//
// The service is SOAP 1.1, document/literal, wrapped: the answer's body holds
// <CheckUserVersionApplicationResponse> with <CheckUserVersionApplicationResult> holding the
// CheckVersionResponse fields. A missing ErrorCode reads 0, a missing text reads empty.
#pragma once

#include "webservices/SoapInterface.h"

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace fendrel::platform {
class TSoapClient;
}

namespace fendrel::webservices {

// The fifteen operations of ZelvoroCheckVersionApplicationSoap in declaration order; only
// CheckUserVersionApplication is called.
std::span<const TSoapOperation> ZelvoroCheckVersionApplicationSoap();
std::span<const TSoapMessageType> ZelvoroCheckVersionApplicationTypes();
std::span<const TSoapArrayType> ZelvoroCheckVersionApplicationArrays();
const TSoapOperation *FindCheckVersionOperation(const std::string &name);

struct CheckVersionResponse {
  std::string MajorVersion;
  std::string MinorVersion;
  std::string DataVersion;
  std::string LinkSetupEsterno;
  std::string LinkDataEsterno;
  std::string LinkSetupInterno;
  int ErrorCode = 0;
  std::string ErrorName;
};

// A failed call of the service (network, HTTP, Fault, an answer of the wrong shape).
class ECheckVersionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Calls CheckUserVersionApplication at the client's address; throws ECheckVersionError.
CheckVersionResponse CheckUserVersionApplication(platform::TSoapClient &client, const std::string &nameSpace,
                                                 const std::string &applicationName,
                                                 const std::string &userApp, const std::string &config);

// The running program as the version check sees it (app::CurrentProgram makes it).
struct TRunningProgram {
  std::string applicationName; // the executable's file name
  std::string programFile;     // its full name
  int version[4] = {0, 0, 0, 0};
};

// The user sent to the service: the login name upper-cased, or "UNDEFINED".
std::string CheckVersionUserName();

// True when an update should be offered; setupLink and dataLink receive the links of the
// configuration code's branch. Reads the address and namespace of [WebServices]; every
// failure ends as a log line and false.
bool CheckApplicationVersion(platform::TSoapClient &client, std::string &setupLink, std::string &dataLink,
                             const TRunningProgram &program);

} // namespace fendrel::webservices
