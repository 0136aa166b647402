// While a TPathMemoScope lives on a thread, ResolveWinPath, SafeJoin and CanonicalOrSelf (so
// IsPathInside) answer a question they answered before in it from memory instead of asking the
// file system again (existence tests, directory scans, links followed), and FindNoCase scans a
// folder again only when the folder's last write changed since it scanned it. A composition rebuild
// resolves the same drawing and picture paths, in the same few folders, many times over within
// a few milliseconds; a scope around it makes each a single look-up. The memory goes when the
// outermost scope ends, so the next rebuild sees the files as they are then.
#pragma once

namespace fendrel::platform {

class TPathMemoScope {
public:
  TPathMemoScope();
  ~TPathMemoScope();
  TPathMemoScope(const TPathMemoScope &) = delete;
  TPathMemoScope &operator=(const TPathMemoScope &) = delete;
};

} // namespace fendrel::platform
