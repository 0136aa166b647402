// An ini file with the Windows semantics the system relies on: section and key names
// matched without regard to case, one key written without rewriting the others, comments
// and unknown keys kept. Each write goes to disk at once (temporary name, then rename; a
// file kept through a link is written where the link leads, and the link stays);
// a new file is created with mode 0600 because the ini file can hold a log-in password, and a
// file written with a password in it ends 0600 whatever mode it had (one notice line when
// that tightens it). The program's ini file and the registry stores (Registry.h) are these.
//
// A file that cannot be one of them (larger than kMaxSettingsFileBytes, no regular file, not
// readable) is refused: it reads as empty, every write of it answers false and leaves it as it
// is, and one notice line (platform/Notices.h) names it and says why. A write that cannot be
// made (past that bound, or refused by the system: a full disk) answers false and leaves the
// file as it is, and is noted for the log and the window (TUnwrittenSettingsFile below).
#pragma once

#include "platform/Reason.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fendrel::platform {

// The largest settings file read. What the program keeps in its ini file and its registry
// store is a few kilobytes (the demo's ini 2.6 KB; Windows 9x read no more than 64 KB of an
// ini file); a megabyte leaves room for anything a user adds by hand, and keeps every read
// and rewrite of a key within milliseconds where a file of 50 MB took seconds at the start
// and minutes at the close.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = std::uintmax_t{1} << 20;

class TIniFile {
public:
  explicit TIniFile(std::filesystem::path fileName);

  const std::filesystem::path &FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // A missing key, or a text that is not a decimal integer, gives def.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;

  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);
  // Several keys of one section in one write of the file (one read, one rename): a reader
  // never sees half of them.
  bool WriteStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>> &values);
  bool WriteIntegers(std::string_view section, const std::vector<std::pair<std::string, int>> &values);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSection(std::string_view section) const; // key names
  std::vector<std::string> ReadSections() const;
  bool DeleteKey(std::string_view section, std::string_view key);
  bool EraseSection(std::string_view section);

  // Why the file is refused (one of a file's reasons of platform/Reason.h: larger than the
  // bound, not a regular file, not readable with the system's words); empty when it is read,
  // or when there is none.
  TReason Refusal() const;

private:
  std::vector<std::string> Load() const;
  // The lines to change and write back; none when the file is refused.
  std::optional<std::vector<std::string>> LoadForWrite() const;
  // Writes the lines that set these keys of the section (none: the whole section); a write
  // not made is noted below with why.
  bool Save(const std::vector<std::string> &lines, std::string_view section,
            const std::vector<std::string> &keys) const;

  std::filesystem::path fileName_;
};

// Why a settings write was not made (platform/Reason.h). %1 the bound in KB, %2 the size the
// write would have given the file: every later read would refuse a file past the bound.
inline constexpr TReasonKind kWouldBeLargerReason{961161, "it would be larger than %1 KB (%2 bytes)"};
// %1 the system's words (a full disk), after the link's target when the write went through a
// link.
inline constexpr TReasonKind kWriteRefusedReason{961162, "the system refused the write (%1)"};

// A setting a write did not keep: its section and key (no key: the whole section).
struct TSettingName {
  std::string section;
  std::string key;
  bool operator==(const TSettingName &) const = default;
};

// A settings file a write of which was not made: past the bound, or refused by the system. The
// file keeps its bytes; one notice line names it and why, and the window says which settings it
// did not keep, each in one box: the file at its first refusal, with those of every failed write
// until the window takes them (the writes of one close give one box per file, and a write made
// meanwhile does not take back what an earlier one did not keep). Later refusals of a file a box
// named join the settings no box has named yet, which the window asks for at its close. Once a
// write of the file is made after a box named it, the next refusal is named again, in the log
// and in a box.
struct TUnwrittenSettingsFile {
  std::filesystem::path file;
  TReason why;                        // the first failed write's
  std::vector<TSettingName> settings; // each once, in the order first not kept
};
// A section of more settings than a box lists one by one (the window's layout): %1 their number.
inline constexpr TReasonKind kSettingsCountReason{961163, "%1 values"};
inline constexpr std::size_t kSettingsListedPerSection = 4;
// The settings by section, as a box lists them: "[Eseguibili] Lingua, UnitaMisura; [User] 29
// values", the count worded by words (empty: in English).
std::string SettingNames(const std::vector<TSettingName> &settings,
                         const std::function<std::string(const TReason &)> &words = {});
// The files at their first refusal that the window has not said yet, each with the settings no
// box has named, in their order; taking them counts those settings as named.
std::vector<TUnwrittenSettingsFile> TakeNewlyUnwrittenSettingsFiles();
// Every setting not kept that no box has named yet, by file, in their order (those above among
// them): what the close says, so that no setting not kept goes unnamed. Taking them counts them
// as named.
std::vector<TUnwrittenSettingsFile> TakeUnsaidUnwrittenSettingsFiles();
// Called, on the writing thread, when a write of a file no box has named is refused: the
// window's call to take the files newly unwritten. Empty: none.
void SetUnwrittenSettingsSink(std::function<void()> sink);

// Parses a whole decimal integer (optional sign, surrounding blanks allowed).
std::optional<int> ParseInt(std::string_view text);

} // namespace fendrel::platform
