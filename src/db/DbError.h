// The exceptions of the table layer. EDatabaseError is the database error of a table (the
// fixed texts "Record locked in another session", "No primary index", "Invalid query", or the
// server's message); EKorvex9Error is the error record of the Cmdb_ helpers, which build it
// but report their failures only through their results.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace fendrel::db {

class EDatabaseError : public std::runtime_error {
public:
  explicit EDatabaseError(const std::string &message) : std::runtime_error(message) {}
};

// Why a table could not be opened, beside the message the log keeps: the connection's catalogue
// lists no such table, or the driver's own words when the driver refused (empty when the refusal
// was the table layer's own, a connection that is not connected).
struct TTableOpenFailure {
  std::string message;
  std::string driverWords;
  bool tableMissing = false;
};

// The open error of a table that carries its failure as data for a caller that says why.
class ETableNotOpened : public EDatabaseError {
public:
  explicit ETableNotOpened(TTableOpenFailure failure)
      : EDatabaseError(failure.message), failure_(std::move(failure)) {}
  const TTableOpenFailure &Failure() const { return failure_; }

private:
  TTableOpenFailure failure_;
};

class EKorvex9Error : public std::runtime_error {
public:
  EKorvex9Error(const std::string &message, int errorCode, std::string helper,
                std::shared_ptr<const std::exception> cause = nullptr)
      : std::runtime_error(message), errorCode_(errorCode), helper_(std::move(helper)),
        cause_(std::move(cause)) {}

  int ErrorCode() const { return errorCode_; }
  int ErrorCode2() const { return 0; }
  const std::string &Helper() const { return helper_; }
  const std::exception *Cause() const { return cause_.get(); }

private:
  int errorCode_;
  std::string helper_;
  std::shared_ptr<const std::exception> cause_;
};

// The last error a helper built (it reports the failure through its result only); null when
// none was built since the last Cmdb_ClearLastError.
const EKorvex9Error *Cmdb_LastError();
void Cmdb_SetLastError(EKorvex9Error error);
void Cmdb_ClearLastError();

} // namespace fendrel::db
