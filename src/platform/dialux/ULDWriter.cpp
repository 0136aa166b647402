/*
 * Serialises one luminaire tree to the .uld XML with QXmlStreamWriter. TULDDocumentWriter walks
 * the luminaire, then its data items recursively, with their light-emitting objects and lamps.
 * Each file reference on the way asks TFileIds for an id, so the files section, written last,
 * lists exactly the referenced files in order of first reference. Texts pass through Q to drop
 * characters XML 1.0 cannot hold, and numbers pass through Number for stable formatting.
 * ReadUldCreationTime reads back only the root and the luminaire's created attribute, which
 * UldTimeText wrote.
 */
#include "platform/dialux/ULDWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

namespace fendrel::platform::dialux {

namespace {

// Scientific format with precision 5 gives one digit before the point plus five after, which is
// six significant digits.
constexpr int kSignificantDigits = 6;
constexpr double kNumberNoise = 1e-9;

// A text as XML 1.0 may carry it: characters it cannot hold (control characters other than
// tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF) become U+FFFD.
QString Q(const std::string &text) {
  QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (qsizetype i = 0; i < out.size(); ++i) {
    const char16_t c = out[i].unicode();
    // A valid high-low pair is one character outside the BMP and is kept. Skipping its low half
    // stops the isSurrogate test below from replacing it.
    if (QChar::isHighSurrogate(c) && i + 1 < out.size() && QChar::isLowSurrogate(out[i + 1].unicode())) {
      ++i;
      continue;
    }
    // This covers NUL and the other C0 controls. Tab, line feed and carriage return stay;
    // Characters handles the carriage return later.
    const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    if (control || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
      out[i] = QChar(QChar::ReplacementCharacter);
  }
  return out;
}

// A figure as a person writes it, in the C locale: six significant digits (what the
// catalogue's figures carry), without exponent; a magnitude below a nanometre or a
// nano-unit is arithmetic noise and written 0. The same value gives the same text in every file.
QString Number(double value) {
  // NaN and the infinities are written as 0 instead of text that would not parse back as a figure.
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (std::fabs(value) < kNumberNoise) return QStringLiteral("0");
  char buffer[400];
  // First round to six significant digits: 0.1+0.2, held as 0.30000000000000004, becomes the text
  // 3.00000e-01.
  auto [rounded, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                     kSignificantDigits - 1);
  double figure = value;
  // Parsing the rounded text back gives the nearest double, here 0.3, so the digits beyond the
  // sixth are gone before printing.
  std::from_chars(buffer, rounded, figure);
  // Fixed format without a precision prints the shortest text that round-trips, so 0.3 prints as
  // 0.3. A large value prints all its integer digits: 1.234567e20 rounds to 123457000000000000000.
  // The 400-byte buffer holds the longest double in this form.
  auto [end, ec2] = std::to_chars(buffer, buffer + sizeof buffer, figure, std::chars_format::fixed);
  // If formatting fails anyway, the figure is written as 0 rather than as partial text.
  return ec2 == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("0");
}

QString Number(std::int32_t value) { return QString::number(value); }

// Every file the tree refers to gets an id in order of first reference.
class TFileIds {
public:
  QString Id(const TULDFileRef &file) {
    // The key is the TULDFile's address. Two objects sharing one loaded file get the same id,
    // while two separate loads of identical bytes get two ids.
    auto [it, added] = ids_.emplace(file.get(), QString());
    if (added) {
      // The id is the 1-based position in order_, so the third distinct file gets f3. WriteFiles
      // rebuilds the same ids by counting through Order().
      it->second = QStringLiteral("f%1").arg(order_.size() + 1);
      order_.push_back(file);
    }
    return it->second;
  }
  const std::vector<TULDFileRef> &Order() const { return order_; }

private:
  std::map<const TULDFile *, QString> ids_;
  std::vector<TULDFileRef> order_;
};

// A writer serves one document: files_ collects references while the luminaire is written, so
// WriteFiles has to run after WriteLuminaire.
class TULDDocumentWriter {
public:
  explicit TULDDocumentWriter(QByteArray &out) : xml_(&out) {
    xml_.setAutoFormatting(true);
    xml_.setAutoFormattingIndent(2);
  }

  void Write(const TULDLuminaire &luminaire) {
    xml_.writeStartDocument();
    xml_.writeStartElement(QStringLiteral("uld"));
    xml_.writeAttribute(QStringLiteral("format"), QString::fromLatin1(kUldFormat));
    xml_.writeAttribute(QStringLiteral("version"), QString::number(kUldVersion));
    WriteLuminaire(luminaire);
    // Files come after the luminaire because their ids exist only once every reference has been
    // written.
    WriteFiles();
    xml_.writeEndElement();
    xml_.writeEndDocument();
  }

private:
  // A carriage return is written as a character reference, since a reader turns a raw one
  // into a line feed.
  void Characters(const QString &text) {
    // Splitting on each CR turns a\rb into [a, b], written as a, then &#13;, then b. A leading or
    // doubled CR yields empty parts, which write nothing but still get their reference.
    const QStringList parts = text.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0) xml_.writeEntityReference(QStringLiteral("#13"));
      if (!parts[i].isEmpty()) xml_.writeCharacters(parts[i]);
    }
  }

  void Text(const char *name, const std::string &value) {
    xml_.writeStartElement(QString::fromLatin1(name));
    // This std::string overload cleans the text and escapes its carriage returns. The QString
    // overload below writes its value unchanged, for values the writer formats itself.
    Characters(Q(value));
    xml_.writeEndElement();
  }
  void Text(const char *name, const QString &value) {
    // This overload is used only for writer-made values such as Number output, which hold no
    // carriage return and no character XML rejects.
    xml_.writeTextElement(QString::fromLatin1(name), value);
  }

  void Vector(const char *name, const TULDVector &v) {
    xml_.writeEmptyElement(QString::fromLatin1(name));
    xml_.writeAttribute(QStringLiteral("x"), Number(v.X));
    xml_.writeAttribute(QStringLiteral("y"), Number(v.Y));
    xml_.writeAttribute(QStringLiteral("z"), Number(v.Z));
  }

  void FileReference(const char *name, const TULDFileRef &file) {
    // A null reference writes no element at all, so an object with no loaded file has no model or
    // photometry element.
    if (!file) return;
    xml_.writeEmptyElement(QString::fromLatin1(name));
    // Asking for the id here is what enrols the file in the files section.
    xml_.writeAttribute(QStringLiteral("file"), files_.Id(file));
  }

  void LangTexts(const char *list, const char *entry, const TULDLangTexts &texts) {
    // An empty text set writes no wrapper element.
    if (texts.Entries().empty()) return;
    xml_.writeStartElement(QString::fromLatin1(list));
    for (const auto &[lcid, text] : texts.Entries()) {
      xml_.writeStartElement(QString::fromLatin1(entry));
      xml_.writeAttribute(QStringLiteral("lcid"), Number(lcid));
      Characters(Q(text));
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  // The luminaire's five texts grouped by LCID, in the order the LCIDs were first set.
  void LuminaireTexts(const TULDLuminaire &luminaire) {
    const std::pair<const char *, const TULDLangTexts *> kinds[] = {
        {"name", &luminaire.Names()},
        {"articleCode", &luminaire.ArticleCodes()},
        {"mountingText", &luminaire.MountingTexts()},
        {"description", &luminaire.Descriptions()},
        {"tenderText", &luminaire.TenderTexts()},
    };
    // This builds the union of LCIDs in first-seen order, scanning the kinds in array order. With
    // names set for 9 and descriptions for 5 and 9, the languages come out as 9, then 5.
    std::vector<std::int32_t> lcids;
    for (const auto &[name, texts] : kinds)
      for (const auto &[lcid, text] : texts->Entries())
        if (std::find(lcids.begin(), lcids.end(), lcid) == lcids.end()) lcids.push_back(lcid);
    if (lcids.empty()) return;
    xml_.writeStartElement(QStringLiteral("texts"));
    for (std::int32_t lcid : lcids) {
      xml_.writeStartElement(QStringLiteral("language"));
      xml_.writeAttribute(QStringLiteral("lcid"), Number(lcid));
      for (const auto &[name, texts] : kinds)
        if (texts->Has(lcid)) Text(name, texts->Get(lcid));
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  void WriteLuminaire(const TULDLuminaire &luminaire) {
    xml_.writeStartElement(QStringLiteral("luminaire"));
    xml_.writeAttribute(QStringLiteral("id"), Number(luminaire.LuminaireId()));
    // This attribute is what ReadUldCreationTime reads back, at the millisecond precision
    // UldTimeText keeps.
    xml_.writeAttribute(QStringLiteral("created"), Q(UldTimeText(luminaire.CreatedAt())));
    // The manufacturer, creation date and both flags are always written, even when they are empty
    // or zero.
    Text("manufacturer", luminaire.Manufacturer());
    Text("creationDate", luminaire.CreationDate());
    Text("luminaireFlag", Number(luminaire.LuminaireFlag()));
    Text("mountingFlags", Number(luminaire.MountingFlags()));
    if (!luminaire.Mountings().empty()) {
      xml_.writeStartElement(QStringLiteral("mountings"));
      for (const auto &[kind, value] : luminaire.Mountings()) {
        xml_.writeEmptyElement(QStringLiteral("mounting"));
        xml_.writeAttribute(QStringLiteral("kind"), Number(kind));
        xml_.writeAttribute(QStringLiteral("value"), Number(value));
      }
      xml_.writeEndElement();
    }
    LuminaireTexts(luminaire);
    // FileReference leaves the empty picture element open, so the kind attribute lands on it. The
    // outer check keeps a kind from being written when no picture element exists.
    if (luminaire.Picture()) {
      FileReference("picture", luminaire.Picture());
      xml_.writeAttribute(QStringLiteral("kind"), Number(luminaire.PictureKind()));
    }
    if (!luminaire.DataItems().empty()) {
      xml_.writeStartElement(QStringLiteral("dataItems"));
      for (const auto &item : luminaire.DataItems())
        WriteDataItem(*item);
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  void WriteDataItem(const TULDDataItem &item) {
    xml_.writeStartElement(QStringLiteral("dataItem"));
    Text("name", item.ItemName());
    LangTexts("names", "name", item.ItemNames());
    Text("flag", Number(item.ItemFlag()));
    Text("prepared", QString::number(item.Prepared() ? 1 : 0));
    FileReference("model", item.Model());
    Vector("position", item.GetPosition());
    Vector("rotation", item.GetRotation());
    Text("rotationEnabled", Number(item.RotationEnabled()));
    static const char *const kAxes[] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis) {
      const auto &range = item.RotationRange(axis);
      // An empty range writes no element, so at most three rotationRange elements appear, in x, y,
      // z order.
      if (!range) continue;
      xml_.writeEmptyElement(QStringLiteral("rotationRange"));
      xml_.writeAttribute(QStringLiteral("axis"), QString::fromLatin1(kAxes[axis]));
      xml_.writeAttribute(QStringLiteral("enabled"), QString::number(range->Enabled ? 1 : 0));
      xml_.writeAttribute(QStringLiteral("minimum"), Number(range->Minimum));
      xml_.writeAttribute(QStringLiteral("maximum"), Number(range->Maximum));
      xml_.writeAttribute(QStringLiteral("step"), Number(range->Step));
      xml_.writeAttribute(QStringLiteral("current"), Number(range->Current));
    }
    // Normal and emergency objects go to separate lists that share one element layout.
    WriteObjects("lightEmittingObjects", item.LightEmittingObjs());
    WriteObjects("emergencyObjects", item.EmergencyObjs());
    if (!item.Children().empty()) {
      xml_.writeStartElement(QStringLiteral("children"));
      for (const auto &child : item.Children())
        WriteDataItem(*child);
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  void WriteObjects(const char *list, const std::vector<std::shared_ptr<TULDLightEmittingObj>> &objects) {
    if (objects.empty()) return;
    xml_.writeStartElement(QString::fromLatin1(list));
    for (const auto &object : objects) {
      xml_.writeStartElement(QStringLiteral("lightEmittingObject"));
      Text("name", object->LeoName());
      Text("mode", Number(object->LeoMode()));
      Text("kind", Number(object->LeoKind()));
      Text("count", Number(object->LeoCount()));
      Vector("position", object->GetPosition());
      Vector("rotation", object->GetRotation());
      FileReference("photometry", object->PhotometricFile());
      WriteLamp(object->Lamp());
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  // An absent optional writes nothing. A string goes through the cleaning Text overload, any other
  // type through the Number overload matching T.
  template <class T> void Optional(const char *name, const std::optional<T> &value) {
    if (!value) return;
    if constexpr (std::is_same_v<T, std::string>)
      Text(name, *value);
    else
      Text(name, Number(*value));
  }

  void WriteLamp(const TULDLamp &lamp) {
    xml_.writeStartElement(QStringLiteral("lamp"));
    LangTexts("lampNames", "lampName", lamp.LampNames());
    LangTexts("colourNames", "colourName", lamp.ColourNames());
    Optional("technology", lamp.Technology());
    Optional("lampType", lamp.LampType());
    Optional("socket", lamp.Socket());
    Optional("colourTemperature", lamp.ColourTemperature());
    Optional("colourRendering", lamp.ColourRendering());
    Optional("lampCount", lamp.LampCount());
    Optional("power", lamp.Power());
    Optional("systemPower", lamp.SystemPower());
    Optional("flux", lamp.Flux());
    Optional("coefficient", lamp.Coefficient());
    Optional("emergencyFactor", lamp.EmergencyFactor());
    if (!lamp.SpectrumWavelengths().empty()) {
      xml_.writeStartElement(QStringLiteral("spectrum"));
      // The loop is driven by the wavelength count, and intensities are read at the same index, so
      // the intensity list must be at least as long.
      for (std::size_t i = 0; i < lamp.SpectrumWavelengths().size(); ++i) {
        xml_.writeEmptyElement(QStringLiteral("sample"));
        xml_.writeAttribute(QStringLiteral("wavelength"), Number(lamp.SpectrumWavelengths()[i]));
        xml_.writeAttribute(QStringLiteral("intensity"), Number(lamp.SpectrumIntensities()[i]));
      }
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  void WriteFiles() {
    if (files_.Order().empty()) return;
    xml_.writeStartElement(QStringLiteral("files"));
    int index = 0;
    for (const TULDFileRef &file : files_.Order()) {
      xml_.writeStartElement(QStringLiteral("file"));
      // The ids are recounted in the same order TFileIds assigned them, so the id fN here matches
      // every reference fN above.
      xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("f%1").arg(++index));
      xml_.writeAttribute(QStringLiteral("name"), Q(file->Name));
      // The size is the raw byte count before base64 encoding.
      xml_.writeAttribute(QStringLiteral("size"), QString::number(file->Bytes.size()));
      xml_.writeAttribute(QStringLiteral("sha256"), Q(file->Sha256));
      const QByteArray bytes(file->Bytes.data(), static_cast<qsizetype>(file->Bytes.size()));
      // Base64 output is ASCII, so fromLatin1 converts it exactly and it needs no escaping.
      xml_.writeCharacters(QString::fromLatin1(bytes.toBase64()));
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  QXmlStreamWriter xml_;
  TFileIds files_;
};

} // namespace

// The whole document is built in memory, and a QXmlStreamWriter writing to a QByteArray emits
// UTF-8.
std::string WriteUldDocument(const TULDLuminaire &luminaire) {
  QByteArray out;
  TULDDocumentWriter writer(out);
  writer.Write(luminaire);
  return out.toStdString();
}

std::string UldTimeText(std::chrono::system_clock::time_point moment) {
  // duration_cast truncates to whole milliseconds, so a moment read back equals only the truncated
  // value, not the original clock reading.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
  // With Qt::UTC the text ends in Z, and ISODateWithMs keeps the three millisecond digits that the
  // reader parses.
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::optional<std::chrono::system_clock::time_point> ReadUldCreationTime(std::string_view document) {
  QXmlStreamReader xml(QByteArray(document.data(), static_cast<qsizetype>(document.size())));
  bool root = true;
  while (!xml.atEnd()) {
    // Only start elements matter; the declaration, whitespace and text between elements are
    // skipped.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (root) {
      // The first element must be uld with our format name. The version attribute is not checked.
      if (xml.name() != QLatin1String("uld") ||
          xml.attributes().value(QLatin1String("format")) != QLatin1String(kUldFormat))
        return std::nullopt;
      root = false;
      continue;
    }
    // The luminaire must be the root's first child element, as WriteLuminaire writes it; any other
    // element there gives nullopt.
    if (xml.name() != QLatin1String("luminaire")) return std::nullopt;
    const QDateTime moment =
        QDateTime::fromString(xml.attributes().value(QLatin1String("created")).toString(), Qt::ISODateWithMs);
    // A missing or malformed created attribute parses to an invalid QDateTime.
    if (!moment.isValid()) return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
  }
  // Reached when the document ends before any luminaire element.
  return std::nullopt;
}

} // namespace fendrel::platform::dialux
