// ATTRIB: one configurable attribute with its values, its value constraints and its enabling
// rule.
#include "config/AggregateTables.h"
#include "config/LdsDescriptors.h"
#include "config/ModelOperations.h"
#include "config/ValueConstraints.h"
#include "core/TextHelpers.h"
#include "graphics/geometry/WordParsers.h"
#include "platform/TextCodec.h"

namespace fendrel::config {

namespace {

// Keyword used to tag every error logged by this file.
constexpr std::string_view kAttrib = "ATTRIB";

bool Fail(TLdsReader &reader, std::string_view message) {
  reader.DescriptorError(kAttrib, message);
  return false;
}

// Position (1-based) of text among the values of the attribute being read; 0 when none. The
// attribute is not findable yet, so its own value run is searched.
int ValuePosition(const AttributeRecord &attribute, std::string_view text) {
  // Returns 0 while the attribute has no value run yet, so DEFAULT or CONSTRAINTS read before
  // VALUES find no match.
  if (attribute.firstValue < 1) return 0;
  // The text is cut to the same length used when values are stored, so a long text can still
  // match. For example, with firstValue 10 and a match at record 11, the result is 2.
  const std::string cut = platform::Utf8Left(text, kValueTextLength);
  TAggregateTables &t = Aggregate();
  for (int k = 0; k < attribute.valueCount; ++k)
    if (t.AttributeValue(attribute.firstValue + k).value == cut) return k + 1;
  return 0;
}

// Measure and text attributes take free values, so their defaults and constraint values are not
// looked up in the value list.
bool ChecksValues(const AttributeRecord &attribute) {
  return attribute.kind != akMisura && attribute.kind != akTesto;
}

// Called from DEFAULT and from VALUES, whichever comes later, so the order of the two specifiers
// does not matter.
bool CheckDefault(TLdsReader &reader, const AttributeRecord &attribute) {
  if (ChecksValues(attribute) && ValuePosition(attribute, attribute.defaultValue) < 1)
    return Fail(reader, "Valore di default dell'attributo " + attribute.code + " non presente nei valori possibili!");
  return true;
}

// VALUES v1 v2 ... [%], continued on the next lines while a line ends with "%".
bool ParseValues(TLdsReader &reader, AttributeRecord &attribute, std::string text) {
  TAggregateTables &t = Aggregate();
  {
    // A copy of the text is probed so that an empty list is rejected without consuming any words.
    std::string probe = text, first;
    geometry::TakeWord(first, probe, false);
    if (first.empty()) return Fail(reader, "Nessun valore specificato per l'attributo");
  }
  // A trailing % is stripped and means the list continues. For example, VALUES A B % followed by a
  // line C gives three values.
  bool continued = !text.empty() && text.back() == '%';
  if (continued) text.pop_back();
  // firstValue stays -1 until the first value is stored. A second VALUES line starts a fresh run
  // and replaces the count.
  attribute.firstValue = -1;
  int count = 0;
  for (;;) {
    std::string value;
    geometry::TakeWord(value, text, false);
    if (value.empty()) {
      if (!continued) break;
      // The file ended while a continuation was pending.
      if (!reader.NextLine())
        return Fail(reader, "Presenza del carattere \"segue riga successiva\" in posizione non corretta");
      // Continuation lines are trimmed, as the first line was by TextOf, so blanks after the % do
      // not hide it.
      text = core::TrimText(reader.currentLine);
      continued = !text.empty() && text.back() == '%';
      if (continued) text.pop_back();
      continue;
    }
    // The per-attribute limit is checked before the value is added. Values stored before a failure
    // stay in the table and in valueCount.
    if (count == kMaxValuesPerAttribute)
      return Fail(reader, "N° valori supera il massimo consentito (" + std::to_string(kMaxValuesPerAttribute) +
                              ") per l'attributo " + attribute.code);
    if (t.counts.valueCount > kMaxAttributeValues)
      return Fail(reader, "N° valori attributi supera il massimo " + std::to_string(kMaxAttributeValues));
    std::uint8_t selectable = 1;
    // A leading backslash marks a value that cannot be selected, and the backslash is removed. For
    // example, \B is stored as B with selectable 0.
    if (value.front() == '\\') {
      value.erase(0, 1);
      selectable = 0;
    }
    const int index = t.counts.valueCount;
    AttributeValueRecord &record = t.AttributeValue(index);
    ClearRecord(record);
    AssignText(record.value, value, kValueTextLength);
    record.selectable = selectable;
    if (count == 0) attribute.firstValue = index;
    ++count;
    attribute.valueCount = count;
    ++t.counts.valueCount;
  }
  attribute.valueCount = count;
  return true;
}

// CONSTRAINTS n, then n lines: value attribute value1 value2 ...
bool ParseConstraints(TLdsReader &reader, AttributeRecord &attribute, int number, bool valuesGiven,
                      std::string rest) {
  const std::string &name = attribute.code;
  if (!valuesGiven) return Fail(reader, "Constraints non preceduti dai valori per l'attributo " + name);
  long long n = 0;
  if (!lds::TakeCount(rest, n))
    return Fail(reader, "Numero di constraints non presente dopo lo specificatore CONSTRAINTS!");
  if (n < 1) return Fail(reader, "Numero di constraints inferiore a 1!");
  if (n > kConstraintEntries)
    return Fail(reader, "Numero di constraints superiore al massimo consentito: " +
                            std::to_string(kConstraintEntries) + "; Valore corrente: " + std::to_string(n));
  for (long long i = 0; i < n; ++i) {
    if (!reader.NextLine())
      return Fail(reader, "Numero di constraints inferiore a quanto dichiarato per l'attributo " + name);
    // These lines come straight from NextLine, not NextSpecifier, so a blank or comment line
    // counts toward n and fails for its missing value.
    std::string line = reader.currentLine, value, conditioning, firstValue;
    geometry::TakeWord(value, line, true);
    if (value.empty()) return Fail(reader, "Valore mancante nella sezione CONSTRAINTS dell'attributo " + name);
    int valueNumber = 0;
    if (ChecksValues(attribute)) {
      valueNumber = ValuePosition(attribute, value);
      if (valueNumber < 1)
        return Fail(reader, "Valore mal specificato nella sezione CONSTRAINTS dell'attributo " + name);
    }
    geometry::TakeWord(conditioning, line, true);
    if (conditioning.empty())
      return Fail(reader, "Attributo mancante nella sezione CONSTRAINTS dell'attributo " + name);
    // The conditioning attribute must be one FindAttribute already knows; results below 1 are
    // rejected.
    const int c = FindAttribute(conditioning);
    if (c < 1) return Fail(reader, "Attributo non esistente nella sezione CONSTRAINTS dell'attributo " + name);
    geometry::TakeWord(firstValue, line, false);
    if (firstValue.empty())
      return Fail(reader, "Valori dell'attributo mancanti nei constraints dell'attributo " + name);
    const std::string others = core::TrimText(line);
    // The list is rebuilt from the first word plus the trimmed remainder, and its UTF-8 length is
    // measured before storing.
    const std::string values = others.empty() ? firstValue : firstValue + " " + others;
    // The whole stored list must fit: a longer one would lose its last values.
    if (platform::Utf8Length(values) > kConstraintListLength)
      return Fail(reader, "Stringa constraints troppo lunga per " + name);
    if (!AddValueConstraint(valueNumber, number, c, values))
      return Fail(reader, "Spazio dei CONSTRAINTS eccessivo in " + name);
  }
  // The flag is set only after all n lines have been stored.
  attribute.constraintsFlag = 1;
  return true;
}

// ONLYIF attribute values, or ONLYIF OR|AND % attribute values % attribute values ...
bool ParseOnlyIf(TLdsReader &reader, AttributeRecord &attribute, const std::string &text) {
  const std::string &name = attribute.code;
  const std::string badName = "Nome dell'attributo condizionante per l'attributo " + name + " mal specificato!";
  if (text.empty()) return Fail(reader, "Clausola ONLYIF errata per l'attributo " + name + " mal specificato!");
  if (text.find('%') != std::string::npos) {
    std::string rest = text, mode;
    geometry::TakeField(mode, rest, "%", true);
    if (mode != "OR" && mode != "AND")
      return Fail(reader, "Speficare \"AND\" opure \"OR\" nella clausola ONLYIF dell'attributo " + name);
    std::string last;
    while (!rest.empty()) {
      std::string term, code;
      geometry::TakeField(term, rest, "%", false);
      geometry::TakeWord(code, term, true);
      if (code.empty()) return Fail(reader, badName);
      last = code;
    }
    // last stays empty when nothing follows the mode, as in OR %.
    if (last.empty()) return Fail(reader, badName);
    AssignText(attribute.onlyIfAttributeName, last, 20);
    AssignText(attribute.onlyIfCondition, text, 250);
  } else {
    std::string rest = text, code;
    geometry::TakeWord(code, rest, true);
    if (code.empty()) return Fail(reader, badName);
    const std::string values = core::TrimText(rest);
    if (values.empty()) return Fail(reader, "Valori condizionanti per l'attributo " + name + " mal specificato!");
    AssignText(attribute.onlyIfAttributeName, code, 20);
    AssignText(attribute.onlyIfCondition, values, 250);
  }
  attribute.onlyIfFlag = 1;
  return true;
}

} // namespace

// Uses the same slot pattern as the other descriptors. The record at index attributeCount becomes
// part of the table only when the count is raised at the end, so a failed descriptor leaves its
// slot to be cleared and reused.
bool ParseAttribDescriptor(TLdsReader &reader) {
  TAggregateTables &t = Aggregate();
  if (t.counts.attributeCount > kMaxAttributes)
    return Fail(reader, "Numero di attributi dell'aggregato maggiore di " + std::to_string(kMaxAttributes) +
                            "; Valore corrente: " + std::to_string(t.counts.attributeCount));
  const int number = t.counts.attributeCount;
  AttributeRecord &attribute = t.Attribute(number);
  ClearRecord(attribute);
  // The attribute's number is its table index. It starts as constant and enabled; a Query text
  // later clears constant.
  attribute.number = number;
  attribute.priority = -1;
  attribute.descriptionTextId = -1;
  attribute.firstValue = -1;
  attribute.groupStart = -1;
  attribute.constant = 1;
  attribute.enabled = 1;

  bool nameGiven = false, valuesGiven = false, colorGiven = false, defaultGiven = false;
  std::string specifier, rest;
  while (lds::NextSpecifier(reader, specifier, rest)) {
    if (specifier == "END") break;
    const std::string text = lds::TextOf(rest);
    const std::string &name = attribute.code;
    const TLdsTextKey key = reader.TextKey(specifier);
    if (key == TLdsTextKey::Description) {
      AssignText(attribute.description, text, 80);
    } else if (key == TLdsTextKey::Query) {
      AssignText(attribute.query, text, 72);
      // An attribute with a query is asked for, so it is no longer treated as constant.
      attribute.constant = 0;
    } else if (key == TLdsTextKey::Skipped) {
    } else if (specifier == "NAME") {
      if (text.empty()) return Fail(reader, "Nome dell'attributo mal specificato!");
      AssignText(attribute.code, text, 20);
      nameGiven = true;
    } else if (specifier == "TYPE") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      if (word.empty()) return Fail(reader, "Tipo dell'attributo mal specificato!");
      // Every TYPE line first resets kind and listinoMode, so a later TYPE replaces an earlier
      // one. An unrecognised word leaves the kind as akNormal without an error.
      attribute.kind = akNormal;
      attribute.listinoMode = 0;
      if (word == "LISTINO") {
        attribute.kind = akListino;
        std::string mode;
        geometry::TakeWord(mode, rest, true);
        // The mode is 2 with AUTOINSERT and 1 for any other or missing second word.
        attribute.listinoMode = mode == "AUTOINSERT" ? 2 : 1;
      } else if (word == "SORGENTE") {
        attribute.kind = akSorgente;
      } else if (word == "COLORE") {
        attribute.kind = akColore;
      } else if (word == "STRUTTURA") {
        attribute.kind = akStruttura;
      } else if (word == "GERARCHIA_START") {
        attribute.kind = akGroupStart;
      } else if (word == "GERARCHIA_END") {
        attribute.kind = akGroupEnd;
      } else if (word == "TESTO") {
        attribute.kind = akTesto;
      } else if (word == "MISURA") {
        attribute.kind = akMisura;
        if (core::TrimText(rest).empty()) return Fail(reader, "Minimo e massimo assenti " + name);
        if (!geometry::TakeDouble(rest, attribute.minValue) || !geometry::TakeDouble(rest, attribute.maxValue))
          return Fail(reader, "Minimo o massimo mal specificati " + name);
      }
    } else if (specifier == "TDESCRIPTION") {
      if (!geometry::TakeInteger(rest, attribute.descriptionTextId)) {
        attribute.descriptionTextId = -1;
        return Fail(reader, "Puntatore alla descrizione dell'attributo " + name + " mal specificato!");
      }
    } else if (specifier == "COLOR") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      if (word.empty())
        return Fail(reader, "Nome dell'attributo di colore per l'attributo " + name + " mal specificato!");
      AssignText(attribute.colorAttributeName, word, 20);
      colorGiven = true;
    } else if (specifier == "DEFAULT") {
      AssignText(attribute.defaultValue, text, 255);
      // The current value starts as a copy of the default.
      AssignText(attribute.currentValue, text, 255);
      defaultGiven = true;
      if (valuesGiven && !CheckDefault(reader, attribute)) return false;
    } else if (specifier == "POSITION") {
      if (!lds::TakeVector(rest, attribute.position.x, attribute.position.y, attribute.position.z))
        return Fail(reader, "Posizione dell'attributo " + name + " mal specificata!");
      float fourth = 0;
      // The fourth number is optional; when it is absent, position4 keeps its earlier value.
      if (geometry::TakeSingle(rest, fourth)) attribute.position4 = fourth;
      attribute.textual = 1;
    } else if (specifier == "FLAGS") {
      if (!geometry::TakeInteger(rest, attribute.flags)) {
        attribute.flags = 0;
        return Fail(reader, "Flags non validi");
      }
    } else if (specifier == "PRIORITY") {
      if (!geometry::TakeInteger(rest, attribute.priority)) {
        attribute.priority = -1;
        return Fail(reader, "Priorità non valida");
      }
    } else if (specifier == "VALUES") {
      if (!ParseValues(reader, attribute, text)) return false;
      valuesGiven = true;
      if (defaultGiven && !CheckDefault(reader, attribute)) return false;
    } else if (specifier == "CONSTRAINTS") {
      if (!ParseConstraints(reader, attribute, number, valuesGiven, rest)) return false;
    } else if (specifier == "ONLYIF") {
      if (!ParseOnlyIf(reader, attribute, text)) return false;
    } else {
      return lds::UnknownSpecifier(reader, kAttrib, specifier);
    }
  }
  if (!nameGiven) return Fail(reader, "Nome dell'attributo non presente!");
  if (!valuesGiven) return Fail(reader, "Valori possibili dell'attributo non presenti!");
  // Without COLOR, the attribute names itself as its colour attribute. DEFAULT is never required.
  if (!colorGiven) AssignText(attribute.colorAttributeName, attribute.code, 20);
  ++t.counts.attributeCount;
  return true;
}

} // namespace fendrel::config
