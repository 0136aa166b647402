/*
 * Writes one EULUMDAT (.ldt) file for a curve code and a lamp. WriteLines finds the catalogue
 * product row, loads the sectioned curve (trying the code, then "_I", then "_E"), and builds every
 * line through TLdtBuilder. The lines run from header texts and dimensions through photometric
 * classification, the single lamp set and the DR values to the angles and intensities. The file is
 * written atomically only at the end. A missing product row leaves fallback texts and
 * scene-derived dimensions. Turned-over (upward) layouts flip the distribution. The export window,
 * scene sizes and Turned90 are shared state that a test reset clears. WriteLdtFileWith resets the
 * outputs and erases the path on a negative result or an exception.
 */
#include "export/LdtWriter.h"

#include "config/AggregateTables.h"
#include "core/FormatDateTime.h"
#include "core/FormatFloat.h"
#include "db/Cmdb.h"
#include "db/DateTimeFields.h"
#include "db/Value.h"
#include "export/ExportWindow.h"
#include "photometry/CurveInterpolation.h"
#include "photometry/CurveLoading.h"
#include "photometry/PhotometricClassification.h"
#include "photometry/ProductLampTables.h"
#include "platform/ProgramState.h"
#include "platform/RegionalSettings.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

namespace fendrel::dlx {

namespace {

namespace fs = std::filesystem;

// Threshold below which a value counts as zero in the checks here.
constexpr double kSmall = 1e-5;

// Set by SetExportWindow and read by ComputeSceneSizes; null means the scene sizes are left
// unchanged.
IExportWindow *g_window = nullptr;

std::string Fixed(double value, int decimals) { return fmt::format("{:.{}f}", value, decimals); }

// An angle of lines 5, 7, 28 and 29: one decimal when that is exact, else up to three, so that
// 32, 64 or 96 planes keep Mc times Dc at 360 (11.25, 5.625, 3.75).
std::string AngleText(double value) {
  // 15 prints "15.0". 11.25 fails the one-decimal test, prints "11.250" and trims to "11.25".
  // Trimming always keeps one digit after the point.
  if (std::fabs(value * 10 - std::nearbyint(value * 10)) < 1e-9) return Fixed(value, 1);
  std::string text = Fixed(value, 3);
  while (text.back() == '0' && text[text.size() - 2] != '.')
    text.pop_back();
  return text;
}

// Rounded to the nearest integer, ties to even.
long long Rounded(double value) { return static_cast<long long>(std::nearbyint(value)); }

// nullopt when there is no table, the table is inactive or the field is missing; callers then use
// their fallback.
std::optional<db::TField> Field(db::TK9Table *table, const char *name) {
  if (!table || !table->Active()) return std::nullopt;
  db::TField field = table->FindField(name);
  if (!field) return std::nullopt;
  return field;
}

// The fallback applies only when the field is absent; a present but null field gives an empty
// string.
std::string Text(db::TK9Table *table, const char *name, const std::string &fallback) {
  auto field = Field(table, name);
  if (!field) return fallback;
  return field->IsNull() ? std::string() : field->AsString();
}

// As Text: absent gives the fallback, null gives 0.
double Real(db::TK9Table *table, const char *name, double fallback) {
  auto field = Field(table, name);
  if (!field) return fallback;
  return field->IsNull() ? 0.0 : field->AsFloat();
}

// Formatted with the current regional settings, so the date text follows the locale.
std::string DateText(db::TDateTime value) {
  return core::FormatDateTime("c", db::DateTimeFields(value), platform::CurrentRegionalSettings());
}

// Removes a file left at the path (never a folder).
void EraseFile(const std::string &path) {
  if (path.empty()) return;
  std::error_code ignored;
  // symlink_status does not follow links, so a link at the path is removed itself; errors are
  // ignored.
  if (fs::exists(fs::symlink_status(path, ignored)) && !fs::is_directory(fs::symlink_status(path, ignored)))
    fs::remove(path, ignored);
}

// Example: 2700 gives "ww", 4000 "nw", 6500 "tw".
std::string ColourClass(int t) { return t < 3300 ? "ww" : t <= 5000 ? "nw" : "tw"; }

// Example: an index of 82 gives "1B", 95 gives "1A".
std::string RenderingClass(int r) {
  if (r < 40) return "4";
  if (r < 60) return "3";
  if (r < 70) return "2B";
  if (r < 80) return "2A";
  if (r < 90) return "1B";
  return "1A";
}

// The C plane that C lands on when the luminaire is turned over about the C90-C270 axis.
double TurnedOverPlane(double c) { return std::fmod(540.0 - c, 360.0); }

// The record as its luminaire turned over about the C90-C270 axis: each gamma degree j takes
// the value of 180 - j, and each plane the one of its mirror image about C90-C270 (planes
// evenly spaced from C0, as the grid holds them).
void TurnOver(photometry::PhotometricRecord &record) {
  // The plane count is clamped to the array size, so a bad count cannot index past it.
  const int n = std::clamp<int>(record.planeCount, 0, photometry::kMaxSections);
  for (int k = 0; k < n; ++k) {
    auto &plane = record.intensity[static_cast<std::size_t>(k)];
    // Reversing makes index j hold the old value at 180 - j. This assumes evenly spaced gamma
    // values ending at 180.
    std::reverse(plane.begin(), plane.end());
    record.valueCount[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(plane.size());
  }
  // With an odd plane count only the gamma reversal applies; the planes keep their order.
  if (n % 2 != 0) return;
  for (int k = 0; k < n; ++k) {
    // mirror = (n/2 - k) mod n. With n 4 (C0, C90, C180, C270): k 0 maps to 2, k 1 to 1, k 2 to 0,
    // and k 3 to -1, which becomes 3. This matches TurnedOverPlane.
    const int mirror = ((n / 2 - k) % n + n) % n;
    // Swapping only when mirror > k swaps each pair once.
    if (mirror > k)
      std::swap(record.intensity[static_cast<std::size_t>(k)],
                record.intensity[static_cast<std::size_t>(mirror)]);
  }
}

// The lines of one file and the checks between them.
class TLdtBuilder {
public:
  // Each line is converted to Windows-1252 and ends in CR LF.
  void Line(const std::string &utf8) {
    bytes_ += platform::Utf8ToCp1252(utf8);
    bytes_ += "\r\n";
  }
  const std::string &Bytes() const { return bytes_; }

private:
  std::string bytes_;
};

int WriteLines(const photometry::TCatalogueTables &tables, std::vector<std::string> &candidates,
               const std::string &curveCode, std::string fileNameText, const std::string &path,
               const std::string &lamp, double c, double k, double rotation, double tilt, double &totalPower,
               double &totalFlux, int &lampCount, photometry::ProductRecord &product,
               const TLdtLayout &layout) {
  // Refreshes the scene sizes from the export window before any dimension is read.
  ComputeSceneSizes();

  // A range left by the previous file on shared tables would hide other products' links.
  db::Cmdb_CancelRange(*tables.link);
  bool throughLamp = false, found = false;
  photometry::FindCatalogueProduct(true, tables, throughLamp, found, product, lamp, curveCode, candidates);
  db::TK9Table *row = nullptr;
  std::int64_t productId = 0;
  // The product must also be found by code in the products table. Otherwise row stays null and
  // every field below takes its fallback.
  if (found) {
    db::Cmdb_SetIndex(*tables.products, "Codice prodotto");
    if (db::Cmdb_FindKey(*tables.products, {db::TValue(product.CodiceProdotto)})) {
      row = tables.products;
      productId = row->FieldByName("Prodotto id").AsInteger();
    } else {
      found = false;
    }
  }

  // Once found, the coefficient loses its sign unless its magnitude is exactly 1. -0.8 becomes
  // 0.8, but -1 stays -1.
  if (found && std::fabs(std::fabs(c) - 1.0) > 0) c = std::fabs(c);
  if (throughLamp && row && std::fabs(c) == 1.0) {
    // A product reached through the lamp takes its coefficient from the row; a value below kSmall
    // becomes 1.
    c = Real(row, "Coefficiente fotometrica", c);
    if (c < kSmall) c = 1.0;
  }
  // Same sign rule for the length factor k: -1 is kept, and any other negative is made positive.
  if (std::fabs(k) != 1.0) k = std::fabs(k);

  const std::string version = Text(row, "Versione", "Ver. 2.05");
  const std::string format = Text(row, "Formato", "");

  // The name is sanitized before it is written as a line; an empty name fails.
  if (!SanitizeLdtFileName(fileNameText)) return ldtWriteFailed;

  photometry::TSectionedCurveRef curve;
  std::unique_ptr<photometry::PhotometricRecord> record;
  int loaded = 0;
  // The first code that loads wins; the result of the last attempt decides the error.
  for (const std::string &code : {curveCode, curveCode + "_I", curveCode + "_E"}) {
    loaded =
        photometry::LoadCurveByCode(code, true, true, true, false, false, c, rotation, tilt, curve, record);
    if (loaded == photometry::clrLoaded) break;
  }
  if (loaded != photometry::clrLoaded || !curve)
    return loaded == photometry::clrLoaded ? ldtNoTables : loaded;
  photometry::SectionedCurve &cv = *curve;
  if (cv.photometryType < 1 || cv.photometryType > 3) return ldtLuminaireType;

  TLdtBuilder out;
  // Each part is appended only if the previous one was: e.g. company line, then "/Lab", then "/"
  // plus version, then "/" plus format.
  std::string line1 = kLdtCompanyLine;
  if (!line1.empty()) {
    line1 += "/Lab";
    if (!version.empty()) {
      line1 += "/" + version;
      if (!format.empty()) line1 += "/" + format;
    }
  }
  out.Line(line1);

  // Returning after some lines have been built is harmless: nothing reaches disk until the atomic
  // write at the end.
  if (cv.luminaireTypeCode < 1 || cv.luminaireTypeCode > 3) return ldtLuminaireType;
  out.Line(std::to_string(cv.luminaireTypeCode));
  // A single section means rotational symmetry, whatever the curve claims.
  if (cv.sectionCount == 1) cv.symmetry = 1;
  if (cv.symmetry > 4) return ldtSymmetry;
  out.Line(std::to_string(cv.symmetry));

  // An irregular curve lists its section angles with Dc and Dg written as 0. A regular one uses
  // evenly spaced planes: Mc 24 gives Dc 15, Mc 32 gives 11.25.
  const bool irregular = cv.curveState != 0;
  photometry::CurveSection *first = cv.Section(1);
  const int mc = irregular ? cv.sectionCount : cv.fullPlaneCount;
  if (mc < 1 || mc > 360) return ldtPlaneCount;
  out.Line(std::to_string(mc));
  const double dc = irregular || mc <= 1 ? 0.0 : 360.0 / mc;
  if (dc < 0 || dc > 180) return ldtPlaneDistance;
  out.Line(AngleText(dc));
  const double dg = irregular ? 0.0 : cv.commonGammaStep;
  // ng is 0 when there is no first section, so the irregular loops below then write no gamma rows.
  int ng = irregular ? (first ? first->valueCount : 0) : cv.maxValueCount;
  // Turned over, a regular curve that stops short of 180 degrees is written up to 180: its
  // light lies at the far end of the range.
  if (layout.upward && !irregular && dg > kSmall) {
    // Example: dg 5 with 19 values (0..90) gives 36 steps, so ng becomes 37 and gamma runs 0..180.
    const double steps = 180.0 / dg;
    if (std::fabs(steps - std::nearbyint(steps)) < 1e-9 && steps < photometry::kGammaValues)
      ng = static_cast<int>(std::nearbyint(steps)) + 1;
  }
  out.Line(std::to_string(ng));
  out.Line(AngleText(dg));

  // Texts come from the row or fall back to the curve code or file name; line breaks are trimmed
  // so each stays one line.
  out.Line(
      std::string(platform::TrimView(Text(row, "Protocollo misurazione", curveCode), platform::kLineBreaks)));
  out.Line(std::string(platform::TrimView(Text(row, "Nome apparecchio", curveCode), platform::kLineBreaks)));
  out.Line(
      std::string(platform::TrimView(Text(row, "Numero apparecchio", fileNameText), platform::kLineBreaks)));
  out.Line(fileNameText);
  // The fallback date applies only without the field; a null date gives an empty date, and the
  // line then holds the user alone.
  std::string date = "11/12/2005";
  if (auto field = Field(row, "Data misura"))
    date = field->IsNull() ? std::string() : DateText(field->AsDateTime());
  const std::string user = Text(row, "Responsabile", "Brivane");
  out.Line(!date.empty() && !user.empty() ? date + "/" + user : date.empty() ? user : date);

  // Dimensions.
  double L = 0, W = 0, H = 0, La = 0, Wa = 0;
  std::array<double, 4> heights{};
  const TSceneSizes &scene = SceneSizes();
  // Row lengths are scaled by k. Without a row the scene box gives the sizes, except for that one
  // curve code, whose dimensions stay 0.
  if (row) {
    L = Real(row, "Lunghezza_diametro", 0) * k;
    W = Real(row, "Larghezza", 0);
    H = Real(row, "Altezza", 0);
    La = Real(row, "Lunghezza s_ emittente", 0) * k;
    Wa = Real(row, "Larghezza s_ emittente", 0);
    heights = {Real(row, "Altezza emittente C0", 0), Real(row, "Altezza emittente C90", 0),
               Real(row, "Altezza emittente C180", 0), Real(row, "Altezza emittente C270", 0)};
  } else if (curveCode != "DL_FOTOM01") {
    W = scene.SceneSizeX;
    L = scene.SceneSizeY;
    // A loose file has its luminaire's length along C0-C180, which the scene's axes do not tell.
    if (layout.loose) std::tie(L, W) = std::pair(std::max(L, W), std::min(L, W));
    La = L;
    Wa = W;
  }
  config::TAggregateTables &aggregate = config::Aggregate();
  const bool ruleBased = aggregate.Allocated() && aggregate.Header().ruleBased != 0;
  // across: the scene is wider in X than in Y, with the sense inverted when the scene is turned 90
  // degrees.
  const bool across = (scene.SceneSizeX > scene.SceneSizeY && !Turned90()) ||
                      (Turned90() && scene.SceneSizeX < scene.SceneSizeY);
  const bool lineArea = La > kSmall && Wa < kSmall;
  // Puts the shorter side first. Example: L 1200, W 60 becomes L 60, W 1200. A line-shaped area
  // (length but no width) is left as it is.
  if (!layout.loose && !ruleBased && across && !lineArea) {
    std::tie(L, W) = std::pair(std::min(L, W), std::max(L, W));
    std::tie(La, Wa) = std::pair(std::min(La, Wa), std::max(La, Wa));
  }
  // Dimensions are whole millimetres, so 12.5 is written as 12.
  for (double v : {L, W, H, La, Wa})
    out.Line(std::to_string(Rounded(v)));
  for (double v : heights)
    out.Line(std::to_string(Rounded(v)));

  // Turned over before classifying, so the efficiency, downward flux and DR values describe the
  // upward distribution.
  if (record && layout.upward) TurnOver(*record);
  bool classified = false;
  if (record) {
    photometry::TPhotometricClassification classes;
    if (photometry::ClassifyPhotometry(*record, 1000, 1000, classes)) {
      classified = true;
      cv.efficiency = classes.efficiency;
      cv.downwardFlux = classes.fluxCode[3];
      for (std::size_t i = 0; i < cv.ddr.size(); ++i) {
        const double factor = classes.utilisationFactors[i];
        // Utilisation factors below kSmall are written as 0.
        cv.ddr[i] = factor < kSmall ? 0.0 : factor;
      }
    }
  }
  // The catalogue row's downward share describes the luminaire the right way up.
  if (layout.upward && !classified) cv.downwardFlux = 100.0 - cv.downwardFlux;
  // The downward share must round into 0..100. A ratio above 100 is capped: 104.4 is written as
  // 100.
  const long long dff = Rounded(cv.downwardFlux);
  if (dff < 0 || dff > 100) return ldtDownwardFlux;
  out.Line(std::to_string(dff));
  long long lor = Rounded(cv.efficiency);
  if (lor < 0) return ldtLightOutputRatio;
  out.Line(std::to_string(std::min(lor, 100LL)));
  // A factor the catalogue leaves empty or at 0 would make every reader scale the intensities
  // to nothing: both mean the intensities stand as written.
  double scale = Real(row, "Fattore di scala", 1.0);
  if (scale < 0) return ldtConversionFactor;
  if (scale == 0) scale = 1.0;
  out.Line(Fixed(scale, 2));
  // Tilt comes from the row, else 0, and the lamp-set count is always 1.
  out.Line(Fixed(Real(row, "Inclinazione", 0.0), 2));
  out.Line("1");
  product.Lampade = 1;

  // Lamp data.
  bool relation = false;
  // relation says whether the product has any link rows, which decides how the lamp count and
  // losses are found.
  if (found) {
    db::Cmdb_SetIndex(*tables.link, "Prodotto id;Lampada id");
    db::Cmdb_SetRangeExact(*tables.link, {db::TValue(productId)});
    tables.link->First();
    relation = tables.link->RecordCount() > 0;
  }
  db::Cmdb_SetIndex(*tables.lamps, "Lampada");
  // Without the lamp row no lamp line can be written, so the file fails.
  if (lamp.empty() || !db::Cmdb_FindKey(*tables.lamps, {db::TValue(lamp)})) return ldtLampNotFound;
  db::TK9Table *lampRow = tables.lamps;
  const std::int64_t lampId = lampRow->FieldByName("Id").AsInteger();
  std::int64_t count = 1;
  if (relation) {
    // The exact product-and-lamp link is preferred; otherwise the product's first link row is
    // used.
    if (!db::Cmdb_FindKey(*tables.link, {db::TValue(productId), db::TValue(lampId)})) {
      db::Cmdb_SetRangeExact(*tables.link, {db::TValue(productId)});
      tables.link->First();
    }
    auto field = Field(tables.link, "Numero lampade");
    // A missing or null count becomes 0, which fails below; without links the count is 1.
    count = field && !field->IsNull() ? field->AsInteger() : 0;
  }
  if (count < 1) return ldtNoLamps;
  lampCount = static_cast<int>(count);
  out.Line(std::to_string(count));

  const double power = Real(lampRow, "Potenza", 0);
  std::string type;
  if (const std::string d = Text(lampRow, "Dummy1", ""); !d.empty()) type += d + " ";
  if (const std::string a = Text(lampRow, "Attacco", ""); !a.empty()) type += a + " ";
  // Power uses the regional decimal separator, while the flux line always uses ".".
  if (power > 0)
    type +=
        core::FormatFloat("###0.##", power * k, platform::CurrentRegionalSettings().decimalSeparator, "") +
        "W";
  out.Line(type);
  // Example: 2 lamps of 35 W with k 1 give 70 W; flux scales the same way.
  totalPower = static_cast<double>(count) * power * k;

  const double flux = Real(lampRow, "Flusso", 0);
  if (flux < kSmall) return ldtNoFlux;
  totalFlux = static_cast<double>(count) * flux * k;
  out.Line(core::FormatFloat("####0.##", totalFlux, ".", ""));

  const auto t = static_cast<int>(Real(lampRow, "Temperatura colore", 0));
  const std::string chroma =
      std::string(platform::TrimView(Text(lampRow, "Cromaticita", ""), platform::kLineBreaks));
  if (t < -1) return ldtColourTemperature;
  std::string colour;
  // "-" when a chromaticity text stands with no positive temperature, or when the temperature is
  // -1. A temperature of 0 with no chromaticity tries the LED table. Otherwise class and kelvin
  // are written, e.g. "nw/4000".
  if ((!chroma.empty() && t <= 0) || t == -1) {
    colour = "-";
  } else if (t == 0) {
    colour = "-";
    // The LED table is read only for a lamp that names no colour temperature; it may be absent.
    std::unique_ptr<db::TK9Table> led;
    if (db::Cmdb_TableExists("LAMPADE_LED", "NELONET"))
      db::Cmdb_OpenTable(led, "NELONET", "LAMPADE_LED.DB", "Id Lampada", false);
    if (led && led->Active()) {
      db::Cmdb_SetRangeExact(*led, {db::TValue(lampId)});
      led->First();
      // Only a single matching LED row with a positive wavelength replaces the "-", written as a
      // whole number.
      if (led->RecordCount() == 1) {
        const double wave = Real(led.get(), "Lunghezza Onda", 0);
        if (wave > 0) colour = core::FormatFloat("0", wave, ".", "");
      }
    }
  } else {
    colour = ColourClass(t) + "/" + std::to_string(t);
  }
  out.Line(colour);

  const auto r = static_cast<int>(Real(lampRow, "IRC", 0));
  if (r < 0) return ldtColourRendering;
  // Example: an index of 82 gives "1B/82".
  out.Line(RenderingClass(r) + "/" + std::to_string(r));

  // Losses come from the current link row; a negative total is written as 0.
  if (relation) totalPower += Real(tables.link, "Perdite", 0);
  if (totalPower < 0) totalPower = 0;
  out.Line(Fixed(totalPower, 2));

  for (double v : cv.ddr)
    out.Line(fmt::format("{:7.6f}", v));

  if (irregular) {
    // The sections in the order of their planes as written; turned over, each section lies on
    // its mirror plane (a symmetry other than none or C0-C180 maps the block onto itself) and
    // its gamma angles run from the far end.
    const bool mirrored = layout.upward && (cv.symmetry == 0 || cv.symmetry == 2);
    const auto planeOf = [&](const photometry::CurveSection *s) {
      const double angle = s ? s->planeAngle : 0.0;
      return mirrored ? TurnedOverPlane(angle) : angle;
    };
    std::vector<int> order;
    // Sections in their own order, or sorted by mirrored plane so the C angles ascend. Example:
    // sections at C0, C90, C180, C270 mirror to C180, C90, C0, C270 and are written in the order
    // 3, 2, 1, 4.
    for (int i = 1; i <= mc; ++i)
      order.push_back(i);
    if (mirrored)
      std::stable_sort(order.begin(), order.end(),
                       [&](int a, int b) { return planeOf(cv.Section(a)) < planeOf(cv.Section(b)); });
    // Turned over, row j reads index ng-1-j and writes 180 - gamma, so the gamma list still
    // ascends.
    const auto at = [&](int j) { return static_cast<std::size_t>(layout.upward ? ng - 1 - j : j); };
    for (int i : order)
      out.Line(AngleText(planeOf(cv.Section(i))));
    for (int j = 0; j < ng; ++j) {
      const double gamma = first->values[at(j)].gamma;
      out.Line(AngleText(layout.upward ? 180.0 - gamma : gamma));
    }
    for (int i : order) {
      const photometry::CurveSection *s = cv.Section(i);
      for (int j = 0; j < ng; ++j)
        out.Line(LdtIntensityText(s && at(j) < photometry::kGammaValues ? s->values[at(j)].intensity : 0.0));
    }
  } else {
    for (int i = 0; i < mc; ++i)
      out.Line(AngleText(i * dc));
    // Checked after the C angles were built, which is harmless because nothing is written until
    // the end.
    if (dg < kSmall) return ldtGammaDistance;
    for (int j = 0; j < ng; ++j)
      out.Line(AngleText(j * dg));
    // The block of symmetry 3 runs from C270 through C0 to C90; the curve is read at true angles.
    const double firstPlane = cv.symmetry == 3 ? 270.0 : 0.0;
    // Example for symmetry 3 with Dc 15: planes C270..C345, then C0..C90 via fmod. Turned over, C0
    // at gamma 10 reads C180 at gamma 170.
    for (int i = 1; i <= cv.symmetryPlaneCount; ++i) {
      const double c = std::fmod(firstPlane + (i - 1) * dc, 360.0);
      for (int j = 1; j <= ng; ++j) {
        const double gamma = (j - 1) * dg;
        out.Line(LdtIntensityText(
            layout.upward ? photometry::SectionIntensityAt(cv, TurnedOverPlane(c), 180.0 - gamma, 0)
                          : photometry::SectionIntensityAt(cv, c, gamma, 0)));
      }
    }
  }

  // The whole text is written in one step, so a failure leaves no half-written file.
  if (!platform::WriteOwnFileAtomically(fs::path(path), out.Bytes())) return ldtWriteFailed;
  return ldtWritten;
}

} // namespace

IExportWindow *ExportWindow() { return g_window; }
void SetExportWindow(IExportWindow *window) { g_window = window; }

// One function-static instance is shared by ComputeSceneSizes, WriteLines and the test reset.
TSceneSizes &SceneSizes() {
  static TSceneSizes sizes;
  return sizes;
}

void ComputeSceneSizes() {
  IExportWindow *window = ExportWindow();
  if (!window) return;
  const std::array<double, 6> box = window->SceneBox();
  TSceneSizes &sizes = SceneSizes();
  // The extents are absolute differences of box entries 3-0, 4-1 and 5-2, so the order within each
  // pair does not matter.
  sizes.SceneSizeX = std::fabs(box[3] - box[0]);
  sizes.SceneSizeY = std::fabs(box[4] - box[1]);
  sizes.SceneSizeZ = std::fabs(box[5] - box[2]);
}

// A function-static flag read when deciding whether to swap dimensions; the test reset clears it.
bool &Turned90() {
  static bool turned = false;
  return turned;
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h): no export window, and
// no scene sizes or turn of a scene that was exported before.
const platform::TStateReset kExportWindowReset{platform::TStateLayer::kExport, "export.ExportWindow", [] {
                                                 g_window = nullptr;
                                                 SceneSizes() = {};
                                                 Turned90() = false;
                                               }};
} // namespace

// Keeps "-", ".", digits and codes 65 to 122 (the letters and the six signs between "Z" and "a"),
// uppercasing lower-case letters. Each other code point becomes one "_". Example: "lamp 1ä.ldt"
// gives "LAMP_1_.LDT". An empty name returns false.
bool SanitizeLdtFileName(std::string &name) {
  if (name.empty()) return false;
  // Characters, not bytes: a character above 255 (or any multi-byte one) is one "_".
  std::string out;
  out.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t ch = platform::NextCodePoint(name, pos);
    char kept = '_';
    if (ch == U'-' || ch == U'.' || (ch >= U'0' && ch <= U'9') || (ch >= 65 && ch <= 122))
      kept = static_cast<char>(ch);
    if (kept >= 'a' && kept <= 'z') kept = static_cast<char>(kept - 'a' + 'A');
    out += kept;
  }
  name = out;
  return true;
}

std::string LdtIntensityText(double value) {
  // Example: 5.5 gives "5.5000", 250 gives "250.00", 12345 gives "12345". Negative values get 4
  // decimals.
  const int decimals = value < 10 ? 4 : value < 100 ? 3 : value < 1000 ? 2 : value < 10000 ? 1 : 0;
  return Fixed(value, decimals);
}

int WriteLdtFileWith(const photometry::TCatalogueTables &tables, std::vector<std::string> &candidates,
                     const std::string &curveCode, const std::string &fileNameText, const std::string &path,
                     const std::string &lamp, double photometricCoefficient, double lengthFactor,
                     double rotation, double tilt, double &totalPower, double &totalFlux, int &lampCount,
                     photometry::ProductRecord &product, const TLdtLayout &layout) {
  // Outputs are reset first, so a failure never leaves values from an earlier file.
  totalPower = totalFlux = 0;
  lampCount = 1;
  product = photometry::ProductRecord{};
  int result = ldtNoTables;
  try {
    // All four tables are required; otherwise the result stays ldtNoTables.
    if (tables.link && tables.lamps && tables.productData && tables.products)
      result = WriteLines(tables, candidates, curveCode, fileNameText, path, lamp, photometricCoefficient,
                          lengthFactor, rotation, tilt, totalPower, totalFlux, lampCount, product, layout);
  } catch (...) {
    // On an exception any file at the path is erased before rethrowing.
    EraseFile(path);
    throw;
  }
  // A negative result erases any file at the path, including one left from an earlier export.
  if (result < 0) EraseFile(path);
  return result;
}

int WriteLdtFile(std::vector<std::string> &candidates, const std::string &curveCode,
                 const std::string &fileNameText, const std::string &path, const std::string &lamp,
                 double photometricCoefficient, double lengthFactor, double rotation, double tilt,
                 double &totalPower, double &totalFlux, int &lampCount, photometry::ProductRecord &product,
                 const TLdtLayout &layout) {
  // The tables belong to this call and close when it returns; if opening fails, tables stays
  // default-constructed.
  std::unique_ptr<db::TK9Table> link, lamps, productData, products;
  photometry::TCatalogueTables tables;
  if (photometry::OpenProductLampTables(link, lamps, productData, true, products))
    tables = {link.get(), lamps.get(), productData.get(), products.get()};
  return WriteLdtFileWith(tables, candidates, curveCode, fileNameText, path, lamp, photometricCoefficient,
                          lengthFactor, rotation, tilt, totalPower, totalFlux, lampCount, product, layout);
}

} // namespace fendrel::dlx
