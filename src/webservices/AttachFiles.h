// The AttachFiles document of a configuration, as the configurator service returns it: the
// document element holds "fl_fi_files", which holds "fl_is_files", whose child elements each
// name one instruction sheet by the attributes "name" (the file name without extension) and
// "path" (its path on the document server, with back-slashes). The main window's
// instruction-sheet command (ui/InstructionSheets) reads it before it downloads the sheets
// (InstructionSheetDownload).
//
// Read with QXmlStreamReader: a document type declaration is refused, so no entity is ever
// expanded and no external file read. Needs only Qt Core; the fuzz target links it.
#pragma once

#include <string>
#include <vector>

namespace fendrel::webservices {

struct TAttachedFile {
  std::string name; // a missing attribute reads empty
  std::string path;
};

enum class TAttachFilesRead {
  Files,     // the document was read; files holds its entries in order (possibly none)
  NoNode,    // the text holds no node at all (only blanks): nothing to do
  Malformed, // not well-formed, a DTD, or no "fl_fi_files" or "fl_is_files": error says which
};

TAttachFilesRead ReadAttachFiles(const std::string &text, std::vector<TAttachedFile> &files,
                                 std::string &error);

} // namespace fendrel::webservices
