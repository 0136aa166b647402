// Why something failed, carried as data from where it fails to whoever says it: a reason kind
// (its number in the text tables and its English words, with %1, %2, %3 where its values go)
// and its values, each either a text that stands as it is (a file, a table, a number, the
// system's or a driver's own words) or a reason of its own. The log says it in English; a box
// words it from the text tables in the window's language (core/TextLookup.h,
// ui/WindowText.h), and a kind without its row there keeps its English words.
//
// The reasons a file is not read, which every reader of the program's files gives, are here
// too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::platform {

struct TReasonKind {
  int textId;
  std::string_view english;
};

class TReason {
public:
  // No reason: nothing failed.
  TReason() = default;
  // A text that stands as it is in every language.
  TReason(std::string text) : text_(std::move(text)) {}
  TReason(const char *text) : text_(text) {}
  TReason(const TReasonKind &kind, std::vector<TReason> values = {})
      : kind_(&kind), values_(std::move(values)) {}

  bool Empty() const { return !kind_ && text_.empty(); }
  // Null for a text that stands as it is.
  const TReasonKind *Kind() const { return kind_; }
  const std::string &Text() const { return text_; }
  const std::vector<TReason> &Values() const { return values_; }

  // The words of each kind from words (a kind it answers empty for keeps its English words),
  // filled with the values worded the same way.
  std::string Worded(const std::function<std::string(const TReasonKind &)> &words) const;
  // As the log keeps it.
  std::string English() const;

  bool operator==(const TReason &other) const;

private:
  const TReasonKind *kind_ = nullptr;
  std::string text_;
  std::vector<TReason> values_;
};

// The English words (test failures print them).
std::ostream &operator<<(std::ostream &out, const TReason &reason);

// The text with its marks %1 to %9 replaced by the values (a value's own "%" stays as it is; a
// mark without its value becomes empty).
std::string FilledReasonText(std::string_view text, const std::vector<std::string> &values);

// ---- A file's reasons

inline constexpr TReasonKind kMissingFileReason{961141, "it does not exist"};
inline constexpr TReasonKind kNotRegularFileReason{961143, "it is not a regular file"};
// %1 the bound in KB, %2 the file's size in bytes.
inline constexpr TReasonKind kLargerThanSizeReason{961144, "it is larger than %1 KB (%2 bytes)"};
// A file that grew beyond the bound after its size was checked: %1 the bound in KB.
inline constexpr TReasonKind kLargerThanReason{961145, "it is larger than %1 KB"};
// %1 the system's words.
inline constexpr TReasonKind kUnreadableReason{961146, "it cannot be read (%1)"};
// A database file whose first bytes are not those of its engine's files.
inline constexpr TReasonKind kNotADatabaseReason{961201, "it is not a database"};

enum class TBoundedRead; // platform/SafeFile.h

// Why a bounded read (ReadRegularFileUpTo) did not read the file, with the system's words it
// gave and the bound it was read to; empty when it read the file or was interrupted (the
// caller says that its own way).
TReason BoundedReadRefusal(TBoundedRead result, const std::string &systemWords, std::uintmax_t limit);
// Why a file of this kind and size is refused before a byte of it is read (not a regular file,
// larger than the bound); empty when it may be read.
TReason SizeRefusal(bool regular, std::uintmax_t size, std::uintmax_t limit);
// What is wrong with a database file of the file engine: missing, not a regular file, not
// readable (the system's words), or not a database; empty when none of these is.
TReason DatabaseFileFault(const std::filesystem::path &file);

} // namespace fendrel::platform
