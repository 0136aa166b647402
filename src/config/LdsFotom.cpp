// FOTOM: a photometry of the composition, chosen by tuples of attribute values.
#include "config/AggregateTables.h"
#include "config/LdsDescriptors.h"
#include "config/ModelOperations.h"
#include "graphics/geometry/WordParsers.h"

namespace fendrel::config {

namespace {

// Keyword used to tag every error logged by this file.
constexpr std::string_view kFotom = "FOTOM";

bool Fail(TLdsReader &reader, std::string_view message) {
  reader.DescriptorError(kFotom, message);
  return false;
}

// One tuple line: a value per influencing attribute, the file, up to three factors.
bool ParseTuple(TLdsReader &reader, PhotometricTupleRecord &photometry, PhotometryTuple &tuple) {
  const std::string &name = photometry.name;
  std::string line = reader.currentLine;
  // The tuple is reset so that nothing from an earlier use of the slot remains.
  tuple = PhotometryTuple{};
  for (int k = 0; k < photometry.attributeCount; ++k) {
    std::string word;
    geometry::TakeWord(word, line, true);
    if (word.empty()) return Fail(reader, "Codice mancante nella sezione VALUES della fotometrica " + name);
    const std::string &attributeName = photometry.attributeNames[static_cast<std::size_t>(k)];
    const int a = FindAttribute(attributeName);
    if (a < 1) return Fail(reader, "Attributo " + attributeName + " mal specificato per la fotometrica! ");
    int index = kValueAny;
    if (word != "*") {
      index = FindAttributeValueIndex(a, word);
      if (index == kValueMissing)
        return Fail(reader, "Valore errato assegnato ad una tupla nella sezione VALUES della fotometrica " + name);
    }
    tuple.valueIndexes[static_cast<std::size_t>(k)] = index;
  }
  std::string file;
  geometry::TakeWord(file, line, true);
  if (file.empty()) return Fail(reader, "Nome di file mancante nella sezione VALUES della fotometrica " + name);
  AssignText(tuple.file, file, 12);
  static constexpr double kDefaults[3] = {1.0, 0, 0};
  // Each missing coefficient falls back to 1, 0, 0 in turn. For example, a line ending in f.ies 2
  // gives 2, 0, 0.
  for (std::size_t i = 0; i < 3; ++i)
    if (!geometry::TakeDouble(line, tuple.coefficients[i])) tuple.coefficients[i] = kDefaults[i];
  return true;
}

} // namespace

// The record at index photometryCount enters the table only when the count is raised at the end.
// After a failure, the next FOTOM descriptor clears and reuses it.
bool ParseFotomDescriptor(TLdsReader &reader) {
  TAggregateTables &t = Aggregate();
  if (t.counts.photometryCount > kMaxPhotometries)
    return Fail(reader, "Numero di fotometriche dell'aggregato maggiore di " + std::to_string(kMaxPhotometries) +
                            "; Valore corrente: " + std::to_string(t.counts.photometryCount));
  PhotometricTupleRecord &photometry = t.Photometry(t.counts.photometryCount);
  ClearRecord(photometry);
  photometry.descriptionTextId = -1;

  bool nameGiven = false, defaultGiven = false, attribGiven = false, valuesGiven = false;
  std::string specifier, rest;
  while (lds::NextSpecifier(reader, specifier, rest)) {
    if (specifier == "END") break;
    const std::string text = lds::TextOf(rest);
    const std::string &name = photometry.name;
    const TLdsTextKey key = reader.TextKey(specifier);
    if (key == TLdsTextKey::Description) {
      AssignText(photometry.description, text, 76);
    } else if (key != TLdsTextKey::None) {
    } else if (specifier == "NAME") {
      if (text.empty()) return Fail(reader, "Nome della fotometrica mal specificato!");
      AssignText(photometry.name, text, 20);
      nameGiven = true;
    } else if (specifier == "TDESCRIPTION") {
      if (!geometry::TakeInteger(rest, photometry.descriptionTextId)) {
        photometry.descriptionTextId = -1;
        return Fail(reader, "Puntatore alla descrizione " + name + " mal specificato!");
      }
    } else if (specifier == "DEFAULT") {
      if (text.empty()) return Fail(reader, "Nome del file della fotometrica " + name + " mal specificato!");
      AssignText(photometry.defaultFile, text, 12);
      defaultGiven = true;
    } else if (specifier == "ATTRIB") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      if (word.empty()) return Fail(reader, "Attributo non specificato per la fotometrica!");
      // One ATTRIB line may list several names, and repeated ATTRIB lines add to the same list, up
      // to kPhotometryAttributes names.
      for (; !word.empty(); geometry::TakeWord(word, rest, true)) {
        if (photometry.attributeCount >= kPhotometryAttributes)
          return Fail(reader, "Numero di attributi eccessivo per la fotometrica " + name);
        AssignText(photometry.attributeNames[static_cast<std::size_t>(photometry.attributeCount)], word, 20);
        ++photometry.attributeCount;
      }
      attribGiven = true;
    } else if (specifier == "VALUES") {
      // ATTRIB must come first because attributeCount sets how many value words each tuple line
      // needs.
      if (!attribGiven)
        return Fail(reader, "Le tuple di codici (specificatore VALUES) devono seguire lo specificatore ATTRIB!");
      long long n = 0;
      if (!lds::TakeCount(rest, n)) return Fail(reader, "Numero di tuple non presente dopo lo specificatore VALUES!");
      if (n < 1) return Fail(reader, "Numero di tuple inferiore a 1!");
      // The count is truncated and must be between 1 and kPhotometryTuples, so every index i falls
      // inside the tuple array.
      if (n > kPhotometryTuples) return Fail(reader, "Numero di tuple superiore al massimo consentito");
      for (long long i = 0; i < n; ++i) {
        if (!reader.NextLine())
          return Fail(reader, "Numero di tuple inferiore a quanto dichiarato per la fotometrica " + name);
        if (!ParseTuple(reader, photometry, photometry.tuples[static_cast<std::size_t>(i)])) return false;
      }
      // tupleCount is set only after all n tuple lines have been parsed.
      photometry.tupleCount = static_cast<std::int32_t>(n);
      valuesGiven = true;
    } else {
      return lds::UnknownSpecifier(reader, kFotom, specifier);
    }
  }
  // A photometry is complete when it has a name plus either a default file or both ATTRIB and
  // VALUES. For example, NAME with DEFAULT alone is enough.
  if (!nameGiven || !(defaultGiven || (attribGiven && valuesGiven)))
    return Fail(reader, "Fotometrica non specificata in maniera completa");
  ++t.counts.photometryCount;
  return true;
}

} // namespace fendrel::config
