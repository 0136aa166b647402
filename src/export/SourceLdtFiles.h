// The per-source step of the lighting-design export: for every light source taking part in
// the export, its candidate product codes, lamp, colour and length coefficients and tilt, and
// its photometric file "SOURCE_" + n + ".LDT" in the temporary folder, n being its export slot.
// The product-data step runs it for all sources; the element export runs it again for one
// source whose element is turned by 90 degrees; the data-item tree asks for the emergency
// coefficients. SetSourceExportFlags chooses the sources at the start of every export.
#pragma once

#include "config/AggregateRecords.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fendrel::dlx {

// The export's temporary folder, with a trailing "/": "export-<pid>" in our temporary folder,
// this process's own, created when first asked for; empty when there is no private folder.
inline constexpr const char *kExportWorkFolderPrefix = "export-";
std::string ExportTempFolder();
// The work files this run's exports wrote (full paths), which the close deletes one by one
// (DeleteExportWorkFiles, ExportDriver.h).
std::set<std::string> &ExportWorkFiles();

// While it lives, the per-source step writes its files into folder instead of the temporary
// folder, so that a step run outside an export leaves the export's own files as they are.
class TScopedSourceFileFolder {
public:
  explicit TScopedSourceFileFolder(const std::string &folder);
  ~TScopedSourceFileFolder();
  TScopedSourceFileFolder(const TScopedSourceFileFolder &) = delete;
  TScopedSourceFileFolder &operator=(const TScopedSourceFileFolder &) = delete;

private:
  std::string previous_;
};

// While it lives, the per-source step also writes each source's loose photometric file
// "LOOSE_" + n + ".LDT" (TLdtLayout, LdtWriter.h) beside "SOURCE_" + n + ".LDT", from the same
// arguments, and notes it in the slot; the file names itself setName + "_" + n + ".ldt".
class TScopedLooseSourceFiles {
public:
  explicit TScopedLooseSourceFiles(const std::string &setName);
  ~TScopedLooseSourceFiles();
  TScopedLooseSourceFiles(const TScopedLooseSourceFiles &) = delete;
  TScopedLooseSourceFiles &operator=(const TScopedLooseSourceFiles &) = delete;

private:
  std::optional<std::string> previous_;
};

// Whether the source shines into the upper hemisphere: its direction points more up than
// sideways, as a ground-recessed luminaire's does.
bool SourceShinesUpward(const config::SourceRecord &source);

// Flags every source that is on an enabled element and has a photometry whose descriptor has a
// chosen tuple (so it will get a slot and a file); clears the flag of every other source.
void SetSourceExportFlags();

// filter -1: every flagged source, slots numbered without gaps; otherwise the one source
// filter, written again into the slot the last full run gave it (none: nothing written).
void ExportSourceLdtFiles(int filter);

// The candidate body codes of source s on element e (see ExportResult in ExportContext.h).
void CollectElementBodyCodes(int s, int e, std::vector<int> &attributes, std::vector<std::string> &codes);
// Adds a body attribute whose code contains "APPARECC" and whose four-character value is not none.
void AddApparatusBodyCode(int a, std::vector<int> &attributes, std::vector<std::string> &codes);

// The emergency coefficient of the summary code, number and lamp: true and the coefficient
// when the table gives one of magnitude at least 1e-5, else false and 1.0.
bool EmergencyCoefficientOf(const std::string &summary, int number, const std::string &lamp,
                            double &coefficient);
// The same for the configuration's summary code.
bool ConfigurationEmergencyCoefficient(int number, const std::string &lamp, double &coefficient);

} // namespace fendrel::dlx
