// What a second start asks of the running instance over the single-instance socket
// (platform/qt/SingleInstance): one line, "activate" (come to the front) or "open " and a
// file's absolute path (come to the front and open it), the path's bytes outside a plain set
// percent-encoded so that any file name fits on one line. The desktop's start notice the second
// start was given follows as " startup-id=" and " activation-token=" fields, encoded the same
// way, so that the running instance ends the notice the second start cannot end by a window of
// its own. The reader takes the line as outside input: bounded in length, a bad escape, a
// relative path or an unknown field refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fendrel::platform {

// The longest request line taken, end of line included (a path of PATH_MAX bytes, every one
// encoded, fits).
inline constexpr std::size_t kHandOverRequestLimit = 16384;

// The longest start notice value taken; a longer one is not sent.
inline constexpr std::size_t kStartupNoticeLimit = 1024;

// The desktop's notice of a start: the startup-notification id on X11 (DESKTOP_STARTUP_ID) and
// the activation token on Wayland (XDG_ACTIVATION_TOKEN); empty when the start had none.
struct TStartupNotice {
  std::string startupId;
  std::string activationToken;
  bool operator==(const TStartupNotice &) const = default;
};

struct THandOverRequest {
  std::string file; // empty: come to the front only
  TStartupNotice notice;
};

// The request line, "\n" included; an empty file asks for the front only.
std::string EncodeHandOverRequest(const std::string &file, const TStartupNotice &notice = {});
// The request of one line (without its "\n"); nothing when the line is no request.
std::optional<THandOverRequest> DecodeHandOverRequest(std::string_view line);

} // namespace fendrel::platform
