/*
 * Loads a photometric curve and its section rows from the curve tables into a SectionedCurve, or
 * straight into a PhotometricRecord, then scales, filters, normalises and tilts the result.
 * LoadCurveByCode goes through FindCurveRow and BuildCurve, which reads the header, reads each
 * section row's blob and passes the curve to NormaliseCurve and TiltCurve. LoadPhotometricRecord
 * does the same through ReadRecord and TiltRecord. Both keep copies of every result, failures
 * included, in a map keyed by the tables and the load arguments. A cache is cleared when it
 * reaches 64 entries or when a row's stored extremes are rewritten, and each clear moves a
 * generation counter that readers can compare. The EU_TIPOA and EU_SIMME tables stay open in a
 * static map until ResetCurveLoadCaches.
 */
#include "photometry/CurveLoading.h"

#include "core/TextHelpers.h"
#include "db/Cmdb.h"
#include "graphics/geometry/Vectors.h"
#include "photometry/CurveFilters.h"
#include "photometry/CurveInterpolation.h"
#include "photometry/CurveTilt.h"
#include "photometry/DMFoto.h"
#include "photometry/PhotometryBlob.h"
#include "platform/ProgramState.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>

namespace fendrel::photometry {

namespace {

// Sentinels for the extreme searches. A search that ends with a sentinel still in place met no
// value that compared below or above it.
constexpr double kNoMinimum = 2147483647.0;
constexpr double kNoMaximum = -2147483647.0;

// ---- field readings: a missing field and a null value both read as absent ----

std::optional<db::TValue> Field(db::TMemTable &table, const char *name) {
  db::TField f = table.FindField(name);
  if (!f || f.IsNull()) return std::nullopt;
  return f.Value();
}
std::optional<double> RealField(db::TMemTable &table, const char *name) {
  auto v = Field(table, name);
  // Converts the present value with ToFloat. A field that is missing or null stays absent, so
  // callers can tell it from a stored 0.
  return v ? std::optional<double>(v->ToFloat()) : std::nullopt;
}
std::optional<std::int64_t> IntField(db::TMemTable &table, const char *name) {
  auto v = Field(table, name);
  return v ? std::optional<std::int64_t>(v->ToInt()) : std::nullopt;
}

// ---- the EU_TIPOA / EU_SIMME lookups, served from tables opened once and fully loaded ----

std::map<std::string, std::unique_ptr<db::TK9Table>> &LookupTables() {
  // Table name to open table. Entries outlive each call and are dropped only by
  // ResetCurveLoadCaches.
  static std::map<std::string, std::unique_ptr<db::TK9Table>> tables;
  return tables;
}

std::optional<std::int64_t> LookupIntegerField(const std::string &tableName, const std::string &fieldName,
                                               const db::TValue &key) {
  // operator[] creates an empty slot for a new name, and the table is opened only while its slot
  // is empty. Later lookups reuse the open table.
  auto &slot = LookupTables()[tableName];
  if (!slot && !db::Cmdb_OpenTable(slot, "NELONET", tableName, "", true)) return std::nullopt;
  // Positions the table on the row whose key equals the given value. A key that is not found
  // yields nullopt, as a missing field does.
  if (!db::Cmdb_FindKey(*slot, {key})) return std::nullopt;
  db::TField f = slot->FindField(fieldName);
  if (!f) return std::nullopt;
  return f.AsInteger();
}

// ---- results kept per code and load arguments ----

struct TCachedCurve {
  // The clr* code that BuildCurve returned. Failed loads are cached as well, so a repeated failing
  // code is answered without reading the tables again.
  int result = 0;
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
};
struct TCachedRecord {
  bool result = false;
  std::unique_ptr<PhotometricRecord> record;
};
// When a cache holds 64 entries, MakeRoom clears the whole cache instead of evicting one entry.
constexpr std::size_t kCacheLimit = 64;

std::map<std::string, TCachedCurve> &CurveCache() {
  static std::map<std::string, TCachedCurve> cache;
  return cache;
}
std::map<std::string, TCachedRecord> &RecordCache() {
  static std::map<std::string, TCachedRecord> cache;
  return cache;
}

// Moved by every cache clear; LoadedCurvesGeneration exposes it to readers.
std::uint64_t &CurvesGeneration() {
  static std::uint64_t generation = 0;
  return generation;
}

// A full cache starts again. What is read after it comes from the rows as they are now, which
// may have been edited since the forgotten entries were read: a picture painted from those
// must not count as current, so the generation moves as when the curves are forgotten.
template <class TCache> void MakeRoom(TCache &cache) {
  if (cache.size() < kCacheLimit) return;
  cache.clear();
  ++CurvesGeneration();
}

// The table pointers tell net tables from user tables. The flags print as digits, so with filters
// on and raw values off that part reads "10". writeBack is not in the key because write-back loads
// skip the lookup.
std::string CacheKey(const TCurveTables &t, const std::string &code, bool applyFilters, bool rawValues,
                     double multiplier, double rotation, double tilt) {
  return fmt::format("{}|{}|{}|{:d}{:d}|{}|{}|{}", static_cast<const void *>(t.curve),
                     static_cast<const void *>(t.section), code, applyFilters, rawValues, multiplier,
                     rotation, tilt);
}

// Deep copy, so cache entries and callers never share a record; null stays null.
std::unique_ptr<PhotometricRecord> CopyRecord(const PhotometricRecord *record) {
  if (!record) return nullptr;
  return std::make_unique<PhotometricRecord>(*record);
}

// ---- the filter step and the normaliser ----

struct TLoadContext {
  // The curve table, positioned on the current curve row, and whether the caller allows filters.
  db::TMemTable &curveTable;
  bool applyFilters;
};

bool IsFilterLetter(const std::string &letter) {
  // True only for a single character from the set. An empty letter or a longer text is not a
  // filter.
  return letter.size() == 1 && std::string_view("ACDEFGHILM").find(letter[0]) != std::string_view::npos;
}

// Runs the curve row's filters on the record; with copyIn the regular curve is copied into the
// record first and the filtered record written back into it. The copy is what fills the record
// of a regular curve, so it runs whether or not the row asks for filters (or has the "Filtro"
// column at all); only the filters and their write-back need the column and applyFilters.
// True when the copy ran.
bool FilterStep(const TLoadContext &ctx, bool copyIn, bool allFilters, int n, double step,
                PhotometricRecord &record, SectionedCurve *curve) {
  // Filters run only when the caller allows them and the curve table has a Filtro column.
  // Otherwise w, letter and cut all stay neutral.
  const bool filtering = ctx.applyFilters && ctx.curveTable.FindField("Filtro");
  const int w = filtering ? static_cast<int>(IntField(ctx.curveTable, "Filtro").value_or(0)) : 0;
  const auto letterValue = filtering ? Field(ctx.curveTable, "Ribaltamento") : std::nullopt;
  const std::string letter = letterValue ? core::TrimText(letterValue->ToText()) : std::string();
  const double cut = filtering ? RealField(ctx.curveTable, "FLDF001").value_or(0.0) : 0.0;
  // The row really asks for filtering: a smoothing width above 1, a known letter, or a non-zero
  // gamma cut.
  const bool present = filtering && (w > 1 || IsFilterLetter(letter) || std::fabs(cut) > 0);
  // A gamma step of 0 (within 1e-8) marks a curve whose gamma angles are irregular.
  const bool regular = std::fabs(step) > 1e-8;
  // The copy needs a caller that asks for it, a regular curve and a curve to copy from.
  const bool copy = copyIn && regular && curve != nullptr;

  // Section 1's count and step are saved before filtering, so they can be stamped onto sections
  // rebuilt after mirroring.
  std::uint8_t firstValueCount = 0;
  double firstGammaStep = 0;
  if (copy) {
    if (const CurveSection *s1 = curve->Section(1)) {
      firstValueCount = s1->valueCount;
      firstGammaStep = s1->gammaStep;
    }
    // The plane count is clamped to 0..kMaxSections. A section that does not exist copies as a
    // plane of zeros.
    record.planeCount = std::clamp(n, 0, kMaxSections);
    for (int k = 1; k <= record.planeCount; ++k) {
      auto &plane = record.intensity[static_cast<std::size_t>(k - 1)];
      const CurveSection *s = curve->Section(k);
      for (int j = 0; j < kGammaValues; ++j)
        plane[static_cast<std::size_t>(j)] = s ? s->values[static_cast<std::size_t>(j)].intensity : 0.0;
    }
  }

  bool mirrored = false;
  // Smoothing depends only on w, which is 0 unless filtering is on. It therefore runs for
  // irregular curves too.
  if (w > 1) SmoothCurves(w, record);
  // The mirror letter and the gamma cut apply to regular curves, or to any curve when allFilters
  // is set, as for the resampled grid.
  if (filtering && (allFilters || regular)) {
    mirrored = ApplyMirrorLetter(letter, record);
    ApplyGammaCutOff(record, cut);
  }

  // The curve is written back only when the row asked for a filter. An unfiltered curve keeps its
  // sections as read.
  if (copy && present) {
    // When the mirror letter was applied, the curve is reshaped to the record's plane count. Its
    // steps, angles and extremes are then taken from the record.
    if (mirrored) {
      ResizeCurveSections(record.planeCount, *curve);
      curve->sectionCount = curve->fullPlaneCount = record.planeCount;
      curve->symmetryPlaneCount = SymmetryPlaneCount(curve->fullPlaneCount, curve->symmetry);
      // An example: 24 planes give a C step of 15 degrees. Zero sections give 0 rather than a
      // division by zero.
      curve->cStep = curve->sectionCount > 0 ? 360.0 / curve->sectionCount : 0.0;
      for (int k = 1; k <= record.planeCount; ++k) {
        CurveSection *s = curve->Section(k);
        if (!s) continue;
        const auto i = static_cast<std::size_t>(k - 1);
        s->valueCount = firstValueCount;
        s->gammaStep = firstGammaStep;
        s->planeAngle = record.planeAngle[i];
        s->maxIntensity = record.maxIntensity[i];
        s->minIntensity = record.minIntensity[i];
        s->maxPosition = record.maxPosition[i];
        s->minPosition = record.minPosition[i];
      }
    }
    for (int k = 1; k <= record.planeCount; ++k) {
      CurveSection *s = curve->Section(k);
      if (!s) continue;
      for (int j = 0; j < kGammaValues; ++j)
        s->values[static_cast<std::size_t>(j)].intensity =
            record.intensity[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j)];
    }
  }
  return copy;
}

// Extremes of planes 1..planeCount over gamma 0..180; a plane that never moves the start
// values keeps its old extremes.
void RecomputeExtremes(PhotometricRecord &record) {
  for (int k = 0; k < record.planeCount; ++k) {
    const auto i = static_cast<std::size_t>(k);
    double lo = kNoMinimum, hi = kNoMaximum;
    int loAt = 0, hiAt = 0;
    for (int j = 0; j < kGammaValues; ++j) {
      const double v = record.intensity[i][static_cast<std::size_t>(j)];
      // The strict comparisons keep the first index on ties. For values 3, 5, 5 the maximum sits
      // at 1.
      if (v < lo) lo = v, loAt = j;
      if (v > hi) hi = v, hiAt = j;
    }
    if (lo != kNoMinimum) record.minIntensity[i] = lo, record.minPosition[i] = loAt;
    if (hi != kNoMaximum) record.maxIntensity[i] = hi, record.maxPosition[i] = hiAt;
  }
}

void ResampleRecord(const TLoadContext &ctx, const SectionedCurve &curve, PhotometricRecord &record,
                    double scale) {
  ResampleCurveToGrid(curve, record.intensity, record.planeCount);
  record.planeCount = 72;
  // Filters are applied to the resampled grid only: there is no curve to copy from or write back
  // to, and allFilters lets the letter and cut apply.
  FilterStep(ctx, false, true, 0, 0.0, record, nullptr);
  // The grid now holds every gamma degree: the tilt and the readers take the planes' steps
  // and counts from here, and the irregular steps read from the rows would refuse them.
  for (int k = 0; k < record.planeCount; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Plane k sits at 5k degrees, so plane 71 is at 355.
    record.planeAngle[i] = 5.0 * k;
    record.gammaStep[i] = 1;
    record.valueCount[i] = kGammaValues;
    for (double &v : record.intensity[i])
      v *= scale;
  }
  RecomputeExtremes(record);
}

// A regular curve reaches the record by index: plane k is section k, value j is pair j. The
// record's readers take planeCount planes evenly over 360 degrees and value j at gamma j, so
// a curve stored over part of the circle or with a gamma step other than 1 is laid out again
// from the curve: fullPlaneCount planes at the angles the readers give them. A curve whose C
// planes are irregular (no C step) goes onto the 72 planes of 5 degrees, read at the
// sections' own angles.
void RefillRecordFromCurve(SectionedCurve &curve, PhotometricRecord &record) {
  // unitSteps stays true only when every present section has a gamma step of 1 within 1e-8.
  bool unitSteps = true;
  for (int k = 1; k <= curve.sectionCount; ++k)
    if (const CurveSection *s = curve.Section(k); s && std::fabs(s->gammaStep - 1.0) > 1e-8)
      unitSteps = false;
  if (!ValidateCurve(curve)) return;
  const bool irregularPlanes = (curve.curveState & 1) != 0;
  // When the planes are regular, the sections cover all full planes and each gamma step is 1, the
  // index copy already matches the readers and is kept.
  if (!irregularPlanes && curve.sectionCount >= curve.fullPlaneCount && unitSteps) return;
  // An example: a regular curve with fullPlaneCount 24 is laid out as 24 planes at 0, 15, .. 345.
  // Each gamma degree j is read through SectionIntensityAt, which reads a C angle as a true C
  // angle for every symmetry.
  const int planes = irregularPlanes ? 72 : std::clamp(curve.fullPlaneCount, 1, kMaxSections);
  record.planeCount = planes;
  for (int k = 0; k < planes; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double c = 360.0 * k / planes;
    record.planeAngle[i] = c;
    record.valueCount[i] = kGammaValues;
    record.gammaStep[i] = 1;
    for (int j = 0; j < kGammaValues; ++j)
      record.intensity[i][static_cast<std::size_t>(j)] = SectionIntensityAt(curve, c, j, 0);
  }
  RecomputeExtremes(record);
}

// Adds rotation to each plane angle, wraps the angle into 0..359.9 and sorts the sections by
// angle. Empty slots are dropped, the sorted sections fill the front of the array, and stable_sort
// keeps equal angles in their old order.
void OrderSectionsByAngle(SectionedCurve &curve, double rotation) {
  std::vector<std::unique_ptr<CurveSection>> list;
  for (int k = 1; k <= curve.sectionCount; ++k) {
    auto &slot = curve.sections[static_cast<std::size_t>(k - 1)];
    if (!slot) continue;
    double a = slot->planeAngle + rotation;
    geometry::MATH_AngleIntoRange(a, 0, 359.9);
    slot->planeAngle = a;
    list.push_back(std::move(slot));
  }
  std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
    return CompareAngleEntries(a->planeAngle, b->planeAngle) < 0;
  });
  for (std::size_t i = 0; i < list.size(); ++i)
    curve.sections[i] = std::move(list[i]);
}

// Modes 2 to 4 of the normaliser (mode 4 orders the sections first).
void NormaliseCurve(const TLoadContext &ctx, PhotometricRecord &record, SectionedCurve &curve, int mode,
                    double rotation) {
  if (mode == 4) OrderSectionsByAngle(curve, 0);
  const CurveSection *s1 = curve.Section(1);
  // A curve without section 1, without values or without sections is left as it is.
  if (!s1 || s1->valueCount == 0 || curve.sectionCount <= 0) return;
  // Section 1's gamma step decides the path for the whole curve.
  const double step = s1->gammaStep;
  const bool copied = FilterStep(ctx, true, false, curve.sectionCount, step, record, &curve);
  if (std::fabs(step) > 1e-8) {
    // The rotation that mode 4 takes over from the tilt turns the sections whatever their
    // gamma step; the record then follows the turned sections.
    if (mode == 4 && std::fabs(rotation) > 1e-8) OrderSectionsByAngle(curve, rotation);
    // The record is laid out again only when FilterStep copied the curve into it.
    if (copied) RefillRecordFromCurve(curve, record);
    return;
  }

  record.photometryType = curve.photometryType;
  record.curveState = curve.curveState;
  record.recordSymmetry = static_cast<std::uint8_t>(RecordSymmetryOfCurve(curve.symmetry));
  record.planeCount = curve.sectionCount;
  record.catalogueFlux = curve.catalogueFlux;
  // Before resampling, each section counts as a plane of its own.
  curve.fullPlaneCount = curve.symmetryPlaneCount = curve.sectionCount;
  for (int k = 1; k <= curve.sectionCount; ++k) {
    const CurveSection *s = curve.Section(k);
    if (!s) continue;
    const auto i = static_cast<std::size_t>(k - 1);
    record.valueCount[i] = s->valueCount;
    record.gammaStep[i] = s->gammaStep;
    record.planeAngle[i] = s->planeAngle;
  }
  // The scale is 1 because BuildCurve already scaled the section values when it read them.
  ResampleRecord(ctx, curve, record, 1.0);

  ResizeCurveSections(record.planeCount, curve);
  // The curve and the record now have unit gamma steps on evenly spaced planes, so neither is
  // irregular any more.
  curve.curveState = record.curveState = 0;
  curve.sectionCount = curve.fullPlaneCount = record.planeCount;
  curve.symmetry = static_cast<std::uint8_t>(CurveSymmetryOfRecord(record.recordSymmetry));
  curve.symmetryPlaneCount = SymmetryPlaneCount(curve.fullPlaneCount, curve.symmetry);
  // 72 sections give a C step of 5 degrees.
  curve.cStep = 360.0 / curve.sectionCount;
  curve.commonGammaStep = 1;
  for (int k = 1; k <= curve.sectionCount; ++k) {
    CurveSection *s = curve.Section(k);
    const auto i = static_cast<std::size_t>(k - 1);
    s->valueCount = kGammaValues;
    s->gammaStep = 1;
    s->planeAngle = record.planeAngle[i];
    s->maxIntensity = record.maxIntensity[i];
    s->minIntensity = record.minIntensity[i];
    s->maxPosition = record.maxPosition[i];
    s->minPosition = record.minPosition[i];
    for (int j = 0; j < kGammaValues; ++j)
      s->values[static_cast<std::size_t>(j)] = {static_cast<double>(j),
                                                record.intensity[i][static_cast<std::size_t>(j)]};
  }
  // Here the rotation turns the rebuilt regular sections, after the record has been taken from
  // them.
  if (mode == 4 && std::fabs(rotation) > 1e-8) OrderSectionsByAngle(curve, rotation);
}

// ---- reading the section rows ----

struct TExtremes {
  // Extremes of one section, starting at the sentinels.
  double lo = kNoMinimum, hi = kNoMaximum;
  int loAt = 0, hiAt = 0;
  // False when no value was compared, for example when valueCount is 0.
  bool Found() const { return lo != kNoMinimum && hi != kNoMaximum; }
};

// Compares the row's stored extremes with the found ones and, with writeBack, corrects those
// that differ by more than tolerance. False when a stored field is missing.
bool CheckStoredExtremes(db::TMemTable &section, const TExtremes &ex, bool writeBack, double tolerance,
                         bool &wrote) {
  // All four fields must exist. Otherwise the result is false and the caller leaves the section's
  // extremes as they were.
  const char *names[] = {"Minimo", "Massimo", "Posminimo", "Posmassimo"};
  const double found[] = {ex.lo, ex.hi, static_cast<double>(ex.loAt), static_cast<double>(ex.hiAt)};
  db::TField fields[4];
  for (int i = 0; i < 4; ++i)
    if (!(fields[i] = section.FindField(names[i]))) return false;
  if (!writeBack) return true;
  bool editing = false;
  try {
    for (int i = 0; i < 4; ++i) {
      // A null stored value reads as -1, so it counts as different unless the found value is -1.
      const double stored = fields[i].IsNull() ? -1.0 : fields[i].AsFloat();
      // A tolerance of 0 asks for an exact match: BuildCurve passes 0 and ReadRecord passes 0.01.
      const bool differs = tolerance > 0 ? std::fabs(stored - found[i]) > tolerance : stored != found[i];
      if (!differs) continue;
      // The row enters edit mode at the first difference and is posted once, after all four
      // fields.
      if (!editing) section.Edit(), editing = true;
      // Minimum and maximum are written as reals, positions as integers.
      fields[i].SetValue(i < 2 ? db::TValue(found[i]) : db::TValue(static_cast<int>(found[i])));
    }
    if (editing) {
      section.Post();
      // wrote makes the loader clear every cached curve, because the rows have changed.
      wrote = true;
    }
  } catch (const std::exception &) {
    try {
      section.Cancel();
    } catch (const std::exception &) {
    }
  }
  return true;
}

// Reads the row's blob into values and tracks the extremes of the first valueCount pairs.
bool ReadSectionRow(db::TMemTable &curveTable, db::TMemTable &section, int valueCount, SectionValues &values,
                    TExtremes &ex) {
  // The blob is read through the curve table and the section row. Extremes cover only the first
  // valueCount pairs, before any scaling.
  TSectionValuesBlock block{};
  if (!ReadPhotometryBlob(curveTable, section, block)) return false;
  DecodeSectionValues(block, values);
  for (int j = 0; j < valueCount; ++j) {
    const double v = values[static_cast<std::size_t>(j)].intensity;
    if (v < ex.lo) ex.lo = v, ex.loAt = j;
    if (v > ex.hi) ex.hi = v, ex.hiAt = j;
  }
  return true;
}

// Returns clrLoaded or the code of the first check that fails. On failure the curve may be partly
// filled, and LoadCurveByCode frees it.
int BuildCurve(const TCurveTables &t, bool applyFilters, bool rawValues, bool writeBack, double multiplier,
               double rotation, double tilt, TSectionedCurveRef &curve,
               std::unique_ptr<PhotometricRecord> &record, bool &wrote) {
  db::TK9Table &ct = *t.curve;
  db::TK9Table &st = *t.section;
  // A curve holds at most 360 sections: a larger count is refused like a missing one.
  const auto n64 = IntField(ct, "Numero sezioni");
  if (!n64 || *n64 <= 0 || *n64 > kMaxSections) return clrSectionCount;
  const int n = static_cast<int>(*n64);
  AllocSectionedCurve(n, curve);
  record = NewPhotometricRecord();
  SectionedCurve &c = *curve;
  c.sectionCount = n;
  c.rawValues = rawValues;
  c.curveState = 0;

  const auto type = IntField(ct, "Tipo fotometrica");
  if (!type) return clrPhotometryType;
  c.photometryType = static_cast<std::uint8_t>(*type);
  const auto lumType = Field(ct, "Tipo apparecchio");
  if (!lumType) return clrLuminaireType;
  // The stored luminaire type is translated into a numeric code through EU_TIPOA. A type without a
  // row there fails the load.
  const auto lumCode = LookupIntegerField("EU_TIPOA.DB", "Tipo apparecchio", *lumType);
  if (!lumCode) return clrLuminaireType;
  c.luminaireTypeCode = static_cast<std::uint8_t>(*lumCode);
  const auto code = Field(ct, "Codice curva");
  if (!code) return clrCodeNotFound;
  c.curveCode = core::TrimText(code->ToText()).substr(0, 80);

  const auto symIndicator = Field(ct, "Indicatore simmetria");
  if (!symIndicator) return clrSymmetry;
  auto symmetry = LookupIntegerField("EU_SIMME.DB", "Simmetria", *symIndicator);
  if (!symmetry) return clrSymmetry;
  const auto letterValue = Field(ct, "Ribaltamento");
  const std::string letter = letterValue ? core::TrimText(letterValue->ToText()) : std::string();
  if (letter == "E" || letter == "H")
    symmetry = 1;
  else if (letter == "I")
    symmetry = 2;
  else if (letter == "L")
    symmetry = 3;
  else if (letter == "M")
    symmetry = 4;
  if (*symmetry < 0 || *symmetry > 4) return clrSymmetry;
  c.symmetry = static_cast<std::uint8_t>(*symmetry);
  record->mirrorLetter = letter.empty() ? '\0' : letter[0];

  const auto flux = RealField(ct, "Flusso catalogo");
  // The catalogue flux must be at least 1e-8; a zero or negative flux fails the load.
  if (!flux || *flux < 1e-8) return clrCatalogueFlux;
  c.catalogueFlux = *flux;

  const auto cStep = RealField(ct, "Distanza piani");
  if (!cStep || *cStep < 0 || *cStep > 180) return clrPlaneDistance;
  c.cStep = *cStep;
  // A zero C step with several sections marks irregular planes, and each section is a plane. A
  // single section with step 0 goes through PlaneCountFromStep.
  if (std::fabs(*cStep) < 1e-8 && n > 1) {
    c.fullPlaneCount = c.symmetryPlaneCount = n;
  } else {
    c.fullPlaneCount = PlaneCountFromStep(n, *cStep);
    if (c.fullPlaneCount == 0) return clrSectionCount;
    c.symmetryPlaneCount = SymmetryPlaneCount(c.fullPlaneCount, c.symmetry);
  }

  const auto down = IntField(ct, "Flusso inferiore");
  if (!down) return clrDownwardFlux;
  // Clamped to 0..100, so a stored 120 reads 100.
  c.downwardFlux = static_cast<double>(std::clamp<std::int64_t>(*down, 0, 100));
  const auto efficiency = RealField(ct, "Rendimento");
  if (!efficiency) return clrEfficiency;
  c.efficiency = std::clamp(*efficiency, 0.0, 100.0);
  const auto id = Field(ct, "Id");
  if (!id) return clrSectionRows;
  // DDR1 to DDR10 are optional; a missing or null one reads 0.
  for (int i = 1; i <= 10; ++i)
    c.ddr[static_cast<std::size_t>(i - 1)] = RealField(ct, fmt::format("DDR{}", i).c_str()).value_or(0.0);
  // An example: a flux of 3000 gives a scale of 3. With a multiplier of 2, a stored value of 100
  // becomes 600.
  const double scale = rawValues ? 1.0 : c.catalogueFlux / 1000.0;

  // Restricts the section table to rows whose key equals the curve's Id.
  db::Cmdb_SetRange(st, {*id}, {*id});
  st.First();
  if (st.Eof()) return clrSectionRows;
  for (; !st.Eof(); st.Next()) {
    const auto k = IntField(st, "Numero sezione");
    if (!k) continue;
    // A row without a section number is skipped. A number outside 1..n fails the whole load.
    if (*k < 1 || *k > n) return clrSectionCount;
    // A section holds at most 181 pairs: a larger count is refused like a missing one.
    const auto count = IntField(st, "Numero valori");
    if (!count || *count <= 0 || *count > kGammaValues) return clrSectionRows;
    CurveSection &s = *c.Section(static_cast<int>(*k));
    s.valueCount = static_cast<std::uint8_t>(*count);
    // Step and angle are optional; a missing one keeps the value set when the sections were
    // allocated.
    if (auto step = RealField(st, "Passo")) s.gammaStep = *step;
    if (auto angle = RealField(st, "Angolo sezione")) s.planeAngle = *angle;
    TExtremes ex;
    if (!ReadSectionRow(ct, st, s.valueCount, s.values, ex)) return clrSectionRows;
    for (int j = 0; j < s.valueCount; ++j)
      s.values[static_cast<std::size_t>(j)].intensity *= scale * multiplier;
    if (!ex.Found()) continue;
    // When the row lacks its extremes fields, the section's extremes stay as allocated.
    if (!CheckStoredExtremes(st, ex, writeBack, 0.0, wrote)) continue;
    // The stored extremes come from the unscaled blob values times scale.
    s.minIntensity = ex.lo * scale;
    s.maxIntensity = ex.hi * scale;
    s.minPosition = ex.loAt;
    s.maxPosition = ex.hiAt;
  }

  if (!ValidateCurve(c)) return clrInvalidCurve;
  const TLoadContext ctx{ct, applyFilters};
  const bool turned = std::fabs(rotation) >= 1e-8;
  const bool tilted = std::fabs(tilt) >= 1e-8;
  // curveState was cleared above, so the mode depends on what the validation left in it. Irregular
  // with rotation only gives mode 4, where the rotation is used up and set to 0 so the tilt does
  // not turn again. Irregular with a tilt gives mode 3, and everything else gives mode 2.
  if (c.curveState != 0 && turned && !tilted) {
    NormaliseCurve(ctx, *record, c, 4, rotation);
    rotation = 0;
    if (!ValidateCurve(c)) return clrInvalidCurve;
  } else if (c.curveState != 0 && (turned || tilted)) {
    NormaliseCurve(ctx, *record, c, 3, rotation);
    if (!ValidateCurve(c)) return clrInvalidCurve;
  } else {
    NormaliseCurve(ctx, *record, c, 2, rotation);
  }
  // The tilt receives the rotation, which is 0 after mode 4.
  if (!TiltCurve(c, *record, rotation, tilt)) return clrTiltFailed;
  if (!ValidateCurve(c)) return clrInvalidCurve;
  return clrLoaded;
}

// Leaves the curve table positioned on the row whose Codice curva equals code.
bool FindCurveRow(bool fromNet, const std::string &code, TCurveTables &t) {
  if (!SelectCurveTables(fromNet, t) || !t.curve->Active() || !t.section->Active()) return false;
  if (!db::Cmdb_SetIndex(*t.curve, "Codice curva")) return false;
  return db::Cmdb_FindKey(*t.curve, {db::TValue(code)});
}

// Fills the record straight from the rows. The work curve only carries the blobs for the resample
// of a curve with irregular gamma angles.
bool ReadRecord(const TCurveTables &t, bool applyFilters, bool writeBack, bool rawValues, double multiplier,
                double rotation, double tilt, PhotometricRecord &record, bool &wrote) {
  db::TK9Table &ct = *t.curve;
  db::TK9Table &st = *t.section;
  // Planes and gamma values that no row supplies read 0.
  for (auto &plane : record.intensity)
    plane.fill(0.0);
  record.curveState = 0;
  record.recordSymmetry = 0;
  const auto type = IntField(ct, "Tipo fotometrica");
  const auto n = IntField(ct, "Numero sezioni");
  const auto flux = RealField(ct, "Flusso catalogo");
  const auto id = Field(ct, "Id");
  if (!type || !n || !flux || !id || *flux < 1e-8) return false;
  // Unlike BuildCurve, a plane count of 0 is accepted here.
  if (*n < 0 || *n > kMaxSections) return false;
  record.photometryType = static_cast<std::int32_t>(*type);
  record.planeCount = static_cast<std::int32_t>(*n);
  record.catalogueFlux = *flux;
  TSectionedCurveRef work;
  AllocSectionedCurve(record.planeCount, work);
  const double scale = rawValues ? 1.0 : *flux / 1000.0;

  db::Cmdb_SetRange(st, {*id}, {*id});
  st.First();
  if (st.Eof()) return false;
  for (; !st.Eof(); st.Next()) {
    const auto k = IntField(st, "Numero sezione");
    // Rows with no section number or one below 1 are skipped; a number above kMaxSections fails
    // the read.
    if (!k || *k < 1) continue;
    if (*k > kMaxSections) return false;
    const auto count = IntField(st, "Numero valori");
    if (!count || *count <= 0 || *count > kGammaValues) return false;
    const auto i = static_cast<std::size_t>(*k - 1);
    record.valueCount[i] = static_cast<std::uint8_t>(*count);
    if (auto step = RealField(st, "Passo")) {
      record.gammaStep[i] = *step;
      // A single-plane record with a step below 1, 0 included, gets step 1. Such a record
      // therefore never takes the irregular resample below.
      if (record.planeCount <= 1 && *step < 1) record.gammaStep[i] = 1;
    }
    if (auto angle = RealField(st, "Angolo sezione")) record.planeAngle[i] = *angle;
    SectionValues values{};
    TExtremes ex;
    if (!ReadSectionRow(ct, st, static_cast<int>(*count), values, ex)) return false;
    // A section numbered above planeCount still fills its record plane, but it is not kept in the
    // work curve.
    if (CurveSection *s = *k <= record.planeCount ? work->Section(static_cast<int>(*k)) : nullptr)
      s->values = values;
    for (int j = 0; j < *count; ++j)
      record.intensity[i][static_cast<std::size_t>(j)] = values[static_cast<std::size_t>(j)].intensity;
    if (!ex.Found()) continue;
    if (!CheckStoredExtremes(st, ex, writeBack, 0.01, wrote)) continue;
    record.minIntensity[i] = ex.lo * scale;
    record.maxIntensity[i] = ex.hi * scale;
    record.minPosition[i] = ex.loAt;
    record.maxPosition[i] = ex.hiAt;
  }

  // Normaliser, mode 1: the work curve carries the raw blobs.
  const TLoadContext ctx{ct, applyFilters};
  // Mode 1 needs plane 1 to have values.
  if (record.valueCount[0] > 0 && record.planeCount > 0) {
    // Only the record is filtered. The letter and the cut apply only when plane 1's gamma step is
    // regular.
    FilterStep(ctx, false, false, 0, record.gammaStep[0], record, nullptr);
    // A zero gamma step on plane 1 marks irregular gamma angles. The work curve is set up as
    // irregular from the rows' counts, steps and angles and resampled onto 72 planes, scaled by
    // scale times multiplier.
    if (std::fabs(record.gammaStep[0]) <= 1e-8) {
      work->sectionCount = work->fullPlaneCount = work->symmetryPlaneCount = record.planeCount;
      work->commonGammaStep = 0;
      work->cStep = 0;
      for (int k = 1; k <= record.planeCount; ++k) {
        CurveSection *s = work->Section(k);
        const auto i = static_cast<std::size_t>(k - 1);
        s->valueCount = record.valueCount[i];
        s->gammaStep = record.gammaStep[i];
        s->planeAngle = record.planeAngle[i];
      }
      ResampleRecord(ctx, *work, record, scale * multiplier);
    }
  }
  // The read succeeds only if the tilt does.
  return TiltRecord(record, rotation, tilt);
}

} // namespace

// The tables are cleared first, so without the module both stay null. Net loads use dbFoto and
// dbSezi, user loads dbuFoto and dbuSezi. Whether they are open is left to the callers.
bool SelectCurveTables(bool fromNet, TCurveTables &tables) {
  tables = {};
  TDMFoto *m = DMFoto();
  if (!m) return false;
  tables = fromNet ? TCurveTables{&m->dbFoto, &m->dbSezi} : TCurveTables{&m->dbuFoto, &m->dbuSezi};
  return true;
}

// Gives the exterior table only while it is open.
bool ExteriorCurveTable(db::TK9Table *&table) {
  TDMFoto *m = DMFoto();
  table = m && m->dbEste.Active() ? &m->dbEste : nullptr;
  return table != nullptr;
}

// True only when both user tables are open.
bool UserCurveTables(db::TK9Table *&curves, db::TK9Table *&sections) {
  TDMFoto *m = DMFoto();
  curves = m ? &m->dbuFoto : nullptr;
  sections = m ? &m->dbuSezi : nullptr;
  return m && curves->Active() && sections->Active();
}

// True whenever the module exists, open or not.
bool NetCurveTables(db::TK9Table *&curves, db::TK9Table *&sections) {
  TDMFoto *m = DMFoto();
  curves = m ? &m->dbFoto : nullptr;
  sections = m ? &m->dbSezi : nullptr;
  return m != nullptr;
}

int LoadCurveByCode(const std::string &code, bool fromNet, bool applyFilters, bool rawValues, bool writeBack,
                    bool /*unusedFlag*/, double multiplier, double rotation, double tilt,
                    TSectionedCurveRef &curve, std::unique_ptr<PhotometricRecord> &record) {
  // The outputs are reset first, so every early return leaves them empty.
  curve.reset();
  record.reset();
  TCurveTables t;
  if (!SelectCurveTables(fromNet, t) || !t.curve->Active() || !t.section->Active()) return clrTablesClosed;
  const std::string key = CacheKey(t, code, applyFilters, rawValues, multiplier, rotation, tilt);
  // A write-back load skips the cache so that it reaches the rows, but its result is still stored
  // below.
  if (!writeBack) {
    if (auto it = CurveCache().find(key); it != CurveCache().end()) {
      curve = CopySectionedCurve(it->second.curve.get());
      record = CopyRecord(it->second.record.get());
      return it->second.result;
    }
  }
  // A code with no row gives clrCodeNotFound, and that result is cached too.
  int result = clrCodeNotFound;
  bool wrote = false;
  if (FindCurveRow(fromNet, code, t))
    result =
        BuildCurve(t, applyFilters, rawValues, writeBack, multiplier, rotation, tilt, curve, record, wrote);
  // A failed load returns no curve, while the record may remain.
  if (result != clrLoaded) FreeSectionedCurve(curve);
  // The caches are cleared before the new entry is stored, so the new entry survives.
  if (wrote) ForgetLoadedCurves();
  MakeRoom(CurveCache());
  // Copies are stored, so the caller may change its curve and record freely.
  CurveCache()[key] = {result, CopySectionedCurve(curve.get()), CopyRecord(record.get())};
  return result;
}

bool LoadPhotometricRecord(const std::string &code, bool fromNet, bool applyFilters, bool writeBack,
                           bool rawValues, double multiplier, double rotation, double tilt,
                           PhotometricRecord &record) {
  TCurveTables t;
  if (!SelectCurveTables(fromNet, t) || !t.curve->Active() || !t.section->Active()) return false;
  const std::string key = CacheKey(t, code, applyFilters, rawValues, multiplier, rotation, tilt);
  if (!writeBack) {
    if (auto it = RecordCache().find(key); it != RecordCache().end()) {
      // On a hit the cached record is copied into the caller's record.
      if (it->second.record) record = *it->second.record;
      return it->second.result;
    }
  }
  // A code with no row returns false without caching.
  if (!FindCurveRow(fromNet, code, t)) return false;
  bool wrote = false;
  bool result = false;
  // An exception while reading counts as a failure, and that failure is cached.
  try {
    result = ReadRecord(t, applyFilters, writeBack, rawValues, multiplier, rotation, tilt, record, wrote);
  } catch (const std::exception &) {
    result = false;
  }
  if (wrote) ForgetLoadedCurves();
  MakeRoom(RecordCache());
  RecordCache()[key] = {result, CopyRecord(&record)};
  return result;
}

// The key uses filters off and raw values off, as the load below does, so repeated checks are
// answered from the record cache. A miss loads into a scratch record and caches the result.
bool PhotometricRecordLoads(const std::string &code, bool fromNet, double multiplier, double rotation,
                            double tilt) {
  TCurveTables t;
  if (!SelectCurveTables(fromNet, t) || !t.curve->Active() || !t.section->Active()) return false;
  const std::string key = CacheKey(t, code, false, false, multiplier, rotation, tilt);
  if (auto it = RecordCache().find(key); it != RecordCache().end()) return it->second.result;
  auto scratch = NewPhotometricRecord();
  return LoadPhotometricRecord(code, fromNet, false, false, false, multiplier, rotation, tilt, *scratch);
}

bool LookupCatalogueField(const std::string &alias, const std::string &tableName,
                          const std::string &fieldName, db::TValue &result, int kind,
                          const db::TValues &keys) {
  // Kinds 1 to 7, 9 and 10 convert the field. Kinds 14 and 18..255 find the row but leave result
  // untouched while still returning true. Every other kind is refused.
  const bool reads = kind == 1 || kind == 7 || (kind >= 2 && kind <= 6) || kind == 9 || kind == 10;
  const bool accepted = reads || kind == 14 || (kind >= 18 && kind <= 255);
  if (!accepted) return false;
  std::unique_ptr<db::TK9Table> table;
  // The table is opened and closed on each call, unlike the EU_TIPOA and EU_SIMME lookups.
  if (!db::Cmdb_OpenTable(table, alias, tableName, "", false)) return false;
  bool found = false;
  try {
    if (db::Cmdb_FindKey(*table, keys)) {
      db::TField f = table->FindField(fieldName);
      if (f) {
        found = true;
        if (kind == 1 || kind == 7)
          result = db::TValue(f.AsString());
        else if (kind >= 2 && kind <= 4)
          result = db::TValue(static_cast<long long>(f.AsInteger()));
        else if (kind == 5)
          result = db::TValue(f.AsBoolean());
        else if (kind == 6)
          result = db::TValue(f.AsFloat());
        else if (kind == 9 || kind == 10)
          result = f.Value();
      }
    }
  } catch (const std::exception &) {
    found = false;
  }
  db::Cmdb_CloseTable(table);
  return found;
}

// Clears both caches and moves the generation; the open lookup tables are kept.
void ForgetLoadedCurves() {
  CurveCache().clear();
  RecordCache().clear();
  ++CurvesGeneration();
}

std::uint64_t LoadedCurvesGeneration() { return CurvesGeneration(); }

void ResetCurveLoadCaches() {
  ForgetLoadedCurves();
  // Also closes the lookup tables, so the next lookup opens them again.
  LookupTables().clear();
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kCurveLoadCachesReset{
    platform::TStateLayer::kPhotometry, "photometry.CurveLoadCaches", [] { ResetCurveLoadCaches(); }};
} // namespace

// Copies the header and each present section separately, so the copy shares no section with the
// source. Empty slots stay empty, and a null curve gives null.
TSectionedCurveRef CopySectionedCurve(const SectionedCurve *curve) {
  if (!curve) return nullptr;
  auto copy = std::make_unique<SectionedCurve>();
  copy->Header() = curve->Header();
  for (std::size_t k = 0; k < curve->sections.size(); ++k)
    if (curve->sections[k]) copy->sections[k] = std::make_unique<CurveSection>(*curve->sections[k]);
  return copy;
}

} // namespace fendrel::photometry
