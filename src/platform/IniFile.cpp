#include "platform/IniFile.h"

#include "platform/FileStamp.h"
#include "platform/Notices.h"
#include "platform/ProgramState.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <mutex>

namespace fendrel::platform {

namespace {

// Section name of a "[name]" line, nullopt otherwise.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = TrimLineView(line);
  if (line.size() >= 2 && line.front() == '[') {
    auto close = line.find(']');
    if (close != std::string_view::npos) return TrimLineView(line.substr(1, close - 1));
  }
  return std::nullopt;
}

// Key of a "key=value" line (not a comment), nullopt otherwise.
std::optional<std::pair<std::string_view, std::string_view>> KeyOf(std::string_view line) {
  std::string_view t = TrimLineView(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return std::nullopt;
  auto eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::make_pair(TrimLineView(t.substr(0, eq)), TrimLineView(t.substr(eq + 1)));
}

// Range [first, last) of the body lines of a section; first == npos when absent.
std::pair<std::size_t, std::size_t> FindSection(const std::vector<std::string> &lines,
                                                std::string_view section) {
  std::size_t first = std::string::npos;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionOf(lines[i]);
    if (!name) continue;
    if (first != std::string::npos) return {first, i};
    if (EqualsNoCase(*name, section)) first = i + 1;
  }
  return {first, lines.size()};
}

// A key that holds a password ("Password", "SqlPassword", "PWD") with a value.
bool HoldsPassword(const std::vector<std::string> &lines) {
  constexpr std::string_view kPassword = "password";
  for (const auto &line : lines) {
    auto kv = KeyOf(line);
    if (!kv || kv->second.empty()) continue;
    std::string_view key = kv->first;
    if (EqualsNoCase(key, "PWD")) return true;
    if (key.size() >= kPassword.size() && EqualsNoCase(key.substr(key.size() - kPassword.size()), kPassword))
      return true;
  }
  return false;
}

} // namespace

std::optional<int> ParseInt(std::string_view text) {
  text = TrimLineView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

TIniFile::TIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}

namespace {

// The lines of each ini file last read, with the stamp (FileStamp.h: a write of ours renames a
// new file over it, another writer changes its size or times, a new mode its change time) and
// bytes they were read from:
// reading many keys parses the file once, not once per key. A refused file keeps no bytes,
// only why it was refused.
struct TLoadedFile {
  TFileStamp stamp;
  std::string bytes;
  std::vector<std::string> lines;
  TReason refusal;
};
std::mutex g_loadedLock;
std::map<std::filesystem::path, TLoadedFile> g_loaded;

// Restores the state above for the next test (platform/ProgramState.h).
const TStateReset kLoadedSettingsReset{TStateLayer::kPlatform, "platform.IniFile", [] {
                                         const std::lock_guard<std::mutex> hold(g_loadedLock);
                                         g_loaded.clear();
                                       }};

// A file written or changed within its clock's grain may be written again without its stamp
// changing: its bytes are compared instead.
bool StampIsSettled(const TFileStamp &stamp) { return !stamp.WithinClockGrain(); }

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Why a file of this stamp is refused before a byte of it is read; empty when it may be read.
TReason RefusalOf(const TFileStamp &stamp) {
  return SizeRefusal(stamp.regular, stamp.size, kMaxSettingsFileBytes);
}

// The file's bytes, at most the bound; why not when they cannot be read. The close reads and
// writes its settings after a termination signal asked for it: no interruption stops this.
TReason ReadSettingsBytes(const std::filesystem::path &file, std::string &bytes) {
  std::string words;
  return BoundedReadRefusal(
      ReadRegularFileUpTo(file, kMaxSettingsFileBytes, bytes, words, TReadInterruption::Ignored), words,
      kMaxSettingsFileBytes);
}

// Calls use with the file's current content, read and parsed again only when the file
// changed; a missing file is an empty one. A refusal is named in one notice line, again only
// when the file or the reason changes.
template <class F> auto WithLoaded(const std::filesystem::path &file, F use) {
  static const TLoadedFile kNone;
  const TFileStamp stamp = FileStampOf(file);
  if (!stamp.exists) return use(kNone);
  std::string notice;
  auto result = [&] {
    const std::lock_guard<std::mutex> hold(g_loadedLock);
    auto it = g_loaded.find(file);
    // A refusal that the stamp alone decides holds as long as the stamp.
    TReason refusal = RefusalOf(stamp);
    if (it != g_loaded.end() && it->second.stamp == stamp && (StampIsSettled(stamp) || !refusal.Empty()))
      return use(it->second);
    std::string bytes;
    if (refusal.Empty()) refusal = ReadSettingsBytes(file, bytes);
    if (it != g_loaded.end() && it->second.refusal.Empty() && refusal.Empty() && it->second.bytes == bytes) {
      it->second.stamp = stamp;
      return use(it->second);
    }
    if (!refusal.Empty() &&
        (it == g_loaded.end() || it->second.stamp != stamp || it->second.refusal != refusal))
      notice = "The settings file " + file.string() + " was not read: " + refusal.English() +
               "; it is left as it is, and no setting is written into it";
    TLoadedFile loaded{stamp, {}, {}, refusal};
    if (refusal.Empty()) {
      loaded.lines = SplitLines(DecodeTextBytes(bytes));
      loaded.bytes = std::move(bytes);
    }
    TLoadedFile &kept = g_loaded[file] = std::move(loaded);
    return use(kept);
  }();
  // Outside the lock: the notice's sink may read settings of its own.
  if (!notice.empty()) Notice(std::move(notice));
  return result;
}

} // namespace

std::vector<std::string> TIniFile::Load() const {
  return WithLoaded(fileName_, [](const TLoadedFile &loaded) { return loaded.lines; });
}

std::optional<std::vector<std::string>> TIniFile::LoadForWrite() const {
  return WithLoaded(fileName_, [](const TLoadedFile &loaded) -> std::optional<std::vector<std::string>> {
    if (!loaded.refusal.Empty()) return std::nullopt;
    return loaded.lines;
  });
}

TReason TIniFile::Refusal() const {
  return WithLoaded(fileName_, [](const TLoadedFile &loaded) { return loaded.refusal; });
}

namespace {

// A settings file a write of which was not made, as the log and the boxes know it: since a
// write of it was last made after a box named it.
struct TNamedFile {
  bool logged = false;            // a notice named it
  std::vector<TSettingName> said; // the settings a box named; none: no box named the file
};
// Settings not kept that no box has named yet. Due: the file's first refusal, which the window
// says at its next turn; the others wait for the window to ask for them (its close), so that a
// file is named in one box however many later writes of it fail.
struct TUnsaidFile {
  TUnwrittenSettingsFile unwritten;
  bool due = false;
};
struct TUnwrittenFiles {
  std::map<std::filesystem::path, TNamedFile> named;
  std::vector<TUnsaidFile> unsaid;
  std::function<void()> sink;
};
std::mutex g_unwrittenLock;
TUnwrittenFiles g_unwritten;

// Restores the state above for the next test (platform/ProgramState.h).
const TStateReset kUnwrittenSettingsReset{TStateLayer::kPlatform, "platform.IniFile.Unwritten", [] {
                                            const std::lock_guard<std::mutex> hold(g_unwrittenLock);
                                            g_unwritten = TUnwrittenFiles{};
                                          }};

bool NamesSetting(const std::vector<TSettingName> &settings, const TSettingName &setting) {
  return std::any_of(settings.begin(), settings.end(), [&](const TSettingName &s) {
    return EqualsNoCase(s.section, setting.section) && EqualsNoCase(s.key, setting.key);
  });
}

std::vector<TUnsaidFile>::iterator UnsaidEntry(const std::filesystem::path &file) {
  return std::find_if(g_unwritten.unsaid.begin(), g_unwritten.unsaid.end(),
                      [&file](const TUnsaidFile &u) { return u.unwritten.file == file; });
}

void NoteUnwritten(const std::filesystem::path &file, const TReason &why, std::string_view section,
                   const std::vector<std::string> &keys) {
  std::vector<TSettingName> settings;
  if (keys.empty()) settings.push_back({std::string(section), {}});
  for (const std::string &key : keys)
    settings.push_back({std::string(section), key});
  std::function<void()> sink;
  bool name = false;
  {
    const std::lock_guard<std::mutex> hold(g_unwrittenLock);
    TNamedFile &named = g_unwritten.named[file];
    name = !std::exchange(named.logged, true);
    auto entry = UnsaidEntry(file);
    for (TSettingName &setting : settings) {
      if (NamesSetting(named.said, setting)) continue;
      if (entry == g_unwritten.unsaid.end()) {
        g_unwritten.unsaid.push_back({{file, why, {}}});
        entry = std::prev(g_unwritten.unsaid.end());
      }
      if (!NamesSetting(entry->unwritten.settings, setting))
        entry->unwritten.settings.push_back(std::move(setting));
    }
    // The window is woken once for a file no box has named.
    if (entry != g_unwritten.unsaid.end() && !entry->due && named.said.empty()) {
      entry->due = true;
      sink = g_unwritten.sink;
    }
  }
  // Outside the lock: the notice's sink may read settings of its own.
  if (name)
    Notice("The settings file " + file.string() + " was not written: " + why.English() +
           "; it is left as it is");
  if (sink) sink();
}

// A write made: the next one not made is named again, once the window has said those before
// it (the writes of one close are named once, whatever fits between them). Settings an earlier
// write did not keep stay unsaid: this write did not keep them either.
void ForgetUnwritten(const std::filesystem::path &file) {
  const std::lock_guard<std::mutex> hold(g_unwrittenLock);
  const auto entry = UnsaidEntry(file);
  if (entry == g_unwritten.unsaid.end() || !entry->due) g_unwritten.named.erase(file);
}

// Takes the unsaid entries (only those due, or all), and keeps their settings as said.
std::vector<TUnwrittenSettingsFile> TakeUnsaid(bool dueOnly) {
  const std::lock_guard<std::mutex> hold(g_unwrittenLock);
  std::vector<TUnwrittenSettingsFile> taken;
  std::vector<TUnsaidFile> left;
  for (TUnsaidFile &entry : g_unwritten.unsaid) {
    if (dueOnly && !entry.due) {
      left.push_back(std::move(entry));
      continue;
    }
    std::vector<TSettingName> &said = g_unwritten.named[entry.unwritten.file].said;
    said.insert(said.end(), entry.unwritten.settings.begin(), entry.unwritten.settings.end());
    taken.push_back(std::move(entry.unwritten));
  }
  g_unwritten.unsaid = std::move(left);
  return taken;
}

} // namespace

std::string SettingNames(const std::vector<TSettingName> &settings,
                         const std::function<std::string(const TReason &)> &words) {
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  for (const TSettingName &setting : settings) {
    auto at = std::find_if(sections.begin(), sections.end(),
                           [&setting](const auto &s) { return EqualsNoCase(s.first, setting.section); });
    if (at == sections.end()) at = sections.insert(sections.end(), {setting.section, {}});
    if (!setting.key.empty()) at->second.push_back(setting.key);
  }
  std::string names;
  for (const auto &[section, keys] : sections) {
    if (!names.empty()) names += "; ";
    names += "[" + section + "]";
    // The box has room for a few lines: the many values of the window's layout would hide
    // the settings after them.
    if (keys.size() > kSettingsListedPerSection) {
      const TReason count(kSettingsCountReason, {std::to_string(keys.size())});
      names += " " + (words ? words(count) : count.English());
      continue;
    }
    for (std::size_t k = 0; k < keys.size(); ++k)
      names += (k == 0 ? " " : ", ") + keys[k];
  }
  return names;
}

std::vector<TUnwrittenSettingsFile> TakeNewlyUnwrittenSettingsFiles() { return TakeUnsaid(true); }

std::vector<TUnwrittenSettingsFile> TakeUnsaidUnwrittenSettingsFiles() { return TakeUnsaid(false); }

void SetUnwrittenSettingsSink(std::function<void()> sink) {
  const std::lock_guard<std::mutex> hold(g_unwrittenLock);
  g_unwritten.sink = std::move(sink);
}

bool TIniFile::Save(const std::vector<std::string> &lines, std::string_view section,
                    const std::vector<std::string> &keys) const {
  std::string text;
  for (const auto &line : lines) {
    text += line;
    text += '\n';
  }
  // Every later read would refuse a file past the bound, and with it every setting in it: the
  // file keeps what it holds.
  if (text.size() > kMaxSettingsFileBytes) {
    NoteUnwritten(fileName_,
                  TReason(kWouldBeLargerReason,
                          {std::to_string(kMaxSettingsFileBytes / 1024), std::to_string(text.size())}),
                  section, keys);
    return false;
  }
  bool written = false;
  bool widerBefore = false;
  std::string reason;
  if (!HoldsPassword(lines))
    written = WriteFileAtomically(fileName_, text, reason, 0600);
  else
    written = WritePrivateFileAtomically(fileName_, text, widerBefore, reason);
  if (!written) {
    NoteUnwritten(fileName_, TReason(kWriteRefusedReason, {reason}), section, keys);
    return false;
  }
  if (widerBefore)
    Notice("The settings file " + fileName_.string() +
           " holds a password and was readable by other accounts; it is now private (0600)");
  ForgetUnwritten(fileName_);
  return true;
}

std::optional<std::string> TIniFile::ReadValue(std::string_view section, std::string_view key) const {
  return WithLoaded(fileName_, [&](const TLoadedFile &loaded) -> std::optional<std::string> {
    const std::vector<std::string> &lines = loaded.lines;
    auto [first, last] = FindSection(lines, section);
    if (first == std::string::npos) return std::nullopt;
    for (std::size_t i = first; i < last; ++i) {
      auto kv = KeyOf(lines[i]);
      if (kv && EqualsNoCase(kv->first, key)) return std::string(kv->second);
    }
    return std::nullopt;
  });
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = ReadValue(section, key);
  return v ? *v : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  auto v = ReadValue(section, key);
  if (!v) return def;
  // Windows also takes the hexadecimal form "0x..".
  std::string_view t = TrimLineView(*v);
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(t.data() + 2, t.data() + t.size(), value, 16);
    if (ec == std::errc() && ptr == t.data() + t.size()) return static_cast<int>(value);
    return def;
  }
  return ParseInt(t).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

namespace {

// Sets one key in the loaded lines: replaced in place, or added at the end of its section
// (the section created at the end of the file when missing).
void SetEntry(std::vector<std::string> &lines, std::string_view section, std::string_view key,
              std::string_view value) {
  std::string entry = std::string(key) + "=" + std::string(value);
  auto [first, last] = FindSection(lines, section);
  if (first == std::string::npos) {
    if (!lines.empty() && !TrimLineView(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
    return;
  }
  for (std::size_t i = first; i < last; ++i) {
    auto kv = KeyOf(lines[i]);
    if (kv && EqualsNoCase(kv->first, key)) {
      lines[i] = std::string(kv->first) + "=" + std::string(value);
      return;
    }
  }
  // Insert after the section's last non-blank line.
  std::size_t at = last;
  while (at > first && TrimLineView(lines[at - 1]).empty())
    --at;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

} // namespace

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  auto lines = LoadForWrite();
  if (!lines) return false;
  SetEntry(*lines, section, key, value);
  return Save(*lines, section, {std::string(key)});
}

bool TIniFile::WriteStrings(std::string_view section,
                            const std::vector<std::pair<std::string, std::string>> &values) {
  auto lines = LoadForWrite();
  if (!lines) return false;
  std::vector<std::string> keys;
  for (const auto &[key, value] : values) {
    SetEntry(*lines, section, key, value);
    keys.push_back(key);
  }
  return Save(*lines, section, keys);
}

bool TIniFile::WriteIntegers(std::string_view section,
                             const std::vector<std::pair<std::string, int>> &values) {
  std::vector<std::pair<std::string, std::string>> texts;
  texts.reserve(values.size());
  for (const auto &[key, value] : values)
    texts.emplace_back(key, std::to_string(value));
  return WriteStrings(section, texts);
}

bool TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
  return WithLoaded(fileName_, [&](const TLoadedFile &loaded) {
    return FindSection(loaded.lines, section).first != std::string::npos;
  });
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return ReadValue(section, key).has_value();
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const auto lines = Load();
  auto [first, last] = FindSection(lines, section);
  if (first == std::string::npos) return keys;
  for (std::size_t i = first; i < last; ++i)
    if (auto kv = KeyOf(lines[i])) keys.emplace_back(kv->first);
  return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const auto &line : Load())
    if (auto name = SectionOf(line)) names.emplace_back(*name);
  return names;
}

bool TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  auto loaded = LoadForWrite();
  if (!loaded) return false;
  std::vector<std::string> &lines = *loaded;
  auto [first, last] = FindSection(lines, section);
  if (first == std::string::npos) return true;
  for (std::size_t i = first; i < last; ++i) {
    auto kv = KeyOf(lines[i]);
    if (kv && EqualsNoCase(kv->first, key)) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      return Save(lines, section, {std::string(key)});
    }
  }
  return true;
}

bool TIniFile::EraseSection(std::string_view section) {
  auto loaded = LoadForWrite();
  if (!loaded) return false;
  std::vector<std::string> &lines = *loaded;
  auto [first, last] = FindSection(lines, section);
  if (first == std::string::npos) return true;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first - 1),
              lines.begin() + static_cast<std::ptrdiff_t>(last));
  return Save(lines, section, {});
}

} // namespace fendrel::platform
