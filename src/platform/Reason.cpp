/*
 * Puts a failure's kind and values into words, and derives the reasons a file is refused.
 * FilledReasonText does the substitution for Worded, which words nested reasons first. The refusal
 * helpers map a bounded read's outcome, a size check, or a database file's stat and first bytes to
 * a reason, or to none.
 */
#include "platform/Reason.h"

#include "platform/FileDescriptor.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace fendrel::platform {

// Each mark is one digit. "%12" with values {"a", "b"} gives "a2", while "%0" and a trailing "%"
// are copied as they are. With only two values, "%3" becomes empty.
std::string FilledReasonText(std::string_view text, const std::vector<std::string> &values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < values.size()) out += values[index];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string TReason::Worded(const std::function<std::string(const TReasonKind &)> &words) const {
  // Plain text is returned as is, and any "%" marks in it stay unfilled.
  if (!kind_) return text_;
  std::vector<std::string> values;
  values.reserve(values_.size());
  // Nested reasons are worded with the same words function before they fill this kind's marks.
  for (const TReason &value : values_)
    values.push_back(value.Worded(words));
  std::string text = words ? words(*kind_) : std::string();
  // An empty answer, or a null words function as English() passes, keeps the kind's English words.
  if (text.empty()) text = kind_->english;
  return FilledReasonText(text, values);
}

std::string TReason::English() const { return Worded(nullptr); }

bool TReason::operator==(const TReason &other) const {
  if ((kind_ == nullptr) != (other.kind_ == nullptr)) return false;
  // Kinds match by textId and English words, not by address.
  if (kind_ && (kind_->textId != other.kind_->textId || kind_->english != other.kind_->english)) return false;
  return text_ == other.text_ && values_ == other.values_;
}

std::ostream &operator<<(std::ostream &out, const TReason &reason) { return out << reason.English(); }

namespace {
// Truncating division: a bound of 1536 bytes is reported as "1" KB.
std::string Kilobytes(std::uintmax_t bytes) { return std::to_string(bytes / 1024); }
} // namespace

TReason BoundedReadRefusal(TBoundedRead result, const std::string &systemWords, std::uintmax_t limit) {
  switch (result) {
  case TBoundedRead::kUnreadable:
    return TReason(kUnreadableReason, {systemWords});
  case TBoundedRead::kNotRegularFile:
    return TReason(kNotRegularFileReason);
  case TBoundedRead::kTooLarge:
    return TReason(kLargerThanReason, {Kilobytes(limit)});
  // These outcomes give the empty reason, and the caller reports an interruption itself.
  case TBoundedRead::kRead:
  case TBoundedRead::kInterrupted:
    break;
  }
  return {};
}

TReason SizeRefusal(bool regular, std::uintmax_t size, std::uintmax_t limit) {
  if (!regular) return TReason(kNotRegularFileReason);
  // A size equal to the limit passes.
  if (size > limit) return TReason(kLargerThanSizeReason, {Kilobytes(limit), std::to_string(size)});
  return {};
}

TReason DatabaseFileFault(const std::filesystem::path &file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TReason(kMissingFileReason)
                                               : TReason(kUnreadableReason, {std::strerror(errno)});
  if (!S_ISREG(st.st_mode)) return TReason(kNotRegularFileReason);
  const TFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return TReason(kUnreadableReason, {std::strerror(errno)});
  // An empty file is an empty database to the engine; anything else starts with its header.
  constexpr std::string_view kSqliteHeader("SQLite format 3\0", 16);
  char head[16] = {};
  const ssize_t n = ::read(fd.Get(), head, sizeof head);
  if (n < 0) return TReason(kUnreadableReason, {std::strerror(errno)});
  if (n == 0) return {};
  // A file of 1 to 15 bytes cannot equal the 16-byte header, so it is reported as not a database.
  if (std::string_view(head, static_cast<std::size_t>(n)) != kSqliteHeader)
    return TReason(kNotADatabaseReason);
  return {};
}

} // namespace fendrel::platform
