// ANGLE: a global angle that turns the elements it acts on.
#include "config/AggregateTables.h"
#include "config/ElementTransforms.h"
#include "config/LdsDescriptors.h"
#include "config/ModelOperations.h"
#include "graphics/geometry/WordParsers.h"
#include "platform/TextCodec.h"

namespace fendrel::config {

namespace {

// Keyword that DescriptorError puts on every message from this file, so the log shows the error
// came from an ANGLE descriptor.
constexpr std::string_view kAngle = "ANGLE";

// Logs the message under ANGLE and returns false, so a caller can write return Fail(...) and
// abandon the descriptor in one step.
bool Fail(TLdsReader &reader, std::string_view message) {
  reader.DescriptorError(kAngle, message);
  return false;
}

// ACTON element axis factor [cx cy cz]
bool ParseActOn(TLdsReader &reader, GlobalAngleRecord &angle, std::string rest) {
  const std::string &name = angle.name;
  if (angle.entryCount > kAngleEntries)
    return Fail(reader, "Numero di Acton dell'angolo " + name + " maggiore di " + std::to_string(kAngleEntries));
  std::string element;
  geometry::TakeWord(element, rest, true);
  if (element.empty()) return Fail(reader, "Simbolo su cui agisce l'angolo " + name + " mal specificato!");
  // Names are cut to 20 characters, the same cut INSERT applies to its NAME, so a longer symbol is
  // looked up by its first 20 characters.
  element = platform::Utf8Left(element, 20);
  // A result below 1 is treated as an undefined symbol, so the element must already have been
  // read.
  const int e = FindElement(element);
  if (e < 1) return Fail(reader, "L'angolo " + name + " agisce su un simbolo non definito (" + element + ")");
  std::string axisWord;
  geometry::TakeWord(axisWord, rest, true);
  if (axisWord.empty()) return Fail(reader, name + ": asse di rotazione dell'ACTON non specificato!");
  RotationRecord rotation;
  // Only the first character of the axis word counts, so any word starting with X, Y or Z is
  // accepted.
  switch (axisWord.front()) {
  case 'X': rotation.axis = 0; break;
  case 'Y': rotation.axis = 1; break;
  case 'Z': rotation.axis = 2; break;
  default: return Fail(reader, name + ": asse di rotazione dell'ACTON mal specificato!");
  }
  double factor = 0;
  if (!geometry::TakeDouble(rest, factor))
    return Fail(reader, "Fattore moltiplicativo dell'angolo " + name + " errato o mancante!");
  // The centre is optional. If one or two numbers are present, TakeVector keeps what it read, so
  // the centre is reset to zero instead of being left half-filled.
  if (!lds::TakeVector(rest, rotation.centre.x, rotation.centre.y, rotation.centre.z)) rotation.centre = TVector3{};
  // The slot is filled before entryCount is raised. A failure earlier in the line therefore leaves
  // the count unchanged.
  const auto k = static_cast<std::size_t>(angle.entryCount - 1);
  angle.elements[k] = e;
  angle.rotations[k] = rotation;
  angle.factors[k] = factor;
  ++angle.entryCount;
  return true;
}

} // namespace

// The record at index angleCount is filled but only becomes part of the table when the count is
// raised at the end. After any failure, the next ANGLE descriptor clears and reuses the same slot.
bool ParseAngleDescriptor(TLdsReader &reader) {
  TAggregateTables &t = Aggregate();
  if (t.counts.angleCount > kMaxAngles)
    return Fail(reader, "Numero di angoli globali dell'aggregato maggiore di " + std::to_string(kMaxAngles));
  const int number = t.counts.angleCount;
  GlobalAngleRecord &angle = t.Angle(number);
  // After clearing, entryCount 1 means no ACTON has been read yet, and -1 means there is no
  // description text id.
  ClearRecord(angle);
  angle.entryCount = 1;
  angle.descriptionTextId = -1;

  // DEFAULT and RANGE may appear in either order. Whichever comes second checks the default
  // against the range.
  bool nameGiven = false, defaultGiven = false, rangeGiven = false;
  std::string specifier, rest;
  while (lds::NextSpecifier(reader, specifier, rest)) {
    if (specifier == "END") break;
    const std::string text = lds::TextOf(rest);
    // name is a reference into the record, so each message shows the name read so far. It is empty
    // if NAME has not yet appeared.
    const std::string &name = angle.name;
    const std::string outOfRange = "Valore di default dell'angolo " + name + " fuori del range";
    // The reader's classification of the specifier is tested before any keyword, so description,
    // query and skipped specifiers never reach the comparisons below.
    const TLdsTextKey key = reader.TextKey(specifier);
    if (key == TLdsTextKey::Description) {
      AssignText(angle.description, text, 30);
    } else if (key == TLdsTextKey::Query) {
      AssignText(angle.query, text, 26);
    } else if (key == TLdsTextKey::Skipped) {
    } else if (specifier == "NAME") {
      if (text.empty()) return Fail(reader, "Nome dell'angolo globale mal specificato!");
      AssignText(angle.name, text, 20);
      nameGiven = true;
    } else if (specifier == "TDESCRIPTION") {
      if (!geometry::TakeInteger(rest, angle.descriptionTextId)) {
        // If the number is bad, the id is reset to -1 before the error, so the record keeps its
        // "no text" value.
        angle.descriptionTextId = -1;
        return Fail(reader, "Puntatore alla descrizione dell'angolo " + name + " mal specificato!");
      }
    } else if (specifier == "DEFAULT") {
      if (!geometry::TakeDouble(rest, angle.defaultValue))
        return Fail(reader, "Valore di default dell'angolo " + name + " mal specificato!");
      defaultGiven = true;
      // The range is inclusive. For example, RANGE 0 90 with DEFAULT 90 passes, but DEFAULT 95
      // fails.
      if (rangeGiven && (angle.defaultValue < angle.rangeMin || angle.defaultValue > angle.rangeMax))
        return Fail(reader, outOfRange);
    } else if (specifier == "RANGE") {
      if (!geometry::TakeDouble(rest, angle.rangeMin) || !geometry::TakeDouble(rest, angle.rangeMax))
        return Fail(reader, "Range di valori dell'angolo " + name + " mal specificato!");
      if (angle.rangeMin > angle.rangeMax)
        return Fail(reader, "Range di valori dell'angolo " + name + ": minimo supera massimo!");
      double outMin = 0, outMax = 0;
      // The output range needs both numbers; otherwise it copies the input range. RANGE 0 90 -1 1
      // maps to -1..1, while RANGE 0 90 5 has only one extra number and gives 0..90.
      const bool outputGiven = geometry::TakeDouble(rest, outMin) && geometry::TakeDouble(rest, outMax);
      angle.outputMin = outputGiven ? outMin : angle.rangeMin;
      angle.outputMax = outputGiven ? outMax : angle.rangeMax;
      rangeGiven = true;
      if (defaultGiven && (angle.defaultValue < angle.rangeMin || angle.defaultValue > angle.rangeMax))
        return Fail(reader, outOfRange);
    } else if (specifier == "TYPE") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      // AZIMUT, ELEVAZIONE and GENERICO are stored as type codes 1, 2 and 3.
      if (word == "AZIMUT") angle.type = 1;
      else if (word == "ELEVAZIONE") angle.type = 2;
      else if (word == "GENERICO") angle.type = 3;
      else return Fail(reader, "Tipo dell'angolo mal specificato!");
    } else if (specifier == "ACTON") {
      if (!ParseActOn(reader, angle, rest)) return false;
    } else {
      // Any other specifier ends the whole descriptor with an error.
      return lds::UnknownSpecifier(reader, kAngle, specifier);
    }
  }
  // A missing name stops at once. After that, every other missing part is logged before returning,
  // so one pass reports them all.
  if (!nameGiven) return Fail(reader, "Definizione di un angolo globale senza nome!");
  bool complete = true;
  if (!defaultGiven) {
    reader.DescriptorError(kAngle, "Valore di default dell'angolo " + angle.name + " non specificato!");
    complete = false;
  }
  if (!rangeGiven) {
    reader.DescriptorError(kAngle, "Range di valori dell'angolo " + angle.name + " non specificato!");
    complete = false;
  }
  // entryCount below 2 means no ACTON line was stored.
  if (angle.entryCount < 2) {
    reader.DescriptorError(kAngle, "L'angolo " + angle.name + " non agisce su nessun insert!");
    complete = false;
  }
  if (!complete) return false;
  // The angle is not counted yet, so this leaves it as it is; the compiler's ResetAngles
  // applies the defaults once the names are resolved.
  SetAngleValue(number, angle.defaultValue);
  // The slot only enters the table here, after every check has passed.
  ++t.counts.angleCount;
  return true;
}

} // namespace fendrel::config
