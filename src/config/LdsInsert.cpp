// INSERT: an element of the composition, its conditions and its simple solids.
#include "config/AggregateTables.h"
#include "config/LdsDescriptors.h"
#include "config/ModelOperations.h"
#include "core/TextHelpers.h"
#include "graphics/geometry/WordParsers.h"
#include "platform/TextCodec.h"

namespace fendrel::config {

namespace {

// Keyword used to tag every error logged by this file.
constexpr std::string_view kInsert = "INSERT";

bool Fail(TLdsReader &reader, std::string_view message) {
  reader.DescriptorError(kInsert, message);
  return false;
}

// Only the first letter decides the axis. False covers both a missing word and a bad one; given
// tells the two cases apart.
bool TakeAxis(std::string &rest, std::uint8_t &axis, bool &given) {
  std::string word;
  geometry::TakeWord(word, rest, true);
  given = !word.empty();
  if (!given) return false;
  switch (word.front()) {
  case 'X': axis = 0; return true;
  case 'Y': axis = 1; return true;
  case 'Z': axis = 2; return true;
  default: return false;
  }
}

// The centre of a rotation: zero unless all three numbers are there.
TVector3 TakeCentre(std::string &rest) {
  TVector3 centre;
  if (!lds::TakeVector(rest, centre.x, centre.y, centre.z)) centre = TVector3{};
  return centre;
}

// ONLYIF attribute values | ONLYIF OR|AND n, then n lines "attribute values".
bool ParseCondition(TLdsReader &reader, ElementRecord &element, const std::string &text) {
  const std::string &name = element.name;
  InsertConditionRecord condition;
  // A slot attribute of -1 marks a slot with no condition.
  for (InsertConditionSlot &slot : condition.conditionSlots)
    slot.attribute = -1;
  std::string rest = text, word;
  geometry::TakeWord(word, rest, true);
  int n = 0;
  std::uint8_t combination = 1;
  if (word == "OR" || word == "AND") {
    combination = word == "AND" ? 1 : 0;
    long long count = 0;
    if (!lds::TakeCount(rest, count)) return Fail(reader, "Numero di condizioni non presente dopo lo specificatore ONLYIF!");
    if (count < 1) return Fail(reader, "Numero di condizioni inferiore a 1!");
    if (count > kConditionSlots) return Fail(reader, "Numero di condizioni superiore al massimo consentito");
    n = static_cast<int>(count);
    for (int k = 0; k < n; ++k) {
      if (!reader.NextLine())
        return Fail(reader, "Numero di condizioni inferiore a quanto dichiarato per l'inserimento " + name);
      std::string line = reader.currentLine, code;
      geometry::TakeWord(code, line, true);
      if (code.empty()) return Fail(reader, "Attributo mancante nella sezione ONLYIF dell'inserimento " + name);
      const int a = FindAttribute(code);
      if (a < 1) return Fail(reader, "Attributo non esistente nella sezione ONLYIF dell'inserimento " + name);
      const std::string values = lds::JoinWords(line);
      if (values.empty())
        return Fail(reader, "Valori dell'attributo mancanti nella sezione ONLYIF dell'inserimento " + name);
      condition.conditionSlots[static_cast<std::size_t>(k)].attribute = a;
      AssignText(condition.conditionSlots[static_cast<std::size_t>(k)].values, values, 250);
    }
  } else {
    // An empty word yields 0 and is rejected without a lookup.
    const int a = word.empty() ? 0 : FindAttribute(word);
    if (a < 1) return Fail(reader, "Nome dell'attributo condizionante per il simbolo " + name + " mal specificato!");
    const std::string values = core::TrimText(rest);
    if (values.empty()) return Fail(reader, "Valori condizionanti per il simbolo " + name + " mal specificati!");
    n = 1;
    condition.conditionSlots[0].attribute = a;
    AssignText(condition.conditionSlots[0].values, values, 250);
  }
  element.conditionCount = n;
  element.conditionAnd = combination;

  // Elements whose first n slots are equal share one condition record.
  TAggregateTables &t = Aggregate();
  // Condition records are searched from index 1 upward. An existing record is reused when its
  // first n slots have the same attributes and value texts. This lets AND and OR elements share
  // one record.
  for (int c = 1; c < t.counts.conditionCount; ++c) {
    const InsertConditionRecord &existing = t.Condition(c);
    bool same = true;
    for (int k = 0; k < n && same; ++k)
      same = existing.conditionSlots[static_cast<std::size_t>(k)].attribute == condition.conditionSlots[static_cast<std::size_t>(k)].attribute &&
             existing.conditionSlots[static_cast<std::size_t>(k)].values == condition.conditionSlots[static_cast<std::size_t>(k)].values;
    if (same) {
      element.condition = c;
      return true;
    }
  }
  // A new record is appended only when no existing record matches.
  if (t.counts.conditionCount > kMaxConditions)
    return Fail(reader, "Errore acquisizione valori condizionanti per il simbolo " + name + " mal specificati!");
  t.Condition(t.counts.conditionCount) = condition;
  element.condition = t.counts.conditionCount;
  ++t.counts.conditionCount;
  return true;
}

// DRAWING kind face p1 p2 p3 [o1 o2 o3 [r1 r2 r3]]
bool ParseDrawing(TLdsReader &reader, ElementRecord &element, std::string rest) {
  std::string word;
  geometry::TakeWord(word, rest, true);
  DrawingSolid solid;
  if (word == "PARALL") solid.kind = 1;
  else if (word == "SPHERE") solid.kind = 2;
  else if (word == "CYLINDER") solid.kind = 3;
  else return true; // other kinds draw nothing

  if (!geometry::TakeInteger(rest, solid.face) || !geometry::TakeInteger(rest, solid.extents[0]) ||
      !geometry::TakeInteger(rest, solid.extents[1]) || !geometry::TakeInteger(rest, solid.extents[2]))
    return Fail(reader, "Estensioni del disegno non valide");
  if (!core::TrimText(rest).empty()) {
    if (!geometry::TakeInteger(rest, solid.offsets[0]) || !geometry::TakeInteger(rest, solid.offsets[1]) ||
        !geometry::TakeInteger(rest, solid.offsets[2]))
      return Fail(reader, "Offset del disegno non valido");
    if (!core::TrimText(rest).empty()) {
      if (!geometry::TakeInteger(rest, solid.rotations[0]) || !geometry::TakeInteger(rest, solid.rotations[1]) ||
          !geometry::TakeInteger(rest, solid.rotations[2]))
        return Fail(reader, "Rotazioni del disegno non valide");
    }
  }

  TAggregateTables &t = Aggregate();
  AggregateHeader &header = t.Header();
  // On the element's first DRAWING, drawingCount is raised before it is used as the index. Drawing
  // indexes therefore start at 1, and 0 means the element has no drawing. Later DRAWING lines add
  // solids to that same record.
  if (element.drawing == 0) {
    if (header.drawingCount >= kMaxDrawings)
      return Fail(reader, "Numero elementi di disegno eccede il massimo = " + std::to_string(kMaxDrawings));
    ++header.drawingCount;
    element.drawing = header.drawingCount;
    ClearRecord(t.Drawing(element.drawing));
  }
  DrawingRecord &drawing = t.Drawing(element.drawing);
  if (drawing.solidCount >= kDrawingSolids)
    return Fail(reader, "Numero di disegni per insert eccede il massimo =" + std::to_string(kDrawingSolids));
  drawing.solids[static_cast<std::size_t>(drawing.solidCount)] = solid;
  ++drawing.solidCount;
  return true;
}

} // namespace

// The record at index elementCount enters the table only when the count is raised at the end.
// Scale defaults to 1,1,1 and quantity to 1. rotationCount starts at 1, so it is always one more
// than the rotations stored.
bool ParseInsertDescriptor(TLdsReader &reader) {
  TAggregateTables &t = Aggregate();
  if (t.counts.elementCount > kMaxElements)
    return Fail(reader, "Numero di simboli inseriti nell'aggregato maggiore di " + std::to_string(kMaxElements));
  ElementRecord &element = t.Element(t.counts.elementCount);
  ClearRecord(element);
  element.scale = TVector3{1, 1, 1};
  element.rotationCount = 1;
  element.descriptionTextId = -1;
  element.quantity = 1.0;

  bool nameGiven = false, fileGiven = false, positionGiven = false;
  std::string specifier, rest;
  while (lds::NextSpecifier(reader, specifier, rest)) {
    if (specifier == "END") break;
    const std::string text = lds::TextOf(rest);
    const std::string &name = element.name;
    const TLdsTextKey key = reader.TextKey(specifier);
    if (key == TLdsTextKey::Description) {
      AssignText(element.description, text, 76);
    } else if (key != TLdsTextKey::None) {
    } else if (specifier == "NAME") {
      if (text.empty()) return Fail(reader, "Nome del simbolo da inserire mal specificato!");
      AssignText(element.name, text, 20);
      nameGiven = true;
    } else if (specifier == "TDESCRIPTION") {
      if (!geometry::TakeInteger(rest, element.descriptionTextId)) {
        element.descriptionTextId = -1;
        return Fail(reader, "Puntatore alla descrizione per il simbolo " + name + " mal specificato!");
      }
    } else if (specifier == "FILE") {
      // A FILE longer than 25 characters is rejected rather than cut.
      if (text.empty() || platform::Utf8Length(text) > 25)
        return Fail(reader, "Nome del file DXF per il simbolo " + name + " mal specificato!");
      AssignText(element.file, text, 25);
      fileGiven = true;
    } else if (specifier == "POSITION") {
      if (!lds::TakeVector(rest, element.position.x, element.position.y, element.position.z))
        return Fail(reader, "Posizione del simbolo " + name + " mal specificata!");
      positionGiven = true;
    } else if (specifier == "SCALE") {
      if (!lds::TakeVector(rest, element.scale.x, element.scale.y, element.scale.z))
        return Fail(reader, "Fattori di scala del simbolo " + name + " mal specificati!");
    } else if (specifier == "DRAWING") {
      if (!ParseDrawing(reader, element, rest)) return false;
    } else if (specifier == "ROTATION") {
      // Rotations are accepted until rotationCount passes kElementRotations. Each new rotation
      // goes in slot rotationCount-1.
      if (element.rotationCount > kElementRotations)
        return Fail(reader, "Numero di rotazioni del simbolo " + name + " maggiore di " +
                                std::to_string(kElementRotations));
      RotationRecord rotation;
      if (!geometry::TakeDouble(rest, rotation.angle))
        return Fail(reader, "Angolo di rotazione del simbolo " + name + " mal specificato!");
      bool given = false;
      if (!TakeAxis(rest, rotation.axis, given))
        return Fail(reader, "Asse di rotazione del simbolo " + name + " mal specificato!");
      // The centre is optional and becomes zero unless all three numbers are present.
      rotation.centre = TakeCentre(rest);
      element.rotations[static_cast<std::size_t>(element.rotationCount - 1)] = rotation;
      ++element.rotationCount;
    } else if (specifier == "FLAGS") {
      if (!geometry::TakeInteger(rest, element.flags)) {
        element.flags = 0;
        return Fail(reader, "Flags non validi");
      }
    } else if (specifier == "LEVEL") {
      if (!geometry::TakeByte(rest, element.level)) {
        element.level = 0;
        return Fail(reader, "Livello non valido");
      }
    } else if (specifier == "ONLYIF") {
      if (!ParseCondition(reader, element, text)) return false;
    } else if (specifier == "COLOR") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      if (word.empty()) return Fail(reader, "Nome dell'attributo di colore per il simbolo " + name + " mal specificato!");
      AssignText(element.color, word, 20);
    } else if (specifier == "TYPE") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      // LISTINO is the only type accepted.
      if (word != "LISTINO") return Fail(reader, "Tipo inserimento non valido per " + name);
      element.listino = 1;
    } else {
      return lds::UnknownSpecifier(reader, kInsert, specifier);
    }
  }
  // As with ANGLE, a missing name stops at once. A missing file and a missing position are both
  // logged before failing.
  if (!nameGiven) return Fail(reader, "Inserimento di un simbolo senza nome!");
  bool complete = true;
  if (!fileGiven) {
    reader.DescriptorError(kInsert, "File DXF del simbolo " + element.name + " non specificato!");
    complete = false;
  }
  if (!positionGiven) {
    reader.DescriptorError(kInsert, "Posizione del simbolo " + element.name + " non specificata!");
    complete = false;
  }
  if (!complete) return false;
  // The element enters the table only here.
  ++t.counts.elementCount;
  return true;
}

} // namespace fendrel::config
