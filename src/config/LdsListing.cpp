/*
 * Builds the human-readable listing of the aggregate tables held by Aggregate(), one string per
 * line, in a fixed order: header and counts, sources, photometries with their value tuples,
 * attributes, constraint blocks, element inserts with rotations, conditions and drawing solids,
 * then conditions and global angles. Tables are 1-based, and each count in AggregateCounts is the
 * next free index, so a table holds count - 1 records and most loops run from 1 to below the
 * count. The anonymous helpers format points, flags, dates, attribute kinds and axes, and
 * AggregateListing only reads the tables. Before it follows an index from one record into another
 * table, it checks that index against the table's count or the record's own value count, and
 * prints a number or placeholder text when the check fails.
 */
#include "config/LdsListing.h"

#include "config/AggregateTables.h"
#include "core/FormatFloat.h"
#include "platform/RegionalSettings.h"

#include <fmt/format.h>

namespace fendrel::config {

namespace {

// Three fixed-point fields of the given width with two decimals and nothing between them, so (1,
// 2.5, -3) at width 10 gives "      1.00      2.50     -3.00"; a value wider than the field
// overflows it and runs into the next.
std::string Point(const TVector3 &v, int width = 10) {
  return fmt::format("{:{}.2f}{:{}.2f}{:{}.2f}", v.x, width, v.y, width, v.z, width);
}

// Any nonzero byte prints as TRUE.
std::string Flag(std::uint8_t v) { return v ? "TRUE" : "FALSE"; }

// Shifts the day count so it counts from 1 March of year 0: 25569 moves the 1899 base to 1970, and
// 719468 moves 1970 to that March. It then splits the count into 400-year eras of 146097 days and
// counts months from March, so the leap day falls at the end of the year. For 25569 the steps give
// z = 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, so day 1, month 1 and year 1969 + 1,
// which is "01/01/1970". The cast drops any fraction of a day.
std::string DateText(double date) {
  // Days since 30 December 1899 back to a calendar date (dd/mm/yyyy).
  long long z = static_cast<long long>(date) - 25569 + 719468;
  // Floor division for negative z, so days before March of year 0 fall in era -1 rather than era
  // 0.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y0 = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March: 0 to 9 are March to December, and 10 and 11 are January and
  // February of the following year, which the year term below adds.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return fmt::format("{:02}/{:02}/{:04}", d, m, y0 + (m <= 2 ? 1 : 0));
}

// Names the attribute kind. A listino kind also shows its mode (1 single element, 2 autoinsert,
// anything else an error text), a misura kind shows its range, and an unknown kind shows its
// number.
std::string KindText(const AttributeRecord &a) {
  switch (a.kind) {
  case akNormal: return "normale";
  case akListino:
    return std::string("listino ") +
           (a.listinoMode == 1 ? "singolo elemento" : a.listinoMode == 2 ? "autoinsert" : "errore !!");
  case akSorgente: return "sorgente";
  case akColore: return "colore";
  case akStruttura: return "struttura";
  case akMisura: {
    // Only the misura range is given the regional decimal separator; the other FormatFloat calls
    // in the listing pass no separator.
    const std::string &sep = platform::CurrentRegionalSettings().decimalSeparator;
    return "misura Min=" + core::FormatFloat("#0.#", a.minValue, sep) +
           " Max=" + core::FormatFloat("#0.#", a.maxValue, sep);
  }
  case akGroupStart: return "gerarchia start";
  case akGroupEnd: return "gerarchia end";
  case akTesto: return "testo";
  default: return std::to_string(a.kind);
  }
}

// Any axis value above 2 prints as "?".
const char *AxisName(std::uint8_t axis) { return axis == 0 ? "X" : axis == 1 ? "Y" : axis == 2 ? "Z" : "?"; }

} // namespace

// ldsPath only appears in the heading; the content comes from the global tables, so they must
// already hold the compiled description.
std::vector<std::string> AggregateListing(const std::string &ldsPath) {
  TAggregateTables &t = Aggregate();
  const AggregateCounts &n = t.counts;
  const AggregateHeader &h = t.Header();
  std::vector<std::string> out;
  // Each line is moved into out, so the lines come back in the order they are added.
  const auto add = [&out](std::string line) { out.push_back(std::move(line)); };

  add("");
  add("");
  add("Risultati della lettura del file " + ldsPath + ":");
  add("");
  add("Nome aggregato          : " + h.name);
  add("Descrizione aggregato   : " + h.description);
  add("Puntatore alla descri   : " + std::to_string(h.descriptionTextId));
  add("Data aggregato          : " + DateText(h.date));
  add("Centro di riferimento   : " + Point(h.centre));
  add(fmt::format("Numero disegni          : {:10}", h.drawingCount));
  // The counts are next-free indexes starting at 1, so an attributeCount of 4 lists 3 attributes.
  add(fmt::format("Numero attributi        : {:10}", n.attributeCount - 1));
  add(fmt::format("Numero sorgenti         : {:10}", n.sourceCount - 1));
  add(fmt::format("Numero ganci            : {:10}", n.hookCount - 1));
  add(fmt::format("Numero angoli           : {:10}", n.angleCount - 1));
  add(fmt::format("Numero fotometriche     : {:10}", n.photometryCount - 1));
  // Any compositionType other than 1 prints as INTERNI.
  add(std::string("Tipo composizione       : ") + (h.compositionType == 1 ? "ESTERNI" : "INTERNI"));

  add("");
  add("Sorgenti:");
  for (int i = 1; i < n.sourceCount; ++i) {
    const SourceRecord &s = t.Source(i);
    add(fmt::format("{:4}   Simbolo            : {}", i, s.elementName));
    add("       Posizione          : " + Point(s.position));
    add("       Direzione Flusso   : " + Point(s.direction));
    add("       Fotometrica        : " + s.photometryName);
  }

  add("");
  add("Fotometriche:");
  for (int i = 1; i < n.photometryCount; ++i) {
    const PhotometricTupleRecord &p = t.Photometry(i);
    add(fmt::format("{:4}   Nome               : {}", i, p.name));
    add("       Descrizione        : " + p.description);
    add("       Punt descrizione   : " + std::to_string(p.descriptionTextId));
    std::string names;
    // Both the name loop and the tuple loops stop at the fixed array sizes, so a count larger than
    // the array prints only the entries actually stored.
    for (int k = 0; k < p.attributeCount && k < kPhotometryAttributes; ++k)
      names += p.attributeNames[static_cast<std::size_t>(k)] + " ";
    add("       Attributi che infl.: " + names);
    add("       Tuple di valori    : " + std::to_string(p.tupleCount));
    for (int j = 0; j < p.tupleCount && j < kPhotometryTuples; ++j) {
      const PhotometryTuple &tuple = p.tuples[static_cast<std::size_t>(j)];
      std::string line = "         ";
      for (int k = 0; k < p.attributeCount && k < kPhotometryAttributes; ++k) {
        const std::int32_t v = tuple.valueIndexes[static_cast<std::size_t>(k)];
        const int a = p.attributes[static_cast<std::size_t>(k)];
        std::string text = "Valore errato";
        // Value index 0 prints as "*" and -2 as "N_A". Any other index is looked up in the
        // attribute's run of values starting at firstValue, so index 2 with firstValue 7 prints
        // value record 8. An attribute number outside the table, or an index outside
        // 1..valueCount, leaves "Valore errato".
        if (v == 0) {
          text = "*";
        } else if (v == -2) {
          text = "N_A";
        } else if (a >= 1 && a < n.attributeCount) {
          const AttributeRecord &attribute = t.Attribute(a);
          if (v >= 1 && v <= attribute.valueCount && attribute.firstValue >= 1)
            text = t.AttributeValue(attribute.firstValue + v - 1).value;
        }
        line += text + " ";
      }
      // The tuple's file name ends its line, after one text per attribute.
      add(line + tuple.file);
    }
  }

  add("");
  add("Attributi variabili:");
  for (int i = 1; i < n.attributeCount; ++i) {
    const AttributeRecord &a = t.Attribute(i);
    add(fmt::format("{:4}   Nome               : {}", i, a.code));
    add("       Descrizione        : " + a.description);
    add("       Punt descrizione   : " + std::to_string(a.descriptionTextId));
    add("       Domanda            : " + a.query);
    add("       Default            : " + a.defaultValue);
    add("       Costante           : " + Flag(a.constant));
    add("       Testuale           : " + Flag(a.textual));
    add("       Tipo               : " + KindText(a));
    // Prints the raw kind number, next to the name KindText gave above.
    add("       Tipo listino       : " + std::to_string(a.kind));
    // Only textual attributes have a position to show.
    if (a.textual) add("       Posizione Attrib   : " + Point(a.position));
    std::string values = fmt::format("       Valori attributo   : n°{}  : ", a.valueCount);
    // A firstValue below 1 lists no values even when valueCount is positive. Each value shows its
    // selectable flag in brackets, between percent signs.
    for (int k = 0; k < a.valueCount && a.firstValue >= 1; ++k) {
      const AttributeValueRecord &v = t.AttributeValue(a.firstValue + k);
      values += "%" + v.value + "(" + std::to_string(v.selectable) + ")% ";
    }
    add(values);
  }

  add("");
  add("Sezione constraints:");
  const std::string separator(40, '-');
  // Unlike the other tables, constraint blocks run from 1 up to and including blocksUsed.
  for (int b = 1; b <= n.blocksUsed; ++b) {
    const ValueConstraintBlock &block = t.ConstraintBlock(b);
    add(separator);
    add("   Numero attributo condizionato : " + std::to_string(block.attribute));
    add("   Numero valori attributo cond  : " + std::to_string(block.lastEntry));
    // Each entry repeats the block's conditioned attribute number before its own fields.
    for (int k = 0; k < block.lastEntry && k < kConstraintEntries; ++k) {
      const ValueConstraintEntry &e = block.entries[static_cast<std::size_t>(k)];
      add("----- n.Attributo condizionato ---- : " + std::to_string(block.attribute));
      add("      n.valore condizionato         : " + std::to_string(e.value));
      add("      n.Attributo condizionante     : " + std::to_string(e.conditioningAttribute));
      add("      n.valori condizionanti        : " + e.values);
    }
  }
  // A closing separator follows the last block, and it is the only separator when there are no
  // blocks.
  add(separator);

  add("");
  add("Inserimenti di simboli elementari:");
  add("Numero inserimenti: " + std::to_string(n.elementCount - 1));
  add("Numero condizioni : " + std::to_string(n.conditionCount - 1));
  for (int i = 1; i < n.elementCount; ++i) {
    const ElementRecord &e = t.Element(i);
    add(fmt::format("{:4}   Nome               : {}", i, e.name));
    add("       Descrizione        : " + e.description);
    add("       Punt descrizione   : " + std::to_string(e.descriptionTextId));
    add("       File Dxf           : " + e.file);
    add("       Posizione Insert   : " + Point(e.position));
    add("       Fattori di scala   : " + Point(e.scale));
    add("       Colore o att/colore: " + e.color);
    add(fmt::format("       Attributo colore nø: {:10}", e.colorAttribute));
    add("       Tipo listino ?     : " + Flag(e.listino));
    add("       Condizioni inserim : " + std::to_string(e.conditionCount));
    // rotationCount is treated like a next-free count, so rotationCount - 1 rotations are printed,
    // capped by the array size.
    for (int r = 0; r < e.rotationCount - 1 && r < kElementRotations; ++r) {
      const RotationRecord &rot = e.rotations[static_cast<std::size_t>(r)];
      add("       Rotazione di " + core::FormatFloat("#0.#", rot.angle) + fmt::format("  Asse {:2}", rot.axis) +
          "  Attorno al punto " + Point(rot.centre, 7));
    }
    // The condition lines appear only when the element has conditions and its condition index
    // names a stored condition. The AND/OR choice belongs to the element, and the slots come from
    // the shared condition record.
    if (e.conditionCount > 0 && e.condition >= 1 && e.condition < n.conditionCount) {
      add(std::string("       Tipo di condizione : ") + (e.conditionAnd ? "AND" : "OR"));
      const InsertConditionRecord &c = t.Condition(e.condition);
      for (int k = 0; k < e.conditionCount && k < kConditionSlots; ++k) {
        add("       Condizionato da    : " + std::to_string(c.conditionSlots[static_cast<std::size_t>(k)].attribute));
        add("       Per i valori       : " + c.conditionSlots[static_cast<std::size_t>(k)].values);
      }
    }
    // Drawing numbers run from 1 up to and including the header's drawingCount, not a next-free
    // count.
    if (e.drawing >= 1 && e.drawing <= h.drawingCount) {
      const DrawingRecord &d = t.Drawing(e.drawing);
      for (int s = 0; s < d.solidCount && s < kDrawingSolids; ++s) {
        const DrawingSolid &solid = d.solids[static_cast<std::size_t>(s)];
        add(fmt::format("       Disegno {} di {}", s + 1, d.solidCount));
        add(fmt::format("         Tipo       {}", solid.kind));
        add(fmt::format("         Faccia ill {}", solid.face));
        add(fmt::format("         Params     {} {} {}", solid.extents[0], solid.extents[1], solid.extents[2]));
        add(fmt::format("         Offset     {} {} {}", solid.offsets[0], solid.offsets[1], solid.offsets[2]));
        add(fmt::format("         Rotazioni  {} {} {}", solid.rotations[0], solid.rotations[1], solid.rotations[2]));
      }
    }
  }

  add("");
  add("Definizione di angoli globali:");
  // Every stored condition is listed here again, showing only the slots whose attribute number is
  // 1 or more.
  for (int c = 1; c < n.conditionCount; ++c) {
    const InsertConditionRecord &condition = t.Condition(c);
    add("       Condizione " + std::to_string(c));
    for (int k = 0; k < kConditionSlots; ++k) {
      const InsertConditionSlot &slot = condition.conditionSlots[static_cast<std::size_t>(k)];
      if (slot.attribute < 1) continue;
      add(fmt::format("      j,NAttributo,Valore  {},{},{} %", k + 1, slot.attribute, slot.values));
    }
  }
  for (int i = 1; i < n.angleCount; ++i) {
    const GlobalAngleRecord &g = t.Angle(i);
    add(fmt::format("{:4}   Nome               : {}", i, g.name));
    add("       Descrizione        : " + g.description);
    add("       Punt descrizione   : " + std::to_string(g.descriptionTextId));
    add("       Domanda            : " + g.query);
    add("       Default e Range    : " + core::FormatFloat("#0.#", g.defaultValue) + " (" +
        core::FormatFloat("#0.#", g.rangeMin) + " " + core::FormatFloat("#0.#", g.rangeMax) + ")");
    // entryCount is treated as a next-free count; an element number outside the element table
    // prints as the bare number.
    for (int k = 0; k < g.entryCount - 1 && k < kAngleEntries; ++k) {
      const int e = g.elements[static_cast<std::size_t>(k)];
      const std::string element = e >= 1 && e < n.elementCount ? t.Element(e).name : std::to_string(e);
      add("       Agisce su " + element + "  Asse " +
          AxisName(g.rotations[static_cast<std::size_t>(k)].axis) + "  Attorno al punto " +
          Point(g.rotations[static_cast<std::size_t>(k)].centre, 7));
    }
  }
  return out;
}

} // namespace fendrel::config
