/*
 * Writes one EULUMDAT file per exported light source into a private work folder and records each
 * one in the shared export context's slots. ExportSourceLdtFiles walks the sources that
 * SetSourceExportFlags marked and gives each a slot number. For each source, ExportSource gathers
 * candidate body codes from CollectElementBodyCodes, AddApparatusBodyCode, suffixes of the
 * photometry name and colour accessories, reads the lamp, and picks the curve code and tilt.
 * WriteSlot then writes the file and fills the slot. While a TScopedLooseSourceFiles is alive,
 * each written slot also gets a loose file named after the set, and TScopedSourceFileFolder can
 * replace the work folder.
 */
#include "export/SourceLdtFiles.h"

#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/EnablingRules.h"
#include "config/ModelOperations.h"
#include "core/FormatFloat.h"
#include "core/Log.h"
#include "db/Cmdb.h"
#include "export/ExportContext.h"
#include "export/ExportWindow.h"
#include "export/LdtWriter.h"
#include "photometry/CatalogueRecords.h"
#include "photometry/DMFoto.h"
#include "photometry/InstancePhotometry.h"
#include "photometry/ProductLampTables.h"
#include "platform/Folders.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"
#include "scene3d/model/ViewServices.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fendrel::dlx {

namespace {

// The threshold below which a coefficient, a power sum or an emergency coefficient's size counts
// as absent.
constexpr double kSmall = 1e-5;

// The values that mean no choice was made: empty, or one of the three placeholder codes as they
// stand.
bool IsNone(const std::string &value) {
  return value.empty() || value == "NESSUNO" || value == "NESSUNA" || value == "N_A";
}

// A plain byte comparison that is case-sensitive, so callers upper-case the text first.
bool EndsWith(const std::string &text, const char *tail) {
  const std::string t(tail);
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Whether the blank-separated list holds the word.
bool ListHasWord(const std::string &list, const std::string &word) {
  // Compares whole words only: the list "A N_AB" does not hold "N_A", while "  X N_A" does.
  std::size_t pos = 0;
  while (pos < list.size()) {
    const std::size_t start = list.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(list.find(' ', start), list.size());
    if (list.compare(start, end - start, word) == 0) return true;
    pos = end;
  }
  return false;
}

// Keeps the list's order and adds no duplicate.
void AddAbsent(std::vector<std::string> &list, const std::string &text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// Attribute indexes are 1-based with the count as an exclusive bound, so index 0 or an index past
// the end gives null.
config::AttributeRecord *AttributeOf(int a) {
  config::TAggregateTables &t = config::Aggregate();
  return a >= 1 && a < t.counts.attributeCount ? &t.Attribute(a) : nullptr;
}

// Gives an empty value when the index is not a valid attribute.
std::string ValueOf(int a) {
  const config::AttributeRecord *r = AttributeOf(a);
  return r ? r->currentValue : std::string();
}

// The same 1-based rule as for attributes, with the photometry count as the exclusive bound.
bool ValidPhotometry(int p) {
  config::TAggregateTables &t = config::Aggregate();
  return p >= 1 && p < t.counts.photometryCount;
}

// The O7Coef coefficient of (accessory, colour): 1.0 when below 1e-5; unchanged without a row.
void CoefficientOf(const std::string &accessory, const std::string &colour, double &coefficient) {
  // With no module, an inactive table or no matching row, the caller's coefficient stays as it
  // was; a stored value under 1e-5, zero included, becomes 1.0.
  photometry::TDMFoto *module = photometry::DMFoto();
  if (!module || !module->O7Coef.Active()) return;
  if (!db::Cmdb_FindKey(module->O7Coef, {db::TValue(accessory), db::TValue(colour)})) return;
  const double value = module->O7Coef.FieldByName("CF_Coeff").AsFloat();
  coefficient = value < kSmall ? 1.0 : value;
}

// Reads the third coefficient of the 1-based tuple; a tuple number outside 1 to kPhotometryTuples
// gives a tilt of 0.
double TupleTilt(const config::PhotometricTupleRecord &p, int tuple) {
  return tuple >= 1 && tuple <= config::kPhotometryTuples
             ? p.tuples[static_cast<std::size_t>(tuple - 1)].coefficients[2]
             : 0.0;
}

// The state shared by every source of one ExportSourceLdtFiles call: the open product and lamp
// tables, the coefficient that colour attributes set (1.0 until one does), and the power and flux
// added up from each written slot.
struct TRun {
  photometry::TCatalogueTables tables;
  double cc = 1.0;
  double powerSum = 0, fluxSum = 0;
};

// The set name of the loose files while they are written, else nothing.
std::optional<std::string> g_looseFiles;

// Writes slot n to SOURCE_n.LDT in the work folder and adds the path to the work-file set. When
// loose files are on, it writes a second file: for the set "X" and n = 3, the file calls itself
// "X_3.ldt" and lies at LOOSE_3.LDT. The loose file's power and flux are dropped, so the slot's
// totals come only from the first write.
void WriteSlot(TRun &run, int s, int n, std::vector<std::string> &candidates, const std::string &curveCode,
               double tilt) {
  TExportContext &context = ExportContext();
  SourceExportRecord &slot = context.SourceExports[static_cast<std::size_t>(n)];
  const std::string fileName = "SOURCE_" + std::to_string(n) + ".LDT";
  const std::string path = ExportTempFolder() + fileName;
  ExportWorkFiles().insert(path);
  double power = 0, flux = 0;
  int count = 1;
  photometry::ProductRecord product;
  const std::string lamp = context.SourceLamps[static_cast<std::size_t>(n)].Lampada;
  // The search below adds to the candidates: the loose file starts from the same list.
  const std::vector<std::string> given = candidates;
  // The result is not examined: a failed source keeps its slot without a file.
  slot.writeResult = WriteLdtFileWith(run.tables, candidates, curveCode, fileName, path, lamp, run.cc,
                                      context.LengthFactor, 0, tilt, power, flux, count, product);
  slot.upward = SourceShinesUpward(config::Aggregate().Source(s));
  slot.looseFullPath.clear();
  slot.looseWriteResult = 0;
  if (g_looseFiles) {
    const std::string looseName = *g_looseFiles + "_" + std::to_string(n) + ".ldt";
    slot.looseFullPath = ExportTempFolder() + "LOOSE_" + std::to_string(n) + ".LDT";
    ExportWorkFiles().insert(slot.looseFullPath);
    std::vector<std::string> looseCandidates = given;
    double loosePower = 0, looseFlux = 0;
    int looseCount = 1;
    photometry::ProductRecord looseProduct;
    slot.looseWriteResult =
        WriteLdtFileWith(run.tables, looseCandidates, curveCode, looseName, slot.looseFullPath, lamp, run.cc,
                         context.LengthFactor, 0, tilt, loosePower, looseFlux, looseCount, looseProduct,
                         TLdtLayout{true, slot.upward});
  }
  slot.candidateCodes = candidates;
  slot.curveCode = curveCode;
  slot.photometricFileName = fileName;
  slot.fullPath = path;
  slot.lampName = lamp;
  slot.photometricCoefficient = run.cc;
  slot.rotation = 0;
  slot.tilt = tilt;
  // The writer takes the factor's size; the objects carry the same.
  slot.lengthFactor = std::fabs(context.LengthFactor);
  slot.totalPower = power;
  slot.totalFlux = flux;
  slot.lampCount = count;
  slot.product = product;
  // The product's first quantity is set to the lamp count the writer reported.
  slot.product.quantities[0].NumeroLampade = count;
  run.powerSum += power;
  run.fluxSum += flux;
}

// A placeholder value leaves the slot's lamp record untouched. Otherwise the record is cleared
// before the read, so no field of an earlier lamp remains.
bool ReadSlotLamp(int n, const std::string &value) {
  if (IsNone(value)) return false;
  config::LampRecord &lamp = ExportContext().SourceLamps[static_cast<std::size_t>(n)];
  lamp = config::LampRecord{};
  return photometry::ReadLampRecord(0, value, true, lamp);
}

// Steps 3 to 7 for source s in slot n; true when the source got a lamp.
bool ExportSource(TRun &run, int s, int n) {
  // Runs the tuple match before the tilt is read. The tilt is taken from the match only when it
  // found entries and the photometry uses a formula.
  config::TAggregateTables &t = config::Aggregate();
  TExportContext &context = ExportContext();
  config::SourceRecord &source = t.Source(s);
  const int p = source.photometry;
  double tau = 0;
  if (ValidPhotometry(p)) {
    int count = 0;
    std::array<config::TLdsFotomAttiva, 100> entries;
    photometry::MatchPhotometricTuple(p, count, entries);
    if (count > 0 && t.Photometry(p).formulaFlag) tau = TupleTilt(t.Photometry(p), source.chosenTuple);
  }

  std::vector<int> attributes;
  std::vector<std::string> candidates;
  CollectElementBodyCodes(s, source.element, attributes, candidates);
  // Without candidates the export window's body code stands in, or an empty code when there is no
  // window, so the list is never empty.
  if (candidates.empty()) candidates.push_back(ExportWindow() ? ExportWindow()->BodyCode() : std::string());

  bool handled = false;
  if (ValidPhotometry(p) && !t.Photometry(p).name.empty()) {
    config::PhotometricTupleRecord &ph = t.Photometry(p);
    const std::string upper = platform::AsciiUpper(ph.name);
    if (EndsWith(upper, "_UP")) AddAbsent(candidates, "UP");
    if (EndsWith(upper, "_DOWN") || EndsWith(upper, "_DW")) {
      AddAbsent(candidates, "DOWN");
      AddAbsent(candidates, "DW");
    }
    const int attributeCount = std::clamp(ph.attributeCount, 0, config::kPhotometryAttributes);
    // Without a formula there are three passes. Apparatus codes come first, then colour and
    // structure coefficients, then lamps, so the candidates and coefficients are complete before
    // any write. Each source attribute whose lamp is read writes slot n again, and the last one's
    // file and figures stay in the slot.
    if (!ph.formulaFlag) {
      for (int i = 0; i < attributeCount; ++i)
        AddApparatusBodyCode(ph.attributes[static_cast<std::size_t>(i)], attributes, candidates);
      for (int i = 0; i < attributeCount; ++i) {
        const int a = ph.attributes[static_cast<std::size_t>(i)];
        const config::AttributeRecord *r = AttributeOf(a);
        if (!r) continue;
        const std::string value = r->currentValue;
        if (r->kind == config::akColore && a > 1 && !IsNone(value)) {
          const std::string accessory = ValueOf(r->colorAttribute);
          // The candidate is the accessory, a dot, and up to two characters of the colour from its
          // second character on: accessory "ABC" and colour "X12Y" give "ABC.12".
          candidates.push_back(accessory + "." + value.substr(std::min<std::size_t>(1, value.size()), 2));
          CoefficientOf(accessory, value, run.cc);
        } else if (r->kind == config::akStruttura && !IsNone(value)) {
          // A structure value's coefficient under the colour "000" replaces the length factor,
          // which ExportSourceLdtFiles sets to 1.0 at the start of each call.
          CoefficientOf(value, "000", context.LengthFactor);
        }
      }
      for (int i = 0; i < attributeCount; ++i) {
        const int a = ph.attributes[static_cast<std::size_t>(i)];
        const config::AttributeRecord *r = AttributeOf(a);
        if (!r || r->kind != config::akSorgente || !ReadSlotLamp(n, r->currentValue)) continue;
        handled = true;
        tau = source.chosenTuple >= 1 && source.chosenTuple <= ph.tupleCount
                  ? TupleTilt(ph, source.chosenTuple)
                  : 0.0;
        WriteSlot(run, s, n, candidates, ph.currentCode, tau);
      }
    } else {
      // With a formula, the lamp comes from the element. The curve code is the chosen tuple's file
      // when the tuple lies within both the tuple count and kPhotometryTuples, else the current
      // code. A tilt found by the match stays only when the tuple lies within the tuple count.
      const int e = source.element;
      if (e >= 1 && e < t.counts.elementCount && ReadSlotLamp(n, t.Element(e).lamp)) {
        handled = true;
        const int chosen = source.chosenTuple;
        const std::string code = chosen >= 1 && chosen <= std::min(ph.tupleCount, config::kPhotometryTuples)
                                     ? ph.tuples[static_cast<std::size_t>(chosen - 1)].file
                                     : ph.currentCode;
        if (chosen < 1 || chosen > ph.tupleCount) tau = 0;
        WriteSlot(run, s, n, candidates, code, tau);
      }
    }
  }

  // Fallback when no lamp was found above: every source attribute in the whole table with a
  // readable lamp writes slot n, and the last one wins.
  if (!handled) {
    tau =
        ValidPhotometry(p) && source.chosenTuple >= 1 ? TupleTilt(t.Photometry(p), source.chosenTuple) : 0.0;
    const std::string code = ValidPhotometry(p) ? t.Photometry(p).currentCode : std::string();
    for (int a = 1; a < t.counts.attributeCount; ++a) {
      const config::AttributeRecord &r = t.Attribute(a);
      if (r.kind != config::akSorgente || !ReadSlotLamp(n, r.currentValue)) continue;
      WriteSlot(run, s, n, candidates, code, tau);
      handled = true;
    }
  }
  return handled;
}

} // namespace

// Saves the outer set name and brings it back on destruction, so nested scopes unwind in order.
TScopedLooseSourceFiles::TScopedLooseSourceFiles(const std::string &setName) : previous_(g_looseFiles) {
  g_looseFiles = setName;
}

TScopedLooseSourceFiles::~TScopedLooseSourceFiles() { g_looseFiles = previous_; }

// Upward only when z is positive and larger than both |x| and |y|: (0.1, 0.2, 0.5) is upward,
// (0.6, 0, 0.5) is not.
bool SourceShinesUpward(const config::SourceRecord &source) {
  const auto &d = source.direction;
  return d.z > 0 && d.z > std::fabs(d.x) && d.z > std::fabs(d.y);
}

// A function-local static, so the program has one context, created on first use.
TExportContext &ExportContext() {
  static TExportContext context;
  return context;
}

void ResetExportContext() { ExportContext() = TExportContext{}; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kExportContextReset{platform::TStateLayer::kExport, "export.ExportContext",
                                                [] { ResetExportContext(); }};
} // namespace

namespace {
std::string g_sourceFileFolder;
} // namespace

// Adds a trailing slash because callers append file names directly; an empty folder restores the
// default.
TScopedSourceFileFolder::TScopedSourceFileFolder(const std::string &folder) : previous_(g_sourceFileFolder) {
  g_sourceFileFolder = folder;
  if (!g_sourceFileFolder.empty() && g_sourceFileFolder.back() != '/') g_sourceFileFolder += '/';
}

TScopedSourceFileFolder::~TScopedSourceFileFolder() { g_sourceFileFolder = previous_; }

std::set<std::string> &ExportWorkFiles() {
  static std::set<std::string> files;
  return files;
}

// An empty result means there is no usable folder, and ExportSourceLdtFiles then writes nothing.
// An existing folder is accepted, but lstat must show a real directory owned by this user, so a
// symbolic link in its place fails.
std::string ExportTempFolder() {
  if (!g_sourceFileFolder.empty()) return g_sourceFileFolder;
  const std::filesystem::path temp = platform::OwnTempFolder();
  if (temp.empty()) return {};
  // A folder of this process's own: a run that is killed leaves its work files there, and
  // the next start knows them by the process that is gone (RemoveStaleExportWorkFolders).
  const std::filesystem::path folder = temp / (kExportWorkFolderPrefix + std::to_string(::getpid()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return folder.string() + "/";
}

// A source is flagged only when its element is valid and enabled, the source is active on it, its
// photometry is valid and, after the match, chosen. Each photometry is matched once however many
// sources share it. Short-circuiting keeps Photometry(p) from being read for an invalid p.
void SetSourceExportFlags() {
  config::TAggregateTables &t = config::Aggregate();
  if (!t.Allocated()) return;
  std::set<int> matched;
  for (int s = 1; s < t.counts.sourceCount; ++s) {
    config::SourceRecord &source = t.Source(s);
    const int e = source.element;
    const int p = source.photometry;
    bool flag = e >= 1 && e < t.counts.elementCount && config::EvaluateElementEnabling(e) &&
                config::SourceActiveOnElement(s, e) && ValidPhotometry(p);
    if (flag && matched.insert(p).second) {
      int count = 0;
      std::array<config::TLdsFotomAttiva, 100> entries;
      photometry::MatchPhotometricTuple(p, count, entries);
    }
    flag = flag && t.Photometry(p).chosen != 0;
    source.exportFlag = flag ? 1 : 0;
  }
}

// A filter of -1 rebuilds everything: the count and the map from source to slot are reset. Any
// other value rewrites only that source, in the slot an earlier full run gave it.
void ExportSourceLdtFiles(int filter) {
  config::TAggregateTables &t = config::Aggregate();
  TExportContext &context = ExportContext();
  const bool all = filter == -1;
  if (all) context.SourceCount = 0;
  context.LengthFactor = 1.0;
  if (!t.Allocated()) return;
  if (ExportTempFolder().empty()) {
    core::LogLine("ExportSourceLdtFiles: no private temporary folder; no photometric file is written");
    return;
  }

  TRun run;
  std::unique_ptr<db::TK9Table> link, lamps, productData, products;
  // If the tables cannot be opened, run.tables stays default-constructed and the writer gets it as
  // it is.
  if (photometry::OpenProductLampTables(link, lamps, productData, true, products))
    run.tables = {link.get(), lamps.get(), productData.get(), products.get()};

  if (all) context.SourceSlots.assign(static_cast<std::size_t>(std::max(t.counts.sourceCount, 1)), 0);
  for (int s = 1; s < t.counts.sourceCount; ++s) {
    const config::SourceRecord &source = t.Source(s);
    if (!source.exportFlag) continue;
    const int p = source.photometry;
    if (ValidPhotometry(p) && !t.Photometry(p).chosen) continue;
    if (!all) {
      if (s != filter) continue;
      const int n = static_cast<std::size_t>(s) < context.SourceSlots.size()
                        ? context.SourceSlots[static_cast<std::size_t>(s)]
                        : 0;
      if (n >= 1 && n <= kExportSourceSlots) ExportSource(run, s, n);
      break;
    }
    if (context.SourceCount >= kExportSourceSlots) {
      core::LogLine(fmt::format("ExportSourceLdtFiles: more than {} light sources with a photometric file; "
                                "source {} and the following ones get none",
                                kExportSourceSlots, s));
      break;
    }
    // A source without a lamp gives its number back: with sources 2, 5 and 7 flagged and 5 lacking
    // a lamp, 2 gets slot 1 and 7 gets slot 2.
    const int n = ++context.SourceCount;
    if (ExportSource(run, s, n))
      context.SourceSlots[static_cast<std::size_t>(s)] = n;
    else
      --context.SourceCount;
  }
  // Only a full run sets the power text; a total under 1e-5 leaves it empty.
  if (all)
    context.PowerText =
        run.powerSum < kSmall ? std::string() : core::FormatFloat("#####0.##", run.powerSum, ".", "");
  photometry::CloseProductLampTables(link, lamps, productData, products);
}

// ExportResult receives the element's condition outcome. An invalid element gives false. With
// conditions joined by AND, the first mismatch gives false; with OR, the first match gives true,
// and no match leaves false. A formula photometry returns at once with only the element's code and
// leaves ExportResult as it was.
void CollectElementBodyCodes(int s, int e, std::vector<int> &attributes, std::vector<std::string> &codes) {
  config::TAggregateTables &t = config::Aggregate();
  TExportContext &context = ExportContext();
  if (!t.Allocated() || e < 1 || e >= t.counts.elementCount) {
    context.ExportResult = false;
    return;
  }
  const int p = s >= 1 && s < t.counts.sourceCount ? t.Source(s).photometry : 0;
  if (ValidPhotometry(p) && t.Photometry(p).formulaFlag) {
    attributes.clear();
    codes.clear();
    if (!t.Element(e).code.empty()) codes.push_back(t.Element(e).code);
    return;
  }
  const config::ElementRecord &element = t.Element(e);
  const int conditions = std::min<int>(element.conditionCount, config::kConditionSlots);
  if (element.condition < 1 || conditions < 1) {
    context.ExportResult = true;
    return;
  }
  const bool conjunction = element.conditionAnd != 0;
  context.ExportResult = conjunction;
  for (int k = 1; k <= conditions; ++k) {
    int a = 0;
    std::string values;
    config::GetInsertCondition(e, k, a, values);
    const std::string value = ValueOf(a);
    const bool matches =
        value == "N_A" ? ListHasWord(values, "N_A") : config::ValueMatchesList(value, values);
    if (conjunction && !matches) {
      context.ExportResult = false;
      break;
    }
    if (matches) {
      const config::AttributeRecord *r = AttributeOf(a);
      // Only list attributes with a 4-character value that is not a placeholder add a code, once
      // per attribute.
      if (r && r->kind == config::akListino &&
          std::find(attributes.begin(), attributes.end(), a) == attributes.end() &&
          platform::Utf8Length(value) == 4 && value != "NESSUNO" && value != "NESSUNA") {
        attributes.push_back(a);
        codes.push_back(value);
      }
    }
    if (!conjunction && matches) {
      context.ExportResult = true;
      break;
    }
  }
}

// Adds the value of a list attribute whose code contains "APPARECC" in any ASCII case, when the
// value is 4 characters long and the attribute is not yet listed.
void AddApparatusBodyCode(int a, std::vector<int> &attributes, std::vector<std::string> &codes) {
  const config::AttributeRecord *r = AttributeOf(a);
  if (!r || r->kind != config::akListino || IsNone(r->currentValue)) return;
  if (platform::AsciiUpper(r->code).find("APPARECC") == std::string::npos) return;
  if (std::find(attributes.begin(), attributes.end(), a) != attributes.end()) return;
  if (platform::Utf8Length(r->currentValue) != 4) return;
  attributes.push_back(a);
  codes.push_back(r->currentValue);
}

bool EmergencyCoefficientOf(const std::string &summary, int number, const std::string &lamp,
                            double &coefficient) {
  // The coefficient reads 1.0 whenever the lookup fails or gives a value under 1e-5 in size; the
  // return value tells which happened.
  coefficient = 1.0;
  double c = 1.0;
  if (!scene3d::LookupEmergencyCoefficient(summary, number, lamp, c) || std::fabs(c) < kSmall) return false;
  coefficient = c;
  return true;
}

bool ConfigurationEmergencyCoefficient(int number, const std::string &lamp, double &coefficient) {
  // The summary is built from the current configuration's attribute value indexes and then looked
  // up like any other.
  config::TValueIndexes indexes{};
  config::GetAttributeValueIndexes(indexes);
  std::string summary;
  config::ConfigurationSummaryText(indexes, summary);
  return EmergencyCoefficientOf(summary, number, lamp, coefficient);
}

} // namespace fendrel::dlx
