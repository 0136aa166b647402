#include "platform/WinPath.h"

#include "platform/PathMemo.h"
#include "platform/TextCodec.h"

#include <map>
#include <system_error>
#include <utility>
#include <vector>

namespace fendrel::platform {

namespace {

struct TPathMemo {
  int scopes = 0;
  std::map<std::pair<std::string, std::string>, fs::path> resolved;
  std::map<std::pair<std::string, std::string>, std::optional<fs::path>> joined;
  std::map<std::pair<std::string, std::string>, fs::path> canonical;
  // The names in each folder scanned, with the folder's last write when it was scanned.
  struct TListing {
    fs::file_time_type written;
    std::vector<std::string> names;
  };
  std::map<std::string, TListing> listings;
};

TPathMemo& Memo() {
  thread_local TPathMemo memo;
  return memo;
}

fs::path ResolveWinPathNow(std::string_view winPath, const fs::path& base);
std::optional<fs::path> SafeJoinNow(const fs::path& folder, std::string_view fileName);

// The memory's answer to the question, asked of the file system the first time.
template <typename Answer, typename Ask>
Answer Remembered(std::map<std::pair<std::string, std::string>, Answer>& answers, std::string_view text,
                  const fs::path& folder, Ask ask) {
  if (Memo().scopes == 0) return ask();
  auto key = std::make_pair(std::string(text), folder.native());
  if (auto it = answers.find(key); it != answers.end()) return it->second;
  Answer answer = ask();
  answers.emplace(std::move(key), answer);
  return answer;
}

// The names of the folder's entries; nothing when it cannot be read.
std::optional<std::vector<std::string>> FolderNames(const fs::path &folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (const auto &entry : it)
    names.push_back(entry.path().filename().string());
  return names;
}

} // namespace

TPathMemoScope::TPathMemoScope() { ++Memo().scopes; }

TPathMemoScope::~TPathMemoScope() {
  TPathMemo& memo = Memo();
  if (--memo.scopes > 0) return;
  memo.resolved.clear();
  memo.joined.clear();
  memo.canonical.clear();
  memo.listings.clear();
}

std::optional<fs::path> FindNoCase(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  fs::path exact = folder / fs::path(std::string(name));
  if (fs::exists(exact, ec)) return exact;
  const fs::path scanned = folder.empty() ? fs::path(".") : folder;
  TPathMemo &memo = Memo();
  const std::vector<std::string> *names = nullptr;
  std::optional<std::vector<std::string>> listedNow;
  if (memo.scopes > 0) {
    // Within a scope a folder is scanned once while it stays as it was: a file that comes, goes
    // or is renamed changes the folder's last write, and the folder is scanned again.
    const fs::file_time_type written = fs::last_write_time(scanned, ec);
    if (ec) return std::nullopt;
    // "Symbols" and "Symbols/" are one folder.
    const std::string key = (scanned / "").native();
    auto found = memo.listings.find(key);
    if (found == memo.listings.end() || found->second.written != written) {
      std::optional<std::vector<std::string>> listed = FolderNames(scanned);
      if (!listed) return std::nullopt;
      found = memo.listings.insert_or_assign(key, TPathMemo::TListing{written, std::move(*listed)}).first;
    }
    names = &found->second.names;
  } else {
    listedNow = FolderNames(scanned);
    if (!listedNow) return std::nullopt;
    names = &*listedNow;
  }
  for (const std::string &entry : *names)
    if (EqualsNoCase(entry, name)) return folder / entry;
  return std::nullopt;
}

fs::path ResolveWinPath(std::string_view winPath, const fs::path& base) {
  return Remembered(Memo().resolved, winPath, base, [&] { return ResolveWinPathNow(winPath, base); });
}

namespace {

fs::path ResolveWinPathNow(std::string_view winPath, const fs::path& base) {
  std::string text(winPath);
  for (char& c : text)
    if (c == '\\') c = '/';
  fs::path p(text);
  if (p.is_relative()) p = base / p;
  p = p.lexically_normal();
  std::error_code ec;
  if (fs::exists(p, ec)) return p;
  // Walk the components, fixing the letter case of each one that does not exist.
  fs::path built;
  bool lost = false;
  for (const auto& part : p) {
    if (built.empty()) {
      built = part;
      continue;
    }
    std::string name = part.string();
    if (name.empty()) continue;
    if (lost) {
      built /= part;
      continue;
    }
    fs::path candidate = built / part;
    if (fs::exists(candidate, ec)) {
      built = candidate;
      continue;
    }
    if (auto found = FindNoCase(built, name)) {
      built = *found;
    } else {
      built = candidate;
      lost = true;
    }
  }
  // Keep a trailing separator that the text had.
  if (!text.empty() && text.back() == '/' && !built.empty() && built.filename() != "")
    built /= "";
  return built;
}

} // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

namespace {

fs::path CanonicalOrSelfNow(const fs::path& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  if (ec) abs = path;
  fs::path canon = fs::weakly_canonical(abs, ec);
  if (ec) return abs.lexically_normal();
  return canon;
}

} // namespace

fs::path CanonicalOrSelf(const fs::path& path) {
  return Remembered(Memo().canonical, {}, path, [&] { return CanonicalOrSelfNow(path); });
}

bool IsPathInside(const fs::path& path, const fs::path& folder, bool allowSame) {
  fs::path p = CanonicalOrSelf(path);
  fs::path f = CanonicalOrSelf(folder);
  // Compare component-wise; a trailing empty component of f is ignored.
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi) {
    if (fi->empty()) continue;
    if (pi == p.end() || *pi != *fi) return false;
    ++pi;
  }
  while (pi != p.end() && pi->empty()) ++pi;
  if (pi == p.end()) return allowSame;
  return true;
}

namespace {

std::optional<fs::path> SafeJoinNow(const fs::path& folder, std::string_view fileName) {
  if (!IsPlainFileName(fileName)) return std::nullopt;
  fs::path result = FindNoCase(folder, fileName).value_or(folder / fs::path(std::string(fileName)));
  if (!IsPathInside(result, folder)) return std::nullopt;
  return result;
}

} // namespace

std::optional<fs::path> SafeJoin(const fs::path& folder, std::string_view fileName) {
  return Remembered(Memo().joined, fileName, folder, [&] { return SafeJoinNow(folder, fileName); });
}

std::string WithTrailingBackslash(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || out.back() != '\\') out.push_back('\\');
  return out;
}

std::string PathToText(const fs::path& path) { return path.string(); }

} // namespace fendrel::platform
