// What the objects of one creator share: the folders a named file may be read from and the
// files already read (each source file once, so the .uld embeds it once). Made by
// TULDCreator; the objects keep a link to it.
#pragma once

#include "platform/dialux/ULDTypes.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::platform::dialux {

class TULDContext {
public:
  explicit TULDContext(std::vector<std::filesystem::path> embedRoots);

  // Reads a named file for an object: it must exist as a regular file inside one of the
  // roots, else EULDError with what (e.g. "model file not found") and the file. The same file
  // read twice gives the same object.
  TULDFileRef ReadNamedFile(std::string_view file, std::string_view what);

  const std::vector<std::filesystem::path> &EmbedRoots() const { return roots_; }

private:
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, TULDFileRef> files_; // by canonical path
};

} // namespace fendrel::platform::dialux
