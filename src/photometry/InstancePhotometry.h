// The photometric calculation of a luminaire instance's light sources: which curve applies to
// a photometry descriptor (MatchPhotometricTuple, also read by the rule engine, the export and
// the main window), which catalogue product and lamp a source corresponds to (the network
// tables first, then the user's), how much flux its lamps give and by which colour, list and
// photometric coefficients it is corrected, and the shared photometry entry (Part of the
// instance store) with the summary of its curve file. The instance source geometry calls
// InstCalcoloFotometricaIST once per source slot; the part list reaches FindProductLampCount
// through the configuration model's catalogue hooks.
#pragma once

#include "config/AggregateRecords.h"
#include "photometry/CatalogueReaders.h"
#include "photometry/InstanceStore.h"
#include "photometry/ProductLampSearchMemory.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::photometry {

// Results of the product and lamp searches beside config::kLampCount*.
inline constexpr int kLampDataNoFlux = -18;

// The entries of the active photometries are filled from the first; count says how many (0
// when no source of the descriptor is on). A formula that chooses a tuple for more sources
// than there are entries fills the entries and logs the rest once.
void MatchPhotometricTuple(int photometry, int &count, std::span<config::TLdsFotomAttiva> entries);

// The four product and lamp tables of one database, open.
struct TCatalogueTables {
  db::TK9Table *link = nullptr;
  db::TK9Table *lamps = nullptr;
  db::TK9Table *productData = nullptr;
  db::TK9Table *products = nullptr;
};

// The catalogue product of the candidate codes and the lamp: first the "+"-joined
// arrangements of four, three and two of the codes and the lamp, then each code itself with a
// link to the lamp (and the curve when it is known) among the products whose code begins with
// it, then any product whose code begins with a code. The first candidate's shortened code
// (six characters with a marker ".Y", ".S", ".R", ".I", ".M", ".N", else four) is appended to
// the candidates. The record holds the last product read.
void FindCatalogueProduct(bool fromNetwork, const TCatalogueTables &tables, bool &foundThroughLamp,
                          bool &found, ProductRecord &record, const std::string &lamp,
                          const std::string &curveCode, std::vector<std::string> &candidates);

// The lamp count of the candidates' product with the lamp: 1 found, -16 lamp not found, -17 no
// lamp count, -1 when the tables cannot be opened. The part list calls it through its hook.
int FindProductLampCount(const std::vector<std::string> &candidates, const std::string &lamp,
                         bool fromNetwork, bool &lampFound, bool &productFound, int &lampCount);

// As FindProductLampCount with the lamp's power and flux times the count; -18 when the lamp's
// flux is below 1e-8. The candidates get the shortened code.
int FindProductLampData(std::vector<std::string> &candidates, const std::string &curveCode,
                        const std::string &lamp, TProductLampData &out, bool fromNetwork);

// Searches of the two above made in the catalogue tables since the program started (or the
// program state was last reset); an answer given again from the tables' memory of searches
// (ProductLampSearchMemory.h) is none.
long ProductLampSearches();

// The candidate product codes of source s on element e: the body attributes of its photometry
// and of the element's matching conditions whose values have four characters; the element's
// own CODE when the photometry has a tuple formula. False for an element outside the
// aggregate or when the element's conditions do not hold.
bool BuildElementCodeList(int source, int element, std::vector<int> &attributes,
                          std::vector<std::string> &codes);

struct TSourceCatalogueData {
  double power = 0, flux = 0;
  ProductRecord product;
  LampRecord lamp;
  bool lampOnly = false, lampFound = false, productFound = false;
  std::string codeList, colour, accessory;
  double coefficient = 1.0;
};
// The product, the lamps and the coefficients of source s from the network or the user
// tables. True when a lamp was handled or a product found.
bool FTM_TrovaProdottiELampadeCoeff(int source, bool fromNetwork, TSourceCatalogueData &out);

// The photometry of slot k (1-based) of the instance: its photometry entry is found or made.
// n names the instance in the log. False when the entry could not be made.
bool InstCalcoloFotometricaIST(int n, TLuminaireInstance &instance, int slot);

// The photometry entry of the curve, lamp and coefficients (an existing one within 1e-6, else
// a new one with the curve's summary and the lamp's data), written to the slot: its index, -1
// when the curve could not be read (the entry then stays with its code and coefficients).
int InstCalcoloFoto(bool lampFromInstance, TLuminaireInstance &instance, int slot, double c1, double c2,
                    double c3, const std::string &lamp, const std::string &code, int lampAttribute);

// Positions the module's exterior photometry table on the code; false when it is closed or
// the code is absent.
bool LocateExteriorCurve(const std::string &code, db::TK9Table *&table);

// The curve file of the code in the temporary folder, written from the user or the network
// catalogue when it is missing; the code gets the suffix ("_I", "_E") under which it was found.
// A code that is not a plain file name finds no file.
bool EnsureCurveFile(std::string &code, std::string &folder, int &kind);

struct TCurveSummary {
  double catalogueFlux = 0, upwardFlux = 0, luminaireFlux = 0, luminaireFlux2 = 0;
  int planeCount = 0;
  std::uint8_t exterior = 0;
  double emittance = 0;
  int formFactor = 0;
};
// The head of the curve file (plane count and fluxes) or the exterior table's row.
bool ReadCurveSummary(const std::string &code, const std::string &lamp, TCurveSummary &out, int &kind);

// The flux that replaces the lamp flux of the slot (option bit of value 2).
bool InstSourceFluxOverride(const TLuminaireInstance &instance, int slot, double &flux);

// The main form's status line as the calculation reaches it; the GUI sets it at start.
std::function<void(const std::string &)> &InstanceStatusHook();

} // namespace fendrel::photometry
