#include "platform/WinPath.h"

#include "platform/FileStamp.h"
#include "platform/PathMemo.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fendrel::platform {

namespace {

// What one stat of a path said: its stamp (FileStamp.h), or that the path cannot be asked (a
// step on the way that may not be searched), which is neither there nor missing. A folder's
// entries are judged by the folder itself (device and inode: a folder renamed over it is
// another) and its times: a file that comes, goes or is renamed in it moves its last write, and
// whoever puts the last write back (an unpacked or synchronised copy) still moves its last
// change, which no program can set back.
struct TStatus {
  bool known = false;
  TFileStamp stamp;
  bool operator==(const TStatus &) const = default;
  bool Missing() const { return known && !stamp.exists; }
};

// A folder (stat: its entries, through the links on the way) or one path (lstat: whether it is
// there and what it is, a link not followed).
enum class TStampOf { kFolder, kPath };

TStatus StatusOf(const std::string &path, TStampOf of) {
  struct stat st {};
  TStatus status;
  if ((of == TStampOf::kFolder ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
    status.known = errno == ENOENT || errno == ENOTDIR;
    return status;
  }
  status.known = true;
  status.stamp = FileStampOf(st);
  // A path is judged by what it is, not by its size or times.
  if (of == TStampOf::kPath) {
    const TFileStamp full = status.stamp;
    status.stamp = TFileStamp{};
    status.stamp.exists = true;
    status.stamp.device = full.device;
    status.stamp.inode = full.inode;
    status.stamp.type = full.type;
    status.stamp.regular = full.regular;
  }
  return status;
}

// Whether a status may be trusted in a later scope. A folder written or changed in the last
// moments may change again within its clock's grain without its stamp moving; a folder that is
// not there has no time to go by: its coming is a change of its stamp. A path's kind and
// identity have no grain.
bool Settled(const TStatus &status, TStampOf of) {
  if (!status.known) return false;
  return of == TStampOf::kPath || !status.stamp.WithinClockGrain();
}

struct TEntry {
  std::string name;
  bool link = false;
};

// What the memory knows of a folder or a path, stamped once per scope (a folder whose entries
// are looked up, at every look-up, as its entries may change while a scope lives). version
// moves whenever the stamp did, which forgets every answer that went by the one before.
struct TPathState {
  std::string path;
  TStampOf of = TStampOf::kPath;
  TStatus status;
  bool settled = false;
  std::uint64_t version = 0;
  std::uint64_t checkedIn = 0; // the scope that last stamped it (0: none)
  // A folder's entries under the stamp, listed when first looked up.
  bool listed = false;
  bool listable = false;
  std::vector<TEntry> entries;
};

struct TDependency {
  TPathState *state;
  std::uint64_t version;
};

// An answer and what it went by. An answer that went by something the memory cannot check
// cheaply (a link, a relative path, a folder it cannot read) serves only the scope it was
// worked out in.
template <typename Answer> struct TAnswer {
  Answer answer{};
  std::vector<TDependency> dependencies;
  std::uint64_t onlyIn = 0; // the one scope it serves (0: every scope while it holds)
};

// More answers and states than a session's rebuilds ask for; past it the memory starts again.
constexpr std::size_t kMaxRemembered = 4096;

struct TPathMemo {
  int scopes = 0;
  std::uint64_t scope = 0; // the current outermost scope's number
  int workingOut = 0;      // answers being worked out, one inside another
  std::map<std::pair<std::string, std::string>, TAnswer<fs::path>> resolved;
  std::map<std::pair<std::string, std::string>, TAnswer<std::optional<fs::path>>> joined;
  std::map<std::string, TAnswer<fs::path>> canonical;
  std::unordered_map<std::string, TPathState> folders;
  std::unordered_map<std::string, TPathState> paths;
  TPathMemoCounts counts;

  std::size_t Size() const {
    return resolved.size() + joined.size() + canonical.size() + folders.size() + paths.size();
  }
  void Forget() {
    resolved.clear();
    joined.clear();
    canonical.clear();
    folders.clear();
    paths.clear();
  }
};

TPathMemo &Memo() {
  thread_local TPathMemo memo;
  return memo;
}

// The memory lives on each thread; the reset empties the calling thread's, which is the one
// whose tests follow.
const TStateReset kPathMemoReset{TStateLayer::kPlatform, "platform.PathMemo", [] {
                                   Memo().Forget();
                                   Memo().counts = {};
                                 }};

// Stamps the state again when the scope has not (or always): a stamp that moved, or an unsettled
// one met in a new scope, forgets what the state said before.
void Check(TPathState &state, bool always) {
  TPathMemo &memo = Memo();
  if (!always && state.checkedIn == memo.scope) return;
  const TStatus now = StatusOf(state.path, state.of);
  const bool held =
      state.checkedIn != 0 && now == state.status && (state.settled || state.checkedIn == memo.scope);
  if (!held) {
    ++state.version;
    state.status = now;
    state.settled = Settled(now, state.of);
    state.listed = false;
    state.entries.clear();
  }
  state.checkedIn = memo.scope;
}

TPathState &StateOf(const std::string &path, TStampOf of, bool always) {
  auto &states = of == TStampOf::kFolder ? Memo().folders : Memo().paths;
  auto [it, made] = states.try_emplace(path);
  if (made) {
    it->second.path = path;
    it->second.of = of;
  }
  Check(it->second, always);
  return it->second;
}

template <typename Answer> void DependOn(TAnswer<Answer> &answer, TPathState &state) {
  for (const TDependency &d : answer.dependencies)
    if (d.state == &state) return;
  answer.dependencies.push_back({&state, state.version});
}

template <typename Answer> void OnlyThisScope(TAnswer<Answer> &answer) { answer.onlyIn = Memo().scope; }

template <typename Answer> bool Holds(const TAnswer<Answer> &answer) {
  if (answer.onlyIn != 0 && answer.onlyIn != Memo().scope) return false;
  return std::all_of(answer.dependencies.begin(), answer.dependencies.end(), [](const TDependency &d) {
    Check(*d.state, false);
    return d.state->version == d.version;
  });
}

// The memory's answer to the question while it holds, worked out by workOut (which says what the
// answer goes by) otherwise.
template <typename Key, typename Answer, typename WorkOut>
Answer Remembered(std::map<Key, TAnswer<Answer>> &answers, Key key, WorkOut workOut) {
  TPathMemo &memo = Memo();
  // Never while an answer is being worked out: its dependencies point into the states.
  if (memo.workingOut == 0 && memo.Size() > kMaxRemembered) memo.Forget();
  if (auto it = answers.find(key); it != answers.end() && Holds(it->second)) return it->second.answer;
  TAnswer<Answer> made;
  ++memo.counts.workedOut;
  struct TWorking {
    int &depth;
    explicit TWorking(int &d) : depth(d) { ++depth; }
    ~TWorking() { --depth; }
  } working(memo.workingOut);
  made.answer = workOut(made);
  return answers.insert_or_assign(std::move(key), std::move(made)).first->second.answer;
}

// Whether the path is there, from what each step of it is (lstat, once per scope), recorded in
// answer. A link on the way, a relative path (the working folder may change) or a step that
// cannot be asked: the file system's answer, for this scope only.
template <typename Answer> bool PathThere(const fs::path &path, TAnswer<Answer> &answer) {
  std::error_code ec;
  if (!path.is_absolute()) {
    OnlyThisScope(answer);
    return fs::exists(path, ec);
  }
  fs::path step;
  for (const fs::path &part : path) {
    if (part.empty()) continue;
    if (part == "." || part == "..") {
      OnlyThisScope(answer);
      return fs::exists(path, ec);
    }
    step /= part;
    TPathState &state = StateOf(step.native(), TStampOf::kPath, false);
    DependOn(answer, state);
    if (state.status.Missing()) return false;
    if (!state.status.known || S_ISLNK(state.status.stamp.type)) {
      OnlyThisScope(answer);
      return fs::exists(path, ec);
    }
  }
  return true;
}

// The names of the folder's entries, with whether each is a link; nothing when it cannot be read.
std::optional<std::vector<TEntry>> FolderEntries(const fs::path &folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<TEntry> entries;
  for (const auto &entry : it) {
    std::error_code linkEc;
    entries.push_back({entry.path().filename().string(), entry.is_symlink(linkEc)});
  }
  return entries;
}

std::optional<fs::path> FindNoCaseNow(const fs::path &folder, std::string_view name) {
  std::error_code ec;
  fs::path exact = folder / fs::path(std::string(name));
  if (fs::exists(exact, ec)) return exact;
  const std::optional<std::vector<TEntry>> entries = FolderEntries(folder.empty() ? fs::path(".") : folder);
  if (!entries) return std::nullopt;
  for (const TEntry &entry : *entries)
    if (EqualsNoCase(entry.name, name)) return folder / entry.name;
  return std::nullopt;
}

// FindNoCase's answer within a scope, from the folder's entries as listed under its stamp; the
// folder is stamped at every look-up. link: the answer went by a link, or by something else the
// entries alone do not tell.
struct TLookUp {
  std::optional<fs::path> found;
  TPathState *folder = nullptr;
  bool link = false;
};

TLookUp LookUp(const fs::path &folder, std::string_view name) {
  TPathMemo &memo = Memo();
  const fs::path scanned = folder.empty() ? fs::path(".") : folder;
  // "Symbols" and "Symbols/" are one folder.
  TPathState &state = StateOf((scanned / "").native(), TStampOf::kFolder, true);
  TLookUp look{std::nullopt, &state, false};
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
    look.found = FindNoCaseNow(folder, name); // not one entry of the folder
    look.link = true;
    return look;
  }
  if (!state.listed) {
    std::optional<std::vector<TEntry>> entries = FolderEntries(scanned);
    ++memo.counts.listed;
    state.listed = true;
    state.listable = entries.has_value();
    if (entries) state.entries = std::move(*entries);
  }
  std::error_code ec;
  const fs::path exact = folder / fs::path(std::string(name));
  if (!state.listable) {
    // Nothing is in a folder that is not there or is a file; of one that cannot be read, only
    // the name as it is can be asked.
    const bool folderThere = state.status.stamp.exists && S_ISDIR(state.status.stamp.type);
    if (!state.status.known || folderThere) {
      look.link = true;
      if (fs::exists(exact, ec)) look.found = exact;
    }
    return look;
  }
  const auto same = std::find_if(state.entries.begin(), state.entries.end(),
                                 [&](const TEntry &entry) { return entry.name == name; });
  if (same != state.entries.end()) {
    if (!same->link) {
      look.found = exact;
      return look;
    }
    look.link = true;
    if (fs::exists(exact, ec)) {
      look.found = exact;
      return look;
    }
  }
  for (const TEntry &entry : state.entries)
    if (EqualsNoCase(entry.name, name)) {
      look.found = folder / entry.name;
      look.link = look.link || entry.link;
      return look;
    }
  return look;
}

// LookUp's answer for an answer being worked out, which then goes by the folder's entries
// (and serves only its scope when the look-up went by a link).
template <typename Answer>
std::optional<fs::path> LookUpFor(TAnswer<Answer> &answer, const fs::path &folder, std::string_view name) {
  const TLookUp look = LookUp(folder, name);
  DependOn(answer, *look.folder);
  if (look.link) OnlyThisScope(answer);
  return look.found;
}

fs::path ResolveWinPathNow(std::string_view winPath, const fs::path &base, TAnswer<fs::path> *answer);

} // namespace

TPathMemoScope::TPathMemoScope() {
  TPathMemo &memo = Memo();
  if (memo.scopes++ == 0) ++memo.scope;
}

TPathMemoScope::~TPathMemoScope() { --Memo().scopes; }

TPathMemoCounts PathMemoCounts() { return Memo().counts; }

std::optional<fs::path> FindNoCase(const fs::path &folder, std::string_view name) {
  TPathMemo &memo = Memo();
  if (memo.scopes == 0) return FindNoCaseNow(folder, name);
  if (memo.workingOut == 0 && memo.Size() > kMaxRemembered) memo.Forget();
  return LookUp(folder, name).found;
}

fs::path ResolveWinPath(std::string_view winPath, const fs::path &base) {
  if (Memo().scopes == 0) return ResolveWinPathNow(winPath, base, nullptr);
  return Remembered(Memo().resolved, std::make_pair(std::string(winPath), base.native()),
                    [&](TAnswer<fs::path> &answer) { return ResolveWinPathNow(winPath, base, &answer); });
}

namespace {

// answer, within a scope: records what the resolution went by.
fs::path ResolveWinPathNow(std::string_view winPath, const fs::path &base, TAnswer<fs::path> *answer) {
  std::string text(winPath);
  for (char &c : text)
    if (c == '\\') c = '/';
  fs::path p(text);
  if (p.is_relative()) p = base / p;
  p = p.lexically_normal();
  std::error_code ec;
  const auto there = [&](const fs::path &path) {
    return answer ? PathThere(path, *answer) : fs::exists(path, ec);
  };
  if (there(p)) return p;
  // Walk the components, fixing the letter case of each one that does not exist.
  fs::path built;
  bool lost = false;
  for (const auto &part : p) {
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
    if (there(candidate)) {
      built = candidate;
      continue;
    }
    const std::optional<fs::path> found =
        answer ? LookUpFor(*answer, built, name) : FindNoCaseNow(built, name);
    if (found) {
      built = *found;
    } else {
      built = candidate;
      lost = true;
    }
  }
  // Keep a trailing separator that the text had.
  if (!text.empty() && text.back() == '/' && !built.empty() && built.filename() != "") built /= "";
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

fs::path CanonicalOrSelfNow(const fs::path &path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  if (ec) abs = path;
  fs::path canon = fs::weakly_canonical(abs, ec);
  if (ec) return abs.lexically_normal();
  return canon;
}

} // namespace

fs::path CanonicalOrSelf(const fs::path &path) {
  if (Memo().scopes == 0) return CanonicalOrSelfNow(path);
  // With no link on the way the canonical form is the path's own: it holds while each step
  // stays what it was (the first one that is not there included, as its coming may be a link).
  return Remembered(Memo().canonical, path.native(), [&](TAnswer<fs::path> &answer) {
    PathThere(path, answer);
    return CanonicalOrSelfNow(path);
  });
}

bool IsPathInside(const fs::path &path, const fs::path &folder, bool allowSame) {
  fs::path p = CanonicalOrSelf(path);
  fs::path f = CanonicalOrSelf(folder);
  // Compare component-wise; a trailing empty component of f is ignored.
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi) {
    if (fi->empty()) continue;
    if (pi == p.end() || *pi != *fi) return false;
    ++pi;
  }
  while (pi != p.end() && pi->empty())
    ++pi;
  if (pi == p.end()) return allowSame;
  return true;
}

namespace {

std::optional<fs::path> SafeJoinNow(const fs::path &folder, std::string_view fileName) {
  fs::path result = FindNoCaseNow(folder, fileName).value_or(folder / fs::path(std::string(fileName)));
  if (!IsPathInside(result, folder)) return std::nullopt;
  return result;
}

} // namespace

std::optional<fs::path> SafeJoin(const fs::path &folder, std::string_view fileName) {
  if (!IsPlainFileName(fileName)) return std::nullopt;
  if (Memo().scopes == 0) return SafeJoinNow(folder, fileName);
  // An entry of the folder that is not a link lies inside it wherever the folder's own path
  // leads: the answer holds while the folder's entries do. One through a link is asked again in
  // the next scope, as the link may by then lead elsewhere.
  return Remembered(
      Memo().joined, std::make_pair(std::string(fileName), folder.native()),
      [&](TAnswer<std::optional<fs::path>> &answer) -> std::optional<fs::path> {
        fs::path result =
            LookUpFor(answer, folder, fileName).value_or(folder / fs::path(std::string(fileName)));
        if (IsPathInside(result, folder)) return result;
        OnlyThisScope(answer);
        return std::nullopt;
      });
}

std::string WithTrailingBackslash(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || out.back() != '\\') out.push_back('\\');
  return out;
}

std::string PathToText(const fs::path &path) { return path.string(); }

} // namespace fendrel::platform
