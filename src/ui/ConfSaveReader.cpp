#include "ui/ConfSaveReader.h"

#include "core/TextHelpers.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <sys/stat.h>

namespace fendrel::ui {

namespace {

// Cuts the text before the first "[" off text; a text without one is cut whole. The view
// only moves on, so splitting a whole string stays linear.
std::string CutField(std::string_view &text) {
  const std::size_t at = text.find('[');
  std::string field(text.substr(0, at));
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return field;
}

} // namespace

std::string ConfigurationFileRefusal(const std::filesystem::path &file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxConfigurationFileBytes)
    return "it is larger than " + std::to_string(kMaxConfigurationFileBytes / 1024) + " KB (" +
           std::to_string(st.st_size) + " bytes)";
  return {};
}

std::string ConfigurationStringRefusal(std::string_view configuration) {
  // "AGG[LINE[" then "CODE[VALUE[" per pair.
  const std::size_t limit = 2 + 2 * kMaxConfigurationPairs;
  std::size_t separators = 0;
  for (char c : configuration)
    if (c == '[' && ++separators > limit)
      return "it holds more than " + std::to_string(kMaxConfigurationPairs) + " attribute values";
  return {};
}

std::string DecodeConfigurationFile(std::string_view bytes) {
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  const auto decode = [&](QStringConverter::Encoding encoding, std::size_t skip) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QByteArray data(bytes.data() + skip, static_cast<qsizetype>(bytes.size() - skip));
    return QString(decoder.decode(data)).toStdString();
  };
  if (starts("\xFF\xFE")) return decode(QStringConverter::Utf16LE, 2);
  if (starts("\xFE\xFF")) return decode(QStringConverter::Utf16BE, 2);
  if (starts("\xEF\xBB\xBF")) return decode(QStringConverter::Utf8, 3);
  return platform::DecodeTextBytes(bytes);
}

bool ReadConfSaveText(const std::string &text, std::string &confSave, std::string &error) {
  TConfSaveError reason;
  const bool read = ReadConfSaveText(text, confSave, reason);
  error = reason.message;
  return read;
}

bool ReadConfSaveText(const std::string &text, std::string &confSave, TConfSaveError &error) {
  confSave.clear();
  error = TConfSaveError{};
  QXmlStreamReader xml(QString::fromStdString(text));
  std::string found;
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::DTD) {
      // No document type: neither its entities nor any external reference are read.
      xml.raiseError(QStringLiteral("A document type declaration is not allowed."));
      break;
    }
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 2 && xml.name() == u"conf_save") {
        const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (xml.hasError()) break;
        found = value.toStdString();
        --depth;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  if (xml.hasError()) {
    error.message = xml.errorString().toStdString();
    error.line = xml.lineNumber();
    error.column = xml.columnNumber() + 1; // the reader counts columns from 0, editors from 1
    return false;
  }
  confSave = found;
  return true;
}

std::vector<std::pair<std::string, std::string>> SplitConfigurationString(const std::string &text,
                                                                          std::string &lineValue) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string_view rest = text;
  CutField(rest); // the aggregate's code, not compared with the loaded one
  lineValue = core::TrimText(CutField(rest));
  // Every pair to the end of the string: an empty value is a value the user saved.
  while (!rest.empty()) {
    std::string code = core::TrimText(CutField(rest));
    std::string value = core::TrimText(CutField(rest));
    pairs.emplace_back(std::move(code), std::move(value));
  }
  return pairs;
}

} // namespace fendrel::ui
