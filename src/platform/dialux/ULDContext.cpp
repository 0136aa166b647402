/*
 * Reads the files that objects name, once per canonical path. The path must be an existing regular
 * file whose canonical form lies inside one of the creator's roots. The first read stores the
 * bytes, name, source path and hex SHA-256 in a shared TULDFile kept in files_.
 */
#include "platform/dialux/ULDContext.h"

#include "platform/SafeFile.h"
#include "platform/WinPath.h"
#include "platform/dialux/ULDError.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <fmt/format.h>
#include <system_error>

namespace fendrel::platform::dialux {

namespace fs = std::filesystem;

TULDContext::TULDContext(std::vector<fs::path> embedRoots) : roots_(std::move(embedRoots)) {}

TULDFileRef TULDContext::ReadNamedFile(std::string_view file, std::string_view what) {
  const fs::path path(file);
  // Messages show only the file name, never its folder.
  const std::string shown = path.filename().string();
  if (file.empty()) throw EULDError(fmt::format("{} not given", what));
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw EULDError(fmt::format("{} \"{}\" not found", what, shown));
  // Symbolic links are resolved, so a link whose target lies outside the roots is refused, and two
  // spellings of one file share one cache key.
  const fs::path canonical = CanonicalOrSelf(fs::absolute(path, ec));
  bool inside = false;
  for (const fs::path &root : roots_)
    if (!root.empty() && IsPathInside(canonical, root)) {
      inside = true;
      break;
    }
  if (!inside)
    throw EULDError(
        fmt::format("{} \"{}\" lies outside the folders the luminaire may take files from", what, shown));
  const std::string key = canonical.string();
  if (auto it = files_.find(key); it != files_.end()) return it->second;
  auto loaded = std::make_shared<TULDFile>();
  if (!ReadWholeFile(canonical, loaded->Bytes))
    throw EULDError(fmt::format("{} \"{}\" cannot be read", what, shown));
  loaded->Name = canonical.filename().string();
  loaded->Source = key;
  loaded->Sha256 =
      QCryptographicHash::hash(
          QByteArray::fromRawData(loaded->Bytes.data(), static_cast<qsizetype>(loaded->Bytes.size())),
          QCryptographicHash::Sha256)
          .toHex()
          .toStdString();
  files_.emplace(key, loaded);
  return loaded;
}

} // namespace fendrel::platform::dialux
