/*
 * Reads a lighting product's catalogue data into plain records. ReadProductRecord finds a product
 * by code in keyed tables and copies its row and lamp slots. ReadMountingCodes and ReadLedSpectra
 * run bound SQL over the connection that Catalogue() returns, and ReadSpectralValues expands one
 * spectrum entry into wavelengths and scaled intensities. Spectra pass between those last two as
 * "id-colour-power" text, built by ReadLedSpectra and parsed back by ReadSpectralValues. Database
 * exceptions are caught and logged with the function's name, then turned into a false or empty
 * result.
 */
#include "photometry/CatalogueReaders.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/K9Table.h"
#include "db/Odbc.h"
#include "photometry/CatalogueRecords.h"
#include "photometry/ProductLampTables.h"
#include "photometry/RowColumns.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>

namespace fendrel::photometry {

namespace {

// SQL NULL reads as empty text. The numeric readers below convert whatever Get returns without a
// null check.
std::string ColumnText(db::TOdbcStatement &query, int column) {
  const db::TValue value = query.Get(column, db::ftString);
  return value.IsNull() ? std::string() : value.ToText();
}

std::int64_t ColumnInteger(db::TOdbcStatement &query, int column) {
  return query.Get(column, db::ftInteger).ToInt();
}

double ColumnFloat(db::TOdbcStatement &query, int column) { return query.Get(column, db::ftFloat).ToFloat(); }

// Copies the product row in record order; false at the first missing column.
bool CopyProductFields(db::TK9Table &table, ProductRecord &r) {
  // Entries follow the record layout, so if a column is missing, the fields after it keep the
  // defaults left by ReadProductRecord's reset. A null measurement date becomes 0.
  const TRowColumn columns[] = {
      {"Prodotto id", CopyInteger(r.ProdottoId)},
      {"Codice prodotto", [](const db::TField &) {}}, // the record keeps the code it was given
      {"Produttore", CopyInteger(r.Produttore)},
      {"Stato", CopyInteger(r.Stato)},
      {"Famiglia", CopyInteger(r.Famiglia)},
      {"Banca dati", CopyText(r.BancaDati, 10)},
      {"Versione", CopyText(r.Versione, 10)},
      {"Formato", CopyText(r.Formato, 20)},
      {"Protocollo misurazione", CopyText(r.ProtocolloMisurazione, 78)},
      {"Nome apparecchio", CopyText(r.NomeApparecchio, 78)},
      {"Numero apparecchio", CopyText(r.NumeroApparecchio, 78)},
      {"Nome file", CopyText(r.NomeFile, 8)},
      {"Codice foto", CopyInteger(r.CodiceFoto)},
      {"Fotometrica", CopyInteger(r.Fotometrica)},
      {"Data misura", [&r](const db::TField &f) { r.DataMisura = f.IsNull() ? 0 : f.AsDateTime(); }},
      {"Responsabile", CopyText(r.Responsabile, 30)},
      {"Lunghezza_diametro", CopyInteger(r.LunghezzaDiametro)},
      {"Larghezza", CopyInteger(r.Larghezza)},
      {"Altezza", CopyInteger(r.Altezza)},
      {"Lunghezza s_ emittente", CopyInteger(r.LunghezzaEmittente)},
      {"Larghezza s_ emittente", CopyInteger(r.LarghezzaEmittente)},
      {"Altezza emittente C0", CopyInteger(r.AltezzaEmittenteC0)},
      {"Altezza emittente C90", CopyInteger(r.AltezzaEmittenteC90)},
      {"Altezza emittente C180", CopyInteger(r.AltezzaEmittenteC180)},
      {"Altezza emittente C270", CopyInteger(r.AltezzaEmittenteC270)},
      {"Fattore di scala", CopyReal(r.FattoreDiScala)},
      {"Inclinazione", CopyReal(r.Inclinazione)},
      {"Lampade", CopyInteger(r.Lampade)},
  };
  return CopyRowColumns(table, columns);
}

// The product's lamp slots from its rows of the products-lamps table.
void ReadLampSlots(db::TK9Table &links, db::TK9Table &lamps, ProductRecord &r) {
  // Lampade decides how many link rows are read. It is capped at the fixed slot count with a log
  // line, and zero or negative counts read nothing.
  int slots = r.Lampade;
  if (slots > kProductLampSlots) {
    core::LogLine("ReadProductRecord: " + r.CodiceProdotto + " has " + std::to_string(slots) +
                  " lamp slots, read up to " + std::to_string(kProductLampSlots));
    slots = kProductLampSlots;
  }
  if (slots <= 0) return;
  // The links table is narrowed to this product's rows in lamp-id order, and the lamps table is
  // keyed by Id for lookup. The range is cancelled afterwards so the links table is left
  // unfiltered.
  db::Cmdb_SetIndex(links, "Prodotto id;Lampada id");
  db::Cmdb_SetRangeExact(links, {db::TValue(r.ProdottoId)});
  db::Cmdb_SetIndex(lamps, "Id");
  links.First();
  for (int i = 0; i < slots && !links.Eof(); ++i, links.Next()) {
    db::TField lampId = links.FindField("Lampada id");
    db::TField count = links.FindField("Numero lampade");
    db::TField losses = links.FindField("Perdite");
    // A missing column stops the loop. A lamp id absent from the lamps table leaves that slot's
    // lamp data at defaults, but its count and losses are still copied, with null losses read as
    // 0.
    if (!lampId || !count || !losses) break;
    const auto slot = static_cast<std::size_t>(i);
    if (db::Cmdb_FindKey(lamps, {db::TValue(lampId.AsInteger())})) CopyLampRow(lamps, r.lamps[slot]);
    r.quantities[slot].NumeroLampade = static_cast<std::int32_t>(count.AsInteger());
    r.quantities[slot].Perdite = losses.IsNull() ? 0 : losses.AsFloat();
  }
  db::Cmdb_CancelRange(links);
}

db::THdbc &Catalogue() { return db::DbConnections().BvHdbcNet; }

// The lamp-name form of the spectra query for the engine behind the catalogue: the LED's
// association code is "LR" and its id in five digits.
std::string SpectraByLampSql(db::TSqlEngine engine) {
  // The LED id is zero-padded to five digits and prefixed with LR, in each engine's string syntax.
  // For example, id 42 gives '00000'||'42', whose last five characters give LR00042.
  std::string ledCode;
  switch (engine) {
  case db::TSqlEngine::SQLite:
    ledCode = "'LR' || substr('00000' || CAST(LAMPADE_LED.[Id LED] AS TEXT), -5, 5)";
    break;
  case db::TSqlEngine::PostgreSQL:
    ledCode = "'LR' || RIGHT('00000' || CAST(LAMPADE_LED.[Id LED] AS VARCHAR(5)), 5)";
    break;
  case db::TSqlEngine::Generic:
    ledCode = "'LR' + RIGHT('00000' + CAST(LAMPADE_LED.[Id LED] AS VARCHAR(5)),5)";
    break;
  }
  // The joins run from LED to lamp, association and spectrum, filtered by lamp name. In this form,
  // Kcolore and Kpotenza come from the LED's spectrum columns rather than from the association
  // row.
  return "SELECT SPETTRO_ASSOCIAZIONE.[Codice associazione], SPETTRO.*, LAMPADE_LED.[Spettro Kcolore] as "
         "Kcolore, LAMPADE_LED.[Spettro Kpotenza] as Kpotenza FROM LAMPADE_LED INNER JOIN LAMPADE ON "
         "LAMPADE_LED.[Id Lampada] = LAMPADE.Id INNER JOIN SPETTRO_ASSOCIAZIONE ON " +
         ledCode +
         " = SPETTRO_ASSOCIAZIONE.[Codice associazione] INNER JOIN SPETTRO ON "
         "SPETTRO_ASSOCIAZIONE.Id_Spettro = SPETTRO.Id_Spettro WHERE LAMPADE.Lampada = ? "
         "ORDER BY SPETTRO.Spettro, SPETTRO_ASSOCIAZIONE.Kpotenza";
}

// This form applies when the association code is known; the colour and power factors come from the
// association row itself.
constexpr const char *kSpectraByCodeSql =
    "SELECT SPASS.[Codice associazione], SP.*, SPASS.Kcolore, SPASS.Kpotenza FROM SPETTRO_ASSOCIAZIONE SPASS "
    "INNER JOIN SPETTRO SP ON SPASS.Id_Spettro = SP.Id_Spettro WHERE SPASS.[Codice associazione] = ? "
    "ORDER BY SP.Spettro, SPASS.Kpotenza";

// One spectrum hit: its id plus the colour and power factors, read as integers.
struct TSpectrumRow {
  std::int64_t id = 0, colour = 0, power = 0;
};

// Runs one form of the spectra query; the rows in the query's order.
std::vector<TSpectrumRow> SpectrumRows(const std::string &sql, const std::string &key) {
  // If any of the three columns is missing from the result, an empty list is returned, which
  // ReadLedSpectra treats like a query that found nothing.
  db::TOdbcStatement query(Catalogue());
  query.Execute(sql, {{db::TValue(key), db::ftString}});
  const int id = query.ColumnIndex("Id_Spettro"), colour = query.ColumnIndex("Kcolore"),
            power = query.ColumnIndex("Kpotenza");
  std::vector<TSpectrumRow> rows;
  if (id < 0 || colour < 0 || power < 0) return rows;
  // Indexes are looked up by name because the query selects SP.* or SPETTRO.*, so where Id_Spettro
  // falls depends on the table. last bounds the scan.
  const int last = std::max({id, colour, power});
  while (query.Fetch()) {
    // Columns are read in increasing order.
    TSpectrumRow row;
    for (int c = 0; c <= last; ++c) {
      if (c == id)
        row.id = ColumnInteger(query, c);
      else if (c == colour)
        row.colour = ColumnInteger(query, c);
      else if (c == power)
        row.power = ColumnInteger(query, c);
    }
    rows.push_back(row);
  }
  return rows;
}

} // namespace

// Commas become dots, so both decimal separators parse: "12,5" gives 12.5. Unparsable text,
// infinity and NaN all give 0.
double StrToFloatComma(const std::string &text) {
  std::string dotted = text;
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  const double value = db::TextToFloat(dotted).value_or(0.0);
  return std::isfinite(value) ? value : 0.0;
}

// Codes of eight characters or fewer pass unchanged. For longer codes, character 8 becomes 1 when
// the text after the last dot (the whole code if there is no dot) parses as an integer, and a
// space otherwise. Dots then go in at 8 and 4, in that order, so index 8 still means the original
// position. For example, "1234567890" becomes "1234.5678.10".
std::string FormatArticleCode(const std::string &code) {
  if (code.size() <= 8) return code;
  std::string result = code;
  const std::size_t dot = code.rfind('.');
  const bool whole = db::TextToInt(code.substr(dot == std::string::npos ? 0 : dot + 1)).has_value();
  result[8] = whole ? '1' : ' ';
  result.insert(8, ".");
  result.insert(4, ".");
  return result;
}

bool ReadProductRecord(db::TK9Table *products, db::TK9Table *links, db::TK9Table *producers, bool fromNetwork,
                       ProductRecord &record, const std::string &code, db::TK9Table *lamps) {
  // The record is reset first, so a code that is not found leaves a record holding only the code,
  // cut to 40 characters.
  record = ProductRecord{};
  record.CodiceProdotto = platform::Utf8Left(code, 40);
  std::unique_ptr<db::TK9Table> ownLinks, ownLamps, ownProductData, ownProducts;
  // With no products table given, the function opens its own set and closes it before returning.
  // Tables passed in stay open, with their index and current row changed.
  if (!products) {
    if (!OpenProductLampTables(ownLinks, ownLamps, ownProductData, fromNetwork, ownProducts)) {
      CloseProductLampTables(ownLinks, ownLamps, ownProductData, ownProducts);
      return false;
    }
    products = ownProducts.get();
    links = ownLinks.get();
    producers = ownProductData.get();
    lamps = ownLamps.get();
  }
  (void)producers;
  bool found = false;
  try {
    db::Cmdb_SetIndex(*products, "Codice prodotto");
    if (db::Cmdb_FindKey(*products, {db::TValue(code)})) {
      db::TField state = products->FindField("Stato");
      // A Stato of 4 counts as not found. A missing or null Stato does not exclude the product.
      if (!(state && !state.IsNull() && state.AsInteger() == 4)) {
        found = true;
        // found is already true here, so a missing product column, or absent links or lamps
        // tables, still answers true with fewer fields filled.
        if (CopyProductFields(*products, record) && links && lamps) ReadLampSlots(*links, *lamps, record);
      }
    }
  } catch (const std::exception &e) {
    core::LogLine(std::string("ReadProductRecord: ") + e.what());
    found = false;
  }
  if (ownProducts) CloseProductLampTables(ownLinks, ownLamps, ownProductData, ownProducts);
  return found;
}

bool ReadMountingCodes(const std::string &article, std::int32_t &dialuxBits, std::int32_t &reluxCode,
                       std::vector<std::string> &descriptions) {
  // Only descriptions is cleared. The bits are OR-ed over the caller's starting value and every
  // row, while the code ends as the last row's value.
  descriptions.clear();
  bool read = false;
  try {
    db::TOdbcStatement query(Catalogue());
    query.Execute("SELECT Montaggio,DESCRIZIONE,MONT_DIALUX,MONT_RELUX FROM MONTAGGI_ARTICOLI INNER JOIN "
                  "MONTAGGI_Anag_Norda ON MONTAGGI_ARTICOLI.Montaggio = MONTAGGI_Anag_Norda.COD_MONT "
                  "WHERE MONTAGGI_ARTICOLI.Articolo = ?",
                  {{db::TValue(article), db::ftString}});
    while (query.Fetch()) {
      // Column 0 is read and its value dropped, and the remaining columns follow in increasing
      // order.
      query.Get(0, db::ftString);
      descriptions.push_back(ColumnText(query, 1));
      dialuxBits |= static_cast<std::int32_t>(ColumnInteger(query, 2));
      reluxCode = static_cast<std::int32_t>(ColumnInteger(query, 3));
      read = true;
    }
  } catch (const std::exception &e) {
    core::LogLine(std::string("ReadMountingCodes: ") + e.what());
    return false;
  }
  // The result is true only when at least one row matched. An exception answers false even after
  // rows were read.
  return read;
}

void ReadLedSpectra(const std::string &associationCode, const std::string &lampName,
                    std::vector<std::string> &spectra) {
  if (!db::CatalogHasTable(Catalogue(), "SPETTRO")) return;
  std::string code = core::TrimText(associationCode), lamp = core::TrimText(lampName);
  try {
    // At most two queries run: the association code first, then the lamp name only if the code
    // gave no rows. Each key is cleared after use, so the loop ends.
    while (!code.empty() || !lamp.empty()) {
      std::vector<TSpectrumRow> rows;
      if (!code.empty()) {
        rows = SpectrumRows(kSpectraByCodeSql, code);
        code.clear();
      } else {
        rows = SpectrumRows(SpectraByLampSql(Catalogue().Dialect().Engine()), lamp);
        lamp.clear();
      }
      if (rows.empty()) continue;
      // With several rows, a zero colour or power factor clears spectra entirely, including
      // entries passed in or already pushed. A single row instead takes 100 for a zero factor: id
      // 7, colour 0 and power 85 give "7-100-85".
      for (TSpectrumRow row : rows) {
        if (row.colour == 0 || row.power == 0) {
          if (rows.size() > 1) {
            spectra.clear();
            return;
          }
          if (row.colour == 0) row.colour = 100;
          if (row.power == 0) row.power = 100;
        }
        spectra.push_back(std::to_string(row.id) + "-" + std::to_string(row.colour) + "-" +
                          std::to_string(row.power));
      }
      return;
    }
  } catch (const std::exception &e) {
    core::LogLine(std::string("ReadLedSpectra: ") + e.what());
  }
}

void ReadSpectralValues(const std::string &entry, double lampFlux, TSpectralValues &out) {
  out = TSpectralValues{};
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The entry is split on every dash and padded or cut to three parts, so "7-100-85" gives id 7
  // and factors 1.0 and 0.85. Missing or bad parts parse as 0.
  for (;;) {
    const std::size_t dash = entry.find('-', start);
    parts.push_back(entry.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  parts.resize(3);
  const std::int64_t id = db::TextToInt(parts[0]).value_or(0);
  out.colourFactor = StrToFloatComma(parts[1]) * 0.01;
  out.powerFactor = StrToFloatComma(parts[2]) * 0.01;

  std::unique_ptr<db::TK9Table> spectrum, anag;
  try {
    // A missing table or spectrum id returns early, with only the two factors set.
    if (!db::Cmdb_OpenTable(spectrum, "NELONET", "SPETTRO", "Id_Spettro", false)) return;
    if (!db::Cmdb_FindKey(*spectrum, {db::TValue(id)})) {
      db::Cmdb_CloseTable(spectrum);
      return;
    }
    const auto field = [&](const char *name) -> std::string {
      db::TField f = spectrum->FindField(name);
      return f && !f.IsNull() ? f.AsString() : std::string();
    };
    // A chromaticity value is looked up in LED_ANAG under type COLO for its description, and the
    // raw value stands if no row matches. Without a chromaticity value, the spectrum's own
    // description is used, or failing that, its Spettro name.
    const std::string chroma = core::TrimText(field("Cromaticita"));
    if (!chroma.empty()) {
      out.description = chroma;
      if (db::Cmdb_OpenTable(anag, "NELONET", "LED_ANAG", "Tipo;Valore", false) &&
          db::Cmdb_FindKey(*anag, {db::TValue(std::string("COLO")), db::TValue(chroma)}))
        if (db::TField d = anag->FindField("Descrizione")) out.description = d.IsNull() ? "" : d.AsString();
    } else {
      const std::string description = core::TrimText(field("Descrizione"));
      out.description = description.empty() ? field("Spettro") : description;
    }
    out.ratedColourTemperature = field("CCT rated");
    out.ratedColourRendering = field("CRI rated");
    out.colourTemperature = static_cast<std::int32_t>(StrToFloatComma(field("CCT")));
    const double photopic = StrToFloatComma(field("Flusso fotopico"));
    db::Cmdb_CloseTable(anag);
    db::Cmdb_CloseTable(spectrum);
    // Fluxes below 1e-8 stop here and leave the arrays at defaults, since the scaling below
    // divides by this flux.
    if (!(photopic >= 1e-8)) {
      core::LogLine("ReadSpectralValues: spectrum " + parts[0] + " has no photopic flux");
      return;
    }
    // Every engine the catalogue runs on takes "%" for the remainder.
    const char *step = "(SPETTRO_VALORI.[Lunghezza onda] % 5) = 0";
    // The filter keeps wavelengths 380 to 780 in steps of 5, at most 81 values. With no ORDER BY,
    // rows arrive in whatever order the engine returns them.
    db::TOdbcStatement query(Catalogue());
    query.Execute(std::string("SELECT SPETTRO_VALORI.[Lunghezza onda], SPETTRO_VALORI.Intensita FROM "
                              "SPETTRO_VALORI WHERE (SPETTRO_VALORI.Id_Spettro = ?) and "
                              "(SPETTRO_VALORI.[Lunghezza onda] >= 380) and (SPETTRO_VALORI.[Lunghezza "
                              "onda] <= 780) and ") +
                      step,
                  {{db::TValue(id), db::ftInteger}});
    // Fetching stops at the array size or at the last row. For example, intensity 0.5, lamp flux
    // 1000, photopic flux 250 and colour factor 1.0 give 2.0.
    for (std::size_t i = 0; i < out.wavelengths.size() && query.Fetch(); ++i) {
      out.wavelengths[i] = static_cast<std::int32_t>(ColumnInteger(query, 0));
      out.intensities[i] = ColumnFloat(query, 1) * lampFlux / photopic * out.colourFactor;
    }
  } catch (const std::exception &e) {
    core::LogLine(std::string("ReadSpectralValues: ") + e.what());
  }
  // These closes cover the exception path; on the normal path both tables were already closed
  // above.
  db::Cmdb_CloseTable(anag);
  db::Cmdb_CloseTable(spectrum);
}

} // namespace fendrel::photometry
