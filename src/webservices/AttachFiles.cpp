#include "webservices/AttachFiles.h"

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>

namespace fendrel::webservices {

TAttachFilesRead ReadAttachFiles(const std::string &text, std::vector<TAttachedFile> &files,
                                 std::string &error) {
  files.clear();
  error.clear();
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }))
    return TAttachFilesRead::NoNode;

  // The text is already decoded: a declared encoding does not apply to it.
  QXmlStreamReader reader(QString::fromStdString(text));
  // Depth of the current element (1 for the document element), and whether the first
  // "fl_fi_files" below the document element, and the first "fl_is_files" below that, are open
  // or were seen.
  int depth = 0;
  bool fiSeen = false, isSeen = false;
  bool inFi = false, inIs = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::DTD:
      error = "the document holds a document type declaration";
      files.clear();
      return TAttachFilesRead::Malformed;
    case QXmlStreamReader::StartElement: {
      ++depth;
      const QStringView name = reader.qualifiedName();
      if (depth == 2 && !fiSeen && name == u"fl_fi_files") {
        fiSeen = inFi = true;
      } else if (depth == 3 && inFi && !isSeen && name == u"fl_is_files") {
        isSeen = inIs = true;
      } else if (depth == 4 && inIs) {
        const QXmlStreamAttributes attributes = reader.attributes();
        files.push_back({attributes.value(QStringLiteral("name")).toString().toStdString(),
                         attributes.value(QStringLiteral("path")).toString().toStdString()});
      }
      break;
    }
    case QXmlStreamReader::EndElement:
      if (depth == 2) inFi = false;
      if (depth == 3) inIs = false;
      --depth;
      break;
    default:
      break;
    }
  }
  if (reader.hasError()) {
    error = "malformed XML: " + reader.errorString().toStdString() + " (line " +
            std::to_string(reader.lineNumber()) + ")";
    files.clear();
    return TAttachFilesRead::Malformed;
  }
  if (!fiSeen || !isSeen) {
    error = !fiSeen ? "the document has no fl_fi_files" : "the document has no fl_is_files";
    files.clear();
    return TAttachFilesRead::Malformed;
  }
  return TAttachFilesRead::Files;
}

} // namespace fendrel::webservices
