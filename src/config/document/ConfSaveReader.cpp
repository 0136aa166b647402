#include "config/document/ConfSaveReader.h"

#include "config/document/ConfigurationFile.h"
#include "config/document/ConfigurationRefusals.h"
#include "core/TextHelpers.h"
#include "platform/Interruption.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <sys/stat.h>

namespace fendrel::config {

namespace {

// Cuts the text before the first "[" off text; a text without one is cut whole. The view
// only moves on, so splitting a whole string stays linear.
std::string CutField(std::string_view &text) {
  const std::size_t at = text.find('[');
  std::string field(text.substr(0, at));
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return field;
}

// How many entries of a check list ("12W1-18W0") the reader restores, counted up to limit + 1:
// it stops at an empty entry or item and after an entry without its mark.
std::size_t CheckListEntries(std::string_view list, std::size_t limit) {
  std::size_t entries = 0;
  while (entries <= limit) {
    const std::size_t dash = list.find('-');
    const std::string_view entry = list.substr(0, dash);
    list = dash == std::string_view::npos ? std::string_view() : list.substr(dash + 1);
    if (entry.empty()) break;
    const std::size_t w = entry.find('W');
    if (w == 0) break;
    ++entries;
    if (w == std::string_view::npos || w + 1 == entry.size()) break;
  }
  return entries;
}

// Why a module attribute's value cannot be one: a check list of more entries than the modules
// of its value (the writer writes one entry per module; each entry becomes an item of the
// check list on the screen). Empty when it may be restored.
TReason ModuleValueRefusal(std::string_view code, std::string_view value) {
  const std::size_t percent = value.find('%');
  if (percent == std::string_view::npos) return {};
  const std::size_t modules = ModuleEntryList(std::string(value.substr(0, percent))).size();
  if (CheckListEntries(value.substr(percent + 1), modules) <= modules) return {};
  return TReason(kModuleListTooLongReason, {std::string(code), std::to_string(modules)});
}

// The pieces in which a large document is decoded and read.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// The end of the piece of UTF-8 text that begins at at: kPieceBytes on, moved back to the
// start of a character when that falls inside one.
std::size_t Utf8PieceEnd(std::string_view text, std::size_t at) {
  const std::size_t end = std::min(text.size(), at + kPieceBytes);
  for (std::size_t back = end; back > at && back + 4 > end; --back)
    if (back == text.size() || (static_cast<unsigned char>(text[back]) & 0xC0) != 0x80) return back;
  return end;
}

} // namespace

TReason ConfigurationFileRefusal(const std::filesystem::path &file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return platform::SizeRefusal(S_ISREG(st.st_mode), static_cast<std::uintmax_t>(st.st_size),
                               kMaxConfigurationFileBytes);
}

TReason ReadConfigurationFileBytes(const std::filesystem::path &file, std::string &bytes) {
  std::string words;
  const platform::TBoundedRead read =
      platform::ReadRegularFileUpTo(file, kMaxConfigurationFileBytes, bytes, words);
  if (read == platform::TBoundedRead::kInterrupted) return TReason(kReadingInterrupted);
  return platform::BoundedReadRefusal(read, words, kMaxConfigurationFileBytes);
}

TReason ConfigurationStringRefusal(std::string_view configuration) {
  // "AGG[LINE[" then "CODE[VALUE[" per pair.
  const std::size_t limit = 2 + 2 * kMaxConfigurationPairs;
  std::size_t separators = 0;
  for (char c : configuration)
    if (c == '[' && ++separators > limit)
      return TReason(kTooManyPairsReason, {std::to_string(kMaxConfigurationPairs)});
  // The module check lists, as the reader will split them; before any of them reaches a list
  // on the screen.
  // A value longer than an attribute holds is none the writer made: it would only cost the
  // restore and the messages that quote it. A module value has its check list's limit instead.
  const auto tooLong = [](std::string_view value) {
    // Counts the characters only as far as the limit.
    std::size_t characters = 0;
    for (char c : value)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > kMaxValueChars) return true;
    return false;
  };
  std::string_view rest = configuration;
  CutField(rest); // the aggregate
  if (tooLong(core::TrimText(CutField(rest))))
    return TReason(kLineValueTooLongReason, {std::to_string(kMaxValueChars)});
  while (!rest.empty()) {
    const std::string code = core::TrimText(CutField(rest));
    const std::string value = core::TrimText(CutField(rest));
    if (!IsModuleAttribute(code)) {
      if (tooLong(value))
        return TReason(kValueTooLongReason, {platform::Utf8Left(code, 20), std::to_string(kMaxValueChars)});
      continue;
    }
    if (TReason why = ModuleValueRefusal(code, value); !why.Empty()) return why;
  }
  return {};
}

std::string DecodeConfigurationFile(std::string_view bytes) {
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  // A piece at a time, so that a large file neither waits long for an interruption request
  // nor is held as one more copy in a second encoding.
  const auto decode = [&](QStringConverter::Encoding encoding, std::size_t skip) {
    std::string text;
    text.reserve(bytes.size() - skip);
    QString carry;
    for (std::size_t at = skip; at < bytes.size();) {
      if (platform::InterruptionRequested()) return std::string();
      const std::size_t end = encoding == QStringConverter::Utf8
                                  ? Utf8PieceEnd(bytes, at)
                                  : std::min(bytes.size(), at + 2 * (kPieceBytes / 2));
      QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
      QString piece = carry + QString(decoder.decode(QByteArrayView(bytes.data() + at, end - at)));
      carry.clear();
      // A surrogate pair is never cut between two pieces.
      if (end < bytes.size() && !piece.isEmpty() && piece.back().isHighSurrogate()) {
        carry = piece.back();
        piece.chop(1);
      }
      text += piece.toStdString();
      at = end;
    }
    return text + carry.toStdString();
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
  if (platform::InterruptionRequested()) {
    error.message = kReadingInterrupted;
    error.interrupted = true;
    return false;
  }
  QXmlStreamReader xml;
  // A large document takes long: every token and every piece asks whether the program must
  // stop.
  const auto interrupted = [&] {
    if (!platform::InterruptionRequested()) return false;
    xml.raiseError(QString::fromUtf8(kReadingInterrupted));
    error.interrupted = true;
    return true;
  };
  // The text goes to the reader a piece at a time: each step of the reader then takes at
  // most one piece, however long a single text of the document is.
  std::size_t fed = 0;
  const auto next = [&] {
    for (;;) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token != QXmlStreamReader::Invalid ||
          xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || fed == text.size())
        return token;
      if (interrupted()) return QXmlStreamReader::Invalid;
      const std::size_t end = Utf8PieceEnd(text, fed);
      xml.addData(QString::fromUtf8(text.data() + fed, static_cast<qsizetype>(end - fed)));
      fed = end;
    }
  };
  std::string found;
  int depth = 0;
  for (;;) {
    if (interrupted()) break;
    const QXmlStreamReader::TokenType token = next();
    if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) break;
    if (token == QXmlStreamReader::DTD) {
      // No document type: neither its entities nor any external reference are read.
      xml.raiseError(QStringLiteral("A document type declaration is not allowed."));
      break;
    }
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 2 && xml.name() == u"conf_save") {
        // The element's text with that of the elements inside it, as one text.
        QString value;
        for (int inner = 1; inner > 0 && !interrupted();) {
          const QXmlStreamReader::TokenType part = next();
          if (part == QXmlStreamReader::Invalid) break;
          if (part == QXmlStreamReader::StartElement)
            ++inner;
          else if (part == QXmlStreamReader::EndElement)
            --inner;
          else if (part == QXmlStreamReader::Characters)
            value += xml.text();
        }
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

std::string ConfigurationStringAggregate(std::string_view configuration) {
  return core::TrimText(CutField(configuration));
}

bool SameAggregateCode(std::string_view first, std::string_view second) {
  const auto text = [](std::string_view code) { return QString::fromStdString(core::TrimText(code)); };
  return text(first).compare(text(second), Qt::CaseInsensitive) == 0;
}

std::vector<std::pair<std::string, std::string>> SplitConfigurationString(const std::string &text,
                                                                          std::string &lineValue) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string_view rest = text;
  CutField(rest); // the aggregate's code: the open command has compared it
  lineValue = core::TrimText(CutField(rest));
  // Every pair to the end of the string: an empty value is a value the user saved.
  while (!rest.empty()) {
    std::string code = core::TrimText(CutField(rest));
    std::string value = core::TrimText(CutField(rest));
    pairs.emplace_back(std::move(code), std::move(value));
  }
  return pairs;
}

} // namespace fendrel::config
