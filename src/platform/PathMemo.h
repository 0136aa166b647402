// While a TPathMemoScope lives on a thread, ResolveWinPath, SafeJoin and CanonicalOrSelf (so
// IsPathInside) answer a question they answered before from memory instead of asking the file
// system again (existence tests, directory scans, links followed), and FindNoCase looks a name up
// in the folder's entries as last listed, listing the folder again only when it changed. A
// composition rebuild resolves the same drawing and picture paths, in the same few folders, many
// times over, and every rebuild asks the same again; a scope around each makes them look-ups.
//
// Each answer keeps what it went by: the entries of a folder, each step of a path. A new scope
// asks each of those once (one stat) and forgets every answer whose ground moved, so the next
// rebuild sees the files as they are then. A folder written or changed in the last two seconds
// is asked again in the next scope whatever its stamp says (FileStamp.h), as a change within its
// clock's grain would not move it; an answer that went by a link serves its own scope only.
// Outside a scope nothing is remembered.
#pragma once

#include <cstddef>

namespace fendrel::platform {

class TPathMemoScope {
public:
  TPathMemoScope();
  ~TPathMemoScope();
  TPathMemoScope(const TPathMemoScope &) = delete;
  TPathMemoScope &operator=(const TPathMemoScope &) = delete;
};

// What the memory of the calling thread asked the file system for: answers it worked out, and
// folders it listed.
struct TPathMemoCounts {
  std::size_t workedOut = 0;
  std::size_t listed = 0;
};
TPathMemoCounts PathMemoCounts();

} // namespace fendrel::platform
