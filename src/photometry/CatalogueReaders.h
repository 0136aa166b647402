// Readers that turn catalogue rows into packed records or plain values for the photometric
// calculation, the part list and the DIALux export: the decimal-comma number, the article
// code of the part list, the product record with its lamp slots, the mounting codes of an
// article and the LED spectra of a lamp with their spectral values. None of them shows a
// message: a missing table, row or field gives false or an empty result.
#pragma once

#include "config/CatalogueHooks.h"
#include "db/Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::photometry {

using config::LampRecord;

inline constexpr int kProductLampSlots = 20;

struct TProductLampQuantity {
  std::int32_t NumeroLampade = 0;
  double Perdite = 0;
};

// A catalogue product with its lamp slots 1..20 (index 0 is slot 1); texts keep their field
// lengths.
struct ProductRecord {
  std::int32_t ProdottoId = 0;
  std::string CodiceProdotto; // 40
  std::int32_t Produttore = 0;
  std::int32_t Stato = 0;
  std::int32_t Famiglia = 0;
  std::string BancaDati, Versione;                                       // 10 each
  std::string Formato;                                                   // 20
  std::string ProtocolloMisurazione, NomeApparecchio, NumeroApparecchio; // 78 each
  std::string NomeFile;                                                  // 8
  std::int32_t CodiceFoto = 0;
  std::int32_t Fotometrica = 0; // curve id
  db::TDateTime DataMisura = 0;
  std::string Responsabile; // 30
  std::int32_t LunghezzaDiametro = 0, Larghezza = 0, Altezza = 0;
  std::int32_t LunghezzaEmittente = 0, LarghezzaEmittente = 0;
  std::int32_t AltezzaEmittenteC0 = 0, AltezzaEmittenteC90 = 0, AltezzaEmittenteC180 = 0,
               AltezzaEmittenteC270 = 0;
  double FattoreDiScala = 0;
  double Inclinazione = 0;
  std::int32_t Lampade = 0; // lamp slots in use
  std::array<LampRecord, kProductLampSlots> lamps{};
  std::array<TProductLampQuantity, kProductLampSlots> quantities{};
};

// "1,5" and "1.5" read 1.5 whatever the regional settings; 0 for a text that is no number.
double StrToFloatComma(const std::string &text);

// The part list's article code: up to 8 characters unchanged; longer codes get character 9
// replaced by "1" when the text after the last "." is a whole number, else by a blank, and a
// "." inserted before positions 9 and 5.
std::string FormatArticleCode(const std::string &code);

// Reads the product by its exact code into record (the code field keeps the given code):
// true when found, false for a withdrawn product (Stato 4) or a missing one. Fields are
// copied in record order up to the first missing column. The lamp slots 1 .. Lampade (at
// most 20) come from the product's rows of the products-lamps table in their order: the
// lamp of the row's "Lampada id" and the row's quantity and losses. Without a products table
// the four tables of the chosen database are opened here and closed afterwards.
bool ReadProductRecord(db::TK9Table *products, db::TK9Table *links, db::TK9Table *producers, bool fromNetwork,
                       ProductRecord &record, const std::string &code, db::TK9Table *lamps);

// The mounting codes of an article on the catalogue: the descriptions, the DIALux mounting
// bits ORed and the last Relux code. True when at least one row was read.
bool ReadMountingCodes(const std::string &article, std::int32_t &dialuxBits, std::int32_t &reluxCode,
                       std::vector<std::string> &descriptions);

// The LED spectra of an association code (a product code), falling back to the lamp's LEDs
// by lamp name: entries "id-colour-power" in decimal. A colour or power of 0 reads as 100
// for a single row and empties the list when there are more.
void ReadLedSpectra(const std::string &associationCode, const std::string &lampName,
                    std::vector<std::string> &spectra);

inline constexpr int kSpectrumValues = 81; // 380 .. 780 nm in steps of 5

struct TSpectralValues {
  std::string description;
  std::string ratedColourTemperature, ratedColourRendering;
  std::int32_t colourTemperature = 0;
  double colourFactor = 0, powerFactor = 0;
  std::array<std::int32_t, kSpectrumValues> wavelengths{};
  std::array<double, kSpectrumValues> intensities{};
};

// The texts, factors and values of one entry of ReadLedSpectra, intensities scaled to the
// lamp flux. A spectrum without a photopic flux keeps its values at zero (logged).
void ReadSpectralValues(const std::string &entry, double lampFlux, TSpectralValues &out);

} // namespace fendrel::photometry
