/*
 * Resolves the photometry of a luminaire instance's light source. It picks the aggregate's
 * photometric tuple that fits the current attribute values, then searches the product and lamp
 * catalogue tables for the product and lamp that go with the source. Their flux and colour, list
 * and photometric coefficients become the flux coefficient of a shared photometry entry.
 * InstCalcoloFotometricaIST drives the path: MatchPhotometricTuple fills the aggregate's
 * active-tuple list, FTM_TrovaProdottiELampadeCoeff runs once on the network catalogue and once on
 * the user one through FindProductLampData, and InstCalcoloFoto reuses an entry with the same
 * curve, coefficients and lamp or builds one from the curve file's head and the lamp record.
 * Catalogue searches share the module's cached tables and a memory of answers, while curve files
 * come from the exterior-curve table or are exported into the temporary folder before being read.
 */
#include "photometry/InstancePhotometry.h"

#include "config/AggregateTables.h"
#include "config/EnablingRules.h"
#include "config/EventFormulas.h"
#include "config/ModelOperations.h"
#include "config/PartList.h"
#include "core/FormatFloat.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/Cmdb.h"
#include "db/CmdbTableInfo.h"
#include "db/DbEnvironment.h"
#include "photometry/CatalogueRecords.h"
#include "photometry/CurveFile.h"
#include "photometry/CurveLoading.h"
#include "photometry/DMFoto.h"
#include "photometry/ProductLampTables.h"
#include "photometry/SixByteReal.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_set>

namespace fendrel::photometry {

namespace {

// Text ids given to core::TradText, placed around the curve code in the status line shown when a
// reused entry has no planes.
constexpr int kNoPlanesText1 = 3692;
constexpr int kNoPlanesText2 = 3693;
// A flux or coefficient below this counts as zero; stored coefficients below it are read as 1.0,
// meaning no correction.
constexpr double kEpsilon = 1e-8;
// Two coefficients this close are the same for InstCalcoloFoto, so it reuses an entry instead of
// creating one.
constexpr double kSameCoefficient = 1e-6;
// Curve code InstCalcoloFotometricaIST keeps and logs when no tuple gives a curve file.
constexpr const char *kNoCode = "XXXXXXXXX";

using config::Aggregate;

// Values standing for no choice; an attribute value or lamp name equal to one of them is never
// used as a code or a lamp.
bool IsNoneMarker(const std::string &value) {
  return value == "NESSUNO" || value == "NESSUNA" || value == "N_A";
}

bool EndsWith(const std::string &text, const std::string &tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void AddAbsent(std::vector<std::string> &list, const std::string &text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// The Field* readers give the fallback both when the table has no such column and when the field
// is null, so callers never test the field themselves.
std::string FieldText(db::TK9Table &table, const char *name) {
  db::TField field = table.FindField(name);
  return field && !field.IsNull() ? field.AsString() : std::string();
}

std::int64_t FieldInteger(db::TK9Table &table, const char *name, std::int64_t fallback) {
  db::TField field = table.FindField(name);
  return field && !field.IsNull() ? field.AsInteger() : fallback;
}

double FieldFloat(db::TK9Table &table, const char *name, double fallback) {
  db::TField field = table.FindField(name);
  return field && !field.IsNull() ? field.AsFloat() : fallback;
}

// The attribute's current value; empty for a number outside the aggregate.
std::string CurrentValue(int attribute) {
  config::TAggregateTables &t = Aggregate();
  // Attribute numbers are 1-based: 0 and anything at or past the count give an empty value here
  // and the normal kind below.
  if (attribute < 1 || attribute >= t.counts.attributeCount) return {};
  return t.Attribute(attribute).currentValue;
}

std::uint8_t AttributeKind(int attribute) {
  config::TAggregateTables &t = Aggregate();
  if (attribute < 1 || attribute >= t.counts.attributeCount) return config::akNormal;
  return t.Attribute(attribute).kind;
}

// The aggregate's tables are 1-based: a number is valid only from 1 to count-1, and only once the
// aggregate is allocated.
bool ValidPhotometry(int p) {
  config::TAggregateTables &t = Aggregate();
  return t.Allocated() && p >= 1 && p < t.counts.photometryCount;
}

bool ValidSource(int s) {
  config::TAggregateTables &t = Aggregate();
  return t.Allocated() && s >= 1 && s < t.counts.sourceCount;
}

bool ValidElement(int e) {
  config::TAggregateTables &t = Aggregate();
  return t.Allocated() && e >= 1 && e < t.counts.elementCount;
}

// Every ordered arrangement of four, three and two distinct items joined by "+", in nested
// loop order, each once.
std::vector<std::string> Combinations(const std::vector<std::string> &items) {
  // Example with items {A, B, C}: no four-item codes, then the six orders A+B+C, A+C+B, B+A+C,
  // B+C+A, C+A+B, C+B+A, then the six pairs A+B, A+C, B+A, B+C, C+A, C+B. Single items are never
  // produced, and fewer than two items give an empty list.
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  const std::size_t n = items.size();
  std::vector<std::size_t> pick;
  const auto add = [&] {
    std::string code = items[pick[0]];
    for (std::size_t k = 1; k < pick.size(); ++k)
      code += "+" + items[pick[k]];
    // seen drops a code already produced; this happens when two items hold the same text or when a
    // '+' inside an item makes two arrangements join to the same string.
    if (seen.insert(code).second) out.push_back(std::move(code));
  };
  // Builds pick one position at a time, skipping indices already in it, so every arrangement uses
  // distinct positions; the recursion depth is the wanted length.
  const std::function<void(std::size_t)> arrange = [&](std::size_t length) {
    if (pick.size() == length) {
      add();
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (std::find(pick.begin(), pick.end(), i) != pick.end()) continue;
      pick.push_back(i);
      arrange(length);
      pick.pop_back();
    }
  };
  // length is unsigned, but the loop stops after 2 (1 fails the test), so it never wraps.
  for (std::size_t length = 4; length >= 2; --length)
    if (n >= length) arrange(length);
  return out;
}

// The search of one call: the open tables, the lamp and curve ids and the codes the products
// table does not hold.
class TProductSearch {
public:
  // record is the caller's: each successful Accept overwrites it with the product just read, so
  // LinkedToLamp and the curve test read the last accepted product.
  TProductSearch(bool fromNetwork, const TCatalogueTables &tables, ProductRecord &record)
      : fromNetwork_(fromNetwork), t_(tables), record_(record) {}

  // -1 means unknown: a lampId of -1 makes every lamp-link test fail, and a curveId of -1 turns
  // the curve filter off.
  std::int64_t lampId = -1;
  std::int64_t curveId = -1;

  // ReadProductRecord's answer for the exact code, looked up in the open table first.
  bool Accept(const std::string &code) {
    // absent_ memorises codes the products table lacks, so the many combinations and prefix walks
    // of one search ask the table at most once per missing code.
    if (code.empty() || absent_.contains(code)) return false;
    // The index is set again on every call because LinkedToLamp and PrefixWalk move the shared
    // tables to other indexes and rows.
    db::Cmdb_SetIndex(*t_.products, "Codice prodotto");
    if (!db::Cmdb_FindKey(*t_.products, {db::TValue(code)})) {
      absent_.insert(code);
      return false;
    }
    // A code present in the table can still be refused here; such refusals are not memorised, so
    // the same code is read again when it comes up again.
    return ReadProductRecord(t_.products, t_.link, t_.productData, fromNetwork_, record_, code, t_.lamps);
  }

  // Whether the product read last has a link to the lamp.
  bool LinkedToLamp() {
    // Checks the (ProdottoId, lamp id) key in the links table, so the answer is meaningful only
    // right after an Accept that returned true.
    if (lampId < 0) return false;
    db::Cmdb_SetIndex(*t_.link, "Prodotto id;Lampada id");
    return db::Cmdb_FindKey(*t_.link,
                            {db::TValue(static_cast<std::int64_t>(record_.ProdottoId)), db::TValue(lampId)});
  }

  // The codes of the products (not withdrawn) that begin with the prefix, in the table's
  // order from the nearest key. The table is ordered by code, so the walk ends at the first
  // code past the prefix (a table with case-blind keys is walked to its end).
  std::vector<std::string> PrefixWalk(const std::string &prefix) {
    std::vector<std::string> codes;
    db::TK9Table &products = *t_.products;
    db::Cmdb_SetIndex(products, "Codice prodotto");
    db::Cmdb_FindNearest(products, {db::TValue(prefix)});
    // Example: prefix "AB12" keeps "AB12" and "AB12.X"; in a byte-ordered table the first code
    // such as "AB13" that compares greater ends the walk, while with case-blind keys the walk goes
    // to the end and merely skips non-matching codes.
    const bool ordered = !products.CaseInsensitiveKeys();
    for (; !products.Eof(); products.Next()) {
      const std::string code = FieldText(products, "Codice prodotto");
      if (code.compare(0, prefix.size(), prefix) != 0) {
        if (ordered && code > prefix) break;
        continue;
      }
      // Rows whose Stato is 4 are passed over.
      if (FieldInteger(products, "Stato", 0) == 4) continue;
      codes.push_back(code);
    }
    return codes;
  }

private:
  bool fromNetwork_;
  const TCatalogueTables &t_;
  ProductRecord &record_;
  std::unordered_set<std::string> absent_;
};

std::string PhotometryLogNumber(double value) { return core::FormatFloat("###0.0###", value, ".", ""); }

// The module's coefficient table: CF_Coeff of (accessory, colour), 1.0 when absent or below 1e-8.
bool CoefficientOf(const std::string &accessory, const std::string &colour, double &coefficient) {
  TDMFoto *module = DMFoto();
  // On every false return the coefficient is left as the caller set it, so callers start it at
  // 1.0.
  if (!module || !module->O7Coef.Active()) return false;
  try {
    db::Cmdb_SetIndex(module->O7Coef, "CF_Accessorio;CF_Colore");
    if (!db::Cmdb_FindKey(module->O7Coef, {db::TValue(accessory), db::TValue(colour)})) return false;
    coefficient = FieldFloat(module->O7Coef, "CF_Coeff", 0);
    // Example: a stored 0 or a negative value becomes 1.0; 0.85 stays 0.85.
    if (coefficient < kEpsilon) coefficient = 1.0;
    return true;
  } catch (const std::exception &e) {
    core::LogLine(std::string("FTM_TrovaProdottiELampadeCoeff: ") + e.what());
    return false;
  }
}

// The id of the curve in the module's curve table, which is left on it; -1 when unknown.
std::int64_t CurveIdOf(const std::string &curveCode) {
  TDMFoto *module = DMFoto();
  // An empty code, a missing module or a closed table all answer -1, which turns the curve filter
  // off in the search.
  if (!module || !module->dbFoto.Active() || curveCode.empty()) return -1;
  db::Cmdb_SetIndex(module->dbFoto, "Codice curva");
  if (!db::Cmdb_FindKey(module->dbFoto, {db::TValue(curveCode)})) return -1;
  return FieldInteger(module->dbFoto, "Id", -1);
}

// FindCatalogueProduct with the curve's id (-1: none) in place of its code; the tables are open.
void SearchCatalogueProduct(bool fromNetwork, const TCatalogueTables &tables, bool &foundThroughLamp,
                            bool &found, ProductRecord &record, const std::string &lamp, std::int64_t curveId,
                            std::vector<std::string> &candidates) {
  // The search runs in stages, each only when the earlier ones found nothing: code combinations
  // with the lamp, exact codes linked to the lamp, prefix walks linked to the lamp and the curve,
  // and finally any prefix match.
  found = foundThroughLamp = false;
  TProductSearch search(fromNetwork, tables, record);
  search.curveId = curveId;

  db::Cmdb_SetIndex(*tables.products, "Codice prodotto");
  db::Cmdb_SetIndex(*tables.lamps, "Lampada");
  // lampId stays -1 when the lamp name is empty or not in the lamps table; the lamp-linked stage
  // then finds nothing.
  if (!lamp.empty() && db::Cmdb_FindKey(*tables.lamps, {db::TValue(lamp)}))
    search.lampId = FieldInteger(*tables.lamps, "Id", -1);

  // Example: candidates {"AB12", "UP"} and lamp "L1" give items {"AB12", "UP", "L1"}, so codes
  // such as "AB12+UP+L1" and "AB12+L1" are tried as product codes.
  std::vector<std::string> items;
  for (const std::string &code : candidates)
    if (!code.empty()) AddAbsent(items, code);
  if (!lamp.empty()) AddAbsent(items, lamp);
  // The first combination the products table accepts wins; foundThroughLamp then only reports
  // whether that product also links to the lamp.
  for (const std::string &combination : Combinations(items))
    if (search.Accept(combination)) {
      found = true;
      foundThroughLamp = search.LinkedToLamp();
      break;
    }

  // candidates is in and out: the caller's list gains the first candidate's leading 6 characters
  // when it holds one of the dotted markers, else its leading 4, unless that text is already
  // there. Example: "AB12.Y3" adds "AB12.Y", "AB1234" adds "AB12".
  if (!candidates.empty()) {
    const std::string &first = candidates.front();
    bool marked = false;
    for (const char *marker : {".Y", ".S", ".R", ".I", ".M", ".N"})
      marked = marked || first.find(marker) != std::string::npos;
    AddAbsent(candidates, platform::Utf8Left(first, marked ? 6 : 4));
  }

  // An exact candidate counts here only when it links to the lamp; otherwise, with a known lamp,
  // the products that begin with it are walked.
  if (!found)
    for (const std::string &code : candidates) {
      if (code.empty()) continue;
      if (search.Accept(code) && search.LinkedToLamp()) {
        found = foundThroughLamp = true;
        break;
      }
      // Without a lamp id no link can hold, so the prefix walk is left for the last stage.
      if (search.lampId < 0) continue;
      for (const std::string &walked : search.PrefixWalk(code)) {
        if (!search.Accept(walked) || !search.LinkedToLamp()) continue;
        // With a known curve, the linked product must also use that curve; Fotometrica is compared
        // with the curve table's id.
        if (search.curveId >= 0 && record.Fotometrica != search.curveId) continue;
        found = foundThroughLamp = true;
        break;
      }
      // The inner break only ends the walk; this one ends the loop over candidates.
      if (found) break;
    }

  // Last resort: any product whose code begins with a candidate, with no lamp or curve test, so
  // foundThroughLamp stays false.
  if (!found)
    for (const std::string &code : candidates) {
      if (code.empty()) continue;
      for (const std::string &walked : search.PrefixWalk(code))
        if (search.Accept(walked)) {
          found = true;
          break;
        }
      if (found) break;
    }

  // The products table is left on the product found.
  if (found) {
    // Accept and PrefixWalk have moved the cursor over other rows; finding the code again lets
    // callers read fields of the product found.
    db::Cmdb_SetIndex(*tables.products, "Codice prodotto");
    db::Cmdb_FindKey(*tables.products, {db::TValue(record.CodiceProdotto)});
  }
}

// Counts the searches that reached the tables; answers taken from the memory are not counted.
long g_productLampSearches = 0;

// A counter of work done, for the figures of the window's rebuild: zero for each test.
const platform::TStateReset kProductLampSearchesReset{
    platform::TStateLayer::kPhotometry, "photometry.ProductLampSearches", [] { g_productLampSearches = 0; }};

// Notes whether a line reaches the log while it lives, passing each on. The table layer logs
// every load that failed or was cut short and then answers as if the rows were not there; a
// search that met one gave no answer to keep, as the next one asks the server again.
class TLogWatch {
public:
  // Chains onto the current log handler so lines still reach it; the destructor puts the old
  // handler back. Copies are forbidden because the installed lambda captures this.
  TLogWatch() : previous_(core::LogProc) {
    core::LogProc = [this](const core::TLogLines &lines) {
      logged_ = true;
      if (previous_) previous_(lines);
    };
  }
  ~TLogWatch() { core::LogProc = std::move(previous_); }
  TLogWatch(const TLogWatch &) = delete;
  TLogWatch &operator=(const TLogWatch &) = delete;
  bool Logged() const { return logged_; }

private:
  core::TLogProc previous_;
  bool logged_ = false;
};

// What an answer of the tables holds for (ProductLampSearchMemory.h).
TProductLampTablesStamp StampOf(const TCatalogueTables &t) {
  // Holds the four table objects, the total of queries they have loaded and the language setting;
  // this is the stamp Find and Keep are given along with the key.
  TProductLampTablesStamp stamp;
  stamp.tables = {t.link, t.lamps, t.productData, t.products};
  for (const db::TK9Table *table : stamp.tables)
    stamp.loadedQueries += table->LoadedQueries().size();
  stamp.language = core::ProgramSettings().Lingua;
  return stamp;
}

// The search of ProductLampSearch in the open tables; it may raise (hasLinks then says that
// the links table is left in a range).
int SearchProductLamp(const TCatalogueTables &t, std::vector<std::string> &candidates, std::int64_t curveId,
                      const std::string &lamp, TProductLampData &out, bool fromNetwork, bool withFlux,
                      bool &hasLinks) {
  // throughLamp is true only when the product was found through a lamp link, and only then is the
  // product's photometric coefficient read; otherwise it keeps the default of TProductLampData.
  bool throughLamp = false;
  SearchCatalogueProduct(fromNetwork, t, throughLamp, out.productFound, out.product, lamp, curveId,
                         candidates);
  const std::int64_t productId = out.product.ProdottoId;
  if (throughLamp) {
    db::Cmdb_SetIndex(*t.products, "Codice prodotto");
    if (db::Cmdb_FindKey(*t.products, {db::TValue(out.product.CodiceProdotto)})) {
      out.photometricCoefficient = FieldFloat(*t.products, "Coefficiente fotometrica", 0);
      if (out.photometricCoefficient < kEpsilon) out.photometricCoefficient = 1.0;
    }
  }
  // Lampade is set to 1 whatever the product record held.
  out.product.Lampade = 1;
  db::Cmdb_SetIndex(*t.link, "Prodotto id;Lampada id");
  // Restricts the links table to the product's rows; hasLinks tells every later exit, including an
  // exception in the caller, that this range must be cancelled.
  if (out.productFound) {
    db::Cmdb_SetRangeExact(*t.link, {db::TValue(productId)});
    hasLinks = t.link->RecordCount() > 0;
    if (!hasLinks) db::Cmdb_CancelRange(*t.link);
  }

  db::Cmdb_SetIndex(*t.lamps, "Lampada");
  // Three failures end here with no lamp: empty name, name not in the lamps table, or a row that
  // could not be copied. The product found earlier stays in out.
  if (lamp.empty() || !db::Cmdb_FindKey(*t.lamps, {db::TValue(lamp)}) || !CopyLampRow(*t.lamps, out.lamp)) {
    if (hasLinks) db::Cmdb_CancelRange(*t.link);
    out.lamp = LampRecord{};
    return config::kLampCountNoLamp;
  }
  out.lampFound = true;

  // Without link rows one lamp and no losses are assumed. With link rows the first row of the
  // range is the fallback and the exact (product, lamp) row overrides it. Example: links for lamp
  // 7 with 2 lamps and lamp 9 with 1; lamp 9 gives 1, an unlinked lamp 5 gives 2.
  std::int64_t count = 1;
  double losses = 0;
  if (out.productFound && hasLinks) {
    t.link->First();
    count = FieldInteger(*t.link, "Numero lampade", 0);
    losses = FieldFloat(*t.link, "Perdite", 0);
    if (db::Cmdb_FindKey(*t.link,
                         {db::TValue(productId), db::TValue(static_cast<std::int64_t>(out.lamp.Id))})) {
      count = FieldInteger(*t.link, "Numero lampade", 0);
      losses = FieldFloat(*t.link, "Perdite", 0);
    }
    db::Cmdb_CancelRange(*t.link);
  }
  // A zero or negative lamp count answers kLampCountNone and leaves lampCount at its default.
  if (count <= 0) return config::kLampCountNone;
  out.lampCount = static_cast<int>(count);
  // Without flux the power and flux fields stay zero.
  if (!withFlux) return config::kLampCountFound;

  // Power is set before the flux test, so a kLampDataNoFlux answer still carries it. Example: 2
  // lamps of 36 W and 3350 lm with losses 8 give power 72, flux 6700 and power with losses 80.
  out.power = out.lampCount * out.lamp.Potenza;
  if (out.lamp.Flusso < kEpsilon) return kLampDataNoFlux;
  out.flux = out.lampCount * static_cast<double>(out.lamp.Flusso);
  // Losses are added only when the product has link rows, and a negative total is raised to 0.
  out.powerWithLosses = out.power + (hasLinks ? losses : 0);
  if (out.powerWithLosses < 0) out.powerWithLosses = 0;
  return config::kLampCountFound;
}

// The catalogue search of FindProductLampData; withFlux adds the power and flux part. A search
// asked again with the same inputs while the module's tables stay as they were is answered
// from their memory of searches. Nothing reads those tables but this search, which places
// each one before reading it, so where a search leaves them matters to no one. The curve is
// looked up at every call, as the search would: the photometry screens edit the curve table,
// and the lookup leaves that table on the curve.
int ProductLampSearch(std::vector<std::string> &candidates, const std::string &curveCode,
                      const std::string &lamp, TProductLampData &out, bool fromNetwork, bool withFlux) {
  // out is cleared first, so nothing from an earlier call stays in it on any path.
  out = TProductLampData{};
  TCatalogueTables t;
  if (!CachedProductLampTables(t.link, t.lamps, t.productData, fromNetwork, t.products))
    return config::kLampCountNoTables;
  bool hasLinks = false;
  try {
    // Looked up inside the try, since table access may raise.
    const std::int64_t curveId = CurveIdOf(curveCode);
    // While the table layer terminates its look-ups find nothing: no answer of before holds.
    TProductLampSearchMemory *memory =
        db::DbEnvironment().terminating ? nullptr : &DMFoto()->ProductLampTables(fromNetwork).searches;
    // The key takes the candidates before the search adds its short prefix; an answer from memory
    // hands back the list the search left, so the caller sees the same list either way.
    TProductLampSearchKey key{candidates, lamp, curveId, withFlux};
    if (memory)
      if (const TProductLampSearchAnswer *answer = memory->Find(key, StampOf(t))) {
        out = answer->data;
        candidates = answer->candidates;
        return answer->result;
      }
    ++g_productLampSearches;
    int result = 0;
    bool logged = false;
    {
      // The watch spans only the search, so only its log lines count; an answer whose search
      // logged a line is not kept.
      const TLogWatch watch;
      result = SearchProductLamp(t, candidates, curveId, lamp, out, fromNetwork, withFlux, hasLinks);
      logged = watch.Logged();
    }
    // The stamp is taken after the search, which may have loaded more rows into the tables.
    if (memory && !logged) memory->Keep(std::move(key), StampOf(t), {result, out, candidates});
    return result;
  } catch (const std::exception &e) {
    core::LogLine(std::string("FindProductLampData: ") + e.what());
    if (hasLinks) db::Cmdb_CancelRange(*t.link);
    return config::kLampCountNoTables;
  }
}

} // namespace

void MatchPhotometricTuple(int a, int &count, std::span<config::TLdsFotomAttiva> entries) {
  // Clears count and every entry first. Then one of three cases: tuples chosen by a formula event
  // for each active source, tuples matched against the attribute values, or no tuples and the
  // default file. When no source of this photometry has an enabled element, the default file is
  // used with chosen 0 and count 0.
  count = 0;
  for (config::TLdsFotomAttiva &entry : entries)
    entry = config::TLdsFotomAttiva{};
  if (!ValidPhotometry(a)) return;
  config::TAggregateTables &t = Aggregate();
  config::PhotometricTupleRecord &p = t.Photometry(a);

  bool anyEnabled = false;
  // Stops at the first source whose element is enabled; which one does not matter.
  for (int j = 1; j < t.counts.sourceCount && !anyEnabled; ++j) {
    const config::SourceRecord &s = t.Source(j);
    anyEnabled = s.photometry == a && ValidElement(s.element) && config::EvaluateElementEnabling(s.element);
  }
  if (!anyEnabled) {
    p.currentCode = p.defaultFile;
    p.chosen = 0;
    return;
  }

  // Clamped so a bad stored count cannot index past the tuple array.
  const int tupleCount = std::clamp(p.tupleCount, 0, config::kPhotometryTuples);
  const auto fill = [&](std::size_t i, const std::string &code, int tuple, const std::array<double, 3> &c) {
    if (i < entries.size()) entries[i] = config::TLdsFotomAttiva{code, tuple, c};
  };

  // Each source active on its element runs the event on a copy of the first tuple; the slot the
  // event chooses is overwritten with the result and gets one entry. Example: sources choosing
  // tuples 3 and then 1 give two entries, count 2, and currentCode the file of tuple 1, the last
  // one chosen.
  if (tupleCount > 0 && p.formulaFlag) {
    bool overflowLogged = false;
    for (int j = 1; j < t.counts.sourceCount; ++j) {
      if (!config::SourceActiveOnElement(j, t.Source(j).element)) continue;
      config::PhotometryTuple work = p.tuples[0];
      int chosen = 0;
      // A failed event or a slot outside 1..kPhotometryTuples skips the source and writes nothing.
      if (!config::RunFotomTupleEvent(a, j, chosen, work) || chosen < 1 || chosen > config::kPhotometryTuples)
        continue;
      config::PhotometryTuple &tuple = p.tuples[static_cast<std::size_t>(chosen - 1)];
      tuple = work;
      p.currentCode = tuple.file;
      // The default file follows the last choice, so later fallbacks to defaultFile use it.
      p.defaultFile = p.currentCode;
      p.chosen = 1;
      // Sources beyond the span's size are still run, but only the first overflow is logged in
      // each call.
      if (static_cast<std::size_t>(count) < entries.size()) {
        fill(static_cast<std::size_t>(count), p.currentCode, chosen, tuple.coefficients);
        ++count;
      } else if (!overflowLogged) {
        core::LogLine(fmt::format("MatchPhotometricTuple: {} ha piu' sorgenti attive delle {} voci; le altre "
                                  "non sono registrate",
                                  p.name, entries.size()));
        overflowLogged = true;
      }
      // The stored tuple count grows to cover the highest slot written.
      if (chosen > p.tupleCount) p.tupleCount = chosen;
    }
    // Count may end at 0 when no source was active; currentCode then stays as it was.
    return;
  }

  // Starts from every tuple 1..tupleCount and removes, attribute by attribute, each tuple whose
  // required value differs from the attribute's current value.
  if (tupleCount > 0) {
    std::vector<int> candidates;
    for (int k = 1; k <= tupleCount; ++k)
      candidates.push_back(k);
    const int attributeCount = std::clamp(p.attributeCount, 0, config::kPhotometryAttributes);
    for (int i = 0; i < attributeCount; ++i) {
      const int attribute = p.attributes[static_cast<std::size_t>(i)];
      const std::string value = CurrentValue(attribute);
      std::erase_if(candidates, [&](int k) {
        const int index = p.tuples[static_cast<std::size_t>(k - 1)].valueIndexes[static_cast<std::size_t>(i)];
        // A value index of 0 places no condition on this attribute.
        if (index == 0) return false;
        // A disabled attribute holds the text "N_A", a never-set one holds nothing.
        if (index == config::kValueNA) return !value.empty() && value != "N_A";
        std::string text;
        std::uint8_t selectable = 0;
        // A failed value lookup compares as empty text, which matches only an attribute with no
        // value.
        if (!config::GetAttributeValue(attribute, index, text, selectable)) text.clear();
        // Example: a tuple with indexes {0, 3} accepts any value of the first attribute and needs
        // the second to hold the text of its value 3.
        return text != value;
      });
    }
    // This path always reports count 1: the lowest-numbered surviving tuple, or an empty entry
    // with coefficients {1, 0, 0} and the default file with chosen 0.
    count = 1;
    if (!candidates.empty()) {
      const config::PhotometryTuple &tuple = p.tuples[static_cast<std::size_t>(candidates.front() - 1)];
      p.currentCode = tuple.file;
      p.chosen = 1;
      fill(0, p.currentCode, candidates.front(), tuple.coefficients);
    } else {
      p.currentCode = p.defaultFile;
      p.chosen = 0;
      fill(0, "", 0, {1.0, 0, 0});
    }
    return;
  }

  // With no tuples the default file counts as chosen (chosen 1), unlike the case where tuples
  // exist and none matches.
  p.currentCode = p.defaultFile;
  p.chosen = 1;
  count = 1;
  fill(0, p.defaultFile, 0, {1.0, 0, 0});
}

void FindCatalogueProduct(bool fromNetwork, const TCatalogueTables &tables, bool &foundThroughLamp,
                          bool &found, ProductRecord &record, const std::string &lamp,
                          const std::string &curveCode, std::vector<std::string> &candidates) {
  found = foundThroughLamp = false;
  // Only the products, links and lamps tables are required here.
  if (!tables.products || !tables.link || !tables.lamps) return;
  SearchCatalogueProduct(fromNetwork, tables, foundThroughLamp, found, record, lamp, CurveIdOf(curveCode),
                         candidates);
}

int FindProductLampCount(const std::vector<std::string> &candidates, const std::string &lamp,
                         bool fromNetwork, bool &lampFound, bool &productFound, int &lampCount) {
  // Works on a copy, so the caller's list does not gain the short prefix; the empty curve code
  // turns the curve filter off, and no flux is computed.
  std::vector<std::string> codes = candidates;
  TProductLampData data;
  const int result = ProductLampSearch(codes, "", lamp, data, fromNetwork, false);
  lampFound = data.lampFound;
  productFound = data.productFound;
  lampCount = data.lampCount;
  return result;
}

int FindProductLampData(std::vector<std::string> &candidates, const std::string &curveCode,
                        const std::string &lamp, TProductLampData &out, bool fromNetwork) {
  return ProductLampSearch(candidates, curveCode, lamp, out, fromNetwork, true);
}

long ProductLampSearches() { return g_productLampSearches; }

// Collects list-kind attributes: first those among the photometry's attributes, then those named
// by the element's matching insert conditions whose value has 4 characters. Only values of 4
// characters that are not none markers become codes. The result is whether the element's
// conditions hold; invalid numbers give false with empty outputs.
bool BuildElementCodeList(int source, int element, std::vector<int> &attributes,
                          std::vector<std::string> &codes) {
  attributes.clear();
  codes.clear();
  if (!ValidElement(element) || !ValidSource(source)) return false;
  config::TAggregateTables &t = Aggregate();
  std::set<int> listA, listB;
  const int p = t.Source(source).photometry;
  if (ValidPhotometry(p)) {
    const config::PhotometricTupleRecord &photometry = t.Photometry(p);
    // Formula photometry gives only the code of the source's own element and answers true, without
    // looking at the element passed in.
    if (photometry.formulaFlag) {
      const int own = t.Source(source).element;
      if (ValidElement(own) && !t.Element(own).code.empty()) codes.push_back(t.Element(own).code);
      return true;
    }
    const int attributeCount = std::clamp(photometry.attributeCount, 0, config::kPhotometryAttributes);
    for (int i = 0; i < attributeCount; ++i) {
      const int a = photometry.attributes[static_cast<std::size_t>(i)];
      if (AttributeKind(a) == config::akListino) listA.insert(a);
    }
  }

  const config::ElementRecord &e = t.Element(element);
  const int conditions = std::min<int>(e.conditionCount, config::kConditionSlots);
  bool result = true;
  // conditionAnd 1 means all conditions must match: the result starts true and the first miss
  // makes it false. Any other value means one is enough: it starts false and the first match makes
  // it true. Either way the loop stops there, so later conditions add nothing to the second list.
  if (conditions > 0 && e.condition >= 1) {
    const bool all = e.conditionAnd == 1;
    result = all;
    for (int k = 1; k <= conditions; ++k) {
      int attribute = 0;
      std::string values;
      config::GetInsertCondition(element, k, attribute, values);
      const std::string value = CurrentValue(attribute);
      const bool matches = config::ValueMatchesList(value, values);
      if (all && !matches) {
        result = false;
        break;
      }
      if (matches && AttributeKind(attribute) == config::akListino && !listA.contains(attribute) &&
          platform::Utf8Length(value) == 4)
        listB.insert(attribute);
      if (!all && matches) {
        result = true;
        break;
      }
    }
  }

  // std::set gives ascending attribute numbers inside each list, and the first list always comes
  // before the second.
  std::vector<int> ordered(listA.begin(), listA.end());
  for (int a : listB)
    if (!listA.contains(a)) ordered.push_back(a);
  for (int a : ordered) {
    const std::string value = CurrentValue(a);
    // Example: "AB12" becomes a code; "AB123" or a none marker is skipped along with its
    // attribute.
    if (platform::Utf8Length(value) != 4 || IsNoneMarker(value)) continue;
    attributes.push_back(a);
    codes.push_back(value);
  }
  return result;
}

bool FTM_TrovaProdottiELampadeCoeff(int source, bool fromNetwork, TSourceCatalogueData &out) {
  out = TSourceCatalogueData{};
  if (!ValidSource(source)) return false;
  config::TAggregateTables &t = Aggregate();
  const config::SourceRecord &s = t.Source(source);

  std::vector<int> attributes;
  std::vector<std::string> candidates;
  BuildElementCodeList(source, s.element, attributes, candidates);
  // With no code from the element, the body part of the product code built from all attribute
  // value indexes is the only candidate.
  if (candidates.empty()) {
    config::TValueIndexes indexes{};
    config::GetAttributeValueIndexes(indexes);
    std::string body, second, lampCode;
    if (config::ProductCodePartsText(indexes, body, second, lampCode) && !body.empty())
      candidates.push_back(body);
  }
  // codeList is newline-separated and holds the candidates as they stand here, before direction,
  // colour and search-added codes join them.
  for (std::size_t i = 0; i < candidates.size(); ++i)
    out.codeList += (i ? "\n" : "") + candidates[i];

  const int p = s.photometry;
  const bool hasPhotometry = ValidPhotometry(p) && !t.Photometry(p).name.empty();
  if (hasPhotometry) {
    // Compared in upper case: a name ending "_up" adds "UP"; one ending "_DOWN" or "_DW" adds both
    // "DOWN" and "DW".
    const std::string name = platform::AsciiUpper(t.Photometry(p).name);
    if (EndsWith(name, "_UP")) AddAbsent(candidates, "UP");
    if (EndsWith(name, "_DOWN") || EndsWith(name, "_DW")) {
      AddAbsent(candidates, "DOWN");
      AddAbsent(candidates, "DW");
    }
  }

  double colourCoefficient = 1.0, listCoefficient = 1.0, photometricCoefficient = 1.0;
  bool coefficientFlag = false, handled = false, foundInFallback = false;
  // Sums power and flux over every lamp searched; the last lamp and the last product found
  // overwrite earlier ones, and lampOnly, once set by a search finding a lamp without a product,
  // stays set.
  const auto accumulate = [&](const std::string &curveCode, const std::string &lampName) {
    TProductLampData data;
    FindProductLampData(candidates, curveCode, lampName, data, fromNetwork);
    out.power += data.power;
    out.flux += data.flux;
    if (data.lampFound) {
      out.lampFound = true;
      out.lamp = data.lamp;
    }
    if (data.productFound) {
      out.productFound = true;
      out.product = data.product;
      photometricCoefficient = data.photometricCoefficient;
    } else if (data.lampFound) {
      out.lampOnly = true;
    }
    return data;
  };

  if (ValidPhotometry(p) && !t.Photometry(p).formulaFlag) {
    const config::PhotometricTupleRecord &photometry = t.Photometry(p);
    const int attributeCount = std::clamp(photometry.attributeCount, 0, config::kPhotometryAttributes);
    for (int i = 0; i < attributeCount; ++i) {
      const int a = photometry.attributes[static_cast<std::size_t>(i)];
      const std::string value = CurrentValue(a);
      switch (AttributeKind(a)) {
      // The accessory is the value of the attribute numbered one below the colour, and a candidate
      // "accessory.xx" is built from the colour's second and third characters. Example: accessory
      // "AB12" and colour "W30" add "AB12.30".
      case config::akColore:
        out.colour = value;
        if (a > 1 && !IsNoneMarker(value)) {
          out.accessory = CurrentValue(a - 1);
          AddAbsent(candidates,
                    out.accessory + "." + (value.size() > 1 ? value.substr(1, 2) : std::string()));
          CoefficientOf(out.accessory, out.colour, colourCoefficient);
        }
        break;
      // A structure attribute fixes the colour to "000" and takes the list coefficient of (value,
      // "000").
      case config::akStruttura:
        out.accessory = value;
        out.colour = "000";
        CoefficientOf(out.accessory, "000", listCoefficient);
        break;
      // The attribute's value names a lamp; the search uses the photometry's current curve, and
      // finding the lamp counts as handled.
      case config::akSorgente: {
        LampRecord lamp;
        if (config::ReadLampRecord(0, value, fromNetwork, lamp) &&
            accumulate(photometry.currentCode, lamp.Lampada).lampFound)
          handled = true;
        break;
      }
      default:
        break;
      }
      // The flag is checked after each attribute and stays set once either coefficient differs
      // from 1 in magnitude.
      if (std::fabs(colourCoefficient) != 1.0 || std::fabs(listCoefficient) != 1.0) coefficientFlag = true;
    }
  } else if (hasPhotometry) {
    const std::string lampName = ValidElement(s.element) ? t.Element(s.element).lamp : std::string();
    LampRecord lamp;
    if (!lampName.empty() && !IsNoneMarker(lampName) &&
        config::ReadLampRecord(0, lampName, fromNetwork, lamp)) {
      const config::PhotometricTupleRecord &photometry = t.Photometry(p);
      const std::string code = s.chosenTuple >= 1 && s.chosenTuple <= config::kPhotometryTuples
                                   ? photometry.tuples[static_cast<std::size_t>(s.chosenTuple - 1)].file
                                   : std::string();
      if (accumulate(code, lamp.Lampada).lampFound) handled = true;
    }
  }

  // Fallback: every source-kind attribute of the aggregate that names a readable lamp is searched
  // with the current curve, with sums restarted from zero; success here needs a product, not only
  // a lamp.
  if (!handled) {
    out.power = out.flux = 0;
    const std::string curve = ValidPhotometry(p) ? t.Photometry(p).currentCode : std::string();
    for (int a = 1; a < t.counts.attributeCount; ++a) {
      if (t.Attribute(a).kind != config::akSorgente) continue;
      const std::string value = t.Attribute(a).currentValue;
      LampRecord lamp;
      if (value.empty() || IsNoneMarker(value) || !config::ReadLampRecord(0, value, fromNetwork, lamp))
        continue;
      if (accumulate(curve, lamp.Lampada).productFound) foundInFallback = true;
    }
  }

  // Example: colour 0.9, list 1.0 with the flag set and photometric 1.2 give 1.08; without the
  // flag it is 1.2. Without a product the coefficient keeps its default.
  if (out.productFound)
    out.coefficient = coefficientFlag ? colourCoefficient * listCoefficient * photometricCoefficient
                                      : photometricCoefficient;
  return handled || foundInFallback;
}

bool InstSourceFluxOverride(const TLuminaireInstance &instance, int slot, double &flux) {
  // Slots are 1-based and must lie within both the fixed array and the instance's own source
  // count.
  if (slot < 1 || slot > kInstanceSources || slot > instance.sourceCount) return false;
  const InstanceSourceEntry &entry = instance.sources[static_cast<std::size_t>(slot - 1)];
  // Only entries with bit value 2 set in optionFlags carry a flux given by the user.
  if ((entry.optionFlags & 2) == 0) return false;
  flux = entry.fluxOverride;
  return true;
}

bool InstCalcoloFotometricaIST(int n, TLuminaireInstance &instance, int slot) {
  // Returns false only when InstCalcoloFoto fails; a source without photometry is logged as a
  // warning and answers true.
  double fluxCoefficient = 1.0, colourCoefficient = 1.0, c2 = 0, c3 = 0;
  std::string code = kNoCode;
  if (slot < 1 || slot > kInstanceSources) return false;
  InstanceSourceEntry &entry = instance.sources[static_cast<std::size_t>(slot - 1)];
  const int s = entry.sourceNumber;
  config::TAggregateTables &t = Aggregate();
  const int p = ValidSource(s) ? t.Source(s).photometry : 0;
  // Cleared before matching, so a tuple number from an earlier call is not read in its place.
  if (ValidSource(s)) t.Source(s).chosenTuple = 0;
  if (!ValidPhotometry(p)) {
    core::LogLine("ATTENZIONE: sorgente dell'istanza " + std::to_string(n) + " senza fotometrica");
    return true;
  }
  config::SourceRecord &source = t.Source(s);
  config::PhotometricTupleRecord &photometry = t.Photometry(p);

  int count = 0;
  MatchPhotometricTuple(p, count, t.Lds_fotom_attiva);
  if (count >= 1) {
    // Formula photometry takes code and coefficients from the tuple the source has chosen, not
    // from the shared list.
    if (photometry.formulaFlag) {
      if (source.chosenTuple >= 1 && source.chosenTuple <= config::kPhotometryTuples) {
        const config::PhotometryTuple &tuple =
            photometry.tuples[static_cast<std::size_t>(source.chosenTuple - 1)];
        code = tuple.file;
        fluxCoefficient = tuple.coefficients[0];
        c2 = tuple.coefficients[1];
        c3 = tuple.coefficients[2];
      }
    } else {
      // Otherwise the first entry of the shared list gives them, and its tuple number is stored on
      // the source.
      const config::TLdsFotomAttiva &first = t.Lds_fotom_attiva[0];
      code = first.code;
      fluxCoefficient = first.coefficients[0];
      c2 = first.coefficients[1];
      c3 = first.coefficients[2];
      source.chosenTuple = first.tuple;
    }
  }

  TSourceCatalogueData network, user;
  FTM_TrovaProdottiELampadeCoeff(s, true, network);
  FTM_TrovaProdottiELampadeCoeff(s, false, user);
  const TSourceCatalogueData *lampPass = nullptr, *productPass = nullptr;
  bool complete = false;
  // The first catalogue, network before user, that found both lamp and product supplies both;
  // otherwise the later loop takes each from the last catalogue that found it. Example: network
  // finds only the lamp and user only the product, so each comes from a different catalogue.
  for (const TSourceCatalogueData *pass : {&network, &user})
    if (pass->lampFound && pass->productFound) {
      lampPass = productPass = pass;
      complete = true;
      break;
    }
  if (!complete)
    for (const TSourceCatalogueData *pass : {&network, &user}) {
      if (pass->lampFound) lampPass = pass;
      if (pass->productFound) productPass = pass;
    }
  const LampRecord lamp = lampPass ? lampPass->lamp : LampRecord{};
  double lampFlux = lampPass ? lampPass->flux : 0;
  // The catalogue's colour, list and photometric correction; the tuple's flux coefficient
  // stays only while no lamp gives the flux.
  if (productPass) colourCoefficient = productPass->coefficient;

  // Example: a lamp flux of 3350 and a correction of 0.9 give 3.35 x 0.9 = 3.015; a missing flux
  // is taken as 1000, so the coefficient is the correction alone.
  const auto applyFlux = [&] {
    if (lampFlux < kEpsilon) lampFlux = 1000;
    fluxCoefficient = lampFlux / 1000 * colourCoefficient;
  };
  // Runs after applyFlux, so a user flux replaces both the coefficient and the flux stored in the
  // entry.
  const auto applyOverride = [&] {
    double flux = 0;
    if (!InstSourceFluxOverride(instance, slot, flux)) return;
    fluxCoefficient = flux / 1000 * colourCoefficient;
    lampFlux = flux;
  };
  if (complete) {
    applyFlux();
    applyOverride();
    core::LogLine("InstCalcoloFotometricaIST: " + code +
                  "    CoeffFlusso= " + PhotometryLogNumber(lampFlux / 1000) +
                  "    CoeffColore= " + PhotometryLogNumber(colourCoefficient) +
                  "    Lampada= " + lamp.Lampada + "Prodotto= " + productPass->product.CodiceProdotto +
                  "Accessorio= " + productPass->accessory + "Colore=" + productPass->colour);
    core::LogFile().Flush();
  } else {
    core::LogLine("InstCalcoloFotometricaIST: errore nella FTM_TrovaProdottiELampadeCoeff " + code);
    // Without a lamp the tuple's flux coefficient stays unless the user gave a flux.
    if (lampPass) applyFlux();
    applyOverride();
  }

  // The first argument is true, so InstCalcoloFoto may replace the lamp name with the instance's
  // own lamp value.
  const int index = InstCalcoloFoto(true, instance, slot, fluxCoefficient, c2, c3, lamp.Lampada, code, 0);
  if (index < 0) return false;
  PhotometryEntryRecord *record = nullptr;
  // The entry's catalogue flux becomes the lamp's or the user's flux, whether the entry was reused
  // or new.
  if (lampFlux > kEpsilon && InstGetPhotometryEntry(index, record)) record->catalogueFlux = lampFlux;
  return true;
}

int InstCalcoloFoto(bool lampFromInstance, TLuminaireInstance &instance, int slot, double c1, double c2,
                    double c3, const std::string &lamp, const std::string &code, int lampAttribute) {
  // Returns the entry's index in the instance store and points the slot at it, or -1 when the slot
  // is out of range, no entry can be created or the curve cannot be read.
  if (slot < 1 || slot > kInstanceSources) return -1;
  InstanceSourceEntry &entry = instance.sources[static_cast<std::size_t>(slot - 1)];
  TProjectList<PhotometryEntryRecord> &entries = InstanceStore().photometryEntries;
  // An entry is reused only when curve code and lamp name are equal and all three coefficients lie
  // within kSameCoefficient.
  const auto close = [](double a, double b) { return std::fabs(a - b) <= kSameCoefficient; };
  for (std::size_t i = 0; i < entries.records.size(); ++i) {
    const PhotometryEntryRecord *r = entries.records[i].get();
    if (!r || r->curveCode != code || !close(r->fluxCoefficient, c1) || !close(r->coefficient2, c2) ||
        !close(r->coefficient3, c3) || r->lampName != lamp)
      continue;
    // A reused entry with no planes still serves, but a status line is shown when a hook is
    // installed.
    if (r->planeCount == 0) {
      const auto &status = InstanceStatusHook();
      if (status) status(core::TradText(kNoPlanesText1) + " " + code + " " + core::TradText(kNoPlanesText2));
    }
    entry.photometryEntry = static_cast<std::int32_t>(i);
    return static_cast<int>(i);
  }

  int index = -1;
  if (!InstNewPhotometryEntry(index)) return -1;
  PhotometryEntryRecord *record = nullptr;
  InstGetPhotometryEntry(index, record);
  TCurveSummary summary;
  int kind = record->photometryKind;
  // kind enters with the new record's value and may be changed by the read.
  const bool read = ReadCurveSummary(code, lamp, summary, kind);
  // Code and coefficients are stored before the read is checked, and stay in the new entry when it
  // fails.
  record->curveCode = platform::Utf8Left(code, 80);
  record->fluxCoefficient = c1;
  record->coefficient2 = c2;
  record->coefficient3 = c3;
  if (!read) {
    core::LogLine(fmt::format("InstCalcoloFoto: nuova non corretta {:10d} {}", index, code));
    return -1;
  }
  record->catalogueFlux = summary.catalogueFlux;
  record->upwardFlux = summary.upwardFlux;
  record->luminaireFlux = summary.luminaireFlux;
  record->luminaireFlux2 = summary.luminaireFlux2;
  record->planeCount = summary.planeCount;
  record->photometryKind = kind;
  record->exterior = summary.exterior;
  record->emittance = summary.emittance;
  record->formFactor = summary.formFactor;

  std::string lampName = lamp;
  // The instance's lamp value, when InstFindLampValue finds one, replaces the lamp name given.
  if (lampFromInstance) {
    int found = -1;
    InstFindLampValue(instance, lampAttribute, found, lampName);
  }
  LampRecord lampRecord;
  // The lamp record is read from the network catalogue (true).
  if (config::ReadLampRecord(0, lampName, true, lampRecord)) {
    // Power and flux are rounded to whole numbers: 35.6 W gives 36.
    record->nominalPower = record->power = static_cast<std::int32_t>(std::lround(lampRecord.Potenza));
    record->lampFlux = static_cast<std::int32_t>(std::lround(lampRecord.Flusso));
    record->efficiency = lampRecord.Efficienza;
    record->colourTemperature = lampRecord.TemperaturaColore;
    record->colourRendering = lampRecord.IRC;
    record->life = record->life2 = lampRecord.Durata;
  } else {
    // Without a lamp record every lamp figure of the entry is zero.
    record->nominalPower = record->power = record->lampFlux = record->life = record->life2 = 0;
    record->efficiency = record->colourTemperature = record->colourRendering = 0;
  }
  record->lampName = platform::Utf8Left(lampName, 80);

  core::LogLine(
      fmt::format("InstCalcoloFoto: nuova  {:10d} {} {:7.2f}{:7.2f}{:7.2f}", index, code, c1, c2, c3));
  core::LogLine("   Codice  " + record->lampName);
  core::LogLine(fmt::format("   Pot.n   {:7d}", record->nominalPower));
  core::LogLine(fmt::format("   Pot.e   {:7d}", record->power));
  core::LogLine(fmt::format("   Flusso  {:7d}", record->lampFlux));
  core::LogLine(fmt::format("   Dur s   {:7d}", record->life));
  core::LogLine(fmt::format("   Dur ns  {:7d}", record->life2));
  core::LogLine(fmt::format("   Effic   {:7.2f}", record->efficiency));
  core::LogLine(fmt::format("   °K      {:7.2f}", record->colourTemperature));
  core::LogLine(fmt::format("   IRC     {:7.2f}", record->colourRendering));
  // The slot now points at the new entry.
  entry.photometryEntry = index;
  return index;
}

bool LocateExteriorCurve(const std::string &code, db::TK9Table *&table) {
  // table is set only on success and then points at the module's exterior table, left on the
  // curve's row.
  table = nullptr;
  TDMFoto *module = DMFoto();
  if (!module || !module->dbEste.Active() || code.empty()) return false;
  try {
    db::Cmdb_SetIndex(module->dbEste, "Codice curva");
    if (!db::Cmdb_FindKey(module->dbEste, {db::TValue(code)})) return false;
  } catch (const std::exception &e) {
    core::LogLine(std::string("LocateExteriorCurve: ") + e.what());
    return false;
  }
  table = &module->dbEste;
  return true;
}

bool EnsureCurveFile(std::string &code, std::string &folder, int &kind) {
  // With no kind given, composition type 1 makes it 2 and anything else 1; kind 2 tries "_E"
  // before "_I", kind 1 the other way round.
  if (kind < 1) kind = Aggregate().Allocated() && Aggregate().Header().compositionType == 1 ? 2 : 1;
  const std::array<std::string, 2> suffixes =
      kind == 2 ? std::array<std::string, 2>{"_E", "_I"} : std::array<std::string, 2>{"_I", "_E"};
  const std::string setting = core::ProgramSettings().TempDir;
  // With no temporary folder the bare code is read from the current directory as kind 1, and
  // nothing is checked.
  if (setting.empty()) {
    folder.clear();
    kind = 1;
    return true;
  }
  // Codes that are not plain file names are refused before any path is built from them.
  if (!platform::IsPlainFileName(code)) return false;
  std::error_code ignored;
  // Example: code "C1" with kind 2 tries "C1", "C1_E" and "C1_I"; the first existing file wins and
  // code becomes its name.
  for (const std::string &name : {code, code + suffixes[0], code + suffixes[1]})
    if (std::filesystem::is_regular_file(std::filesystem::path(setting) / name, ignored)) {
      folder = setting;
      code = name;
      return true;
    }
  // A setting that is not a folder still answers true; the later open then fails.
  if (!std::filesystem::is_directory(setting, ignored)) {
    folder = setting;
    kind = 1;
    return true;
  }
  // The user catalogue is tried before the network one; each exports the plain code and then the
  // suffixed codes while the export reports the code as not found.
  for (const bool fromNetwork : {false, true}) {
    std::string written = code;
    int result = ExportCurveBinary(written, setting, fromNetwork, true);
    for (std::size_t k = 0; k < suffixes.size() && result == clrCodeNotFound; ++k) {
      written = code + suffixes[k];
      result = ExportCurveBinary(written, setting, fromNetwork, true);
    }
    // Any result other than a written file or an unknown code ends the tries for that catalogue.
    if (result == kCurveFileWritten) {
      code = written;
      folder = setting;
      return true;
    }
  }
  return false;
}

bool ReadCurveSummary(const std::string &code, const std::string &, TCurveSummary &out, int &kind) {
  out = TCurveSummary{};
  db::TK9Table *exterior = nullptr;
  // Exterior curves have no file: only emittance and form factor are filled, and kind becomes 1.
  if (LocateExteriorCurve(code, exterior)) {
    kind = 1;
    out.exterior = 1;
    out.emittance = FieldFloat(*exterior, "EST_Emettenza", 0);
    out.formFactor = static_cast<int>(FieldInteger(*exterior, "EST_FattoreForma", 0));
    return true;
  }
  std::string name = code, folder;
  // Whatever it answers, the read goes on with the name and folder as they now stand.
  EnsureCurveFile(name, folder, kind);
  // Checked again because the name may have been rewritten with a suffix.
  if (!platform::IsPlainFileName(name)) return false;
  std::ifstream file(folder.empty() ? std::filesystem::path(name) : std::filesystem::path(folder) / name,
                     std::ios::binary);
  if (!file) return false;
  // The head is a fixed count of six-byte reals; a file shorter than that answers false.
  std::array<double, kCurveFileHeadRecords> head{};
  for (double &value : head) {
    std::array<std::uint8_t, kSixByteRealSize> bytes{};
    if (!file.read(reinterpret_cast<char *>(bytes.data()), kSixByteRealSize)) return false;
    value = DecodeSixByteReal(bytes);
  }
  // A damaged head may hold any real: a count beyond any curve's reads as no planes.
  const double planes = std::trunc(head[0]);
  // Example: a head value of 12.7 gives 12 planes; a non-finite value or one beyond kMaxSections
  // gives 0.
  out.planeCount = std::isfinite(planes) && std::fabs(planes) <= kMaxSections ? static_cast<int>(planes) : 0;
  out.catalogueFlux = head[17];
  out.upwardFlux = head[18];
  out.luminaireFlux = out.luminaireFlux2 = head[19];
  return true;
}

std::function<void(const std::string &)> &InstanceStatusHook() {
  // Created on first use and shared by every caller; an empty hook means no status line is shown.
  static std::function<void(const std::string &)> hook;
  return hook;
}

namespace {
// Restores the hook above for the next test (platform/ProgramState.h): no status line.
const platform::TStateReset kInstanceStatusHookReset{platform::TStateLayer::kPhotometry,
                                                     "photometry.InstanceStatusHook",
                                                     [] { InstanceStatusHook() = nullptr; }};
} // namespace

} // namespace fendrel::photometry
