// SYMBOL: the aggregate's header, its light sources and its hooks.
#include "config/AggregateTables.h"
#include "config/LdsDescriptors.h"
#include "graphics/geometry/WordParsers.h"
#include "platform/RegionalSettings.h"
#include "platform/TextCodec.h"

#include <cmath>

namespace fendrel::config {

namespace {

constexpr std::string_view kSymbol = "SYMBOL";

// Logs the message under SYMBOL with the current line number and returns false, so callers can
// return its result directly.
bool Fail(TLdsReader &reader, std::string_view message) {
  reader.DescriptorError(kSymbol, message);
  return false;
}

// SOURCE element x y z dx dy dz [a b c] photometry
bool ParseSourceLine(TLdsReader &reader, std::string rest) {
  TAggregateTables &t = Aggregate();
  // sourceCount is the next free index starting at 1, so slots 1 to kMaxSources can all be filled
  // before this check fails.
  if (t.counts.sourceCount > kMaxSources)
    return Fail(reader, "Numero di sorgenti dell'aggregato maggiore di " + std::to_string(kMaxSources));
  SourceRecord &source = t.Source(t.counts.sourceCount);
  // The slot is cleared as soon as a line claims it, so a failing line leaves it cleared but not
  // counted.
  ClearRecord(source);
  std::string name;
  geometry::TakeWord(name, rest, true);
  if (name.empty()) return Fail(reader, "Nome di sorgente errato o mancante!");
  AssignText(source.elementName, name, 20);

  const bool positionOk = lds::TakeVector(rest, source.position.x, source.position.y, source.position.z);
  bool directionOk = false;
  if (positionOk) {
    directionOk = lds::TakeVector(rest, source.direction.x, source.direction.y, source.direction.z);
    // A direction whose absolute components sum to less than 1e-8 gets its z set to 1.
    if (directionOk &&
        std::fabs(source.direction.x) + std::fabs(source.direction.y) + std::fabs(source.direction.z) < 1e-8)
      source.direction.z = 1;
  }
  // The second direction is tried on a copy: the next word may be the photometry already.
  std::string trial = rest;
  std::array<float, 3> second{};
  // The copy is kept only when all three floats parse. Otherwise rest is left as it was, and the
  // second direction copies the first, narrowed to float.
  if (geometry::TakeSingle(trial, second[0]) && geometry::TakeSingle(trial, second[1]) &&
      geometry::TakeSingle(trial, second[2])) {
    rest = trial;
    source.secondDirection = second;
  } else {
    source.secondDirection = {static_cast<float>(source.direction.x), static_cast<float>(source.direction.y),
                              static_cast<float>(source.direction.z)};
  }
  // This failure is reported only after the second direction has been tried, so that trial runs
  // even on a bad line.
  if (!positionOk || !directionOk)
    return Fail(reader, "Posizione Sorgente " + name + " o direzione del flusso mal specificati!");

  std::string photometry;
  geometry::TakeWord(photometry, rest, true);
  if (photometry.empty()) return Fail(reader, "Fotometrica non specificata per la sorgente " + name + "!");
  AssignText(source.photometryName, photometry, 20);
  // The count advances only after every field has been read.
  ++t.counts.sourceCount;
  return true;
}

// HOOK element x1 y1 z1 [x2 y2 z2] [ax ay az bx by bz]
bool ParseHookLine(TLdsReader &reader, std::string rest) {
  TAggregateTables &t = Aggregate();
  // Same bound as for sources: hook slots run from 1 to kMaxHooks.
  if (t.counts.hookCount > kMaxHooks)
    return Fail(reader, "Numero di ganci dell'aggregato maggiore di " + std::to_string(kMaxHooks));
  const int number = t.counts.hookCount;
  HookRecord &hook = t.Hook(number);
  ClearRecord(hook);
  hook.number = number;
  std::string name;
  geometry::TakeWord(name, rest, true);
  if (name.empty()) return Fail(reader, "Nome di gancio errato o mancante!");
  AssignText(hook.elementName, name, 20);

  if (!lds::TakeVector(rest, hook.point1.x, hook.point1.y, hook.point1.z))
    return Fail(reader, "Posizione del gancio mal specificata!");
  // If the x, y or z of the second point fails, point2 copies point1. Even then, secondX alone
  // counts as a second point for the default axes and the kind below.
  const bool secondX = geometry::TakeDouble(rest, hook.point2.x);
  const bool secondOk =
      secondX && geometry::TakeDouble(rest, hook.point2.y) && geometry::TakeDouble(rest, hook.point2.z);
  if (!secondOk) hook.point2 = hook.point1;
  const bool axesOk = lds::TakeVector(rest, hook.axisA.x, hook.axisA.y, hook.axisA.z) &&
                      lds::TakeVector(rest, hook.axisB.x, hook.axisB.y, hook.axisB.z);
  if (!axesOk) {
    // Without both axes, axisA defaults to (0, 0, 1) when a second x was read and to (1, 0, 0)
    // otherwise; axisB defaults to (0, 1, 0).
    hook.axisA = secondX ? TVector3{0, 0, 1} : TVector3{1, 0, 0};
    hook.axisB = TVector3{0, 1, 0};
  }
  const double dx = hook.point2.x - hook.point1.x, dy = hook.point2.y - hook.point1.y,
               dz = hook.point2.z - hook.point1.z;
  hook.spacing = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Kind 10 for one point, or for two points closer than 1e-8, and 20 otherwise; points (0,0,0)
  // and (0,0,5) give spacing 5 and kind 20.
  hook.kind = (!secondX || hook.spacing <= 1e-8) ? 10 : 20;
  hook.hookNumber = number;
  // Hook 3 is named ND3, kept to at most 25 characters.
  AssignText(hook.nodeName, "ND" + std::to_string(number), 25);
  hook.zeroByte = 0;
  hook.ten = 10.0;
  hook.minusOne = -1;
  ++t.counts.hookCount;
  return true;
}

} // namespace

// Reads the specifier lines of one SYMBOL block until END, or until NextSpecifier yields no more,
// filling the header, sources and hooks. It returns false at the first error, after logging it.
bool ParseSymbolDescriptor(TLdsReader &reader) {
  TAggregateTables &t = Aggregate();
  AggregateHeader &header = t.Header();
  // Only the sources of the last SYMBOL descriptor remain.
  t.counts.sourceCount = 1;
  // Every source slot up to kMaxSources drops its photometry, formula flag and run-time texts. The
  // hooks, hookCount and header fields keep whatever earlier SYMBOL blocks set.
  for (int i = 1; i <= kMaxSources; ++i) {
    SourceRecord &source = t.Source(i);
    source.photometryName.clear();
    source.formulaFlag = 0;
    for (std::string &text : source.runTimeTexts)
      text.clear();
  }

  bool nameGiven = false, dateGiven = false, visualizeGiven = false;
  std::string specifier, rest;
  while (lds::NextSpecifier(reader, specifier, rest)) {
    if (specifier == "END") break;
    // The text form of the rest is taken once for every specifier, and language keys are resolved
    // before the plain names.
    const std::string text = lds::TextOf(rest);
    const TLdsTextKey key = reader.TextKey(specifier);
    if (key == TLdsTextKey::Description) {
      AssignText(header.description, text, 80);
    } else if (key != TLdsTextKey::None) {
      // QUERY has no place in the header; other languages are skipped.
    } else if (specifier == "NAME") {
      if (text.empty()) return Fail(reader, "Nome dell'aggregato mal specificato!");
      // The 20 limit counts UTF-8 characters, not bytes.
      if (platform::Utf8Length(text) > 20) return Fail(reader, "Nome dell'aggregato troppo lungo, max 20 caratteri!");
      AssignText(header.name, text, 20);
      nameGiven = true;
    } else if (specifier == "DATE") {
      double date = 0;
      // Accepts the regional date separator or "/", and places two-digit years using
      // reader.currentYear.
      if (!ParseLdsDate(text, platform::CurrentRegionalSettings().dateSeparator, reader.currentYear, date))
        return Fail(reader, "Data dell'aggregato non valida: " + text);
      header.date = date;
      dateGiven = true;
    } else if (specifier == "TDESCRIPTION") {
      if (!geometry::TakeInteger(rest, header.descriptionTextId)) {
        // A bad pointer is stored as -1 before the failure is reported.
        header.descriptionTextId = -1;
        return Fail(reader, "Puntatore alla descrizione non corretto");
      }
    } else if (specifier == "RELUX_TRANSFORM") {
      AssignText(header.reluxTransform, text, 200);
    } else if (specifier == "RULE_BASED") {
      header.ruleBased = 1;
    } else if (specifier == "SOURCE") {
      if (!ParseSourceLine(reader, rest)) return false;
    } else if (specifier == "HOOK") {
      if (!ParseHookLine(reader, rest)) return false;
    } else if (specifier == "TYPE") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      // INTERNI is 0 and ESTERNI is 1, the value the listing prints as ESTERNI.
      if (word == "INTERNI") header.compositionType = 0;
      else if (word == "ESTERNI") header.compositionType = 1;
      else return Fail(reader, "Tipo dell'aggregato mal specificato!");
    } else if (specifier == "STOCKTYPE") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      if (word != "SPECIAL") return Fail(reader, "Tipo \"produzione\" dell'aggregato mal specificato!");
      header.stockType = 1;
    } else if (specifier == "INSPOINT_TYPE") {
      std::string word;
      geometry::TakeWord(word, rest, true);
      if (word != "GROUND") return Fail(reader, "Tipo \"punto di inserimento\" dell'aggregato mal specificato!");
      header.insPointType = 1;
    } else if (specifier == "CENTER") {
      if (!lds::TakeVector(rest, header.centre.x, header.centre.y, header.centre.z))
        return Fail(reader, "Centro di riferimento dell'aggregato mal specificato!");
    } else if (specifier == "VISUALIZE") {
      // Every element of header.visualize must read as a number, so a short list fails.
      for (double &extent : header.visualize)
        if (!geometry::TakeDouble(rest, extent))
          return Fail(reader, "Estremi di visualizzazione dell'aggregato mal specificati!");
      visualizeGiven = true;
    } else {
      // Any other specifier ends the block with the result of UnknownSpecifier.
      return lds::UnknownSpecifier(reader, kSymbol, specifier);
    }
  }
  // Missing VISUALIZE, NAME and DATE are checked in this order, so only the first missing one is
  // reported, and an END reached without them still fails.
  if (!visualizeGiven) return Fail(reader, "Estremi di visualizzazione non presenti!");
  if (!nameGiven) return Fail(reader, "Nome dell'aggregato non presente!");
  if (!dateGiven) return Fail(reader, "Data dell'aggregato non presente!");
  // Counted only for a block that has passed every check.
  ++t.counts.symbolCount;
  return true;
}

} // namespace fendrel::config
