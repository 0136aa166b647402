// What a second start asks of the running instance over the single-instance socket
// (platform/qt/SingleInstance): one line, "activate" (come to the front) or "open " and a
// file's absolute path (come to the front and open it), the path's bytes outside a plain set
// percent-encoded so that any file name fits on one line. The reader takes the line as outside
// input: bounded in length, a bad escape or a relative path refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fendrel::platform {

// The longest request line taken, end of line included (a path of PATH_MAX bytes, every one
// encoded, fits).
inline constexpr std::size_t kHandOverRequestLimit = 16384;

struct THandOverRequest {
  std::string file; // empty: come to the front only
};

// The request line, "\n" included; an empty file asks for the front only.
std::string EncodeHandOverRequest(const std::string &file);
// The request of one line (without its "\n"); nothing when the line is no request.
std::optional<THandOverRequest> DecodeHandOverRequest(std::string_view line);

} // namespace fendrel::platform
